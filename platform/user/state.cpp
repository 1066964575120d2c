// The runtime's process-global state, handle values, object counts, system colors and metrics.
#include "platform/gdi/surface.h"
#include "platform/user/controls.h"
#include "platform/user/runtime.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace {

// Holds the one RuntimeState the window code works on, with the handle serials, object counts,
// last error and cached color brushes beside it. UserSetHost installs the host table and registers
// the built-in classes; after that Host() hands the table to callers such as GetSystemMetrics, and
// it aborts the program when no table is set. UserResetForHost empties the windows, queue and
// program classes but leaves the host pointer, the built-in classes and the handle serials as they
// are.
int liveObjects[USER_KIND_COUNT] = {};
// Indexed by HandleTag. A reset leaves the counts running, so a handle kept from before it does
// not name a window made after it.
uintptr_t handleSerials[8] = {};
DWORD lastError = 0;
HBRUSH sysColorBrushes[32] = {};

// The system colors, named once for the whole layer: a plain classic palette.
COLORREF SysColorValue(int index)
{
    switch (index) {
    case COLOR_SCROLLBAR: return RGB(212, 208, 200);
    case COLOR_BACKGROUND: return RGB(58, 110, 165);
    case COLOR_ACTIVECAPTION: return RGB(10, 36, 106);
    case COLOR_INACTIVECAPTION: return RGB(128, 128, 128);
    case COLOR_MENU: return RGB(212, 208, 200);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME: return RGB(0, 0, 0);
    case COLOR_MENUTEXT: return RGB(0, 0, 0);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_CAPTIONTEXT: return RGB(255, 255, 255);
    case COLOR_HIGHLIGHT: return RGB(0, 0, 128);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(212, 208, 200);
    case COLOR_BTNSHADOW: return RGB(128, 128, 128);
    case COLOR_GRAYTEXT: return RGB(128, 128, 128);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_INACTIVECAPTIONTEXT: return RGB(212, 208, 200);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW: return RGB(64, 64, 64);
    case COLOR_3DLIGHT: return RGB(212, 208, 200);
    default: return RGB(212, 208, 200);
    }
}

}  // namespace

RuntimeState& Runtime()
{
    static RuntimeState state;
    return state;
}

const HostTable& Host()
{
    const HostTable* host = Runtime().host;
    if (!host) {
        std::fprintf(stderr, "platform/user: no host installed (UserSetHost)\n");
        std::abort();
    }
    return *host;
}

void EnsureRuntimeStarted()
{
    RuntimeState& rt = Runtime();
    if (rt.controlsRegistered) return;
    // Set before the registration below, so that a nested call from there returns at once instead
    // of starting over.
    rt.controlsRegistered = true;
    GdiSetSysColorResolver(SysColorValue);
    auto dialogClass = std::make_unique<WindowClass>();
    dialogClass->name = USER_DIALOG_CLASS;
    dialogClass->proc = DialogWindowProc;
    // A class background may be a color index plus one in place of a brush; the one keeps index 0
    // apart from a null brush.
    dialogClass->background = (HBRUSH)(uintptr_t)(COLOR_BTNFACE + 1);
    dialogClass->cursor = SystemCursor(HOST_CURSOR_ARROW);
    dialogClass->builtIn = true;
    rt.classes[USER_DIALOG_CLASS] = std::move(dialogClass);
    RegisterControlClasses();
    // RegisterClassExA calls this function before it adds anything, so no program class can be in
    // the map yet.
    for (auto& entry : rt.classes) entry.second->builtIn = true;
}

uintptr_t NewHandleValue(HandleTag tag)
{
    uintptr_t serial = ++handleSerials[tag];
    // The second menu handle is (2 << 28) | (2 << 2), or 0x20000008. The tag is at least 1, so the
    // result is not null.
    return (static_cast<uintptr_t>(tag) << 28) | (serial << 2);
}

bool HandleHasTag(const void* handle, HandleTag tag)
{
    uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    // Only the value is compared and nothing is read through it, so a stale or foreign handle may
    // be passed.
    return value != 0 && (value >> 28) == tag;
}

void CountObject(UserObjectKind kind, int delta) { liveObjects[kind] += delta; }

int UserLiveObjectCount(UserObjectKind kind)
{
    if (kind < 0 || kind >= USER_KIND_COUNT) return 0;
    return liveObjects[kind];
}

void UserSetHost(const HostTable* host)
{
    // The pointer is kept, not a copy, so the table must outlive its use here.
    Runtime().host = host;
    EnsureRuntimeStarted();
}

const HostTable* UserHost() { return Runtime().host; }

void UserResetForHost()
{
    RuntimeState& rt = Runtime();
    for (auto& entry : rt.windows) {
        Window* w = entry.second.get();
        // A dead window was already taken off the count when it died.
        if (!w->alive) continue;
        w->alive = false;
        w->surface.clear();
        w->surface.shrink_to_fit();
        w->dialog.reset();
        if (w->menu) DestroyMenuTree(w->menu);
        w->menu = nullptr;
        CountObject(USER_KIND_WINDOW, -1);
    }
    // Windows go before the classes below, because each Window points at its class.
    rt.windows.clear();
    rt.zOrder.clear();
    rt.queue.clear();
    DropsReset();
    rt.quitPending = false;
    rt.quitCode = 0;
    rt.active = rt.focus = rt.capture = rt.closePressed = nullptr;
    rt.closeShownPressed = false;
    rt.buttons = 0;
    rt.keyCharacters.clear();
    rt.keyModifiers.clear();
    rt.modifiers = 0;
    for (auto it = rt.classes.begin(); it != rt.classes.end();) {
        if (it->second->builtIn) ++it;
        else it = rt.classes.erase(it);
    }
    ClipboardReset();
    CursorsReset();
    EnsureRuntimeStarted();
}

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD code) { lastError = code; }

DWORD GetSysColor(int index) { return SysColorValue(index); }

HBRUSH GetSysColorBrush(int index)
{
    if (index < 0 || index >= 32) return nullptr;
    // Made on first use and then shared: later calls for the same index give the same brush.
    if (!sysColorBrushes[index]) sysColorBrushes[index] = CreateSolidBrush(SysColorValue(index));
    return sysColorBrushes[index];
}

int GetSystemMetrics(int index)
{
    HostFrameMetrics m{};
    Host().frameMetrics(&m);
    RECT screen{};
    Host().screenRect(&screen);
    switch (index) {
    case SM_CXSCREEN: return screen.right - screen.left;
    case SM_CYSCREEN: return screen.bottom - screen.top;
    case SM_CYCAPTION: return m.caption;
    case SM_CXBORDER:
    case SM_CYBORDER: return m.border;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return m.fixedFrame;
    case SM_CYMENU: return m.menuBar;
    case SM_CXFRAME:
    case SM_CYFRAME: return m.sizingFrame;
    case SM_CYSMCAPTION: return m.toolCaption;
    default: return 0;
    }
}

void InitCommonControls() { EnsureRuntimeStarted(); }
