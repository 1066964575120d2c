// Pieces every control shares: class registration, its text, notifications to the parent and
// the classic look's edges, faces and text.
#include "platform/user/controls.h"

#include <cstring>

// Ties the control class names to their window procedures, which must happen before a window of
// those classes can be created, and supplies the helpers those procedures call. A control keeps
// its own string: it is seeded from the creation data, and each change is mirrored into the
// default window procedure's copy. Frames and edges are built from one-pixel bevels, which in turn
// are plain fills. Apart from the constant class table nothing is kept here between calls, so
// callers pass in the window, text or DC.
void RegisterControlClasses()
{
    struct ClassEntry {
        const char* name;
        WNDPROC proc;
        LPCSTR cursor;
    };
    static const ClassEntry entries[] = {
        {"button", ButtonWindowProc, IDC_ARROW},          {"edit", EditWindowProc, IDC_IBEAM},
        {"static", StaticWindowProc, IDC_ARROW},          {UPDOWN_CLASSA, UpDownWindowProc, IDC_ARROW},
        {TRACKBAR_CLASSA, TrackbarWindowProc, IDC_ARROW},
    };
    for (const ClassEntry& entry : entries) {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = entry.proc;
        wc.hCursor = LoadCursorA(nullptr, entry.cursor);
        wc.lpszClassName = entry.name;
        // Each control paints its whole area itself, so no class brush erases under it.
        wc.hbrBackground = nullptr;
        RegisterClassExA(&wc);
    }
}

std::string ControlCreateText(LPARAM createStruct)
{
    const CREATESTRUCTA* cs = reinterpret_cast<const CREATESTRUCTA*>(createStruct);
    // A window name can be a resource ordinal packed into the pointer; reading that as a string
    // would fault, so it counts as no text.
    if (!cs || !cs->lpszName || IS_INTRESOURCE(cs->lpszName)) return std::string();
    return std::string(cs->lpszName);
}

void ControlSyncText(HWND hwnd, const std::string& text)
{
    // Goes straight to the default procedure, because sending WM_SETTEXT to the window would
    // re-enter the control's own handler; the edit's would reset the caret and send EN_CHANGE.
    DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

LRESULT ControlSetText(HWND hwnd, std::string* text, LPARAM newText)
{
    const char* value = reinterpret_cast<const char*>(newText);
    *text = value ? value : "";
    ControlSyncText(hwnd, *text);
    InvalidateRect(hwnd, nullptr, FALSE);
    return TRUE;
}

LRESULT ControlGetText(const std::string& text, WPARAM size, LPARAM buffer)
{
    char* out = reinterpret_cast<char*>(buffer);
    if (!out || size == 0) return 0;
    // size counts the terminator. With "aé" (3 bytes) and size 3, count starts at 2, would split
    // the é, and so drops to 1.
    size_t count = text.size() < size - 1 ? text.size() : size - 1;
    // A cut inside a UTF-8 character backs off to the character's first byte.
    while (count > 0 && count < text.size() && (static_cast<unsigned char>(text[count]) & 0xC0) == 0x80) --count;
    std::memcpy(out, text.data(), count);
    out[count] = '\0';
    return static_cast<LRESULT>(count);
}

void ControlNotifyCommand(HWND control, WORD code)
{
    HWND parent = GetParent(control);
    if (!parent) return;
    // The parent's handler runs before this returns and may destroy the control, so a caller must
    // check IsWindow before using its state again, as ReplaceSelection does.
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

void ControlNotifyScroll(HWND control, UINT message, WORD code, int position)
{
    HWND parent = GetParent(control);
    if (!parent) return;
    // Only the low 16 bits of position survive the packing: 70000 arrives as 4464.
    SendMessageA(parent, message, MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(control));
}

DWORD ControlStyle(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

RECT ControlRect(HWND hwnd)
{
    RECT r{0, 0, 0, 0};
    GetClientRect(hwnd, &r);
    return r;
}

// A brush of its own for each fill, so that painting a control leaves no GDI object behind.
void ControlFill(HDC dc, const RECT& rect, int colorIndex)
{
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    HBRUSH brush = CreateSolidBrush(GetSysColor(colorIndex));
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// The bottom and right strips own the top-right and bottom-left corners. In a 10 by 10 rectangle
// at the origin, the top strip covers columns 0 to 8 and the right strip all ten rows of column 9.
void ControlBevel(HDC dc, const RECT& rect, int topLeft, int bottomRight)
{
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    ControlFill(dc, RECT{rect.left, rect.top, rect.right - 1, rect.top + 1}, topLeft);
    ControlFill(dc, RECT{rect.left, rect.top + 1, rect.left + 1, rect.bottom - 1}, topLeft);
    ControlFill(dc, RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, bottomRight);
    ControlFill(dc, RECT{rect.left, rect.bottom - 1, rect.right - 1, rect.bottom}, bottomRight);
}

void ControlRaisedEdge(HDC dc, RECT rect)
{
    ControlBevel(dc, rect, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
    // rect is a by-value copy, so the inset for the inner ring doesn't reach the caller; both
    // rings together take two pixels per side.
    InflateRect(&rect, -1, -1);
    ControlBevel(dc, rect, COLOR_3DLIGHT, COLOR_BTNSHADOW);
}

void ControlSunkenEdge(HDC dc, RECT rect)
{
    ControlBevel(dc, rect, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    InflateRect(&rect, -1, -1);
    ControlBevel(dc, rect, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
}

void ControlFrame(HDC dc, const RECT& rect, int colorIndex) { ControlBevel(dc, rect, colorIndex, colorIndex); }

void ControlCheckedFace(HDC dc, const RECT& rect)
{
    ControlFill(dc, rect, COLOR_BTNFACE);
    COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    for (int y = rect.top; y < rect.bottom; ++y) {
        // Lights the pixels where x + y is odd. The pattern follows DC coordinates, not the
        // rectangle's corner, so neighbouring faces line up.
        for (int x = rect.left + ((rect.left + y + 1) & 1); x < rect.right; x += 2) SetPixelV(dc, x, y, light);
    }
}

namespace {

// How much of a text fits the width, cut after a whole character. The host draws text unclipped,
// and a control must not draw over its neighbours.
int FittingLength(HDC dc, const std::string& text, int width, UINT format)
{
    int length = static_cast<int>(text.size());
    while (length > 0) {
        RECT r{0, 0, 0, 0};
        // Prefix handling must match the later drawing, since an ampersand taken as a prefix adds
        // no width.
        DrawTextA(dc, text.c_str(), length, &r, DT_CALCRECT | DT_SINGLELINE | (format & DT_NOPREFIX));
        if (r.right - r.left <= width) break;
        do {
            --length;
        } while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80);
    }
    return length;
}

}  // namespace

void DrawControlText(HDC dc, const std::string& text, RECT rect, UINT format, int colorIndex, bool enabled)
{
    int length = FittingLength(dc, text, rect.right - rect.left, format);
    if (length == 0) return;
    if (enabled) {
        UserDrawText(dc, text.c_str(), length, &rect, format, GetSysColor(colorIndex));
        return;
    }
    // The highlight copy goes down first, one pixel lower and to the right, so the gray text stays
    // on top; colorIndex plays no part when disabled.
    RECT shadow = rect;
    OffsetRect(&shadow, 1, 1);
    UserDrawText(dc, text.c_str(), length, &shadow, format, GetSysColor(COLOR_BTNHIGHLIGHT));
    UserDrawText(dc, text.c_str(), length, &rect, format, GetSysColor(COLOR_GRAYTEXT));
}

int ControlTextWidth(HDC dc, const char* text, int length)
{
    // DrawTextA takes a length of -1 as "up to the terminator", so non-positive lengths stop here.
    if (length <= 0) return 0;
    RECT r{0, 0, 0, 0};
    DrawTextA(dc, text, length, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    return r.right - r.left;
}

int ControlLineHeight(HDC dc)
{
    RECT r{0, 0, 0, 0};
    // DrawTextA returns the text height; measuring a fixed digit gives an empty edit a full-height
    // row and caret too.
    return DrawTextA(dc, "0", 1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
}
