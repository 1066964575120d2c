// The Edit and View commands reach their modules, and Undo and Paste show their result at once.
#include "tests/scenario/scenario.h"

#include "app/app.h"
#include "canvas/canvas.h"
#include "canvas/floating.h"
#include "document/slots.h"
#include "toolwindows/toolwindows.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const COLORREF BLACK = 0x00000000;
const COLORREF WHITE = 0x00FFFFFF;
const COLORREF RED = 0x000000FF;

}  // namespace

TEST(Commands, UndoShowsTheRestoredPictureWithoutWaitingForThePointer)
{
    Scenario s;
    s.Start().NewImage(20, 20);
    SelectTool(TOOL_PENCIL);
    primaryColor = BLACK;
    s.Drag(2, 5, 15, 5);
    ASSERT_EQ(s.ScreenPixel(8, 5), BLACK);
    s.Menu(IDM_EDIT_UNDO);
    EXPECT_EQ(s.Pixel(8, 5), WHITE);
    EXPECT_EQ(s.ScreenPixel(8, 5), WHITE);
}

TEST(Commands, CopyAfterNewCopiesTheWholeImage)
{
    Scenario s;
    s.Start().NewImage(10, 3);
    s.Menu(IDM_EDIT_COPY);
    std::vector<BYTE> dib = HeadlessClipboardDib();
    ASSERT_GE(dib.size(), 40u);
    EXPECT_EQ(dib.size(), 40u + 32u * 3u);
    int32_t width, height;
    std::memcpy(&width, &dib[4], 4);
    std::memcpy(&height, &dib[8], 4);
    EXPECT_EQ(width, 10);
    EXPECT_EQ(height, 3);
    RECT whole = {0, 0, 10, 3};
    EXPECT_TRUE(EqualRect(&selection, &whole));
}

TEST(Commands, PasteShowsTheFloatingPictureAtOnce)
{
    Scenario s;
    s.Start().NewImage(20, 20);
    HeadlessSetForeignClipboard(PackedDibOf(MakeBmp24(4, 4, RED)));
    s.Menu(IDM_EDIT_PASTE);
    EXPECT_TRUE(pasteMode);
    EXPECT_EQ(s.ScreenPixel(1, 1), RED);
}

TEST(Commands, TheViewCommandsToggleTheirWindowsAndInitialLayoutRestoresThem)
{
    Scenario s;
    s.Start();
    struct Case {
        UINT command;
        HWND window;
    } cases[] = {
        {IDM_VIEW_TOOLBOX, toolboxWindow},
        {IDM_VIEW_COLOR_BOX, colorBoxWindow},
        {IDM_VIEW_ALPHA_BOX, alphaBoxWindow},
    };
    for (const Case& c : cases) {
        bool visible = IsWindowVisible(c.window) != 0;
        s.Menu(c.command);
        EXPECT_NE(IsWindowVisible(c.window) != 0, visible) << c.command;
    }
    s.Menu(IDM_VIEW_INITIAL_LAYOUT);
    EXPECT_TRUE(IsWindowVisible(toolboxWindow));
    EXPECT_TRUE(IsWindowVisible(colorBoxWindow));
    EXPECT_FALSE(IsWindowVisible(alphaBoxWindow));
}

// The loop offers keys to the active tool window's dialog handling: Tab moves between its
// controls while it is active, and reaches the main window (which ignores it) otherwise.
TEST(Commands, TabMovesBetweenTheTransparencyBoxControlsOnlyWhileItIsActive)
{
    Scenario s;
    s.Start().NewImage(20, 20);
    s.Menu(IDM_VIEW_ALPHA_BOX);
    ASSERT_TRUE(IsWindowVisible(alphaBoxWindow));
    HWND slider = GetDlgItem(alphaBoxWindow, IDC_ALPHA_SLIDER);
    HWND check = GetDlgItem(alphaBoxWindow, IDC_TRANSPARENT_CHECK);
    s.ClickIn(alphaBoxWindow, 1, 1);
    ASSERT_EQ(activeToolWindow, alphaBoxWindow);
    SetFocus(slider);
    s.Key(VK_TAB);
    EXPECT_EQ(GetFocus(), check);
    s.Key(VK_TAB, true);
    EXPECT_EQ(GetFocus(), slider);
    s.Click(5, 5);
    EXPECT_NE(activeToolWindow, alphaBoxWindow);
    HWND focus = GetFocus();
    s.Key(VK_TAB);
    EXPECT_EQ(GetFocus(), focus);
}

// The selection's marquee lives in the canvas pixels; every command that reads or replaces the
// canvas takes it out first, so it never reaches a file, the clipboard or the undo state.
TEST(Commands, CommandsTakeTheMarqueeOutOfTheCanvasFirst)
{
    struct Case {
        const char* name;
        UINT command;
    } cases[] = {
        {"Open, cancelled", IDM_FILE_OPEN},
        {"New, cancelled", IDM_FILE_NEW},
        {"Save As", IDM_FILE_SAVE_AS},
        {"Copy", IDM_EDIT_COPY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario s;
        s.Start().NewImage(24, 24);
        SelectTool(TOOL_SELECT);
        s.Drag(4, 4, 16, 16);
        bool marked = false;
        for (int x = 4; x <= 16; ++x) marked = marked || s.Pixel(x, 4) != WHITE;
        ASSERT_TRUE(marked) << "the marquee shows in the canvas";
        std::string saved = s.TempPath("saved.bmp");
        if (c.command == IDM_FILE_OPEN) s.AnswerCancel();
        if (c.command == IDM_FILE_SAVE_AS) s.AnswerFile(saved);
        s.Menu(c.command);
        if (c.command == IDM_FILE_NEW) s.ClickControl(IDCANCEL);
        for (int x = 4; x <= 16; ++x) ASSERT_EQ(s.Pixel(x, 4), WHITE) << x;
        if (c.command == IDM_FILE_SAVE_AS) {
            std::vector<BYTE> file = Scenario::ReadFile(saved);
            ASSERT_EQ(file.size(), 54u + 72u * 24u);
            for (size_t i = 54; i < file.size(); ++i) ASSERT_EQ(file[i], 255) << i;
        }
        if (c.command == IDM_EDIT_COPY) {
            // The dragged rectangle is what Copy copies: 12 x 12 pixels.
            std::vector<BYTE> dib = HeadlessClipboardDib();
            ASSERT_EQ(dib.size(), 40u + 36u * 12u);
            for (size_t i = 40; i < dib.size(); ++i) ASSERT_EQ(dib[i], 255) << i;
        }
    }
}
