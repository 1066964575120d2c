// Pointer messages of the main window: strokes, a release over the caption, and the tool change.
#include "tests/scenario/scenario.h"

#include "app/app.h"
#include "canvas/canvas.h"
#include "canvas/floating.h"
#include "toolwindows/toolwindows.h"

#include <gtest/gtest.h>

namespace {

const COLORREF BLACK = 0x00000000;
const COLORREF WHITE = 0x00FFFFFF;

}  // namespace

TEST(Pointer, TheLeftButtonDrawsInThePrimaryColorAndTheRightInTheSecondary)
{
    Scenario s;
    s.Start().NewImage(40, 20);
    SelectTool(TOOL_PENCIL);
    primaryColor = 0x000000FF;
    secondaryColor = 0x00FF0000;
    s.Drag(2, 2, 10, 2);
    EXPECT_EQ(s.Pixel(5, 2), 0x000000FFu);
    s.Drag(2, 10, 10, 10, HOST_BUTTON_RIGHT);
    EXPECT_EQ(s.Pixel(5, 10), 0x00FF0000u);
    EXPECT_FALSE(buttonDown);
}

// Without capture, a drag is followed over the frame and a release over the caption ends it at
// the point converted to client coordinates, above the canvas.
TEST(Pointer, AReleaseOverTheCaptionEndsTheDragAtTheConvertedPoint)
{
    Scenario s;
    s.Start().NewImage(100, 60);
    SelectTool(TOOL_LINE);
    primaryColor = BLACK;
    POINT caption = s.CaptionPoint(50);
    POINT client = caption;
    ScreenToClient(s.Main(), &client);
    ASSERT_LT(client.y, 0);
    ASSERT_EQ(client.x, 50);
    s.Move(50, 40).Press(50, 40).Move(50, 20).MoveAt(caption);
    EXPECT_TRUE(buttonDown);
    EXPECT_EQ(dragPoint.x, 50);
    EXPECT_EQ(dragPoint.y, 0) << "the drag tools clamp the point to the canvas";
    s.ReleaseAt(caption);
    EXPECT_FALSE(buttonDown);
    // The finished line runs from the anchor up to the canvas's top edge.
    EXPECT_EQ(s.Pixel(50, 40), BLACK);
    EXPECT_EQ(s.Pixel(50, 1), BLACK);
    EXPECT_EQ(s.Pixel(60, 30), WHITE);
    // Moving on without a button draws nothing more.
    s.Move(80, 50);
    EXPECT_EQ(s.Pixel(80, 50), WHITE);
}

// Without capture a release outside every window of the program is not seen: the gesture
// goes on until the next release over the main window.
TEST(Pointer, AReleaseOutsideTheProgramIsNotSeenUntilTheNextOneOverTheWindow)
{
    Scenario s;
    s.Start().NewImage(50, 50);
    SelectTool(TOOL_PENCIL);
    POINT outside = {HEADLESS_SCREEN_WIDTH - 10, HEADLESS_SCREEN_HEIGHT - 10};
    s.Move(10, 10).Press(10, 10).Move(20, 10).MoveAt(outside).ReleaseAt(outside);
    EXPECT_TRUE(buttonDown);
    s.Move(30, 30);
    EXPECT_TRUE(buttonDown);
    s.Release(30, 30);
    EXPECT_FALSE(buttonDown);
}

// The fill acts at the release only inside the canvas: the converted caption point lies above
// it, whereas the raw screen point would fall inside a canvas this large.
TEST(Pointer, AFillReleasedOverTheCaptionFillsNothing)
{
    Scenario s;
    s.Start().NewImage(600, 400);
    SelectTool(TOOL_FILL);
    primaryColor = BLACK;
    POINT caption = s.CaptionPoint(50);
    ASSERT_LT(caption.x, 600);
    ASSERT_LT(caption.y, 400);
    s.Move(50, 40).Press(50, 40).Move(50, 10).ReleaseAt(caption);
    EXPECT_FALSE(buttonDown);
    EXPECT_EQ(s.Pixel(50, 40), WHITE);
    EXPECT_EQ(s.Pixel(300, 300), WHITE);
}

TEST(Pointer, ALeavingSelectToolRestoresTheSnapshotAndResetsTheSelection)
{
    Scenario s;
    s.Start().NewImage(30, 30);
    SelectTool(TOOL_SELECT);
    s.Drag(5, 5, 15, 15);
    pasteMode = true;
    SendMessageA(s.Main(), WM_TOOL_CHANGING, TOOL_SELECT, 0);
    RECT whole = {0, 0, 30, 30};
    EXPECT_TRUE(EqualRect(&selection, &whole));
    EXPECT_FALSE(pasteMode);
    s.Idle();
    for (int x = 4; x <= 16; ++x) ASSERT_EQ(s.Pixel(x, 5), WHITE) << "marquee left at " << x;
}
