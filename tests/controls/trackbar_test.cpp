// The vertical trackbar: range, position and ticks by message without notifications, and every
// move by key, thumb drag or page click reaching the parent as WM_VSCROLL, then TB_ENDTRACK.
#include "fixture.h"

namespace {

// Builds a vertical slider of 0..255 under the fixture's parent window, drives it with messages
// and with simulated keys and mouse, and compares its position, its pixels and the WM_VSCROLL
// notices the parent collected. MakeSlider has to run first, since Thumb, Pos and Codes send to or
// report on the slider it creates. The notices list keeps growing during a test, so tests that
// judge one action at a time clear it in between.
const COLORREF kBlack = RGB(0, 0, 0);

int CenterY(const RECT& r) { return (r.top + r.bottom) / 2; }

}  // namespace

class TrackbarTest : public ControlsTest {
protected:
    // The transparency box's slider: 0..255, a tick every 127, at the top.
    void MakeSlider(DWORD style = TBS_VERT | TBS_AUTOTICKS | WS_TABSTOP)
    {
        slider = Make(TRACKBAR_CLASSA, "Slider1", style, 10, 10, 27, 103, 1004);
        SendMessageA(slider, TBM_SETTICFREQ, 127, 0);
        // The low word is the minimum and the high word the maximum, so this is 0..255.
        SendMessageA(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 255));
        SendMessageA(slider, TBM_SETPOS, TRUE, 0);
        Run();
        // With this probe a notice's stateThen holds the slider's position at the moment the
        // parent was told, which the key and drag tests compare.
        probe = TBM_GETPOS;
    }
    RECT Thumb()
    {
        RECT r{};
        SendMessageA(slider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&r));
        return r;
    }
    LRESULT Pos() { return SendMessageA(slider, TBM_GETPOS, 0, 0); }
    // Reduces the collected WM_VSCROLL notices to their notification codes in order of arrival, so
    // a whole sequence can be compared at once.
    std::vector<WORD> Codes()
    {
        std::vector<WORD> codes;
        for (const Notice& n : Notices(WM_VSCROLL)) codes.push_back(n.low);
        return codes;
    }

    HWND slider = nullptr;
};

TEST_F(TrackbarTest, RangePositionAndTicksBySetMessagesTellNobody)
{
    MakeSlider();
    EXPECT_EQ(Pos(), 0);
    EXPECT_EQ(SendMessageA(slider, TBM_GETRANGEMIN, 0, 0), 0);
    EXPECT_EQ(SendMessageA(slider, TBM_GETRANGEMAX, 0, 0), 255);
    EXPECT_EQ(SendMessageA(slider, TBM_GETNUMTICS, 0, 0), 4) << "0, 127, 254 and the end at 255";
    // Positions outside 0..255 are pulled to the nearer end: 300 reads back as 255 and -5 as 0.
    struct Case {
        int set;
        int expected;
    } cases[] = {{100, 100}, {255, 255}, {300, 255}, {-5, 0}};
    for (const Case& c : cases) {
        SendMessageA(slider, TBM_SETPOS, TRUE, c.set);
        EXPECT_EQ(Pos(), c.expected) << c.set;
    }
    EXPECT_TRUE(notices.empty());
}

TEST_F(TrackbarTest, KeysMoveTheThumbAndEachEndsWithEndTrack)
{
    // A line is 1 and a page is 51, so 100 goes to 151 or 49 by page. From 250 a page down would
    // give 301 and stops at 255. Up at 0 moves nothing, yet the parent still gets its code and the
    // end.
    struct Case {
        int start;
        UINT key;
        int expected;
        WORD code;
    } cases[] = {
        {100, VK_DOWN, 101, TB_LINEDOWN}, {100, VK_RIGHT, 101, TB_LINEDOWN}, {100, VK_UP, 99, TB_LINEUP},
        {100, VK_LEFT, 99, TB_LINEUP},    {100, VK_NEXT, 151, TB_PAGEDOWN},  {100, VK_PRIOR, 49, TB_PAGEUP},
        {100, VK_HOME, 0, TB_TOP},        {100, VK_END, 255, TB_BOTTOM},     {0, VK_UP, 0, TB_LINEUP},
        {250, VK_NEXT, 255, TB_PAGEDOWN},
    };
    MakeSlider();
    SetFocus(slider);
    Run();
    EXPECT_EQ(SendMessageA(slider, WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, DLGC_WANTARROWS);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        SendMessageA(slider, TBM_SETPOS, TRUE, c.start);
        // Drops the previous case's two notices; otherwise the count of 2 below would fail from
        // the second key on.
        notices.clear();
        Key(c.key);
        EXPECT_EQ(Pos(), c.expected);
        std::vector<Notice> scrolls = Notices(WM_VSCROLL);
        ASSERT_EQ(scrolls.size(), 2u);
        EXPECT_EQ(scrolls[0].low, c.code);
        EXPECT_EQ(scrolls[0].stateThen, c.expected) << "moved before the parent is told";
        EXPECT_EQ(scrolls[0].control, slider);
        EXPECT_EQ(scrolls[1].low, TB_ENDTRACK);
    }
}

TEST_F(TrackbarTest, DraggingTheThumbTracksThenReportsItsPositionAndEnds)
{
    MakeSlider();
    RECT thumb = Thumb();
    int x = (thumb.left + thumb.right) / 2;
    Press(slider, x, CenterY(thumb));
    EXPECT_TRUE(Notices(WM_VSCROLL).empty()) << "a press on the thumb does not move it";
    // The press was at the thumb's center, so the center itself should land on row 60, give or
    // take one row because the position is a whole number.
    Move(slider, x, 60);
    EXPECT_NEAR(CenterY(Thumb()), 60, 1) << "the thumb follows the pointer";
    LRESULT middle = Pos();
    EXPECT_GT(middle, 0);
    EXPECT_LT(middle, 255);
    // x + 40 lies outside the 27-pixel-wide control and 300 below its 103 rows, so this move
    // reaches the slider only through the mouse capture.
    Move(slider, x + 40, 300);
    EXPECT_EQ(Pos(), 255) << "dragged past the end, even beside the control";
    Release(slider, x + 40, 300);

    std::vector<Notice> scrolls = Notices(WM_VSCROLL);
    // Two moves give two tracks; the release adds the final position and the end, and the press
    // adds nothing.
    ASSERT_EQ(scrolls.size(), 4u);
    EXPECT_EQ(scrolls[0].low, TB_THUMBTRACK);
    EXPECT_EQ(scrolls[0].high, middle);
    EXPECT_EQ(scrolls[0].stateThen, middle);
    EXPECT_EQ(scrolls[1].low, TB_THUMBTRACK);
    EXPECT_EQ(scrolls[1].high, 255);
    EXPECT_EQ(scrolls[2].low, TB_THUMBPOSITION);
    EXPECT_EQ(scrolls[2].high, 255);
    EXPECT_EQ(scrolls[3].low, TB_ENDTRACK);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(TrackbarTest, APressBesideTheThumbPagesTowardIt)
{
    MakeSlider();
    RECT thumb = Thumb();
    Press(slider, 12, thumb.bottom + 20);
    EXPECT_EQ(Pos(), 51) << "a page is a fifth of the range";
    Release(slider, 12, thumb.bottom + 20);
    EXPECT_EQ(Codes(), (std::vector<WORD>{TB_PAGEDOWN, TB_ENDTRACK}));
    notices.clear();
    // The thumb has moved by a page, so its rectangle is read again; three rows above it, the
    // click pages back from 51 to 0.
    Click(slider, 12, Thumb().top - 3);
    EXPECT_EQ(Pos(), 0);
    EXPECT_EQ(Codes(), (std::vector<WORD>{TB_PAGEUP, TB_ENDTRACK}));
    EXPECT_EQ(GetFocus(), slider);
}

TEST_F(TrackbarTest, TicksAreDrawnAtEveryFrequencyStepAndBothEnds)
{
    // The thumb's center runs from row 13 to row 89; ticks are 3-pixel marks at columns 21..23.
    struct Case {
        DWORD style;
        bool middleTick;
    } cases[] = {{TBS_VERT | TBS_AUTOTICKS, true}, {TBS_VERT, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.middleTick ? "automatic ticks" : "ends only");
        MakeSlider(c.style);
        EXPECT_EQ(Pixel(slider, 22, 13), kBlack);
        EXPECT_EQ(Pixel(slider, 22, 89), kBlack);
        // The centers span 76 rows, so 127 falls at 13 + 127 * 76 / 255 = 50.9, row 51. The tick
        // at 254 rounds to row 89 and merges with the end tick.
        EXPECT_EQ(Pixel(slider, 22, 51) == kBlack, c.middleTick) << "the tick at 127";
        EXPECT_NE(Pixel(slider, 22, 52), kBlack);
        DestroyWindow(slider);
    }
}

TEST_F(TrackbarTest, SettingThePositionMovesTheDrawnThumb)
{
    MakeSlider();
    RECT top = Thumb();
    EXPECT_EQ(Pixel(slider, top.left, top.top), GetSysColor(COLOR_BTNHIGHLIGHT));
    SendMessageA(slider, TBM_SETPOS, TRUE, 255);
    Run();
    RECT bottom = Thumb();
    EXPECT_GT(bottom.top, top.bottom);
    EXPECT_EQ(Pixel(slider, bottom.left, bottom.top), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(Pixel(slider, top.left, top.top), GetSysColor(COLOR_BTNFACE)) << "the old place is cleared";
    EXPECT_TRUE(notices.empty());
}

// The parent may destroy the slider while it is told where the thumb ended.
TEST_F(TrackbarTest, ASliderDestroyedByItsThumbPositionIsLeftAlone)
{
    MakeSlider();
    // Destroys the control from inside its own notification, while the slider is still handling
    // the button release.
    onNotice = [](const Notice& n) {
        if (n.message == WM_VSCROLL && n.low == TB_THUMBPOSITION) DestroyWindow(n.control);
    };
    RECT thumb = Thumb();
    Press(slider, 12, CenterY(thumb));
    Move(slider, 12, 60);
    Release(slider, 12, 60);
    EXPECT_FALSE(IsWindow(slider));
    std::vector<WORD> codes = Codes();
    // TB_THUMBPOSITION being last shows that no TB_ENDTRACK follows once the window is gone,
    // unlike in the ordinary drag.
    EXPECT_EQ(codes.back(), TB_THUMBPOSITION);
}
