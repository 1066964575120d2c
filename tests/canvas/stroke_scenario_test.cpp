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
            if (reversed) Stroke(ox + c.x1, oy + c.y1, ox + c.x0, oy + c.y0);
            else Stroke(ox + c.x0, oy + c.y0, ox + c.x1, oy + c.y1);
            PointSet expected;
            for (const auto& p : c.points) expected.insert({ox + p.first, oy + p.second});
            PointSet got = Changed(before, ReadGrid(canvas));
            EXPECT_EQ(expected, got) << "case " << i << (reversed ? " reversed" : "") << ": " << Describe(got);
        }
    }
}

// Press, moves and release reach the editor at once, as behind a slow press: no paint comes
// between them, and the stroke must still come out as one painted after each recorded point.
TEST_F(Strokes, AStrokeReleasedBeforeAnyPaintIsStillDrawn)
{
    struct Case {
        ToolId tool;
        int releaseY;  // -8 lies over the menu bar: the release is a non-client one
        const char* what;
    };
    const Case cases[] = {
        {TOOL_PENCIL, 14, "pencil"},
        {TOOL_BRUSH, 14, "brush"},
        {TOOL_PENCIL, -8, "pencil released over the menu bar"},
    };
    StartWith(60, 40);
    for (const Case& c : cases) {
        s.NewImage(60, 40);
        UseTool(c.tool);
        const std::vector<BYTE> clean = Bytes(canvas);
        const POINT points[] = {{5, 5}, {12, 9}, {20, 11}, {30, c.releaseY}};
        POINT first = s.ScreenPoint(s.Main(), points[0].x, points[0].y);
        HeadlessMove(first.x, first.y);
        HeadlessPress(first.x, first.y);
        for (POINT p : points) {
            POINT screen = s.ScreenPoint(s.Main(), p.x, p.y);
            HeadlessMove(screen.x, screen.y);
        }
        POINT last = s.ScreenPoint(s.Main(), points[3].x, points[3].y);
        HeadlessRelease(last.x, last.y);
        s.Idle();
        const std::vector<BYTE> atOnce = Bytes(canvas);
        ASSERT_NE(clean, atOnce) << c.what << ": the stroke was lost";

        // The moves were coalesced into the last one, so the same stroke with a paint after
        // each event is one segment from the press to the end.
        s.NewImage(60, 40);
        s.Move(5, 5).Press(5, 5).Move(30, c.releaseY).Release(30, c.releaseY);
        EXPECT_EQ(Bytes(canvas), atOnce) << c.what;
    }
}

// A click whose release comes before the paint still leaves its dot.
TEST_F(Strokes, AClickReleasedBeforeAnyPaintLeavesItsDot)
{
    StartWith(40, 30);
    UseTool(TOOL_PENCIL);
    Grid before = ReadGrid(canvas);
    POINT p = s.ScreenPoint(s.Main(), 7, 9);
    HeadlessMove(p.x, p.y);
    HeadlessPress(p.x, p.y);
    HeadlessRelease(p.x, p.y);
    s.Idle();
    EXPECT_EQ(PointSet({{7, 9}}), Changed(before, ReadGrid(canvas)));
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
