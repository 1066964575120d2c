// Default window handling and hit testing in the real stacking order.
#include "platform/user/runtime.h"

#include <algorithm>
#include <cstring>

namespace {

// Right and bottom edges are excluded, so of two rectangles sharing an edge only one claims a
// point on it, and an empty rectangle holds no point.
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Tests run from the outside in, with p in screen coordinates. A child is HTCLIENT throughout,
// since ChildAt has already matched its frame.
LRESULT NonClientHitTest(Window* w, POINT p)
{
    if (!IsTopLevel(w)) return HTCLIENT;
    if (DrawsOwnFrame(w)) return OwnFrameHitTest(w, p);
    if (!Contains(w->frame, p)) return HTNOWHERE;
    if (!w->minimized && Contains(w->client, p)) return HTCLIENT;
    HostFrameMetrics m{};
    Host().frameMetrics(&m);
    // The menu bar sits directly above the client area and the caption above that: with client.top
    // 100 and a 20-pixel menu bar, menuTop is 80 and a 25-pixel caption spans 55 to 79.
    int menuTop = w->client.top - (w->menu ? m.menuBar : 0);
    if (w->menu && p.y >= menuTop && p.y < w->client.top && p.x >= w->client.left && p.x < w->client.right)
        return HTMENU;
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be set; a plain non-zero
    // test would take a merely bordered window for a captioned one.
    bool captioned = (w->style & WS_CAPTION) == WS_CAPTION;
    int captionHeight = (w->exStyle & WS_EX_TOOLWINDOW) ? m.toolCaption : m.caption;
    if (captioned && p.y < menuTop && p.y >= menuTop - captionHeight && p.x >= w->client.left &&
        p.x < w->client.right) {
        // The close button is a square as wide as the caption is high, at the right end.
        if ((w->style & WS_SYSMENU) && p.x >= w->client.right - captionHeight) return HTCLOSE;
        return HTCAPTION;
    }
    return HTBORDER;
}

// Searches depth first, so a matching grandchild wins over its parent. pt is relative to w's
// client area, while screen stays unchanged for the messages. A hidden or disabled child is
// skipped with its whole subtree. hit is written only when a window is returned.
HWND ChildAt(Window* w, POINT pt, POINT screen, int* hit)
{
    // A child answering WM_NCHITTEST may create or destroy its siblings, so the walk goes over
    // a copy of the stacking order and looks each window up again.
    std::vector<HWND> children = w->children;
    for (HWND c : children) {
        Window* child = LookupWindow(c);
        if (!child || !(child->style & WS_VISIBLE) || (child->style & WS_DISABLED)) continue;
        if (!Contains(child->frame, pt)) continue;
        // Rebases the point for the next level: pt (50, 40) in a child framed at (30, 10) becomes
        // (20, 30).
        POINT inner{pt.x - child->frame.left, pt.y - child->frame.top};
        if (HWND deeper = ChildAt(child, inner, screen, hit)) return deeper;
        // The recursion sends messages too, so c may be gone by now.
        if (!LookupWindow(c)) continue;
        LRESULT h = SendTo(c, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
        // A window that answers HTTRANSPARENT lets the one beneath it take the pointer.
        if (h == HTTRANSPARENT || !LookupWindow(c)) continue;
        *hit = static_cast<int>(h);
        return c;
    }
    return nullptr;
}

}  // namespace

// Captured input goes to the capturing window as HTCLIENT, wherever the pointer is and without
// asking it.
HWND WindowAtPoint(POINT screen, int* hit)
{
    RuntimeState& rt = Runtime();
    if (Window* captured = LookupWindow(rt.capture)) {
        *hit = HTCLIENT;
        return captured->handle;
    }
    std::vector<HWND> order = rt.zOrder;
    for (HWND h : order) {
        Window* top = LookupWindow(h);
        if (!top || !(top->style & WS_VISIBLE) || top->minimized || !Contains(top->frame, screen)) continue;
        LRESULT code = SendTo(h, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
        // The handler may have destroyed the window, so the earlier pointer can't be reused.
        top = LookupWindow(h);
        if (!top) return nullptr;
        // Children are searched only when the top-level window reports its client area.
        if (code == HTCLIENT) {
            POINT pt{screen.x - top->client.left, screen.y - top->client.top};
            int childHit = HTCLIENT;
            if (HWND child = ChildAt(top, pt, screen, &childHit)) {
                *hit = childHit;
                return child;
            }
        }
        *hit = static_cast<int>(code);
        // The first window whose frame holds the point settles the search: HTNOWHERE yields no
        // window, even if another lies beneath.
        return code == HTNOWHERE ? nullptr : h;
    }
    *hit = HTNOWHERE;
    return nullptr;
}

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = LookupWindow(hwnd);
    if (!w) return 0;
    switch (message) {
    case WM_NCCREATE: return TRUE;
    case WM_NCHITTEST: return NonClientHitTest(w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_SETCURSOR: {
        // A parent may decide for its children first, as the default handling asks it.
        if (!IsTopLevel(w) && w->parent && SendTo(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
        // The parent's handler may have destroyed this window.
        w = LookupWindow(hwnd);
        // Asked on behalf of a child, it leaves the cursor to the child's own class.
        if (!w || reinterpret_cast<HWND>(wParam) != hwnd) return FALSE;
        SHORT hit = static_cast<SHORT>(LOWORD(lParam));
        if (hit == HTCLIENT) {
            if (w->cls->cursor) {
                SetCursor(w->cls->cursor);
                return TRUE;
            }
            return FALSE;
        }
        SetCursor(SystemCursor(HOST_CURSOR_ARROW));
        return FALSE;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = w->cls->background;
        if (!brush) return 0;
        RECT client = ClientRectOf(w);
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are reserved, so 0xF061 still matches SC_CLOSE,
        // 0xF060.
        switch (wParam & 0xFFF0) {
        // Going through WM_CLOSE lets the window's own procedure refuse or ask first; only the
        // default handling destroys it.
        case SC_CLOSE: SendTo(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        default: break;
        }
        return 0;
    case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(lParam);
        w->text = text ? text : "";
        if (w->hostWindow) Host().setTitle(hwnd, w->text.c_str());
        if (DrawsOwnFrame(w)) RedrawNonClient(w, true);
        return TRUE;
    }
    case WM_GETTEXT: {
        char* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer || wParam == 0) return 0;
        // One byte is kept for the terminator, and the zero size rejected above would wrap here. A
        // size of 5 copies at most 4 bytes.
        size_t n = std::min<size_t>(w->text.size(), wParam - 1);
        // A cut inside a UTF-8 character backs off to the character's first byte.
        while (n > 0 && n < w->text.size() && (static_cast<unsigned char>(w->text[n]) & 0xC0) == 0x80) --n;
        std::memcpy(buffer, w->text.data(), n);
        buffer[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_MOUSEACTIVATE: return 1;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
        if (DrawsOwnFrame(w))
            OwnFrameButton(w, message, static_cast<int>(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    default: return 0;
    }
}
