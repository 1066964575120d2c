// Rubber-band figures driven by pointer input: what stays in the canvas after the release, and
// that the inverted outlines of the drag leave no trace.
#include "tests/canvas/canvas_scenario.h"

namespace {

// Plays pointer gestures on a small canvas and checks which pixels the figure tools leave behind.
// A test sets the canvas size, tool and colors first, then drags, then reads the canvas back as a
// set of points, single pixels or raw bytes. Expected areas are half-open: the right and bottom
// bounds are not part of the figure.
class Figures : public CanvasScenario {};

// A drag between (10,10) and (20,15) covers columns 10 to 19 and rows 10 to 14. The swapped cases
// expect the same set, so the excluded edge stays at the right and bottom and does not follow the
// pointer.
TEST_F(Figures, RectangleDragCoversTheBoxWithoutItsLastColumnAndRowInEitherDirection)
{
    StartWith(40, 30);
    const struct {
        ToolId tool;
        int x0, y0, x1, y1;
        PointSet expected;
    } cases[] = {
        {TOOL_RECT, 10, 10, 20, 15, Outline(10, 10, 20, 15)},
        {TOOL_RECT, 20, 15, 10, 10, Outline(10, 10, 20, 15)},
        {TOOL_FILLED_RECT, 10, 10, 20, 15, Box(10, 10, 20, 15)},
        {TOOL_FILLED_RECT, 20, 15, 10, 10, Box(10, 10, 20, 15)},
    };
    for (const auto& c : cases) {
        // A fresh picture per case keeps the previous figure from hiding missing pixels.
        s.NewImage(40, 30);
        UseTool(c.tool);
        Grid clean = ReadGrid(canvas);
        s.Drag(c.x0, c.y0, c.x1, c.y1);
        PointSet got = Changed(clean, ReadGrid(canvas));
        EXPECT_EQ(c.expected, got) << "tool " << c.tool << " from (" << c.x0 << "," << c.y0 << "): " << Describe(got);
        EXPECT_EQ(c.expected, WithColor(ReadGrid(canvas), kBlack));
    }
}

// After any number of moves the canvas holds the final figure only: the same bytes as a drag
// that went straight to the end.
TEST_F(Figures, RubberBandsLeaveNoTrace)
{
    StartWith(60, 50);
    // With red and blue, a leftover outline stands out: inverted white is black, which would pass
    // for a black figure.
    primaryColor = kRed;
    secondaryColor = kBlue;
    for (ToolId tool : {TOOL_LINE, TOOL_RECT, TOOL_FILLED_RECT, TOOL_ELLIPSE, TOOL_FILLED_ELLIPSE, TOOL_GRADIENT}) {
        s.NewImage(60, 50);
        UseTool(tool);
        std::vector<BYTE> clean = Bytes(canvas);
        Stroke(10, 10, 40, 35);
        std::vector<BYTE> direct = Bytes(canvas);
        // Guards the comparison below, which would also hold if the tool never drew.
        EXPECT_NE(clean, direct) << "tool " << tool << " drew nothing";

        s.NewImage(60, 50);
        s.Move(10, 10).Press(10, 10);
        // The path crosses to other sides of the anchor and returns onto it, where the figure has
        // no size. Its last move equals the release point, because a line ends at the last painted
        // band.
        const POINT path[] = {{30, 12}, {12, 30}, {55, 45}, {10, 10}, {2, 40}, {11, 11}, {45, 20}, {40, 35}};
        for (POINT p : path) s.Move(p.x, p.y);
        s.Release(40, 35);
        EXPECT_EQ(direct, Bytes(canvas)) << "tool " << tool;
        // -1 means no rubber band is waiting to be erased.
        EXPECT_EQ(-1, rubberEnd.x);
    }
}

TEST_F(Figures, TheFinalLineLeavesOutItsEndPixel)
{
    StartWith(40, 30);
    UseTool(TOOL_LINE);
    Grid clean = ReadGrid(canvas);
    s.Drag(5, 5, 15, 5);
    PointSet got = Changed(clean, ReadGrid(canvas));
    // Row 5, columns 5 to 14; (15,5) stays white.
    EXPECT_EQ(Box(5, 5, 15, 6), got) << Describe(got);
}

TEST_F(Figures, LinePressAndReleaseWithoutAPaintBetweenDrawsNothing)
{
    StartWith(40, 30);
    UseTool(TOOL_LINE);
    std::vector<BYTE> clean = Bytes(canvas);
    // No move follows the press, so there is no band whose end the line could take.
    s.Move(5, 5).Press(5, 5).Release(5, 5);
    EXPECT_EQ(clean, Bytes(canvas));
}

// The move before the release is never painted while the button is down: the rectangle still
// ends there, the line at the last rubber band.
TEST_F(Figures, AMoveLeftUnpaintedEndsTheRectangleButNotTheLine)
{
    StartWith(40, 30);
    UseTool(TOOL_RECT);
    Grid clean = ReadGrid(canvas);
    s.Move(10, 10).Press(10, 10).Move(20, 15);
    MoveAndReleaseAtOnce(25, 18);
    PointSet got = Changed(clean, ReadGrid(canvas));
    EXPECT_EQ(Outline(10, 10, 25, 18), got) << Describe(got);

    s.NewImage(40, 30);
    UseTool(TOOL_LINE);
    clean = ReadGrid(canvas);
    s.Move(10, 10).Press(10, 10).Move(20, 10);
    MoveAndReleaseAtOnce(30, 20);
    got = Changed(clean, ReadGrid(canvas));
    // The line stops at the painted (20,10); using the release point would slope it towards
    // (30,20).
    EXPECT_EQ(Box(10, 10, 20, 11), got) << Describe(got);
}

TEST_F(Figures, GradientKeepsThePrimaryColorOnTheAnchorRowAndOneRowFillsNothing)
{
    StartWith(40, 30);
    primaryColor = kRed;
    secondaryColor = kBlue;
    UseTool(TOOL_GRADIENT);
    s.Drag(5, 5, 25, 20, HOST_BUTTON_RIGHT);
    Grid g = ReadGrid(canvas);
    for (int x = 5; x < 25; x++)
        EXPECT_EQ(kRed, g.at(x, 5)) << "anchor row, column " << x << ": the right button changes nothing";
    // Row 19 is the last one filled; the bound leaves room for a blend that stops just short of
    // pure blue.
    EXPECT_GT(GetBValue(g.at(5, 19)), 200) << std::hex << g.at(5, 19);
    EXPECT_EQ(kWhite, g.at(5, 20)) << "the bottom row is left out";

    // Upwards the anchor row is at the bottom.
    s.NewImage(40, 30);
    UseTool(TOOL_GRADIENT);
    s.Drag(5, 20, 25, 5);
    g = ReadGrid(canvas);
    // The anchor row 20 is now the excluded bottom, so row 19 is the nearest to red.
    EXPECT_GT(GetRValue(g.at(5, 19)), 200) << std::hex << g.at(5, 19);
    EXPECT_GT(GetBValue(g.at(5, 5)), 200) << std::hex << g.at(5, 5);

    s.NewImage(40, 30);
    UseTool(TOOL_GRADIENT);
    std::vector<BYTE> clean = Bytes(canvas);
    // Start and end share y = 10, so the half-open box has no rows.
    s.Drag(5, 10, 35, 10);
    EXPECT_EQ(clean, Bytes(canvas));
}

TEST_F(Figures, RightButtonFigureIsInTheSecondaryColor)
{
    StartWith(40, 30);
    secondaryColor = kGreen;
    UseTool(TOOL_RECT);
    s.Drag(3, 4, 13, 12, HOST_BUTTON_RIGHT);
    EXPECT_EQ(Outline(3, 4, 13, 12), WithColor(ReadGrid(canvas), kGreen));
}

TEST_F(Figures, ADragBeyondTheEdgePutsTheOutlineOnTheLastColumnAndRow)
{
    StartWith(40, 30);
    UseTool(TOOL_RECT);
    Grid clean = ReadGrid(canvas);
    s.Drag(30, 20, 70, 60);
    // The end is held to (40,30), not (39,29), which puts the edges on column 39 and row 29.
    EXPECT_EQ(Outline(30, 20, 40, 30), Changed(clean, ReadGrid(canvas)));
}

}  // namespace
