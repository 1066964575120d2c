// Dropped files: WM_DROPFILES for windows that accept them, and the queries on the drop.
#include "platform/user/runtime.h"

#include <cstring>

namespace {

// Keeps dropped file lists under tagged handles. UserPushDrop finds the accepting window under the
// pointer, stores the paths and posts WM_DROPFILES with the handle; the receiver reads them with
// DragQueryFileA and releases them with DragFinish. An entry lives in the map until then, or until
// DropsReset.
struct Drop {
    std::vector<std::string> paths;
    POINT point;
};

std::map<HDROP, Drop> drops;

Drop* LookupDrop(HDROP drop)
{
    if (!HandleHasTag(drop, TAG_DROP)) return nullptr;
    auto it = drops.find(drop);
    return it == drops.end() ? nullptr : &it->second;
}

}  // namespace

void FreeDrop(HDROP drop)
{
    // The count falls only if an entry was erased, so freeing a handle twice does no harm.
    if (drops.erase(drop)) CountObject(USER_KIND_DROP, -1);
}

void DropsReset()
{
    // Must precede the clear, which would make the size 0.
    CountObject(USER_KIND_DROP, -static_cast<int>(drops.size()));
    drops.clear();
}

BOOL UserPushDrop(POINT screen, const char* const* paths, int count)
{
    if (!paths || count <= 0) return FALSE;
    int hit = HTNOWHERE;
    Window* w = LookupWindow(WindowAtPoint(screen, &hit));
    Window* top = TopLevelOf(w);
    if (!top || (top->style & WS_DISABLED)) return FALSE;
    while (w && !(w->exStyle & WS_EX_ACCEPTFILES)) w = IsTopLevel(w) ? nullptr : LookupWindow(w->parent);
    // The nearest accepting window from the hit one up to its top level takes the drop.
    if (!w) return FALSE;
    HDROP handle = reinterpret_cast<HDROP>(NewHandleValue(TAG_DROP));
    Drop& drop = drops[handle];
    CountObject(USER_KIND_DROP, 1);
    for (int i = 0; i < count; ++i) drop.paths.emplace_back(paths[i] ? paths[i] : "");
    POINT origin = ClientOriginOnScreen(w);
    // Relative to the client area: screen (300, 200) with origin (100, 50) gives (200, 150).
    drop.point = POINT{screen.x - origin.x, screen.y - origin.y};
    PostMessageA(w->handle, WM_DROPFILES, reinterpret_cast<WPARAM>(handle), 0);
    return TRUE;
}

UINT DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT size)
{
    Drop* d = LookupDrop(drop);
    if (!d) return 0;
    if (index == 0xFFFFFFFFu) return static_cast<UINT>(d->paths.size());
    if (index >= d->paths.size()) return 0;
    const std::string& path = d->paths[index];
    // The length excludes the terminator, so callers need one byte more.
    if (!buffer) return static_cast<UINT>(path.size());
    // A path that does not fit fails instead of being cut to another file's name.
    if (path.size() + 1 > size) {
        if (size > 0) buffer[0] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<UINT>(path.size());
}

void DragFinish(HDROP drop) { FreeDrop(drop); }

void DragAcceptFiles(HWND hwnd, BOOL accept)
{
    if (Window* w = LookupWindow(hwnd)) {
        if (accept) w->exStyle |= WS_EX_ACCEPTFILES;
        else w->exStyle &= ~WS_EX_ACCEPTFILES;
    }
}
