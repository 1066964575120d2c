// The "static" class: left, centered or right-aligned text, and the plain frames and rectangles.
// Without SS_NOTIFY it takes no pointer input: the pointer goes through it to what lies below.
#include "platform/user/controls.h"

namespace {

struct StaticState {
    std::string text;
};

ControlStates<StaticState> states;

// The frame and rectangle kinds: each is one system color, drawn as an outline or filled.
struct ShapeKind {
    DWORD type;
    int colorIndex;
    bool filled;
};
const ShapeKind shapeKinds[] = {
    {SS_BLACKRECT, COLOR_WINDOWFRAME, true},  {SS_GRAYRECT, COLOR_BTNSHADOW, true},
    {SS_WHITERECT, COLOR_BTNHIGHLIGHT, true}, {SS_BLACKFRAME, COLOR_WINDOWFRAME, false},
    {SS_GRAYFRAME, COLOR_BTNSHADOW, false},   {SS_WHITEFRAME, COLOR_BTNHIGHLIGHT, false},
};

const ShapeKind* ShapeOf(DWORD style)
{
    for (const ShapeKind& kind : shapeKinds) {
        if ((style & SS_TYPEMASK) == kind.type) return &kind;
    }
    return nullptr;
}

// The parent may choose the background through WM_CTLCOLORSTATIC; the dialog face otherwise.
void FillBackground(HWND hwnd, HDC dc, const RECT& r)
{
    HWND parent = GetParent(hwnd);
    if (parent) {
        LRESULT answer =
            SendMessageA(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd));
        HGDIOBJ brush = reinterpret_cast<HGDIOBJ>(answer);
        if (brush && GetObjectType(brush) == OBJ_BRUSH) {
            FillRect(dc, &r, static_cast<HBRUSH>(brush));
            return;
        }
    }
    ControlFill(dc, r, COLOR_BTNFACE);
}

void PaintText(HDC dc, HWND hwnd, const StaticState* s, DWORD style)
{
    RECT r = ControlRect(hwnd);
    FillBackground(hwnd, dc, r);
    UINT format = DT_SINGLELINE | DT_TOP;
    DWORD type = style & SS_TYPEMASK;
    if (type == SS_CENTER) format |= DT_CENTER;
    if (type == SS_RIGHT) format |= DT_RIGHT;
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    DrawControlText(dc, s->text, r, format, COLOR_WINDOWTEXT, IsWindowEnabled(hwnd) != 0);
}

void OnStaticPaint(HWND hwnd, StaticState* s)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    DWORD style = ControlStyle(hwnd);
    if (const ShapeKind* shape = ShapeOf(style)) {
        RECT r = ControlRect(hwnd);
        // A frame leaves its inside alone, so whatever the parent painted there shows through.
        if (shape->filled) {
            ControlFill(dc, r, shape->colorIndex);
        } else {
            ControlFrame(dc, r, shape->colorIndex);
        }
    } else {
        PaintText(dc, hwnd, s, style);
    }
    EndPaint(hwnd, &ps);
}

LRESULT OnStaticHitTest(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!(ControlStyle(hwnd) & SS_NOTIFY)) return HTTRANSPARENT;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

LRESULT StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        states.Create(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    StaticState* s = states.Find(hwnd);
    if (!s) return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCDESTROY: states.Destroy(hwnd); return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_CREATE:
        s->text = ControlCreateText(lParam);
        ControlSyncText(hwnd, s->text);
        return 0;
    case WM_PAINT: OnStaticPaint(hwnd, s); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_NCHITTEST: return OnStaticHitTest(hwnd, message, wParam, lParam);
    case WM_SETTEXT: return ControlSetText(hwnd, &s->text, lParam);
    case WM_GETTEXT: return ControlGetText(s->text, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(s->text.size());
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
