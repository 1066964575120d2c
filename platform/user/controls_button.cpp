// The "button" class: push and default push buttons, check boxes (automatic or not), drawn
// push-like when asked, with text or an icon. Clicks come from the pointer (release inside)
// and from the Space key; the parent gets WM_COMMAND BN_CLICKED.
#include "platform/user/controls.h"

namespace {

struct ButtonState {
    std::string text;
    UINT check = BST_UNCHECKED;
    bool pushed = false;    // drawn pressed in: pointer held inside, Space held, BM_SETSTATE
    bool tracking = false;  // left button pressed on it and captured
    bool spaceDown = false;
    bool focused = false;
    HANDLE image = nullptr;
    WPARAM imageType = IMAGE_ICON;
};

ControlStates<ButtonState> states;

UINT ButtonType(HWND hwnd) { return ControlStyle(hwnd) & BS_TYPEMASK; }

bool IsPushButton(HWND hwnd)
{
    UINT type = ButtonType(hwnd);
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

bool IsCheckBox(HWND hwnd)
{
    UINT type = ButtonType(hwnd);
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX;
}

// Drawn as a push button: push buttons, and check boxes with BS_PUSHLIKE.
bool DrawsPushLike(HWND hwnd) { return IsPushButton(hwnd) || (IsCheckBox(hwnd) && (ControlStyle(hwnd) & BS_PUSHLIKE)); }

void SetPushed(HWND hwnd, ButtonState* s, bool pushed)
{
    if (s->pushed == pushed) return;
    s->pushed = pushed;
    InvalidateRect(hwnd, nullptr, FALSE);
}

bool PointInside(HWND hwnd, LPARAM lParam)
{
    RECT r = ControlRect(hwnd);
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    return PtInRect(&r, p) != 0;
}

// The click itself: an automatic check box toggles first, then the parent hears of it. The
// notification is the last thing done, since the parent may destroy the button.
void Click(HWND hwnd, ButtonState* s)
{
    if (ButtonType(hwnd) == BS_AUTOCHECKBOX) {
        s->check = s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        InvalidateRect(hwnd, nullptr, FALSE);
    }
    ControlNotifyCommand(hwnd, BN_CLICKED);
}

void DrawContent(HDC dc, HWND hwnd, const ButtonState* s, RECT box, UINT format)
{
    bool enabled = IsWindowEnabled(hwnd) != 0;
    if ((ControlStyle(hwnd) & BS_ICON) && s->image && s->imageType == IMAGE_ICON) {
        SIZE size{0, 0};
        HICON icon = static_cast<HICON>(s->image);
        UserGetIconSize(icon, &size);
        int x = box.left + (box.right - box.left - size.cx) / 2;
        int y = box.top + (box.bottom - box.top - size.cy) / 2;
        DrawIcon(dc, x, y, icon);
        return;
    }
    DrawControlText(dc, s->text, box, format | DT_SINGLELINE, COLOR_BTNTEXT, enabled);
}

// The face and content first, then the edges over them, so that an image larger than the face
// is cut off at the edges instead of covering them.
void PaintPushLike(HDC dc, HWND hwnd, const ButtonState* s)
{
    RECT r = ControlRect(hwnd);
    bool isDefault = ButtonType(hwnd) == BS_DEFPUSHBUTTON;
    bool checked = IsCheckBox(hwnd) && s->check == BST_CHECKED && !s->pushed;
    if (checked) {
        ControlCheckedFace(dc, r);
    } else {
        ControlFill(dc, r, COLOR_BTNFACE);
    }
    // Held down or checked, the content sits one pixel down and to the right.
    int shift = s->pushed || checked ? 1 : 0;
    RECT box = r;
    InflateRect(&box, -3, -3);
    OffsetRect(&box, shift, shift);
    DrawContent(dc, hwnd, s, box, DT_CENTER | DT_VCENTER);

    RECT edge = r;
    if (isDefault || s->pushed) {
        ControlFrame(dc, edge, COLOR_WINDOWFRAME);
        InflateRect(&edge, -1, -1);
    }
    if (s->pushed) {
        // Held down: the classic look flattens the button to a shadow frame.
        ControlFrame(dc, edge, COLOR_BTNSHADOW);
        InflateRect(&edge, -1, -1);
        ControlFrame(dc, edge, COLOR_BTNFACE);
    } else if (checked) {
        ControlSunkenEdge(dc, edge);
    } else {
        ControlRaisedEdge(dc, edge);
    }
    if (s->focused) {
        RECT focus = r;
        InflateRect(&focus, isDefault ? -4 : -3, isDefault ? -4 : -3);
        DrawFocusRect(dc, &focus);
    }
}

// A plain check box: a sunken white square with a check mark, the text beside it.
void PaintCheckBox(HDC dc, HWND hwnd, const ButtonState* s)
{
    const int boxSize = 13;
    RECT r = ControlRect(hwnd);
    ControlFill(dc, r, COLOR_BTNFACE);
    int top = r.top + (r.bottom - r.top - boxSize) / 2;
    RECT box{r.left, top, r.left + boxSize, top + boxSize};
    ControlSunkenEdge(dc, box);
    RECT inside = box;
    InflateRect(&inside, -2, -2);
    bool enabled = IsWindowEnabled(hwnd) != 0;
    ControlFill(dc, inside, s->pushed || !enabled ? COLOR_BTNFACE : COLOR_WINDOW);
    if (s->check == BST_CHECKED) {
        COLORREF mark = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
        // The classic mark: a short stroke down to the right, then a long one up, three rows thick.
        for (int i = 0; i < 7; ++i) {
            int x = inside.left + 1 + i;
            int y = i < 2 ? inside.top + 3 + i : inside.top + 5 - (i - 2);
            for (int t = 0; t < 3; ++t) SetPixelV(dc, x, y + t, mark);
        }
    }
    RECT text{box.right + 4, r.top, r.right, r.bottom};
    DrawContent(dc, hwnd, s, text, DT_LEFT | DT_VCENTER);
    if (s->focused && !s->text.empty()) {
        RECT focus = text;
        focus.right = focus.left + ControlTextWidth(dc, s->text.c_str(), static_cast<int>(s->text.size())) + 2;
        OffsetRect(&focus, -1, 0);
        DrawFocusRect(dc, &focus);
    }
}

void OnButtonPaint(HWND hwnd, ButtonState* s)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (DrawsPushLike(hwnd)) {
        PaintPushLike(dc, hwnd, s);
    } else {
        PaintCheckBox(dc, hwnd, s);
    }
    EndPaint(hwnd, &ps);
}

LRESULT OnButtonCreate(HWND hwnd, ButtonState* s, LPARAM lParam)
{
    s->text = ControlCreateText(lParam);
    ControlSyncText(hwnd, s->text);
    return 0;
}

void OnButtonLeftDown(HWND hwnd, ButtonState* s)
{
    SetFocus(hwnd);
    SetCapture(hwnd);
    s->tracking = true;
    SetPushed(hwnd, s, true);
}

void OnButtonMouseMove(HWND hwnd, ButtonState* s, LPARAM lParam)
{
    if (s->tracking) SetPushed(hwnd, s, PointInside(hwnd, lParam));
}

void OnButtonLeftUp(HWND hwnd, ButtonState* s, LPARAM lParam)
{
    if (!s->tracking) return;
    bool inside = PointInside(hwnd, lParam);
    s->tracking = false;
    SetPushed(hwnd, s, false);
    ReleaseCapture();
    if (inside) Click(hwnd, s);
}

void OnButtonCaptureChanged(HWND hwnd, ButtonState* s)
{
    if (!s->tracking) return;
    s->tracking = false;
    SetPushed(hwnd, s, false);
}

void OnButtonKeyDown(HWND hwnd, ButtonState* s, WPARAM key)
{
    if (key != VK_SPACE || s->tracking || s->spaceDown) return;
    s->spaceDown = true;
    SetPushed(hwnd, s, true);
}

void OnButtonKeyUp(HWND hwnd, ButtonState* s, WPARAM key)
{
    if (key != VK_SPACE || !s->spaceDown) return;
    s->spaceDown = false;
    SetPushed(hwnd, s, false);
    Click(hwnd, s);
}

void OnButtonFocus(HWND hwnd, ButtonState* s, bool focused)
{
    s->focused = focused;
    if (!focused) {
        // Losing the focus cancels a press in progress, as the classic button does.
        s->spaceDown = false;
        if (s->tracking) {
            s->tracking = false;
            ReleaseCapture();
        }
        s->pushed = false;
    }
    InvalidateRect(hwnd, nullptr, FALSE);
}

LRESULT OnButtonGetDlgCode(HWND hwnd)
{
    UINT type = ButtonType(hwnd);
    if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    return DLGC_BUTTON;
}

LRESULT OnButtonSetCheck(HWND hwnd, ButtonState* s, WPARAM check)
{
    if (!IsCheckBox(hwnd)) return 0;
    UINT value = check == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED;
    if (s->check != value) {
        s->check = value;
        InvalidateRect(hwnd, nullptr, FALSE);
    }
    return 0;
}

LRESULT OnButtonGetState(const ButtonState* s)
{
    return s->check | (s->pushed ? BST_PUSHED : 0) | (s->focused ? BST_FOCUS : 0);
}

// The dialog manager moves the default look between push buttons with this; only the type
// bits of the low word change.
LRESULT OnButtonSetStyle(HWND hwnd, WPARAM style, LPARAM redraw)
{
    DWORD old = ControlStyle(hwnd);
    DWORD next = (old & ~static_cast<DWORD>(0xFFFF)) | (static_cast<DWORD>(style) & 0xFFFF);
    SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(next));
    if (redraw) InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
}

LRESULT OnButtonSetImage(HWND hwnd, ButtonState* s, WPARAM type, LPARAM image)
{
    HANDLE previous = s->imageType == type ? s->image : nullptr;
    s->imageType = type;
    s->image = reinterpret_cast<HANDLE>(image);
    InvalidateRect(hwnd, nullptr, FALSE);
    return reinterpret_cast<LRESULT>(previous);
}

LRESULT OnButtonGetImage(const ButtonState* s, WPARAM type)
{
    return s->imageType == type ? reinterpret_cast<LRESULT>(s->image) : 0;
}

}  // namespace

LRESULT ButtonWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        states.Create(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    ButtonState* s = states.Find(hwnd);
    if (!s) return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCDESTROY: states.Destroy(hwnd); return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_CREATE: return OnButtonCreate(hwnd, s, lParam);
    case WM_PAINT: OnButtonPaint(hwnd, s); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETTEXT: return ControlSetText(hwnd, &s->text, lParam);
    case WM_GETTEXT: return ControlGetText(s->text, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(s->text.size());
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_GETDLGCODE: return OnButtonGetDlgCode(hwnd);
    case WM_SETFOCUS: OnButtonFocus(hwnd, s, true); return 0;
    case WM_KILLFOCUS: OnButtonFocus(hwnd, s, false); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: OnButtonLeftDown(hwnd, s); return 0;
    case WM_MOUSEMOVE: OnButtonMouseMove(hwnd, s, lParam); return 0;
    case WM_LBUTTONUP: OnButtonLeftUp(hwnd, s, lParam); return 0;
    case WM_CAPTURECHANGED: OnButtonCaptureChanged(hwnd, s); return 0;
    case WM_KEYDOWN: OnButtonKeyDown(hwnd, s, wParam); return 0;
    case WM_KEYUP: OnButtonKeyUp(hwnd, s, wParam); return 0;
    case BM_GETCHECK: return IsCheckBox(hwnd) ? s->check : BST_UNCHECKED;
    case BM_SETCHECK: return OnButtonSetCheck(hwnd, s, wParam);
    case BM_GETSTATE: return OnButtonGetState(s);
    case BM_SETSTATE: SetPushed(hwnd, s, wParam != 0); return 0;
    case BM_SETSTYLE: return OnButtonSetStyle(hwnd, wParam, lParam);
    case BM_CLICK: Click(hwnd, s); return 0;
    case BM_SETIMAGE: return OnButtonSetImage(hwnd, s, wParam, lParam);
    case BM_GETIMAGE: return OnButtonGetImage(s, wParam);
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
