// The floating picture after a paste: moving it, skewing it by its handle, the compositing rules,
// its frame and handle, and the merge once paste mode ends.
#include "tests/canvas/canvas_scenario.h"

namespace {

class Floating : public CanvasScenario {
protected:
    // A 30 x 20 blue picture pasted at the origin of a white 100 x 80 canvas and dragged down 20
    // pixels, so that its handle shows.
    void PasteAndMoveDown()
    {
        StartWith(100, 80);
        PasteOneColor(30, 20, kBlue);
        s.Move(10, 10).Press(10, 10).Move(10, 30).Release(10, 30);
        RECT want = {0, 20, 30, 40};
        ASSERT_TRUE(EqualRect(&want, &floating.bounds));
    }
};

TEST_F(Floating, NoHandleRightAfterAPasteAndAHandleOnceMovedDownMoreThan10)
{
    StartWith(100, 80);
    PasteOneColor(30, 20, kBlue);
    s.Move(50, 50);
    EXPECT_TRUE(IsRectEmpty(&handleRect));
    Grid g = ReadGrid(canvas);
    EXPECT_EQ(PointSet{}, WithColor(g, kBlack) - Box(0, 0, 31, 21)) << "nothing drawn outside the frame";

    // The corner where the handle would be cannot be grabbed: the press misses and ends paste mode.
    s.Move(35, 5).Press(35, 5).Release(35, 5);
    EXPECT_FALSE(pasteMode);
    EXPECT_FALSE(skewActive);
    EXPECT_FALSE(SlotPresent(floating));
}

TEST_F(Floating, MovingDownShowsTheInvertedHandleAboveTheTopRightCorner)
{
    PasteAndMoveDown();
    RECT want = {30, 10, 40, 20};
    EXPECT_TRUE(EqualRect(&want, &handleRect));
    Grid g = ReadGrid(canvas);
    EXPECT_EQ(Box(30, 10, 40, 20), WithColor(g, kBlack) & Box(30, 0, 100, 20)) << "white inverted to black";
    EXPECT_EQ(kWhite, g.at(5, 5)) << "the old place shows the canvas again";
    EXPECT_EQ(kBlue, g.at(15, 30));
}

// The handle is drawn only while its top is above 0, that is once the picture's top passes 10.
TEST_F(Floating, TheHandleAppearsOnlyBelowATopOf10)
{
    StartWith(100, 80);
    PasteOneColor(30, 20, kBlue);
    s.Move(10, 10).Press(10, 10).Move(10, 20).Release(10, 20);
    EXPECT_EQ(0, handleRect.top);
    EXPECT_EQ(PointSet{}, WithColor(ReadGrid(canvas), kBlack) & Box(30, 0, 100, 10)) << "top 10: no handle";
    s.Move(10, 15).Press(10, 15).Move(10, 16).Release(10, 16);
    EXPECT_EQ(1, handleRect.top);
    EXPECT_EQ(Box(30, 1, 40, 11), WithColor(ReadGrid(canvas), kBlack) & Box(30, 0, 100, 11)) << "top 11";
}

// Dragging the handle 20 pixels right moves the top edge only; the frame stays rectangular.
TEST_F(Floating, AHandleDragShearsTheTopEdgeAndTheMergeLeavesFrameAndHandleOut)
{
    PasteAndMoveDown();
    s.Move(35, 15).Press(35, 15).Move(55, 15).Release(55, 15);
    EXPECT_TRUE(skewActive);
    EXPECT_EQ(20, skewOffset.x);
    EXPECT_EQ(0, skewOffset.y);
    RECT bounds = {0, 20, 30, 40};
    EXPECT_TRUE(EqualRect(&bounds, &floating.bounds)) << "the picture itself did not move";

    Grid g = ReadGrid(canvas);
    EXPECT_EQ(kBlue, g.at(45, 22)) << "near the top, right of the old edge";
    EXPECT_EQ(kWhite, g.at(5, 22)) << "near the top, the old left part is uncovered";
    EXPECT_EQ(kBlue, g.at(10, 37)) << "near the bottom, in place";
    EXPECT_EQ(kWhite, g.at(40, 37));
    EXPECT_EQ(Box(50, 10, 60, 20), WithColor(g, kBlack) & Box(40, 0, 100, 20)) << "the handle followed";
    for (int y = 21; y < 39; y++) {
        COLORREF c = g.at(29, y);
        EXPECT_TRUE(c == kWhite || c == kBlack) << "frame at the unskewed right edge, row " << y;
    }

    s.OpenMenu(0);
    EXPECT_FALSE(pasteMode);
    EXPECT_FALSE(SlotPresent(floating)) << "merged at the paint that followed";
    EXPECT_FALSE(SnapshotPresent());
    g = ReadGrid(canvas);
    EXPECT_EQ(PointSet{}, WithColor(g, kBlack)) << "no frame dash, no handle";
    EXPECT_EQ(kBlue, g.at(29, 30));
    EXPECT_EQ(kBlue, g.at(45, 22));
    EXPECT_EQ(kWhite, g.at(5, 22));
}

// The transparency box calls ResetSkew on any change: the picture straightens and the handle
// returns to the unshifted corner.
TEST_F(Floating, ResetSkewStraightensThePictureAndPutsTheHandleBack)
{
    PasteAndMoveDown();
    s.Move(35, 15).Press(35, 15).Move(55, 12).Release(55, 12);
    ASSERT_TRUE(skewActive);
    ResetSkew();
    EXPECT_FALSE(skewActive);
    EXPECT_EQ(0, skewOffset.x);
    EXPECT_EQ(0, skewOffset.y);
    RECT handle = {30, 10, 40, 20};
    EXPECT_TRUE(EqualRect(&handle, &handleRect));
    s.Move(60, 60);
    Grid g = ReadGrid(canvas);
    EXPECT_EQ(kBlue, g.at(5, 22));
    EXPECT_EQ(kWhite, g.at(45, 22));
}

// The pointer is held to the canvas, so the picture can be dragged only so far; what hangs over
// the edge is cut off at the merge.
TEST_F(Floating, APictureDraggedOverTheEdgeIsClippedWhenMerged)
{
    StartWith(60, 50);
    PasteOneColor(20, 20, kRed);
    s.Move(10, 10).Press(10, 10).Move(200, 10).Release(200, 10);
    EXPECT_EQ(50, floating.bounds.left) << "moved by the clamped 50 pixels";
    s.OpenMenu(0);
    ASSERT_FALSE(SlotPresent(floating));
    EXPECT_EQ(Box(50, 0, 60, 20), WithColor(ReadGrid(canvas), kRed));
}

// Over the handle the handle cursor shows, over the picture the move cursor, which wins where
// both hold; during a drag the cursor of what was grabbed stays wherever the pointer goes.
TEST_F(Floating, TheCursorFollowsWhatIsUnderThePointerOrWhatWasGrabbed)
{
    PasteAndMoveDown();
    const struct {
        int x, y;
        HCURSOR want;
        const char* where;
    } cases[] = {
        {35, 15, handleCursor, "handle"},
        {15, 30, moveCursor, "picture"},
    };
    for (const auto& c : cases) {
        s.Move(c.x, c.y);
        EXPECT_EQ(c.want, GetCursor()) << c.where;
    }
    s.Move(80, 70);
    EXPECT_NE(moveCursor, GetCursor()) << "over the bare canvas";
    EXPECT_NE(handleCursor, GetCursor()) << "over the bare canvas";
    s.Move(15, 30).Press(15, 30).Move(80, 70);
    EXPECT_EQ(moveCursor, GetCursor()) << "dragging the picture";
    s.Release(80, 70);
}

TEST_F(Floating, EachCompositingRuleMergesItsPixels)
{
    const COLORREF under = RGB(0, 50, 250), over = RGB(200, 100, 0);
    auto blend = [](int s, int d) { return (s * 128 + d * 127) / 255; };
    const struct {
        const char* rule;
        COLORREF picture;
        int alpha;
        bool key;
        COLORREF merged;
    } cases[] = {
        {"255 is a plain copy", over, 255, false, over},
        {"alpha 128 blends", over, 128, false, RGB(blend(200, 0), blend(100, 50), blend(0, 250))},
        {"the key lets the canvas through, alpha ignored", kWhite, 128, true, under},
        {"the key leaves other colors opaque", over, 128, true, over},
    };
    StartWith(60, 50);
    for (const auto& c : cases) {
        s.NewImage(60, 50);
        UseTool(TOOL_FILLED_RECT);
        primaryColor = under;
        s.Drag(0, 0, 60, 50);
        PasteOneColor(10, 10, c.picture);
        alpha = c.alpha;
        transparentKey = c.key;
        s.Move(30, 30);
        s.OpenMenu(1);
        ASSERT_FALSE(SlotPresent(floating)) << c.rule;
        EXPECT_EQ(c.merged, s.Pixel(5, 5)) << c.rule << std::hex << " got " << s.Pixel(5, 5);
        EXPECT_EQ(under, s.Pixel(15, 5)) << c.rule;
        alpha = 255;
        transparentKey = false;
    }
}

// Paste calls this when paste mode ended but no paint has merged the picture yet.
TEST_F(Floating, APendingMergeIsDoneExactlyAsThePaintWouldDoIt)
{
    StartWith(60, 50);
    PasteOneColor(10, 10, kRed);
    s.Move(5, 5).Press(5, 5).Move(25, 25).Release(25, 25);
    pasteMode = false;
    MergePendingFloating();
    EXPECT_FALSE(SlotPresent(floating));
    EXPECT_FALSE(SnapshotPresent());
    Grid g = ReadGrid(canvas);
    EXPECT_EQ(Box(20, 20, 30, 30), WithColor(g, kRed));
    EXPECT_EQ(PointSet{}, WithColor(g, kBlack)) << "no frame";
    std::vector<BYTE> merged = Bytes(canvas);
    s.Move(40, 40);
    EXPECT_EQ(merged, Bytes(canvas)) << "the next paint has nothing left to merge";
}

}  // namespace
