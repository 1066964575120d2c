// The drawing operations on their own, on a canvas slot held by a memory DC: the line rasterizer
// and its stamps, the figures, the focus rectangle, the snapshot and the floating composite.
#include "canvas/canvas.h"
#include "canvas/floating.h"
#include "tests/canvas/canvas_fixture.h"
#include "toolwindows/toolwindows.h"

#include <gtest/gtest.h>

namespace {

// Runs each drawing operation directly on a 40 by 30 white canvas slot, without a window or
// message loop. A test draws through a SlotDc, closes it, then reads the slot back as a Grid or as
// raw bytes and compares that with a worked set of pixels. The canvas, the colors and the paste
// settings are globals shared by all tests, so the fixture builds the picture before each test and
// releases it afterwards. The derived CompositeTest adds a floating picture over a colored
// background.
class DrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Counted before the slot creates its bitmap, so that releasing the images in TearDown
        // must bring the total back to this number.
        gdiBefore = CountGdi();
        FillSlot(&canvas, 40, 30);
        ASSERT_TRUE(SlotPresent(canvas));
    }
    void TearDown() override
    {
        // The images go before the count is compared, otherwise their own bitmaps would be
        // reported as leaks. The paste settings are reset because they would otherwise carry over
        // into the next test.
        ReleaseAllImages();
        pasteMode = false;
        alpha = 255;
        transparentKey = false;
        EXPECT_EQ(gdiBefore, CountGdi()) << "GDI objects leaked";
    }
    static int CountGdi()
    {
        int n = 0;
        for (int k = 0; k < GDI_KIND_COUNT; k++) n += GdiLiveObjectCount(static_cast<GdiObjectKind>(k));
        return n;
    }
    // Takes a plain function pointer, so only a lambda without captures can be passed. The inner
    // block matters: GDI lets a bitmap be selected into one memory DC at a time, and ReadGrid
    // needs to select the canvas into its own.
    PointSet ChangedBy(void (*draw)(HDC))
    {
        Grid before = ReadGrid(canvas);
        {
            SlotDc dc(canvas);
            draw(dc);
        }
        return Changed(before, ReadGrid(canvas));
    }
    int gdiBefore = 0;
};

// The worked results of the midpoint walk, both ends plotted, ties moving the minor coordinate.
TEST_F(DrawTest, DrawLinePlotsTheWorkedResultsFromEitherEnd)
{
    for (const LineCase& c : LineWorkedResults()) {
        PointSet expected(c.points.begin(), c.points.end());
        // Both directions must give the same pixels, ties included. From (0,0) to (4,1) the true
        // height at x = 2 is 0.5, and the expected pixel is (2,1) whichever end the walk starts
        // from.
        for (bool reversed : {false, true}) {
            // FillSlot overwrites the slot without freeing what it held, so the old picture must
            // be released first or its bitmap leaks.
            ReleaseCanvas();
            FillSlot(&canvas, 40, 30);
            {
                SlotDc dc(canvas);
                if (reversed) DrawLine(dc, c.x1, c.y1, c.x0, c.y0, kBlack, 1);
                else DrawLine(dc, c.x0, c.y0, c.x1, c.y1, kBlack, 1);
            }
            PointSet got = WithColor(ReadGrid(canvas), kBlack);
            EXPECT_EQ(expected, got) << "(" << c.x0 << "," << c.y0 << ")-(" << c.x1 << "," << c.y1 << ")"
                                     << (reversed ? " reversed" : "") << ": got " << Describe(got);
        }
    }
}

// The brush square reaches size/2 rows up but only size/2 - 2 columns left of the point.
TEST_F(DrawTest, BrushStampIsOffsetAndClippedAtTheCorner)
{
    // With size 12 the square starts at x - 4 and y - 6. At (20,20) that gives columns 16 to 27
    // and rows 14 to 25; at (0,0) columns -4 to 7 and rows -6 to 5, of which 8 by 6 pixels remain
    // on the canvas.
    const struct {
        int x, y;
        PointSet expected;
    } cases[] = {
        {0, 0, Box(0, 0, 8, 6)},
        {20, 20, Box(16, 14, 28, 26)},
    };
    for (const auto& c : cases) {
        ReleaseCanvas();
        FillSlot(&canvas, 40, 30);
        {
            SlotDc dc(canvas);
            PlotPoint(dc, c.x, c.y, kRed, 12);
        }
        PointSet got = WithColor(ReadGrid(canvas), kRed);
        EXPECT_EQ(c.expected, got) << "stamp at (" << c.x << "," << c.y << "): " << Describe(got);
    }

    // A brush segment stamps the same square at each of its points.
    ReleaseCanvas();
    FillSlot(&canvas, 40, 30);
    {
        SlotDc dc(canvas);
        DrawLine(dc, 22, 21, 20, 20, kRed, 12);
    }
    PointSet expected;
    // The walk from (22,21) to (20,20) has a tie at x = 21, height 20.5, which goes to 21. The
    // expected area is the union of the three overlapping squares.
    for (POINT p : {POINT{20, 20}, POINT{21, 21}, POINT{22, 21}})
        expected = expected | Box(p.x - 4, p.y - 6, p.x + 8, p.y + 6);
    PointSet got = WithColor(ReadGrid(canvas), kRed);
    EXPECT_EQ(expected, got) << Describe(got);
}

// A drag clamped to the canvas edge ends at x = width, one past the last column.
TEST_F(DrawTest, PencilPointAtTheWidthChangesNothing)
{
    // Raw bytes are compared because a 40-pixel row at 24 bits fills its 120 bytes exactly: a
    // write at x = 40 would land in a neighboring row, not in padding.
    std::vector<BYTE> before = Bytes(canvas);
    {
        SlotDc dc(canvas);
        PlotPoint(dc, canvas.width, 5, kBlack, 1);
        DrawLine(dc, canvas.width, 0, canvas.width, canvas.height, kBlack, 1);
    }
    EXPECT_EQ(before, Bytes(canvas));
}

TEST_F(DrawTest, FillBoxSetsOrInvertsExactlyItsBox)
{
    // The arguments after the corner are a width and a height, not a second corner: 3 + 5 and 4 +
    // 2 give the exclusive edges 8 and 6.
    PointSet set = ChangedBy([](HDC dc) { FillBox(dc, 3, 4, 5, 2, kBlue, false); });
    EXPECT_EQ(Box(3, 4, 8, 6), set) << Describe(set);
    EXPECT_EQ(kBlue, ReadGrid(canvas).at(3, 4));

    std::vector<BYTE> before = Bytes(canvas);
    SlotDc dc(canvas);
    FillBox(dc, 1, 1, 10, 10, kRed, true);
    // The last argument selects inversion, and the red passed along has no part in the result:
    // (0,0,255) becomes (255,255,0).
    EXPECT_EQ(RGB(255, 255, 0), GetPixel(dc, 3, 4)) << "blue complemented is yellow";
    FillBox(dc, 1, 1, 10, 10, kRed, true);
    EXPECT_EQ(before, Bytes(canvas)) << "inverting twice restores";
}

TEST_F(DrawTest, FiguresCoverTheBoxWithoutItsRightColumnAndBottomRow)
{
    strokeColor = kRed;
    RECT box = {10, 10, 20, 15};
    RECT reversed = {20, 15, 10, 10};
    // Corners of -1 stand for no earlier figure, so the first rubber call has nothing to erase.
    RECT none = {0, 0, -1, -1};
    for (RECT b : {box, reversed}) {
        for (bool filled : {false, true}) {
            ReleaseCanvas();
            FillSlot(&canvas, 40, 30);
            {
                SlotDc dc(canvas);
                // Leaves the outline on the canvas as a drag would. FinishShape is then given the
                // same box as the last one drawn, so that it can remove that outline before the
                // final figure goes in.
                RubberShape(dc, none, b, false);
                FinishShape(dc, b, b, false, filled);
            }
            PointSet expected = filled ? Box(10, 10, 20, 15) : Outline(10, 10, 20, 15);
            Grid g = ReadGrid(canvas);
            EXPECT_EQ(expected, WithColor(g, kRed)) << (filled ? "filled" : "outline");
            EXPECT_EQ(expected, Changed(Grid{40, 30, std::vector<COLORREF>(1200, kWhite)}, g))
                << "nothing but the figure changed";
        }
    }
}

// The final line stops short of its end pixel; the rubber line it replaces leaves nothing.
TEST_F(DrawTest, FinishLineLeavesOutTheEndPixel)
{
    strokeColor = kBlue;
    {
        SlotDc dc(canvas);
        RubberLine(dc, 2, 2, 12, 7, -1, -1);
        // The last two arguments name the previous end point. Passing (12,7) takes the first
        // rubber line off again, and FinishLine must likewise get the end of the line now showing,
        // (9,2).
        RubberLine(dc, 2, 2, 9, 2, 12, 7);
        FinishLine(dc, 2, 2, 9, 2);
    }
    PointSet got = Changed(Grid{40, 30, std::vector<COLORREF>(1200, kWhite)}, ReadGrid(canvas));
    EXPECT_EQ(Box(2, 2, 9, 3), got) << Describe(got);
}

TEST_F(DrawTest, GradientRunsFromThePrimaryColorAtTheAnchorRow)
{
    primaryColor = kRed;
    secondaryColor = kBlue;
    RECT down = {4, 5, 14, 15};
    {
        SlotDc dc(canvas);
        InvertShape(dc, down, false);
        FinishGradient(dc, down);
    }
    Grid g = ReadGrid(canvas);
    EXPECT_EQ(kRed, g.at(4, 5));
    EXPECT_EQ(kRed, g.at(13, 5));
    COLORREF last = g.at(4, 14);
    // The box has rows 5 to 14, so an even ramp is nine tenths of the way at row 14, about 230
    // blue and 25 red. The bounds leave room for rounding.
    EXPECT_GT(GetBValue(last), 200) << std::hex << last;
    EXPECT_LT(GetRValue(last), 55) << std::hex << last;
    EXPECT_EQ(kWhite, g.at(14, 5)) << "right column left out";
    EXPECT_EQ(kWhite, g.at(4, 15)) << "bottom row left out";

    // Upwards the anchor row is the bottom one, still in the primary color.
    ReleaseCanvas();
    FillSlot(&canvas, 40, 30);
    RECT up = {4, 15, 14, 5};
    {
        SlotDc dc(canvas);
        InvertShape(dc, up, false);
        FinishGradient(dc, up);
    }
    g = ReadGrid(canvas);
    // The anchor y = 15 is the excluded edge here, so row 14 may already be a step into the ramp
    // and is held to a bound, not to equality.
    EXPECT_GT(GetRValue(g.at(4, 14)), 200) << std::hex << g.at(4, 14);
    EXPECT_GT(GetBValue(g.at(4, 5)), 200) << std::hex << g.at(4, 5);

    // One row: the box is empty, so only the outline is erased.
    ReleaseCanvas();
    FillSlot(&canvas, 40, 30);
    std::vector<BYTE> clean = Bytes(canvas);
    RECT flat = {4, 5, 20, 5};
    {
        SlotDc dc(canvas);
        InvertShape(dc, flat, false);
        FinishGradient(dc, flat);
    }
    EXPECT_EQ(clean, Bytes(canvas));
}

TEST_F(DrawTest, RubberSelectionNormalisesAndMovesTheFocusRectangle)
{
    std::vector<BYTE> clean = Bytes(canvas);
    SlotDc dc(canvas);
    RECT r = RubberSelection(dc, 30, 25, 10, 20, -1, -1);
    EXPECT_EQ(10, r.left);
    EXPECT_EQ(20, r.top);
    EXPECT_EQ(30, r.right);
    EXPECT_EQ(25, r.bottom);
    r = RubberSelection(dc, 30, 25, 35, 28, 10, 20);
    EXPECT_EQ(30, r.left);
    EXPECT_EQ(25, r.top);
    EXPECT_EQ(35, r.right);
    EXPECT_EQ(28, r.bottom);
    // DrawFocusRect works by XOR, so drawing the current rectangle again removes it. The canvas is
    // clean only if the second call had also removed the rectangle from the first.
    DrawFocusRect(dc, &r);
    EXPECT_EQ(clean, Bytes(canvas)) << "the earlier rectangle was removed";

    RECT empty = RubberSelection(dc, 5, 5, 5, 5, -1, -1);
    EXPECT_TRUE(empty.left == empty.right && empty.top == empty.bottom);
}

TEST_F(DrawTest, SnapshotRestoresOnceAndIsReplacedNotStacked)
{
    std::vector<BYTE> clean = Bytes(canvas);
    TakeSnapshot();
    ASSERT_TRUE(SnapshotPresent());
    {
        SlotDc dc(canvas);
        FillBox(dc, 0, 0, 5, 5, kRed, false);
    }
    std::vector<BYTE> marked = Bytes(canvas);
    TakeSnapshot();  // the earlier one is freed first; the leak check would catch a second block
    RestoreSnapshot();
    EXPECT_FALSE(SnapshotPresent());
    // The result is the canvas with the red box, not the white one, which shows that the second
    // snapshot took the place of the first.
    EXPECT_EQ(marked, Bytes(canvas));
    {
        SlotDc dc(canvas);
        FillBox(dc, 0, 0, 5, 5, kBlue, false);
    }
    std::vector<BYTE> drawn = Bytes(canvas);
    RestoreSnapshot();
    EXPECT_EQ(drawn, Bytes(canvas)) << "a second restore does nothing";
}

class CompositeTest : public DrawTest {
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        PaintBackground();
        // The floating picture is a solid color with a 3 by 3 white corner. Moved to (12,15), it
        // covers columns 12 to 21 and rows 15 to 22. White is also made the secondary color, which
        // is the one the transparent key lets through.
        FillSlot(&floating, 10, 8);
        {
            SlotDc dc(floating);
            FillBox(dc, 0, 0, 10, 8, RGB(200, 100, 0), false);
            FillBox(dc, 0, 0, 3, 3, kWhite, false);
        }
        OffsetRect(&floating.bounds, 12, 15);
        secondaryColor = kWhite;
    }
    void PaintBackground()
    {
        SlotDc dc(canvas);
        FillBox(dc, 0, 0, 40, 30, RGB(0, 50, 250), false);
    }
    // Composites onto whatever the canvas holds, so callers repaint or restore it between runs.
    // Both DCs are closed before the canvas is read.
    Grid Composite()
    {
        {
            SlotDc canvasDc(canvas);
            SlotDc floatingDc(floating);
            CompositeFloating(canvasDc, floatingDc);
        }
        return ReadGrid(canvas);
    }
};

TEST_F(CompositeTest, EachRuleGivesItsPixels)
{
    const COLORREF src = RGB(200, 100, 0), dst = RGB(0, 50, 250);
    // Integer division drops the fraction. At 128 the body becomes (100,75,124): for green, (100 *
    // 128 + 50 * 127) / 255 is 75.
    auto blend = [](int s, int d, int a) { return (s * a + d * (255 - a)) / 255; };
    const COLORREF half = RGB(blend(200, 0, 128), blend(100, 50, 128), blend(0, 250, 128));
    const struct {
        const char* rule;
        int alpha;
        bool key;
        COLORREF body, whiteCorner;
    } cases[] = {
        {"plain copy at 255", 255, false, src, kWhite},
        {"blend at 128", 128, false, half, RGB(blend(255, 0, 128), blend(255, 50, 128), blend(255, 250, 128))},
        {"key lets the canvas through, alpha ignored", 128, true, src, dst},
    };
    for (const auto& c : cases) {
        alpha = c.alpha;
        transparentKey = c.key;
        // The previous case has drawn into the canvas, and a blend over its result would give
        // other numbers.
        PaintBackground();
        Grid g = Composite();
        EXPECT_EQ(c.body, g.at(20, 20)) << c.rule << std::hex << " got " << g.at(20, 20);
        EXPECT_EQ(c.whiteCorner, g.at(12, 15)) << c.rule << std::hex << " got " << g.at(12, 15);
        EXPECT_EQ(dst, g.at(11, 15)) << c.rule << ": outside the bounds";
        EXPECT_EQ(dst, g.at(22, 15)) << c.rule << ": outside the bounds";
    }
}

// The top edge moves by the offset and the bottom edge stays.
TEST_F(CompositeTest, SkewShearsTheTopEdgeOnly)
{
    skewActive = true;
    skewOffset = {20, 0};
    transparentKey = true;  // the parallelogram comes first, whatever the other settings say
    Grid g = Composite();
    const COLORREF dst = RGB(0, 50, 250), src = RGB(200, 100, 0);
    EXPECT_EQ(dst, g.at(16, 15)) << "old top edge uncovered";
    // Taking back the shift of 20 puts this pixel near column 5 of the picture, clear of the white
    // corner that the key would leave out.
    EXPECT_EQ(src, g.at(37, 15)) << "top edge 20 to the right";
    EXPECT_EQ(src, g.at(16, 22)) << "bottom edge in place";
    EXPECT_EQ(dst, g.at(37, 22));
}

TEST_F(CompositeTest, PasteModeAddsFrameAndHandleThatTheMergeLeavesOut)
{
    {
        SlotDc dc(floating);  // no white in the picture, so that every frame pixel shows
        FillBox(dc, 0, 0, 10, 8, RGB(200, 100, 0), false);
    }
    // Keeps the untouched background, so that both composites start from the same canvas and
    // differ only by what paste mode adds.
    TakeSnapshot();
    Grid bare = Composite();
    RestoreSnapshot();
    pasteMode = true;
    SetRect(&handleRect, 22, 5, 32, 15);
    Grid g = Composite();
    // The handle is the complement of what lies under it: the canvas color here.
    EXPECT_EQ(RGB(255, 205, 5), g.at(27, 8));
    EXPECT_EQ(RGB(255, 205, 5), g.at(31, 5));
    EXPECT_EQ(RGB(0, 50, 250), g.at(32, 5));
    // The frame is a 2-pixel ring around the bounds, white where the black dashes leave gaps.
    PointSet ring = Box(11, 14, 22, 23);
    // The ring is 11 by 9 pixels less an inner 7 by 5, which leaves 64. It takes in columns 11,
    // 12, 20 and 21, so it reaches one pixel outside the bounds at the left and top but stays
    // inside at the right and bottom.
    for (const auto& p : Box(13, 16, 20, 21)) ring.erase(p);
    PointSet frame = Changed(bare, g);
    // The handle also differs from the bare composite. It starts at column 22, just past the ring,
    // so removing it takes no frame pixel away.
    for (const auto& p : Box(22, 5, 32, 15)) frame.erase(p);
    EXPECT_EQ(ring, frame) << Describe(frame);
    PointSet blacks = WithColor(g, kBlack), whites = WithColor(g, kWhite);
    size_t black = 0, white = 0;
    for (const auto& p : ring) {
        black += blacks.count(p);
        white += whites.count(p);
    }
    EXPECT_EQ(ring.size(), black + white) << "only white and black on the frame";
    EXPECT_GT(black, white) << "dashes are longer than their gaps";
    EXPECT_GT(white, 0u) << "the white pen shows between the dashes";
}

}  // namespace
