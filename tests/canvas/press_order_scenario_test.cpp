// Presses that arrive at awkward moments: before a pending merge is painted, and a second button
// during a selection drag. Each leaves only what the person drew.
#include "tests/canvas/canvas_scenario.h"

using PressOrder = CanvasScenario;

// Paste mode ended, then a selection press queued before the paint: the marquee must stay
// removable, so the picture is merged before the press draws anything.
TEST_F(PressOrder, APressBeforeThePendingMergeLeavesNoMarqueeInThePicture)
{
    StartWith(40, 30);
    PasteOneColor(4, 4, RGB(0, 0, 255));
    ASSERT_EQ(currentTool, TOOL_SELECT);
    s.Move(20, 20);
    PostMessageA(mainWindow, WM_TOOL_CHANGING, TOOL_PENCIL, 0);
    PostMessageA(mainWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    s.Idle();  // the paint runs with the button down: the focus rectangle is drawn
    s.Release(20, 20);
    ASSERT_FALSE(SlotPresent(floating));
    UseTool(TOOL_SELECT);  // the tool change takes the marquee out
    EXPECT_EQ(s.Pixel(1, 1), RGB(0, 0, 255)) << "the pasted picture is in the canvas";
    for (int x = 10; x < 20; x++) EXPECT_EQ(s.Pixel(x, 10), kWhite) << "marquee pixel left at column " << x;
}

// The second button keeps the anchor; the focus rectangle it had drawn must not come back.
TEST_F(PressOrder, ASecondButtonDuringASelectionLeavesOneFocusRectangle)
{
    StartWith(40, 30);
    UseTool(TOOL_SELECT);
    s.Move(5, 5).Press(5, 5).Move(20, 20);
    s.Press(20, 20, HOST_BUTTON_RIGHT).Move(25, 25).Release(25, 25, HOST_BUTTON_RIGHT);
    EXPECT_EQ(selection.left, 5);
    EXPECT_EQ(selection.right, 25);
    for (int x = 8; x < 16; x++)
        EXPECT_EQ(s.Pixel(x, 19), kWhite) << "a second rectangle's bottom edge at column " << x;
    RestoreSnapshot();
    for (int x = 5; x < 25; x++) EXPECT_EQ(s.Pixel(x, 5), kWhite) << "the snapshot is clean at column " << x;
}
