// Each paint repaints only what its gesture changed: after every input of every tool, and of the
// floating picture, the screen and the canvas are what a forced repaint of the whole client gives.
#include "tests/canvas/canvas_scenario.h"

#include <sstream>

namespace {

enum Kind { MOVE, PRESS, RELEASE, PRESS_RIGHT, RELEASE_RIGHT };
struct Input {
    Kind kind;
    int x, y;
};

class Repaint : public CanvasScenario {
protected:
    // The main window's client area as the screen shows it.
    std::vector<COLORREF> Screen()
    {
        RECT client;
        GetClientRect(s.Main(), &client);
        std::vector<COLORREF> shown;
        for (int y = 0; y < client.bottom; y++)
            for (int x = 0; x < client.right; x++) shown.push_back(HeadlessScreenPixel(s.Main(), x, y));
        return shown;
    }

    // Forces a whole repaint and reports the pixels it changed, on the screen and in the canvas.
    void ExpectWholeRepaintChangesNothing(const std::string& step)
    {
        std::vector<COLORREF> shown = Screen();
        std::vector<BYTE> pixels = Bytes(canvas);
        InvalidateRect(s.Main(), nullptr, FALSE);
        s.Idle();
        EXPECT_EQ(pixels, Bytes(canvas)) << step << ": the canvas changed on a whole repaint";
        std::vector<COLORREF> whole = Screen();
        ASSERT_EQ(shown.size(), whole.size());
        RECT client;
        GetClientRect(s.Main(), &client);
        int differing = 0;
        std::ostringstream first;
        for (size_t i = 0; i < shown.size(); i++) {
            if (shown[i] == whole[i]) continue;
            if (differing++ == 0)
                first << " first at (" << i % client.right << ", " << i / client.right << "): shown " << std::hex
                      << shown[i] << ", whole repaint " << whole[i];
        }
        EXPECT_EQ(0, differing) << step << ": pixels left stale on the screen;" << first.str();
    }

    void Send(const Input& in)
    {
        switch (in.kind) {
        case MOVE: s.Move(in.x, in.y); break;
        case PRESS: s.Press(in.x, in.y); break;
        case RELEASE: s.Release(in.x, in.y); break;
        case PRESS_RIGHT: s.Press(in.x, in.y, HOST_BUTTON_RIGHT); break;
        case RELEASE_RIGHT: s.Release(in.x, in.y, HOST_BUTTON_RIGHT); break;
        }
    }

    void SendAll(const std::vector<Input>& inputs, const std::string& what)
    {
        for (size_t i = 0; i < inputs.size(); i++) {
            Send(inputs[i]);
            ExpectWholeRepaintChangesNothing(what + ", input " + std::to_string(i));
        }
    }
};

// A gesture that grows, shrinks, crosses its anchor, leaves the canvas and comes back, with a
// second button pressed on the way, then the pointer wandering after the release.
const std::vector<Input> kGesture = {
    {MOVE, 30, 30}, {PRESS, 30, 30},   {MOVE, 33, 31},        {MOVE, 70, 55}, {MOVE, 40, 36},
    {MOVE, 10, 12}, {MOVE, -20, 200},  {PRESS_RIGHT, 20, 25}, {MOVE, 90, 5},  {RELEASE_RIGHT, 90, 5},
    {MOVE, 55, 45}, {RELEASE, 55, 45}, {MOVE, 60, 50},        {MOVE, 5, 70},
};

TEST_F(Repaint, EveryToolsGesturesShowWhatAWholeRepaintShows)
{
    const ToolId tools[] = {TOOL_PENCIL,  TOOL_BRUSH,          TOOL_SELECT, TOOL_LINE,   TOOL_RECT,    TOOL_FILLED_RECT,
                            TOOL_ELLIPSE, TOOL_FILLED_ELLIPSE, TOOL_FILL,   TOOL_PICKER, TOOL_GRADIENT};
    StartWith(120, 90);
    secondaryColor = kRed;
    for (ToolId tool : tools) {
        UseTool(tool);
        // Twice, so that the second gesture starts over what the first one left (a marquee, a fill).
        for (int round = 0; round < 2; round++) {
            primaryColor = round == 0 ? kBlack : kBlue;
            SendAll(kGesture, "tool " + std::to_string(tool) + ", round " + std::to_string(round));
        }
    }
}

// The floating picture moved, skewed by its handle, made translucent and keyed by the
// transparency box, dragged over the canvas's edge, then merged by a press beside it.
TEST_F(Repaint, TheFloatingPicturesChangesShowWhatAWholeRepaintShows)
{
    StartWith(120, 90);
    UseTool(TOOL_PENCIL);
    Stroke(5, 60, 110, 80);
    PasteOneColor(40, 30, kBlue);
    ExpectWholeRepaintChangesNothing("after the paste");
    SendAll({{MOVE, 10, 10}, {PRESS, 10, 10}, {MOVE, 14, 12}, {MOVE, 30, 40}, {RELEASE, 30, 40}}, "move");
    ASSERT_GT(handleRect.top, 0);
    POINT handle = {handleRect.left + 2, handleRect.top + 2};
    SendAll({{MOVE, handle.x, handle.y},
             {PRESS, handle.x, handle.y},
             {MOVE, handle.x + 15, handle.y - 5},
             {MOVE, handle.x - 30, handle.y + 8},
             {RELEASE, handle.x - 30, handle.y + 8}},
            "skew");
    ASSERT_TRUE(skewActive);

    HWND slider = GetDlgItem(alphaBoxWindow, IDC_ALPHA_SLIDER);
    RECT track;
    GetClientRect(slider, &track);
    s.ClickIn(slider, track.right / 2, track.bottom - 4);
    EXPECT_LT(alpha, ALPHA_OPAQUE);
    EXPECT_FALSE(skewActive) << "the slider straightens the picture";
    ExpectWholeRepaintChangesNothing("slider");
    secondaryColor = kBlue;
    s.ClickIn(GetDlgItem(alphaBoxWindow, IDC_TRANSPARENT_CHECK), 3, 3);
    EXPECT_TRUE(transparentKey);
    ExpectWholeRepaintChangesNothing("key");
    s.ClickIn(GetDlgItem(alphaBoxWindow, IDC_TRANSPARENT_CHECK), 3, 3);
    ExpectWholeRepaintChangesNothing("key off");

    SendAll({{MOVE, 40, 50}, {PRESS, 40, 50}, {MOVE, 100, 80}, {MOVE, 120, 90}, {RELEASE, 120, 90}}, "over the edge");
    SendAll({{MOVE, 5, 5}, {PRESS, 5, 5}, {RELEASE, 5, 5}}, "merge");
    EXPECT_FALSE(SlotPresent(floating));
    // The transparency box's settings outlive an editor run in this process; the next starts opaque.
    alpha = ALPHA_OPAQUE;
}

// The paint after one move presents the box the move changed, not the client: a 4 x 2 pencil
// segment, a brush segment grown by its 12-pixel square, a rectangle's old and new band, the
// floating picture's old and new frame.
TEST_F(Repaint, APaintAfterAMovePresentsOnlyWhatTheMoveChanged)
{
    struct Case {
        const char* what;
        ToolId tool;
        long long pixels;
    };
    const Case cases[] = {
        {"pencil", TOOL_PENCIL, 4 * 2},
        {"brush", TOOL_BRUSH, (3 + 12) * (1 + 12)},
        {"rectangle", TOOL_RECT, (32 + 1) * (21 + 1)},
    };
    StartWith(400, 300);
    for (const Case& c : cases) {
        s.NewImage(400, 300);
        UseTool(c.tool);
        s.Move(30, 30).Press(30, 30).Move(60, 50);
        HeadlessResetCounters();
        s.Move(c.tool == TOOL_RECT ? 62 : 63, 51);
        EXPECT_EQ(c.pixels, HeadlessGetCounters().pixels) << c.what;
        s.Release(63, 51);
    }
    s.NewImage(400, 300);
    PasteOneColor(40, 30, kBlue);
    s.Move(10, 10).Press(10, 10);
    HeadlessResetCounters();
    s.Move(12, 11);
    // The frame's pens reach 2 pixels past the picture; the top-left part is cut by the client.
    EXPECT_EQ((40 + 2 + 2) * (30 + 2 + 1), HeadlessGetCounters().pixels) << "floating picture";
    s.Release(12, 11);
}

// A picture far larger than the canvas, merged by opening a menu: its frame lies on the canvas's
// top row and left column, and the merge takes it off the screen there too.
TEST_F(Repaint, AMergeByAMenuLeavesNoFrameOfAPictureLargerThanTheCanvas)
{
    StartWith(400, 300);
    PasteOneColor(1600, 1000, kBlue);
    ExpectWholeRepaintChangesNothing("after the paste");
    EXPECT_NE(kBlue, s.ScreenPixel(0, 100)) << "the frame shows on the left column while the picture floats";
    s.OpenMenu(0);
    EXPECT_FALSE(pasteMode);
    EXPECT_FALSE(SlotPresent(floating)) << "the paint while the menu is open merged the picture";
    for (POINT p : {POINT{0, 0}, POINT{0, 150}, POINT{200, 0}, POINT{1, 1}, POINT{399, 299}})
        EXPECT_EQ(kBlue, s.ScreenPixel(p.x, p.y)) << "at (" << p.x << ", " << p.y << ")";
    ExpectWholeRepaintChangesNothing("after the menu");
}

}  // namespace
