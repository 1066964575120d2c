// A window surface's memory given back to the system while the screen shows its pixels, and
// those pixels painted again where something needs them: a host that keeps what it was presented
// (an X server's window does) has no use for the surface between one paint and the next.
#include "platform/user/runtime.h"

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Below this a surface is not worth painting again.
constexpr size_t kReleaseBytes = 256 * 1024;

bool restoring = false;

bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

bool Contains(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

long long Area(const RECT& r) { return Empty(r) ? 0 : static_cast<long long>(r.right - r.left) * (r.bottom - r.top); }

}  // namespace

bool SurfaceKeeps(const Window* top, RECT r) { return !top || Empty(r) || Contains(top->surfaceKept, r); }

void SurfaceKept(Window* top, RECT r)
{
    // One rectangle stands for what is kept: the larger one where neither holds the other.
    if (!top || SurfaceKeeps(top, r)) return;
    if (Contains(r, top->surfaceKept) || Area(r) > Area(top->surfaceKept)) top->surfaceKept = r;
}

bool SurfaceRestoring() { return restoring; }

void UserReleaseSurface(HWND window)
{
    Window* w = LookupWindow(window);
    // A window's own paint gives all of its pixels only where no child paints over them later.
    if (!w || !IsTopLevel(w) || !w->children.empty() || w->surface.size() * sizeof(uint32_t) < kReleaseBytes ||
        WindowDCOutOn(window))
        return;
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    uintptr_t begin = (reinterpret_cast<uintptr_t>(w->surface.data()) + page - 1) & ~(page - 1);
    uintptr_t end = reinterpret_cast<uintptr_t>(w->surface.data() + w->surface.size()) & ~(page - 1);
    if (end <= begin || madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED) != 0) return;
    w->surfaceKept = RECT{0, 0, 0, 0};
}

BOOL UserRestoreSurface(HWND window, const RECT* client)
{
    Window* w = LookupWindow(window);
    Window* top = TopLevelOf(w);
    if (!top || top->surface.empty()) return TRUE;
    RECT all{0, 0, top->surfaceWidth, top->surfaceHeight};
    RECT wanted = all;
    if (client) {
        POINT at = SurfaceOffset(w);
        RECT r{client->left + at.x, client->top + at.y, client->right + at.x, client->bottom + at.y};
        IntersectRect(&wanted, &r, &all);
    }
    if (SurfaceKeeps(top, wanted)) return TRUE;
    if (restoring || WindowDCOutOn(top->handle) || !IsVisibleOnScreen(top)) return FALSE;
    bool pending = top->hasUpdate, pendingErase = top->erasePending;
    RECT pendingRect = top->update;
    // Only released windows lose pixels, and those are top-level: surface pixels are client ones.
    InvalidateWindow(top, &wanted, true);
    restoring = true;
    UpdateWindow(top->handle);
    restoring = false;
    // What was waiting to be painted is painted again in its turn, and presented then.
    if (pending) InvalidateWindow(top, &pendingRect, pendingErase);
    return SurfaceKeeps(top, wanted) ? TRUE : FALSE;
}
