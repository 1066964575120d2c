// The "msctls_trackbar32" class: a thumb sliding along a channel over a range, with tick marks.
// Vertical with TBS_VERT (the top is the low end), horizontal otherwise. Every move by the
// person reaches the parent as WM_VSCROLL (WM_HSCROLL) with its scroll code, then TB_ENDTRACK.
#include "platform/user/controls.h"

#include <algorithm>
#include <vector>

namespace {

// Each window keeps a range, a position and a drag mode, and its mouse and key handlers turn input
// into a new position plus a scroll message to the parent. Layout measures the client area afresh
// on each use; CenterOf maps a value to a pixel for painting and hit testing, and ValueAt maps a
// dragged pixel back. A press picks the mode, moves act only while the thumb is held, and release
// or loss of capture ends it. The state is created at WM_NCCREATE and dropped at WM_NCDESTROY, so
// the window procedure looks it up before handling anything else.
enum TrackMode { TRACK_NONE, TRACK_THUMB, TRACK_PAGE };

// Keeps minimum <= maximum and position between them. SetRange restores both rules after a change,
// and std::clamp elsewhere depends on the first one.
struct TrackbarState {
    int minimum = 0;
    int maximum = 100;
    int position = 0;
    int tickFrequency = 1;
    // Read only once pageSizeSet is true; before that PageSize works from the range instead.
    int pageSize = 20;
    int lineSize = 1;
    bool pageSizeSet = false;  // until set, a page is a fifth of the range
    bool focused = false;
    TrackMode mode = TRACK_NONE;
    // Without it the thumb would jump to center itself under the pointer on the first move of a
    // drag.
    int grabOffset = 0;  // pointer's distance from the thumb's center along the channel
};

ControlStates<TrackbarState> states;

bool IsVertical(HWND hwnd) { return (ControlStyle(hwnd) & TBS_VERT) != 0; }

UINT ScrollMessage(HWND hwnd) { return IsVertical(hwnd) ? WM_VSCROLL : WM_HSCROLL; }

// Geometry along the channel ("along") and across it ("across"), turned into client rectangles.
struct TrackLayout {
    bool vertical;
    int length;        // client size along the channel
    int breadth;       // client size across it
    int travelStart;   // thumb center at the minimum
    int travelEnd;     // thumb center at the maximum
    int thumbAcross0;  // thumb's extent across the channel
    int thumbAcross1;
    int channelCenter;

    // Keeps the rest of the code free of orientation. Make(10, 20, 4, 22) gives left 4, top 10,
    // right 22, bottom 20 when vertical, and left 10, top 4, right 20, bottom 22 when horizontal.
    RECT Make(int along0, int along1, int across0, int across1) const
    {
        return vertical ? RECT{across0, along0, across1, along1} : RECT{along0, across0, along1, across1};
    }
};

TrackLayout Layout(HWND hwnd)
{
    TrackLayout l;
    RECT r = ControlRect(hwnd);
    l.vertical = IsVertical(hwnd);
    l.length = l.vertical ? r.bottom - r.top : r.right - r.left;
    l.breadth = l.vertical ? r.right - r.left : r.bottom - r.top;
    // The travel is that of the thumb's center, so it is inset by half a thumb beyond the margin
    // and the thumb at either end stays inside the margin.
    l.travelStart = TRACKBAR_MARGIN + TRACKBAR_THUMB_LENGTH / 2;
    // In a control too short for any travel both ends coincide; CenterOf then yields one pixel for
    // every value and ValueAt answers the minimum.
    l.travelEnd = std::max(l.travelStart, l.length - 1 - TRACKBAR_MARGIN - TRACKBAR_THUMB_LENGTH / 2);
    // The thumb leaves room for the ticks on the right (below) side.
    l.thumbAcross0 = 4;
    // A breadth of 30 puts the thumb at 4 to 22 and the channel's center at 13. The lower bound
    // keeps the thumb at least 4 pixels across in a very narrow control.
    l.thumbAcross1 = std::max(l.thumbAcross0 + 4, l.breadth - 8);
    l.channelCenter = (l.thumbAcross0 + l.thumbAcross1) / 2;
    return l;
}

// Scales the value's distance from the minimum to the travel, rounding to the nearest pixel by
// adding half the span. With a range of 0 to 3 and travel from 10 to 110, value 1 gives (100 + 1)
// / 3 = 33, so pixel 43, and value 2 gives 67, so pixel 77.
int CenterOf(const TrackLayout& l, const TrackbarState* s, int value)
{
    int span = s->maximum - s->minimum;
    // An empty range would otherwise divide by zero below.
    if (span <= 0) return l.travelStart;
    // The product is taken in 64 bits because a wide range times the travel can exceed an int.
    long long offset = static_cast<long long>(value - s->minimum) * (l.travelEnd - l.travelStart);
    return l.travelStart + static_cast<int>((offset + span / 2) / span);
}

// The inverse of CenterOf: with a range of 0 to 3 and travel from 10 to 110, pixel 43 gives (99 +
// 50) / 100 = 1. The pixel may lie outside the travel, since a captured drag can leave the
// control, and the final clamp brings the value back into the range.
int ValueAt(const TrackLayout& l, const TrackbarState* s, int center)
{
    int travel = l.travelEnd - l.travelStart;
    if (travel <= 0) return s->minimum;
    long long offset = static_cast<long long>(center - l.travelStart) * (s->maximum - s->minimum);
    // Integer division truncates toward zero, so a negative offset needs half the travel
    // subtracted, not added, to round to the nearest value.
    int value =
        s->minimum + static_cast<int>(offset >= 0 ? (offset + travel / 2) / travel : (offset - travel / 2) / travel);
    return std::clamp(value, s->minimum, s->maximum);
}

// Serves both painting the plain block and hit testing. The pointed thumb is hit by this full
// rectangle too, including the corners cut away beside its point.
RECT ThumbRect(const TrackLayout& l, const TrackbarState* s)
{
    int center = CenterOf(l, s, s->position);
    int start = center - TRACKBAR_THUMB_LENGTH / 2;
    return l.Make(start, start + TRACKBAR_THUMB_LENGTH, l.thumbAcross0, l.thumbAcross1);
}

RECT ChannelRect(const TrackLayout& l)
{
    return l.Make(TRACKBAR_MARGIN, l.length - TRACKBAR_MARGIN, l.channelCenter - 2, l.channelCenter + 2);
}

// Tick positions: every frequency step from the minimum with TBS_AUTOTICKS, and always both ends.
std::vector<int> Ticks(HWND hwnd, const TrackbarState* s)
{
    // With TBS_AUTOTICKS, a range of 0 to 10 and a frequency of 4 this gives 0, 4, 8, 10.
    // TBM_GETNUMTICS reports the size of this list, so painting and counting agree.
    std::vector<int> ticks;
    if (ControlStyle(hwnd) & TBS_NOTICKS) return ticks;
    ticks.push_back(s->minimum);
    if ((ControlStyle(hwnd) & TBS_AUTOTICKS) && s->tickFrequency > 0) {
        // The loop stops short of the maximum, which is added once afterwards, so it can't appear
        // twice. The 64-bit counter can't wrap when the maximum is near the top of an int.
        for (long long v = static_cast<long long>(s->minimum) + s->tickFrequency; v < s->maximum;
             v += s->tickFrequency) {
            ticks.push_back(static_cast<int>(v));
        }
    }
    if (s->maximum != s->minimum) ticks.push_back(s->maximum);
    return ticks;
}

// The classic thumb for ticks on one side: a raised block whose end toward the ticks is a point.
// Drawn one line across the channel at a time, so the same code serves both forms.
void PaintPointedThumb(HDC dc, const TrackLayout& l, const TrackbarState* s)
{
    int center = CenterOf(l, s, s->position);
    int half = TRACKBAR_THUMB_LENGTH / 2;
    // Both ends are included, giving 2 * half + 1 lines; for an odd thumb length these are the
    // same lines ThumbRect covers.
    for (int along = center - half; along <= center + half; ++along) {
        int offset = along - center;
        int tip = l.thumbAcross1 - (offset < 0 ? -offset : offset);  // exclusive end of this line
        bool first = along == center - half;
        bool last = along == center + half;
        if (first || last) {
            // The straight ends: light along the top, dark and shadow along the bottom.
            ControlFill(dc, l.Make(along, along + 1, l.thumbAcross0, tip),
                        first ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW);
            continue;
        }
        // The face goes down first and the edge pixels are painted over it, so the order of these
        // fills matters.
        ControlFill(dc, l.Make(along, along + 1, l.thumbAcross0, tip), COLOR_BTNFACE);
        ControlFill(dc, l.Make(along, along + 1, l.thumbAcross0, l.thumbAcross0 + 1), COLOR_BTNHIGHLIGHT);
        if (along == center + half - 1) {
            ControlFill(dc, l.Make(along, along + 1, l.thumbAcross0 + 1, tip), COLOR_BTNSHADOW);
        }
        // The slope before the point catches the light; the one after it gets a dark outer pixel
        // with a shadow pixel inside.
        if (offset <= 0) {
            ControlFill(dc, l.Make(along, along + 1, tip - 1, tip), COLOR_BTNHIGHLIGHT);
        } else {
            ControlFill(dc, l.Make(along, along + 1, tip - 1, tip), COLOR_3DDKSHADOW);
            ControlFill(dc, l.Make(along, along + 1, tip - 2, tip - 1), COLOR_BTNSHADOW);
        }
    }
}

void PaintTrackbar(HDC dc, HWND hwnd, const TrackbarState* s)
{
    RECT client = ControlRect(hwnd);
    TrackLayout l = Layout(hwnd);
    // Covers the whole client area, which is why WM_ERASEBKGND does nothing and invalidations ask
    // for no erase.
    ControlFill(dc, client, COLOR_BTNFACE);
    ControlSunkenEdge(dc, ChannelRect(l));
    for (int tick : Ticks(hwnd, s)) {
        int at = CenterOf(l, s, tick);
        ControlFill(dc, l.Make(at, at + 1, l.thumbAcross1 + 2, l.thumbAcross1 + 5), COLOR_BTNTEXT);
    }
    if (ControlStyle(hwnd) & (TBS_BOTH | TBS_NOTICKS)) {
        RECT thumb = ThumbRect(l, s);
        ControlFill(dc, thumb, COLOR_BTNFACE);
        ControlRaisedEdge(dc, thumb);
    } else {
        PaintPointedThumb(dc, l, s);
    }
    // DrawFocusRect inverts pixels, so it must come last, over a freshly filled background; drawn
    // twice over the same pixels it would vanish.
    if (s->focused) DrawFocusRect(dc, &client);
}

void OnTrackbarPaint(HWND hwnd, TrackbarState* s)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    PaintTrackbar(dc, hwnd, s);
    EndPaint(hwnd, &ps);
}

int AlongOf(HWND hwnd, LPARAM lParam) { return IsVertical(hwnd) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam); }

// A range of 0 to 100 pages by 20. A range of 0 to 3 would divide down to 0, so the result is
// raised to 1 and paging still moves.
int PageSize(const TrackbarState* s)
{
    if (s->pageSizeSet) return s->pageSize;
    return std::max(1, (s->maximum - s->minimum) / 5);
}

// Clamps first, so steps may overshoot the range freely, and repaints only on a real change. It
// tells the parent nothing; that is left to the callers.
void SetPosition(HWND hwnd, TrackbarState* s, int value)
{
    value = std::clamp(value, s->minimum, s->maximum);
    if (value == s->position) return;
    s->position = value;
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Moves by a scroll code and tells the parent; the code goes out even when the thumb is already
// at the end, as the classic trackbar does.
void MoveBy(HWND hwnd, TrackbarState* s, WORD code)
{
    switch (code) {
    case TB_LINEUP: SetPosition(hwnd, s, s->position - s->lineSize); break;
    case TB_LINEDOWN: SetPosition(hwnd, s, s->position + s->lineSize); break;
    case TB_PAGEUP: SetPosition(hwnd, s, s->position - PageSize(s)); break;
    case TB_PAGEDOWN: SetPosition(hwnd, s, s->position + PageSize(s)); break;
    case TB_TOP: SetPosition(hwnd, s, s->minimum); break;
    case TB_BOTTOM: SetPosition(hwnd, s, s->maximum); break;
    default: break;
    }
    // Sent after the position is stored, so a parent that asks with TBM_GETPOS from its handler
    // reads the new value. The state isn't touched after this call.
    ControlNotifyScroll(hwnd, ScrollMessage(hwnd), code, 0);
}

void OnTrackbarLeftDown(HWND hwnd, TrackbarState* s, LPARAM lParam)
{
    if (GetFocus() != hwnd) SetFocus(hwnd);
    TrackLayout l = Layout(hwnd);
    RECT thumb = ThumbRect(l, s);
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // Capture keeps moves and the release coming here when the pointer leaves the control during a
    // drag.
    SetCapture(hwnd);
    int along = AlongOf(hwnd, lParam);
    int center = CenterOf(l, s, s->position);
    if (PtInRect(&thumb, p)) {
        s->mode = TRACK_THUMB;
        // With the center at 43, a press at 46 stores 3; a later move to 80 then places the center
        // at 77.
        s->grabOffset = along - center;
        return;
    }
    // A press beside the thumb pages toward the press.
    s->mode = TRACK_PAGE;
    // Pages once for each press, since moves are ignored in this mode. A press level with the
    // center but off the thumb counts as a page down.
    MoveBy(hwnd, s, along < center ? TB_PAGEUP : TB_PAGEDOWN);
}

void OnTrackbarMouseMove(HWND hwnd, TrackbarState* s, LPARAM lParam)
{
    if (s->mode != TRACK_THUMB) return;
    int value = ValueAt(Layout(hwnd), s, AlongOf(hwnd, lParam) - s->grabOffset);
    // Several pixels can map to one value, so the parent hears TB_THUMBTRACK only when the value
    // changes.
    if (value == s->position) return;
    SetPosition(hwnd, s, value);
    ControlNotifyScroll(hwnd, ScrollMessage(hwnd), TB_THUMBTRACK, value);
}

void OnTrackbarLeftUp(HWND hwnd, TrackbarState* s)
{
    TrackMode mode = s->mode;
    if (mode == TRACK_NONE) return;
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED; that handler then finds no
    // tracking and returns at once. The position is copied out so nothing below reads the state.
    s->mode = TRACK_NONE;
    int position = s->position;
    ReleaseCapture();
    UINT message = ScrollMessage(hwnd);
    if (mode == TRACK_THUMB) {
        ControlNotifyScroll(hwnd, message, TB_THUMBPOSITION, position);
        // The parent may destroy the control while handling TB_THUMBPOSITION.
        if (!IsWindow(hwnd)) return;
    }
    ControlNotifyScroll(hwnd, message, TB_ENDTRACK, 0);
}

// Up and Left move toward the minimum, Down and Right toward the maximum, as in both forms.
WORD KeyCode(WPARAM key)
{
    switch (key) {
    case VK_UP:
    case VK_LEFT: return TB_LINEUP;
    case VK_DOWN:
    case VK_RIGHT: return TB_LINEDOWN;
    case VK_PRIOR: return TB_PAGEUP;
    case VK_NEXT: return TB_PAGEDOWN;
    case VK_HOME: return TB_TOP;
    case VK_END: return TB_BOTTOM;
    // Marks a key the trackbar doesn't use; both key handlers test for it before notifying.
    default: return 0xFFFF;
    }
}

void OnTrackbarKeyDown(HWND hwnd, TrackbarState* s, WPARAM key)
{
    WORD code = KeyCode(key);
    if (code != 0xFFFF) MoveBy(hwnd, s, code);
}

void OnTrackbarKeyUp(HWND hwnd, WPARAM key)
{
    // A held key repeats WM_KEYDOWN, so the parent gets many scroll codes but a single TB_ENDTRACK
    // when the key is released.
    if (KeyCode(key) != 0xFFFF) ControlNotifyScroll(hwnd, ScrollMessage(hwnd), TB_ENDTRACK, 0);
}

void OnTrackbarFocus(HWND hwnd, TrackbarState* s, bool focused)
{
    s->focused = focused;
    InvalidateRect(hwnd, nullptr, FALSE);
}

void Redraw(HWND hwnd, WPARAM redraw)
{
    if (redraw) InvalidateRect(hwnd, nullptr, FALSE);
}

// Programmatic changes move the thumb without telling the parent.
LRESULT OnTrackbarSetPos(HWND hwnd, TrackbarState* s, WPARAM redraw, LPARAM value)
{
    s->position = std::clamp(static_cast<int>(value), s->minimum, s->maximum);
    Redraw(hwnd, redraw);
    return 0;
}

void SetRange(HWND hwnd, TrackbarState* s, int minimum, int maximum, WPARAM redraw)
{
    s->minimum = minimum;
    // A maximum below the minimum collapses the range onto the minimum. Raising the minimum of 0
    // to 100 to 200 gives 200 to 200, with the position at 200, until a higher maximum is set.
    s->maximum = std::max(minimum, maximum);
    s->position = std::clamp(s->position, s->minimum, s->maximum);
    Redraw(hwnd, redraw);
}

LRESULT OnTrackbarSetTicFreq(HWND hwnd, TrackbarState* s, WPARAM frequency)
{
    s->tickFrequency = std::max(1, static_cast<int>(frequency));
    InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
}

LRESULT OnTrackbarSetPageSize(TrackbarState* s, LPARAM size)
{
    // The old value is the page in effect, derived or set: 20 for an untouched range of 0 to 100.
    // From here on the page no longer follows the range.
    int old = PageSize(s);
    s->pageSize = static_cast<int>(size);
    s->pageSizeSet = true;
    return old;
}

LRESULT OnTrackbarSetLineSize(TrackbarState* s, LPARAM size)
{
    int old = s->lineSize;
    s->lineSize = static_cast<int>(size);
    return old;
}

LRESULT OnTrackbarGetRect(HWND hwnd, const TrackbarState* s, LPARAM out, bool thumb)
{
    RECT* r = reinterpret_cast<RECT*>(out);
    if (!r) return 0;
    TrackLayout l = Layout(hwnd);
    *r = thumb ? ThumbRect(l, s) : ChannelRect(l);
    return 0;
}

// Reached when capture is lost in the middle of tracking. The position stays where the drag left
// it and no scroll code is sent.
void OnTrackbarCaptureChanged(HWND hwnd, TrackbarState* s)
{
    if (s->mode == TRACK_NONE) return;
    s->mode = TRACK_NONE;
    InvalidateRect(hwnd, nullptr, FALSE);
}

}  // namespace

LRESULT TrackbarWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        states.Create(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    TrackbarState* s = states.Find(hwnd);
    // Messages that arrive before the state exists or after it is destroyed get default handling.
    if (!s) return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCDESTROY: states.Destroy(hwnd); return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_PAINT: OnTrackbarPaint(hwnd, s); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    // Asks a dialog to pass the arrow keys here instead of using them to move the focus.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_SETFOCUS: OnTrackbarFocus(hwnd, s, true); return 0;
    case WM_KILLFOCUS: OnTrackbarFocus(hwnd, s, false); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: OnTrackbarLeftDown(hwnd, s, lParam); return 0;
    case WM_MOUSEMOVE: OnTrackbarMouseMove(hwnd, s, lParam); return 0;
    case WM_LBUTTONUP: OnTrackbarLeftUp(hwnd, s); return 0;
    case WM_CAPTURECHANGED: OnTrackbarCaptureChanged(hwnd, s); return 0;
    case WM_KEYDOWN: OnTrackbarKeyDown(hwnd, s, wParam); return 0;
    case WM_KEYUP: OnTrackbarKeyUp(hwnd, wParam); return 0;
    case TBM_GETPOS: return s->position;
    case TBM_GETRANGEMIN: return s->minimum;
    case TBM_GETRANGEMAX: return s->maximum;
    case TBM_SETPOS: return OnTrackbarSetPos(hwnd, s, wParam, lParam);
    case TBM_SETRANGE: SetRange(hwnd, s, LOWORD(lParam), HIWORD(lParam), wParam); return 0;
    case TBM_SETRANGEMIN: SetRange(hwnd, s, static_cast<int>(lParam), s->maximum, wParam); return 0;
    case TBM_SETRANGEMAX: SetRange(hwnd, s, s->minimum, static_cast<int>(lParam), wParam); return 0;
    case TBM_SETTICFREQ: return OnTrackbarSetTicFreq(hwnd, s, wParam);
    case TBM_SETPAGESIZE: return OnTrackbarSetPageSize(s, lParam);
    case TBM_GETPAGESIZE: return PageSize(s);
    case TBM_SETLINESIZE: return OnTrackbarSetLineSize(s, lParam);
    case TBM_GETNUMTICS: return static_cast<LRESULT>(Ticks(hwnd, s).size());
    case TBM_GETTHUMBRECT: return OnTrackbarGetRect(hwnd, s, lParam, true);
    case TBM_GETCHANNELRECT: return OnTrackbarGetRect(hwnd, s, lParam, false);
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
