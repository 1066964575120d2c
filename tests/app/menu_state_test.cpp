// The File and Edit items' states as the pop-ups open, with and without a picture.
#include "tests/scenario/scenario.h"

#include "app/app.h"
#include "canvas/floating.h"

#include <gtest/gtest.h>

// In each pop-up the first query opens it and the plain MenuEnabled queries after it read the
// items as that opening left them, so keep the order of these lines.
TEST(MenuState, WithoutAPictureSaveAsUndoAndCopyAreGrayed)
{
    Scenario s;
    s.Start();
    EXPECT_FALSE(s.MenuEnabledWhenOpened(IDM_FILE_SAVE_AS));
    EXPECT_TRUE(s.MenuEnabled(IDM_FILE_NEW));
    EXPECT_TRUE(s.MenuEnabled(IDM_FILE_OPEN));
    EXPECT_TRUE(s.MenuEnabled(IDM_FILE_EXIT));
    EXPECT_FALSE(s.MenuEnabledWhenOpened(IDM_EDIT_UNDO));
    EXPECT_FALSE(s.MenuEnabled(IDM_EDIT_COPY));
    EXPECT_FALSE(s.MenuEnabled(IDM_EDIT_PASTE)) << "the clipboard is empty";
}

TEST(MenuState, PasteFollowsWhetherTheClipboardHoldsABitmap)
{
    Scenario s;
    s.Start();
    // No picture is open in this test, so Paste is shown to depend on the clipboard alone.
    HeadlessSetForeignClipboard(PackedDibOf(MakeBmp24(4, 4, 0x000000FF)));
    EXPECT_TRUE(s.MenuEnabledWhenOpened(IDM_EDIT_PASTE));
    HeadlessClearForeignClipboard();
    EXPECT_FALSE(s.MenuEnabledWhenOpened(IDM_EDIT_PASTE));
}

TEST(MenuState, AfterNewSaveAsAndCopyOfTheWholeImageAreEnabledAndUndoWaitsForAChange)
{
    Scenario s;
    // The drag makes an undo state first; without it the later check that Undo is gray would also
    // pass if New freed nothing.
    s.Start().NewImage(10, 10).Drag(1, 1, 8, 8);
    ASSERT_TRUE(s.MenuEnabledWhenOpened(IDM_EDIT_UNDO));
    s.NewImage(30, 20);
    EXPECT_TRUE(s.MenuEnabledWhenOpened(IDM_FILE_SAVE_AS));
    EXPECT_TRUE(s.MenuEnabledWhenOpened(IDM_EDIT_COPY));
    EXPECT_FALSE(s.MenuEnabled(IDM_EDIT_UNDO)) << "New frees the undo state";
    RECT whole = {0, 0, 30, 20};
    EXPECT_TRUE(EqualRect(&selection, &whole));
    s.Drag(3, 3, 12, 9);
    EXPECT_TRUE(s.MenuEnabledWhenOpened(IDM_EDIT_UNDO));
}

TEST(MenuState, ASelectionWithoutWidthOrHeightGraysCopy)
{
    Scenario s;
    s.Start().NewImage(30, 20);
    // The first two boxes have no width or no height; {5, 5, 6, 6} is one pixel, the smallest box
    // that enables Copy.
    struct Case {
        RECT box;
        bool enabled;
    } cases[] = {
        {{5, 5, 5, 10}, false},
        {{5, 5, 10, 5}, false},
        {{0, 0, 0, 0}, false},
        {{5, 5, 6, 6}, true},
    };
    for (const Case& c : cases) {
        // The box is written straight into the global, which holds without a drag because the
        // state is worked out as the pop-up opens.
        selection = c.box;
        EXPECT_EQ(s.MenuEnabledWhenOpened(IDM_EDIT_COPY), c.enabled)
            << c.box.left << "," << c.box.top << "," << c.box.right << "," << c.box.bottom;
    }
}

TEST(MenuState, OpeningAnyPopupEndsPasteMode)
{
    Scenario s;
    s.Start();
    for (int position = 0; position < 3; ++position) {
        // The mode is set again on each pass, so each of the three pop-ups has to end it by
        // itself.
        pasteMode = true;
        s.OpenMenu(position);
        EXPECT_FALSE(pasteMode) << "pop-up " << position;
    }
}
