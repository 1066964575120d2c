// Update regions, the paint cycle, DCs on window surfaces, presenting, and text on those DCs.
#include "platform/gdi/dib.h"
#include "platform/gdi/surface.h"
#include "platform/user/runtime.h"

#include <algorithm>
#include <cstring>

namespace {

// DCs on window surfaces that are still out. The records hold window handles instead of pointers,
// so EndPaint and ReleaseDC can find out that a window has gone in the meantime.
std::map<HDC, WindowDC> windowDCs;
std::vector<HDC> screenDCs;  // GetDC(nullptr): memory DCs handed out as a reference

bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// Rectangles that do not meet give all zeros, not an inverted result: (0, 0, 10, 10) with (20, 0,
// 30, 10) would otherwise have its left at 20 and its right at 10.
RECT Intersect(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (Empty(r)) r = RECT{0, 0, 0, 0};
    return r;
}

// Added in 64 bits and clamped, so an edge near the limit of int stays there instead of wrapping
// to the other side.
RECT Offset(RECT r, POINT by)
{
    return RECT{
        SaturateToInt(static_cast<long long>(r.left) + by.x), SaturateToInt(static_cast<long long>(r.top) + by.y),
        SaturateToInt(static_cast<long long>(r.right) + by.x), SaturateToInt(static_cast<long long>(r.bottom) + by.y)};
}

// The part of a window's client area that its top-level surface shows, in surface pixels.
RECT VisibleSurfaceRect(Window* w)
{
    RECT r = Offset(ClientRectOf(w), SurfaceOffset(w));
    // Cuts by the client area of one ancestor after another and ends after the first top-level
    // one, the window whose surface this is.
    for (Window* a = LookupWindow(w->parent); a; a = IsTopLevel(a) ? nullptr : LookupWindow(a->parent))
        r = Intersect(r, Offset(ClientRectOf(a), SurfaceOffset(a)));
    return r;
}

// A window surface holds 32-bit pixels, its rows packed with no gap.
int SurfaceStride(const Window* top) { return static_cast<int>(GdiRowStride(top->surfaceWidth, 32)); }

// A view of the surface's memory, not a copy: it must not be kept across a change of the surface.
HostSurface SurfaceOf(Window* top)
{
    return HostSurface{top->surface.data(), top->surfaceWidth, top->surfaceHeight, SurfaceStride(top)};
}

}  // namespace

BOOL UserWindowSurface(HWND window, HostSurface* out)
{
    Window* top = TopLevelOf(LookupWindow(window));
    if (!top || !out) return FALSE;
    // Runs before the view is made, so the pointer and size handed out are those in force after
    // it.
    UserRestoreSurface(top->handle, nullptr);
    *out = SurfaceOf(top);
    return TRUE;
}

// The update region is a single bounding rectangle: adding (50, 50, 60, 60) to (0, 0, 10, 10)
// makes it (0, 0, 60, 60). A pending erase is not dropped by a later call without erase. No
// message is queued here: the queue makes WM_PAINT from hasUpdate.
void InvalidateWindow(Window* w, const RECT* rect, bool erase)
{
    RECT client = ClientRectOf(w);
    RECT r = rect ? Intersect(*rect, client) : client;
    if (Empty(r)) return;
    if (w->hasUpdate) {
        w->update = RECT{std::min(w->update.left, r.left), std::min(w->update.top, r.top),
                         std::max(w->update.right, r.right), std::max(w->update.bottom, r.bottom)};
    } else {
        w->update = r;
        w->hasUpdate = true;
    }
    if (erase) w->erasePending = true;
    if (w->style & WS_CLIPCHILDREN) return;
    // Without WS_CLIPCHILDREN the parent paints under its children, so they paint again over it.
    for (HWND c : w->children) {
        Window* child = LookupWindow(c);
        if (!child) continue;
        RECT part = Intersect(r, child->frame);
        if (Empty(part)) continue;
        // A child's frame is in its parent's client coordinates. With r at (0, 0, 100, 100) and a
        // child at (40, 30, 140, 90), the common part (40, 30, 100, 90) becomes (0, 0, 60, 60) for
        // the child.
        part = Offset(part, POINT{-child->frame.left, -child->frame.top});
        InvalidateWindow(child, &part, erase);
    }
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    // With no window, the top-level windows are invalidated whole and rect is ignored.
    if (!hwnd) {
        for (HWND top : Runtime().zOrder)
            if (Window* w = LookupWindow(top)) InvalidateWindow(w, nullptr, erase != FALSE);
        return TRUE;
    }
    Window* w = LookupWindow(hwnd);
    if (!w) return FALSE;
    InvalidateWindow(w, rect, erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
    Window* w = LookupWindow(hwnd);
    if (!w) return FALSE;
    // The region is a bounding rectangle: it goes only when the rectangle covers all of it.
    if (!rect || (rect->left <= w->update.left && rect->top <= w->update.top && rect->right >= w->update.right &&
                  rect->bottom >= w->update.bottom)) {
        // When the rectangle covers only part of the region, nothing changes: painting too much is
        // harmless, painting too little would leave stale pixels.
        w->hasUpdate = false;
        w->erasePending = false;
        w->update = RECT{0, 0, 0, 0};
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL)
{
    Window* w = LookupWindow(hwnd);
    if (!w) return FALSE;
    if (rect) *rect = w->hasUpdate ? w->update : RECT{0, 0, 0, 0};
    return w->hasUpdate ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd)
{
    Window* w = LookupWindow(hwnd);
    if (!w) return FALSE;
    // Goes around the queue and paints this window alone. Children with updates of their own wait
    // for the message loop.
    if (w->hasUpdate && IsVisibleOnScreen(w)) SendTo(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

HDC MakeWindowDC(Window* w, const RECT* clientClip)
{
    // Backs the DC while the surface has no memory. The empty clip keeps drawing off this pixel,
    // and the caller still gets a DC it can use and release.
    static uint32_t nowhere = 0;
    Window* top = TopLevelOf(w);
    if (!top) return nullptr;
    POINT origin = SurfaceOffset(w);
    RECT clip = VisibleSurfaceRect(w);
    // The caller's clip is in client coordinates and the rest in surface pixels. For a window at
    // (40, 30) on the surface, (0, 0, 20, 10) becomes (40, 30, 60, 40).
    if (clientClip) clip = Intersect(clip, Offset(*clientClip, origin));
    clip = Intersect(clip, RECT{0, 0, top->surfaceWidth, top->surfaceHeight});
    HDC dc;
    if (top->surface.empty()) dc = GdiCreateSurfaceDC(&nowhere, 1, 1, 4, origin, RECT{0, 0, 0, 0});
    else
        dc = GdiCreateSurfaceDC(top->surface.data(), top->surfaceWidth, top->surfaceHeight, SurfaceStride(top), origin,
                                clip);
    if (dc) windowDCs[dc] = WindowDC{w->handle, top->handle, origin, clip};
    return dc;
}

// The pointer leads into the map and dies with ForgetWindowDC, so callers that forget the DC copy
// the record first.
const WindowDC* LookupWindowDC(HDC dc)
{
    auto it = windowDCs.find(dc);
    return it == windowDCs.end() ? nullptr : &it->second;
}

void ForgetWindowDC(HDC dc) { windowDCs.erase(dc); }

// A DC holds the address of the surface's pixels, so while this is true that memory is still in
// use.
bool WindowDCOutOn(HWND top)
{
    for (const auto& [dc, info] : windowDCs)
        if (info.top == top) return true;
    return false;
}

void PresentSurfaceRect(Window* top, RECT r)
{
    // A hidden window, one without a host window or a surface in the middle of being restored
    // shows nothing.
    if (!top || !top->hostWindow || !IsVisibleOnScreen(top) || SurfaceRestoring()) return;
    r = Intersect(r, RECT{0, 0, top->surfaceWidth, top->surfaceHeight});
    if (Empty(r)) return;
    HostSurface s = SurfaceOf(top);
    Host().present(top->handle, &s, &r, 1);
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint)
{
    Window* w = LookupWindow(hwnd);
    if (!w || !paint) return nullptr;
    std::memset(paint, 0, sizeof(*paint));
    RECT rc = w->hasUpdate ? w->update : RECT{0, 0, 0, 0};
    bool erase = w->erasePending;
    // Cleared before any drawing, so an InvalidateRect made during the paint, even by the
    // WM_ERASEBKGND handler, asks for another one and is not lost.
    w->hasUpdate = false;
    w->erasePending = false;
    w->update = RECT{0, 0, 0, 0};
    HDC dc = MakeWindowDC(w, &rc);
    // Where the surface's memory went back, every pixel of the clip is painted again.
    const WindowDC* info = dc ? LookupWindowDC(dc) : nullptr;
    if (info && !SurfaceKeeps(LookupWindow(info->top), info->clip)) erase = true;
    paint->hdc = dc;
    paint->rcPaint = rc;
    paint->fErase = erase ? TRUE : FALSE;
    // A handler that returns 0 has not erased, and fErase then stays TRUE to tell the painting
    // code to do it.
    if (erase && dc && !Empty(rc))
        paint->fErase = SendTo(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint)
{
    if (!paint) return FALSE;
    const WindowDC* info = LookupWindowDC(paint->hdc);
    if (!info) return FALSE;
    // Forgetting the DC destroys the record info points to, and its clip and top are needed below.
    WindowDC copy = *info;
    ForgetWindowDC(paint->hdc);
    DeleteDC(paint->hdc);
    Window* top = LookupWindow(copy.top);
    SurfaceKept(top, copy.clip);
    PresentSurfaceRect(top, copy.clip);
    return TRUE;
}

HDC GetDC(HWND hwnd)
{
    if (!hwnd) {
        HDC dc = CreateCompatibleDC(nullptr);
        if (dc) screenDCs.push_back(dc);
        return dc;
    }
    Window* w = LookupWindow(hwnd);
    return w ? MakeWindowDC(w, nullptr) : nullptr;
}

int ReleaseDC(HWND, HDC dc)
{
    // Screen DCs have no window record and nothing to present, so they are sorted out first. A DC
    // found in neither place gives 0.
    auto screen = std::find(screenDCs.begin(), screenDCs.end(), dc);
    if (screen != screenDCs.end()) {
        screenDCs.erase(screen);
        DeleteDC(dc);
        return 1;
    }
    const WindowDC* info = LookupWindowDC(dc);
    if (!info) return 0;
    WindowDC copy = *info;
    ForgetWindowDC(dc);
    DeleteDC(dc);
    Window* top = LookupWindow(copy.top);
    Window* w = LookupWindow(copy.hwnd);
    if (SurfaceKeeps(top, copy.clip)) PresentSurfaceRect(top, copy.clip);
    else if (w) {
        // What was drawn where the surface's memory had gone back shows with the paint of all of it.
        RECT client = Offset(copy.clip, POINT{-copy.origin.x, -copy.origin.y});
        InvalidateWindow(w, &client, true);
    }
    return 1;
}

int UserDrawText(HDC dc, LPCSTR text, int length, RECT* rect, UINT format, COLORREF color)
{
    if (!text || !rect) return 0;
    if (length < 0) length = static_cast<int>(std::strlen(text));
    UINT flags = (format & DT_NOPREFIX) ? 0 : HOST_TEXT_MNEMONIC;
    if (format & DT_CENTER) flags |= HOST_TEXT_CENTER;
    if (format & DT_RIGHT) flags |= HOST_TEXT_RIGHT;
    if (format & DT_VCENTER) flags |= HOST_TEXT_VCENTER;
    SIZE size{0, 0};
    // Measured before anything else because the height is the result whether the text is only
    // measured, clipped away or drawn.
    Host().measureText(text, length, flags, &size);
    if (format & DT_CALCRECT) {
        rect->right = SaturateToInt(static_cast<long long>(rect->left) + size.cx);
        rect->bottom = SaturateToInt(static_cast<long long>(rect->top) + size.cy);
        return size.cy;
    }
    const WindowDC* info = LookupWindowDC(dc);
    Window* top = info ? LookupWindow(info->top) : nullptr;
    // Text is drawn by the host straight onto a window surface, so a DC without one, such as a
    // screen DC, draws nothing and returns 0.
    if (!top || top->surface.empty()) return 0;
    RECT box = Offset(*rect, info->origin);
    // As DrawText does, nothing is drawn outside the rectangle.
    RECT clip{std::max(box.left, info->clip.left), std::max(box.top, info->clip.top),
              std::min(box.right, info->clip.right), std::min(box.bottom, info->clip.bottom)};
    if (clip.left >= clip.right || clip.top >= clip.bottom) return size.cy;
    HostSurface s = SurfaceOf(top);
    // The box places the text and the clip limits the pixels: centred text stays centred in the
    // full rectangle even when half of that is hidden.
    Host().drawText(&s, &clip, &box, text, length, color, flags);
    return size.cy;
}

int DrawTextA(HDC dc, LPCSTR text, int length, RECT* rect, UINT format)
{
    return UserDrawText(dc, text, length, rect, format, GetSysColor(COLOR_WINDOWTEXT));
}
