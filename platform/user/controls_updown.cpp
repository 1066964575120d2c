// The "msctls_updown32" class: two arrow buttons stepping a position within a range, bound to a
// buddy window (the control before it with UDS_AUTOBUDDY), attached to the buddy's right edge
// with UDS_ALIGNRIGHT, writing the position into the buddy as digits with UDS_SETBUDDYINT.
#include "platform/user/controls.h"

#include <algorithm>
#include <cstdlib>

namespace {

enum UpDownPart { PART_NONE, PART_UP, PART_DOWN };

struct UpDownState {
    // The classic default range runs from 100 at the lower end to 0 at the upper end.
    int lower = 100;
    int upper = 0;
    int position = 0;
    HWND buddy = nullptr;
    bool overlapsBuddy = false;  // aligned to a bordered buddy: draws the buddy's right edge
    UpDownPart pressed = PART_NONE;
};

ControlStates<UpDownState> states;

bool HasBuddy(const UpDownState* s) { return s->buddy && IsWindow(s->buddy); }

bool IsHorizontal(HWND hwnd) { return (ControlStyle(hwnd) & UDS_HORZ) != 0; }

UINT ScrollMessage(HWND hwnd) { return IsHorizontal(hwnd) ? WM_HSCROLL : WM_VSCROLL; }

// The rectangle of the arrow buttons inside the control, less the buddy's edge it carries.
RECT ButtonsRect(HWND hwnd, const UpDownState* s)
{
    RECT r = ControlRect(hwnd);
    if (s->overlapsBuddy) {
        r.left += UPDOWN_BUDDY_OVERLAP;
        InflateRect(&r, 0, -2);
        r.right -= 2;
    }
    return r;
}

// Up (or right) is the first half, toward the upper end of the range.
RECT PartRect(HWND hwnd, const UpDownState* s, UpDownPart part)
{
    RECT r = ButtonsRect(hwnd, s);
    if (IsHorizontal(hwnd)) {
        int middle = r.left + (r.right - r.left) / 2;
        if (part == PART_UP) r.left = middle;
        else r.right = middle;
    } else {
        int middle = r.top + (r.bottom - r.top) / 2;
        if (part == PART_UP) r.bottom = middle;
        else r.top = middle;
    }
    return r;
}

UpDownPart PartAt(HWND hwnd, const UpDownState* s, LPARAM lParam)
{
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    for (UpDownPart part : {PART_UP, PART_DOWN}) {
        RECT r = PartRect(hwnd, s, part);
        if (PtInRect(&r, p)) return part;
    }
    return PART_NONE;
}

std::string FormatPosition(HWND hwnd, int value)
{
    std::string digits = std::to_string(std::abs(value));
    bool separated = !(ControlStyle(hwnd) & UDS_NOTHOUSANDS);
    std::string text = value < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); i++) {
        if (separated && i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

// The buddy's text as a number: an optional sign and digits, thousands separators allowed.
bool ParseBuddy(const UpDownState* s, int* out)
{
    char text[64];
    int length = GetWindowTextA(s->buddy, text, static_cast<int>(sizeof(text)));
    long value = 0;
    bool negative = false;
    bool any = false;
    for (int i = 0; i < length; ++i) {
        char c = text[i];
        if (i == 0 && c == '-') {
            negative = true;
        } else if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            if (value > 0x7FFFFFFF) return false;
            any = true;
        } else if (c != ',') {
            return false;
        }
    }
    if (!any) return false;
    *out = static_cast<int>(negative ? -value : value);
    return true;
}

void WriteBuddy(HWND hwnd, const UpDownState* s)
{
    if (!HasBuddy(s) || !(ControlStyle(hwnd) & UDS_SETBUDDYINT)) return;
    SetWindowTextA(s->buddy, FormatPosition(hwnd, s->position).c_str());
}

// With UDS_SETBUDDYINT the buddy's text is the position, whatever was typed into it.
void ReadBuddy(HWND hwnd, UpDownState* s)
{
    int value = 0;
    if (HasBuddy(s) && (ControlStyle(hwnd) & UDS_SETBUDDYINT) && ParseBuddy(s, &value)) s->position = value;
}

int ClampToRange(const UpDownState* s, int value)
{
    return std::clamp(value, std::min(s->lower, s->upper), std::max(s->lower, s->upper));
}

// One step toward the upper end (toward > 0) or the lower end; at an end the position stays
// there, or wraps with UDS_WRAP. The parent hears the new position when it changed.
void Step(HWND hwnd, UpDownState* s, int toward)
{
    ReadBuddy(hwnd, s);
    int low = std::min(s->lower, s->upper);
    int high = std::max(s->lower, s->upper);
    int direction = s->upper >= s->lower ? toward : -toward;
    int old = s->position;
    // A typed position may be INT_MAX itself, so the step is taken in 64 bits.
    long long next = static_cast<long long>(old) + direction;
    if (next < low || next > high) {
        if (ControlStyle(hwnd) & UDS_WRAP) {
            next = next < low ? high : low;
        } else {
            next = std::clamp<long long>(next, low, high);
        }
    }
    s->position = static_cast<int>(next);
    WriteBuddy(hwnd, s);
    if (next == old) return;
    ControlNotifyScroll(hwnd, ScrollMessage(hwnd), SB_THUMBPOSITION, static_cast<int>(next));
}

void Attach(HWND hwnd, UpDownState* s, HWND buddy)
{
    if (HasBuddy(s)) EditAttachUpDown(s->buddy, nullptr);
    s->buddy = buddy && IsWindow(buddy) ? buddy : nullptr;
    s->overlapsBuddy = false;
    if (!s->buddy) return;
    if (ControlStyle(hwnd) & UDS_ALIGNRIGHT) {
        HWND parent = GetParent(hwnd);
        RECT buddyRect;
        GetWindowRect(s->buddy, &buddyRect);
        POINT origin{buddyRect.left, buddyRect.top};
        ScreenToClient(parent, &origin);
        int buddyWidth = buddyRect.right - buddyRect.left;
        int buddyHeight = buddyRect.bottom - buddyRect.top;
        RECT own = ControlRect(hwnd);
        int width = own.right - own.left;
        bool bordered = (GetWindowLongA(s->buddy, GWL_STYLE) & WS_BORDER) ||
                        (GetWindowLongA(s->buddy, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
        // The buddy gives up the up-down's width at its right; over a bordered buddy the up-down
        // covers the buddy's right edge and carries that edge itself.
        int overlap = bordered ? UPDOWN_BUDDY_OVERLAP : 0;
        int shrunk = std::max(0, buddyWidth - width + overlap);
        MoveWindow(s->buddy, origin.x, origin.y, shrunk, buddyHeight, TRUE);
        MoveWindow(hwnd, origin.x + shrunk - overlap, origin.y, width, buddyHeight, TRUE);
        s->overlapsBuddy = bordered;
    }
    EditAttachUpDown(s->buddy, hwnd);
    InvalidateRect(hwnd, nullptr, FALSE);
}

// A solid triangle, its tip toward the end of the range the part steps to.
void DrawArrow(HDC dc, const RECT& r, bool up, bool horizontal, int colorIndex, int shift)
{
    int cx = (r.left + r.right) / 2 + shift;
    int cy = (r.top + r.bottom) / 2 + shift;
    int room = horizontal ? r.right - r.left : r.bottom - r.top;
    int size = std::clamp(room / 2 - 1, 1, 4);
    int first = (horizontal ? cx : cy) - size / 2;
    for (int k = 0; k < size; ++k) {
        // Row k from the tip is 2k + 1 pixels wide; up and right have the tip at the far end.
        int at = up != horizontal ? first + k : first + size - 1 - k;
        RECT line = horizontal ? RECT{at, cy - k, at + 1, cy + k + 1} : RECT{cx - k, at, cx + k + 1, at + 1};
        ControlFill(dc, line, colorIndex);
    }
}

void PaintPart(HDC dc, HWND hwnd, const UpDownState* s, UpDownPart part)
{
    RECT r = PartRect(hwnd, s, part);
    bool pressed = s->pressed == part;
    ControlFill(dc, r, COLOR_BTNFACE);
    if (pressed) {
        ControlFrame(dc, r, COLOR_BTNSHADOW);
    } else {
        ControlRaisedEdge(dc, r);
    }
    int color = IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT;
    DrawArrow(dc, r, part == PART_UP, IsHorizontal(hwnd), color, pressed ? 1 : 0);
}

void PaintUpDown(HDC dc, HWND hwnd, const UpDownState* s)
{
    RECT client = ControlRect(hwnd);
    if (s->overlapsBuddy) {
        // The buddy's sunken edge continues around the arrows: top, bottom and right.
        bool buddyEnabled = HasBuddy(s) && IsWindowEnabled(s->buddy);
        ControlFill(dc, client, buddyEnabled ? COLOR_WINDOW : COLOR_BTNFACE);
        RECT edge = client;
        edge.left -= 2 * UPDOWN_BUDDY_OVERLAP;
        ControlSunkenEdge(dc, edge);
    }
    PaintPart(dc, hwnd, s, PART_UP);
    PaintPart(dc, hwnd, s, PART_DOWN);
}

void OnUpDownPaint(HWND hwnd, UpDownState* s)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    PaintUpDown(dc, hwnd, s);
    EndPaint(hwnd, &ps);
}

LRESULT OnUpDownCreate(HWND hwnd, UpDownState* s)
{
    if (ControlStyle(hwnd) & UDS_AUTOBUDDY) Attach(hwnd, s, GetWindow(hwnd, GW_HWNDPREV));
    return 0;
}

void OnUpDownLeftDown(HWND hwnd, UpDownState* s, LPARAM lParam)
{
    UpDownPart part = PartAt(hwnd, s, lParam);
    if (part == PART_NONE) return;
    if (HasBuddy(s)) SetFocus(s->buddy);
    s->pressed = part;
    SetCapture(hwnd);
    InvalidateRect(hwnd, nullptr, FALSE);
    Step(hwnd, s, part == PART_UP ? 1 : -1);
}

void OnUpDownLeftUp(HWND hwnd, UpDownState* s)
{
    if (s->pressed == PART_NONE) return;
    s->pressed = PART_NONE;
    InvalidateRect(hwnd, nullptr, FALSE);
    ReleaseCapture();
    ControlNotifyScroll(hwnd, ScrollMessage(hwnd), SB_ENDSCROLL, s->position);
}

void OnUpDownCaptureChanged(HWND hwnd, UpDownState* s)
{
    if (s->pressed == PART_NONE) return;
    s->pressed = PART_NONE;
    InvalidateRect(hwnd, nullptr, FALSE);
}

// The Up and Down keys come from the buddy, with UDS_ARROWKEYS.
void OnUpDownKeyDown(HWND hwnd, UpDownState* s, WPARAM key)
{
    if (!(ControlStyle(hwnd) & UDS_ARROWKEYS)) return;
    if (key == VK_UP) Step(hwnd, s, 1);
    if (key == VK_DOWN) Step(hwnd, s, -1);
}

void OnUpDownKeyUp(HWND hwnd, UpDownState* s, WPARAM key)
{
    if (!(ControlStyle(hwnd) & UDS_ARROWKEYS) || (key != VK_UP && key != VK_DOWN)) return;
    ControlNotifyScroll(hwnd, ScrollMessage(hwnd), SB_ENDSCROLL, s->position);
}

// lParam carries the upper end in its low word and the lower end in its high word.
LRESULT OnUpDownSetRange(HWND hwnd, UpDownState* s, LPARAM range)
{
    s->upper = static_cast<SHORT>(LOWORD(range));
    s->lower = static_cast<SHORT>(HIWORD(range));
    InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
}

LRESULT OnUpDownSetPos(HWND hwnd, UpDownState* s, LPARAM value)
{
    int old = s->position;
    s->position = ClampToRange(s, static_cast<SHORT>(LOWORD(value)));
    WriteBuddy(hwnd, s);
    return old;
}

// The low word is the position, the high word non-zero when the buddy's text is no number.
LRESULT OnUpDownGetPos(HWND hwnd, UpDownState* s)
{
    bool failed = false;
    if (HasBuddy(s) && (ControlStyle(hwnd) & UDS_SETBUDDYINT)) {
        int value = 0;
        failed = !ParseBuddy(s, &value);
        if (!failed) s->position = value;
    }
    return MAKELONG(static_cast<WORD>(s->position), failed ? 1 : 0);
}

LRESULT OnUpDownSetBuddy(HWND hwnd, UpDownState* s, WPARAM buddy)
{
    HWND old = s->buddy;
    Attach(hwnd, s, reinterpret_cast<HWND>(buddy));
    return reinterpret_cast<LRESULT>(old);
}

}  // namespace

LRESULT UpDownWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        states.Create(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    UpDownState* s = states.Find(hwnd);
    if (!s) return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCDESTROY:
        if (HasBuddy(s)) EditAttachUpDown(s->buddy, nullptr);
        states.Destroy(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_CREATE: return OnUpDownCreate(hwnd, s);
    case WM_PAINT: OnUpDownPaint(hwnd, s); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: OnUpDownLeftDown(hwnd, s, lParam); return 0;
    case WM_LBUTTONUP: OnUpDownLeftUp(hwnd, s); return 0;
    case WM_CAPTURECHANGED: OnUpDownCaptureChanged(hwnd, s); return 0;
    case WM_KEYDOWN: OnUpDownKeyDown(hwnd, s, wParam); return 0;
    case WM_KEYUP: OnUpDownKeyUp(hwnd, s, wParam); return 0;
    case UDM_SETRANGE: return OnUpDownSetRange(hwnd, s, lParam);
    case UDM_GETRANGE: return MAKELONG(static_cast<WORD>(s->upper), static_cast<WORD>(s->lower));
    case UDM_SETPOS: return OnUpDownSetPos(hwnd, s, lParam);
    case UDM_GETPOS: return OnUpDownGetPos(hwnd, s);
    case UDM_SETBUDDY: return OnUpDownSetBuddy(hwnd, s, wParam);
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(s->buddy);
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
