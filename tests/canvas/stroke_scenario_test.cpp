// Pencil and brush driven by pointer input on the headless host, checked on the canvas pixels.
#include "tests/canvas/canvas_scenario.h"

namespace {

class Strokes : public CanvasScenario {};


// One pencil segment per case, each drawn at its own place on the canvas and in both directions.
TEST_F(Strokes, PencilSegmentsPlotTheMidpointWorkedResults)
{
    StartWith(120, 40);
    UseTool(TOOL_PENCIL);
    const std::vector<LineCase>& cases = LineWorkedResults();
    for (int reversed = 0; reversed < 2; reversed++) {
        for (size_t i = 0; i < cases.size(); i++) {
            const LineCase& c = cases[i];
            int ox = 10 + 15 * static_cast<int>(i), oy = 5 + 20 * reversed;
            Grid before = ReadGrid(canvas);
            if (reversed)
                Stroke(ox + c.x1, oy + c.y1, ox + c.x0, oy + c.y0);
            else
                Stroke(ox + c.x0, oy + c.y0, ox + c.x1, oy + c.y1);
            PointSet expected;
            for (const auto& p : c.points)
                expected.insert({ox + p.first, oy + p.second});
            PointSet got = Changed(before, ReadGrid(canvas));
            EXPECT_EQ(expected, got) << "case " << i << (reversed ? " reversed" : "") << ": " << Describe(got);
        }
    }
}

TEST_F(Strokes, BrushStampAtTheCornerTouchesOnlyColumns0To7AndRows0To5)
{
    StartWith(40, 30);
    UseTool(TOOL_BRUSH);
    Grid before = ReadGrid(canvas);
    s.Move(0, 0).Press(0, 0).Release(0, 0);
    PointSet got = Changed(before, ReadGrid(canvas));
    EXPECT_EQ(Box(0, 0, 8, 6), got) << Describe(got);
}

// A drag past the right edge is clamped to x = width, one column past the picture.
TEST_F(Strokes, PencilPointsClampedToTheWidthChangeNothing)
{
    StartWith(40, 30);
    UseTool(TOOL_PENCIL);
    s.Move(39, 5).Press(39, 5).Move(60, 5);
    std::vector<BYTE> atEdge = Bytes(canvas);
    EXPECT_EQ(kBlack, s.Pixel(39, 5));
    s.Move(60, 12).Move(70, 20).Release(70, 20);
    EXPECT_EQ(atEdge, Bytes(canvas));
}

TEST_F(Strokes, RightButtonDrawsInTheSecondaryColor)
{
    StartWith(40, 30);
    secondaryColor = kRed;
    UseTool(TOOL_PENCIL);
    Stroke(2, 2, 12, 2, HOST_BUTTON_RIGHT);
    EXPECT_EQ(Box(2, 2, 13, 3), WithColor(ReadGrid(canvas), kRed));
}

TEST_F(Strokes, TheToolCursorShowsOverTheCanvas)
{
    StartWith(40, 30);
    for (ToolId tool : {TOOL_PENCIL, TOOL_BRUSH, TOOL_FILL, TOOL_PICKER}) {
        UseTool(tool);
        s.Move(10, 10);
        EXPECT_EQ(toolTable[tool].cursor, GetCursor()) << "tool " << tool;
        s.Press(10, 10);
        EXPECT_EQ(toolTable[tool].cursor, GetCursor()) << "tool " << tool << " on the press";
        s.Release(10, 10);
    }
}

TEST_F(Strokes, MovingWithoutAButtonRepaintsAndDrawsNothing)
{
    StartWith(40, 30);
    UseTool(TOOL_PENCIL);
    std::vector<BYTE> clean = Bytes(canvas);
    HeadlessResetCounters();
    s.Move(5, 5).Move(10, 10).Move(20, 12);
    EXPECT_EQ(3, HeadlessGetCounters().presents) << "one paint per move";
    EXPECT_EQ(clean, Bytes(canvas));
}

}  // namespace
