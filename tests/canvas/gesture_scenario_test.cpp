// The gesture state machine: selection and its marquee, undo around each kind of gesture, a
// second button during a gesture, and the suppression of tool drawing after New.
#include "tests/canvas/canvas_scenario.h"

namespace {

class Gestures : public CanvasScenario {};

TEST_F(Gestures, SelectionIsNormalisedAndItsMarqueeStaysUntilRestored)
{
    StartWith(60, 50);
    UseTool(TOOL_SELECT);
    std::vector<BYTE> clean = Bytes(canvas);
    s.Drag(30, 40, 10, 20);
    RECT want = {10, 20, 30, 40};
    EXPECT_TRUE(EqualRect(&want, &selection))
        << selection.left << "," << selection.top << "," << selection.right << "," << selection.bottom;
    EXPECT_EQ(-1, rubberEnd.x);
    EXPECT_NE(clean, Bytes(canvas)) << "the marquee stays after the release";
    EXPECT_TRUE(SnapshotPresent());

    // Leaving the selection tool restores the clean pixels.
    UseTool(TOOL_PENCIL);
    EXPECT_EQ(clean, Bytes(canvas));
    EXPECT_FALSE(SnapshotPresent());
    RestoreSnapshot();
    EXPECT_EQ(clean, Bytes(canvas)) << "a second restore does nothing";
}

TEST_F(Gestures, ANewSelectionPressRemovesTheOldMarquee)
{
    StartWith(60, 50);
    UseTool(TOOL_SELECT);
    std::vector<BYTE> clean = Bytes(canvas);
    s.Drag(5, 5, 8, 12);
    std::vector<BYTE> first = Bytes(canvas);
    s.Drag(40, 30, 50, 45);
    s.Drag(5, 5, 8, 12);
    EXPECT_EQ(first, Bytes(canvas)) << "only the latest marquee is in the canvas";
    RECT want = {5, 5, 8, 12};
    EXPECT_TRUE(EqualRect(&want, &selection));
    UseTool(TOOL_LINE);
    EXPECT_EQ(clean, Bytes(canvas));
}

// Undo gives back the bytes of the press, for every tool that draws.
TEST_F(Gestures, UndoAfterEachKindOfGestureGivesBackTheBytesAtThePress)
{
    StartWith(60, 50);
    primaryColor = kRed;
    secondaryColor = kBlue;
    for (ToolId tool : {TOOL_PENCIL, TOOL_BRUSH, TOOL_LINE, TOOL_RECT, TOOL_FILLED_RECT, TOOL_ELLIPSE,
                        TOOL_FILLED_ELLIPSE, TOOL_GRADIENT, TOOL_FILL}) {
        UseTool(TOOL_PENCIL);
        s.Drag(0, 0, 59, 49);  // something that is not the clean picture
        UseTool(tool);
        std::vector<BYTE> atPress = Bytes(canvas);
        s.Move(10, 10).Press(10, 10).Move(30, 20).Move(40, 35).Release(40, 35);
        ASSERT_NE(atPress, Bytes(canvas)) << "tool " << tool;
        s.Menu(IDM_EDIT_UNDO);
        EXPECT_EQ(atPress, Bytes(canvas)) << "tool " << tool;
    }
}

TEST_F(Gestures, SelectionAndPickerPressesKeepTheEarlierUndoState)
{
    StartWith(40, 30);
    UseTool(TOOL_PENCIL);
    std::vector<BYTE> clean = Bytes(canvas);
    s.Drag(2, 2, 20, 2);
    UseTool(TOOL_SELECT);
    s.Drag(1, 1, 10, 10);
    UseTool(TOOL_PICKER);
    s.Click(5, 5);
    s.Menu(IDM_EDIT_UNDO);
    EXPECT_EQ(clean, Bytes(canvas));
}

// The second press switches to its color and keeps the anchor; the undo state stays the one of
// the first press, without the inverted outline that was in the canvas at the second.
TEST_F(Gestures, ASecondButtonKeepsTheAnchorSwitchesColorAndUndoSkipsTheRubberBand)
{
    StartWith(40, 30);
    secondaryColor = kGreen;
    UseTool(TOOL_RECT);
    std::vector<BYTE> before = Bytes(canvas);
    Grid clean = ReadGrid(canvas);
    s.Move(10, 10).Press(10, 10).Move(20, 15);
    s.Press(20, 15, HOST_BUTTON_RIGHT).Move(25, 20);
    EXPECT_EQ(10, dragStart.x);
    EXPECT_EQ(10, dragStart.y);
    s.Release(25, 20, HOST_BUTTON_RIGHT).Release(25, 20);
    Grid g = ReadGrid(canvas);
    EXPECT_EQ(Outline(10, 10, 25, 20), WithColor(g, kGreen));
    EXPECT_EQ(Outline(10, 10, 25, 20), Changed(clean, g));
    s.Menu(IDM_EDIT_UNDO);
    EXPECT_EQ(before, Bytes(canvas));
}

// New in the middle of a line drag: the band went with the old picture, so the old gesture's
// values must draw nothing on the new one, neither before the next press nor after it.
TEST_F(Gestures, AfterNewNothingIsDrawnUntilTheNextPress)
{
    StartWith(40, 30);
    UseTool(TOOL_LINE);
    s.Move(5, 5).Press(5, 5).Move(15, 5);
    s.NewImage(40, 30);
    ASSERT_TRUE(toolPaintSuppressed);
    ASSERT_TRUE(buttonDown);
    std::vector<BYTE> clean = Bytes(canvas);
    s.Move(20, 20).Move(25, 8);
    EXPECT_EQ(clean, Bytes(canvas)) << "moves with the button down";

    // A press outside the picture starts nothing but ends the suppression.
    s.Move(60, 60).Press(60, 60);
    EXPECT_FALSE(toolPaintSuppressed);
    EXPECT_FALSE(UndoPresent());
    s.Release(60, 60);
    EXPECT_EQ(clean, Bytes(canvas)) << "the rubber band from before New is not erased into the new picture";

    s.Drag(5, 25, 30, 25);
    Grid g = ReadGrid(canvas);
    EXPECT_EQ(Box(5, 25, 30, 26), WithColor(g, kBlack)) << Describe(WithColor(g, kBlack));
}

// New cancelled in the middle of a line drag keeps the picture with the rubber band in it: the
// gesture then ends as it would have, the band erased and the line drawn.
TEST_F(Gestures, NewCancelledDuringADragLetsTheGestureFinishOnThePicture)
{
    StartWith(40, 30);
    UseTool(TOOL_FILLED_RECT);
    primaryColor = kRed;
    s.Drag(0, 0, 40, 30);
    primaryColor = kBlack;
    UseTool(TOOL_LINE);
    s.Move(5, 5).Press(5, 5).Move(15, 5);
    ASSERT_EQ(RGB(0, 255, 255), s.Pixel(10, 5)) << "the band complements red";
    s.Menu(IDM_FILE_NEW).ClickControl(IDCANCEL);
    ASSERT_TRUE(toolPaintSuppressed);
    s.Move(60, 60).Press(60, 60).Release(60, 60);
    Grid g = ReadGrid(canvas);
    EXPECT_EQ(Box(5, 5, 15, 6), WithColor(g, kBlack)) << Describe(WithColor(g, kBlack));
    EXPECT_EQ(PointSet{}, WithColor(g, RGB(0, 255, 255))) << "no band left behind";
}

TEST_F(Gestures, InPasteModeAPressThatMissesOnlyEndsPasteMode)
{
    StartWith(60, 50);
    PasteOneColor(10, 10, kRed);
    UseTool(TOOL_LINE);  // a tool button ends paste mode too; paste again to be in it
    PasteOneColor(10, 10, kBlue);
    toolPaintSuppressed = true;
    s.Move(40, 40).Press(40, 40);
    EXPECT_FALSE(pasteMode);
    EXPECT_TRUE(toolPaintSuppressed);
    EXPECT_FALSE(buttonDown);
    s.Release(40, 40);
    EXPECT_EQ(kBlue, s.Pixel(5, 5)) << "merged at the next paint";
}

}  // namespace
