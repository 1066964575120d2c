// The non-client area the runtime draws itself: a border, a caption with the title and a close
// box, their hit testing and buttons. Tool windows always have it, small: every window manager
// frames such narrow windows badly. Dialogs have it at full size where nothing frames windows.
#include "platform/gdi/dib.h"
#include "platform/gdi/surface.h"
#include "platform/user/controls.h"
#include "platform/user/runtime.h"

#include <algorithm>
#include <new>

namespace {

// Room around the close box inside the caption, and between the title and the caption's ends.
constexpr int kCloseBoxMargin = 2;
constexpr int kTitleMargin = 2;
constexpr int kDialogTitleMargin = 4;

// Rectangles measured from the frame's top left corner, not from the screen's. Without WS_SYSMENU
// both close rectangles stay zero, so they contain no point and nothing is drawn for them.
struct FrameLayout {
    RECT caption;   // frame coordinates
    RECT closeBox;  // empty without WS_SYSMENU
    RECT closeHit;  // the part of the caption that answers HTCLOSE
    RECT title;
};

// Right and bottom edges are outside, so touching rectangles never share a point and an empty one
// contains none.
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// A tool window 200 wide with a left inset of 3, a top inset of 20 and WS_SYSMENU gets the caption
// (3, 3, 197, 20). That is 17 high, so the close box has a side of 13 and lies at (182, 5, 195,
// 18), and the title is (5, 3, 180, 20).
FrameLayout LayoutOf(const Window* w)
{
    FrameLayout l{};
    int width = w->frame.right - w->frame.left;
    int border = w->insets.left;
    l.caption =
        RECT{border, border, std::max(border, width - border), std::max(border, static_cast<int>(w->insets.top))};
    int height = l.caption.bottom - l.caption.top;
    if (w->style & WS_SYSMENU) {
        int side = std::max(0, height - 2 * kCloseBoxMargin);
        int right = l.caption.right - kCloseBoxMargin;
        l.closeBox = RECT{right - side, l.caption.top + kCloseBoxMargin, right, l.caption.top + kCloseBoxMargin + side};
        // Reaches over the margins to the caption's top, right and bottom edges, so a click just
        // beside the drawn box still counts.
        l.closeHit = RECT{l.closeBox.left, l.caption.top, l.caption.right, l.caption.bottom};
    }
    int margin = (w->exStyle & WS_EX_TOOLWINDOW) ? kTitleMargin : kDialogTitleMargin;
    int titleRight = (w->style & WS_SYSMENU) ? l.closeBox.left - kTitleMargin : l.caption.right - kTitleMargin;
    // In a narrow window right can end up left of the title's left edge. PaintNonClient tests for
    // that before it draws the text.
    l.title = RECT{l.caption.left + margin, l.caption.top, std::max(l.caption.left, titleRight), l.caption.bottom};
    return l;
}

// The classic close glyph: two diagonals two pixels thick, centred inside the box's edges.
void PaintCloseGlyph(HDC dc, const RECT& box, bool pushed)
{
    int side = box.right - box.left;
    // A side of 13 gives a span of 7 rows. The strokes are two pixels wide and so cover 8 columns,
    // which is why x takes one more off before halving: the glyph starts 2 from the left and 3
    // from the top. Boxes under 8 pixels get no glyph.
    int span = side - 6;
    if (span < 2) return;
    int x = box.left + (side - span - 1) / 2 + (pushed ? 1 : 0);
    int y = box.top + (side - span) / 2 + (pushed ? 1 : 0);
    for (int i = 0; i < span; ++i) {
        ControlFill(dc, RECT{x + i, y + i, x + i + 2, y + i + 1}, COLOR_BTNTEXT);
        ControlFill(dc, RECT{x + span - 1 - i, y + i, x + span + 1 - i, y + i + 1}, COLOR_BTNTEXT);
    }
}

void PaintNonClient(Window* w, HDC dc, const HostSurface& surface)
{
    RuntimeState& rt = Runtime();
    RECT all{0, 0, surface.width, surface.height};
    // Painted from back to front, each step covering part of the one before.
    ControlFill(dc, all, COLOR_BTNFACE);
    if (w->insets.left >= 2) ControlRaisedEdge(dc, all);
    else if (w->insets.left == 1) ControlFrame(dc, all, COLOR_BTNSHADOW);
    FrameLayout l = LayoutOf(w);
    bool active = rt.active == w->handle;
    ControlFill(dc, l.caption, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    if (l.closeBox.right > l.closeBox.left) {
        // While the button is held but the pointer has slid off, closePressed stays set and
        // closeShownPressed is false, so the box is drawn raised.
        bool pushed = rt.closePressed == w->handle && rt.closeShownPressed;
        ControlFill(dc, l.closeBox, COLOR_BTNFACE);
        if (pushed) ControlSunkenEdge(dc, l.closeBox);
        else ControlRaisedEdge(dc, l.closeBox);
        PaintCloseGlyph(dc, l.closeBox, pushed);
    }
    if (l.title.right > l.title.left && !w->text.empty()) {
        COLORREF color = GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
        UINT font = (w->exStyle & WS_EX_TOOLWINDOW) ? HOST_TEXT_CAPTION : 0;
        // The title rectangle serves as both clip and layout box, so a long title is cut at its
        // edge and does not run under the close box.
        Host().drawText(&surface, &l.title, &l.title, w->text.c_str(), static_cast<int>(w->text.size()), color,
                        HOST_TEXT_VCENTER | font);
    }
}

}  // namespace

bool DrawsOwnFrame(const Window* w) { return w && IsTopLevel(w) && w->drawnFrame; }

// The order of the tests matters: the close area lies inside the caption and must be asked first.
// A minimized window has no client area to hit, so its whole frame answers as frame.
LRESULT OwnFrameHitTest(const Window* w, POINT screen)
{
    if (!Contains(w->frame, screen)) return HTNOWHERE;
    if (!w->minimized && Contains(w->client, screen)) return HTCLIENT;
    FrameLayout l = LayoutOf(w);
    POINT p{screen.x - w->frame.left, screen.y - w->frame.top};
    if (Contains(l.closeHit, p)) return HTCLOSE;
    if (Contains(l.caption, p)) return HTCAPTION;
    return HTBORDER;
}

// Without always, the picture is redone only after a size change. Changes of look alone, such as a
// pressed close box, must pass true.
void RedrawNonClient(Window* w, bool always)
{
    int width = w->frame.right - w->frame.left;
    int height = w->frame.bottom - w->frame.top;
    // A size beyond the limits becomes 0 by 0, which leaves the buffer empty and presents nothing.
    // The product is taken in 64 bits so that it cannot overflow before the comparison.
    if (width <= 0 || height <= 0 || width > USER_MAX_SURFACE_SIDE || height > USER_MAX_SURFACE_SIDE ||
        static_cast<long long>(width) * height > USER_MAX_SURFACE_PIXELS)
        width = height = 0;
    if (!always && width == w->nonClientWidth && height == w->nonClientHeight) return;
    try {
        w->nonClient.assign(static_cast<size_t>(width) * height, 0u);
    } catch (const std::bad_alloc&) {
        // Buffer and recorded size must agree, so after a failed allocation both become empty.
        width = height = 0;
        w->nonClient.clear();
    }
    w->nonClientWidth = width;
    w->nonClientHeight = height;
    if (w->nonClient.empty()) return;
    HostSurface surface{w->nonClient.data(), width, height, static_cast<int>(GdiRowStride(width, 32))};
    HDC dc =
        GdiCreateSurfaceDC(surface.pixels, width, height, surface.strideBytes, POINT{0, 0}, RECT{0, 0, width, height});
    if (!dc) return;
    PaintNonClient(w, dc, surface);
    DeleteDC(dc);
    if (w->hostWindow) Host().presentNonClient(w->handle, &surface);
}

// Lends the window's own buffer: the pixels are good only until RedrawNonClient next refills it or
// the window goes.
BOOL UserWindowNonClient(HWND window, HostSurface* out)
{
    Window* w = LookupWindow(window);
    if (!out || !DrawsOwnFrame(w) || w->nonClient.empty()) return FALSE;
    *out = HostSurface{w->nonClient.data(), w->nonClientWidth, w->nonClientHeight,
                       static_cast<int>(GdiRowStride(w->nonClientWidth, 32))};
    return TRUE;
}

void OwnFrameButton(Window* w, UINT message, int hit, POINT screen)
{
    RuntimeState& rt = Runtime();
    HWND hwnd = w->handle;
    if (message == WM_NCLBUTTONDOWN && hit == HTCAPTION) {
        if (w->hostWindow) Host().beginMove(hwnd, screen);
    } else if (message == WM_NCLBUTTONDOWN && hit == HTCLOSE) {
        // A press only arms the box. The close is sent when the release also lands on it.
        rt.closePressed = hwnd;
        rt.closeShownPressed = true;
        RedrawNonClient(w, true);
    } else if (message == WM_NCLBUTTONUP && hit == HTCLOSE && rt.closePressed == hwnd) {
        // Comes before the send, because the handler of SC_CLOSE may destroy the window and w must
        // not be touched afterwards.
        ReleaseCloseBox();
        SendTo(hwnd, WM_SYSCOMMAND, SC_CLOSE, MAKELPARAM(screen.x, screen.y));
    }
}

// PrepareDelivery calls this for each pointer message it takes, ahead of delivery. The box is
// redrawn only when the pointer crosses its edge, not on every move.
void TrackCloseBox(const QueuedMessage& q)
{
    RuntimeState& rt = Runtime();
    if (!rt.closePressed) return;
    bool over = q.msg.hwnd == rt.closePressed && q.hit == HTCLOSE;
    UINT m = q.msg.message;
    if (m == WM_LBUTTONUP || m == WM_NCLBUTTONUP) {
        // A release on the box is the window's own WM_NCLBUTTONUP to act on.
        if (!over) ReleaseCloseBox();
    } else if ((m == WM_MOUSEMOVE || m == WM_NCMOUSEMOVE) && over != rt.closeShownPressed) {
        rt.closeShownPressed = over;
        if (Window* w = LookupWindow(rt.closePressed)) RedrawNonClient(w, true);
    }
}

void ReleaseCloseBox()
{
    RuntimeState& rt = Runtime();
    HWND held = rt.closePressed;
    // Cleared before the redraw, which reads these two fields to choose the raised look.
    rt.closePressed = nullptr;
    rt.closeShownPressed = false;
    if (Window* w = LookupWindow(held)) RedrawNonClient(w, true);
}
