// Window classes and windows: registration, creation, destruction, geometry and window data.
#include "platform/user/runtime.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <new>

namespace {

// Creates, places, moves and destroys the windows held in Runtime().windows, and answers questions
// about them. Handles become Window pointers through LookupWindow, which gives null once a window
// is dead. SendTo runs window procedures that may destroy windows, so a pointer held across it has
// to be looked up again. A top-level window has screen coordinates, a host window and a surface,
// while a child has a rectangle inside its parent and an offset into the surface of its top-level
// window. A new position goes into the frame first, the insets then give the client area, and
// ResizeSurface and SendSizeAndMove follow from that.
int ClampCoordinate(int v) { return std::clamp(v, -USER_MAX_COORDINATE, USER_MAX_COORDINATE); }
int ClampSize(int v) { return std::clamp(v, 0, USER_MAX_WINDOW_SIZE); }

std::string ClassKey(LPCSTR name)
{
    std::string key = name ? name : "";
    // The cast matters because tolower is undefined for negative char values. "Edit" and "EDIT"
    // both become "edit" and so name one class.
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

const WindowClass* FindClass(LPCSTR name)
{
    // An integer name is a number in a pointer's place and must not be read as a string, so it
    // finds no class here.
    if (!name || IS_INTRESOURCE(name)) return nullptr;
    auto it = Runtime().classes.find(ClassKey(name));
    return it == Runtime().classes.end() ? nullptr : it->second.get();
}

HostWindowKind KindOf(const Window* w)
{
    // The tool style is tested first, so a tool window that has an owner is still reported as a
    // tool window.
    if (w->exStyle & WS_EX_TOOLWINDOW) return HOST_WINDOW_TOOL;
    if (w->dialog || w->owner) return HOST_WINDOW_DIALOG;
    return HOST_WINDOW_MAIN;
}

// Places a new top-level window: its frame from the arguments, CW_USEDEFAULT resolved.
void PlaceTopLevel(Window* w, int x, int y, int width, int height)
{
    RECT work{};
    Host().screenRect(&work);
    bool overlapped = (w->style & (WS_POPUP | WS_CHILD)) == 0;
    // The default in x decides both coordinates, and the y argument is then ignored. Width below
    // does the same for height.
    if (x == CW_USEDEFAULT) {
        x = overlapped ? work.left + USER_DEFAULT_X : work.left;
        y = overlapped ? work.top + USER_DEFAULT_Y : work.top;
    }
    if (width == CW_USEDEFAULT) {
        if (overlapped) {
            // A work area 1000 wide gives min(1024, 1000 - 128) = 872, and one 1920 wide gives
            // 1024. Under 128 the inner max makes it 0 rather than negative.
            width = std::min<int>(USER_DEFAULT_WIDTH, std::max<int>(0, work.right - work.left - 2 * USER_DEFAULT_X));
            height = std::min<int>(USER_DEFAULT_HEIGHT, std::max<int>(0, work.bottom - work.top - 2 * USER_DEFAULT_Y));
        } else {
            width = height = 0;
        }
    }
    // Clamping comes before the sums below, so x + width is at most 2^24 + 2^15 and cannot
    // overflow.
    x = ClampCoordinate(x);
    y = ClampCoordinate(y);
    width = ClampSize(width);
    height = ClampSize(height);
    w->frame = RECT{x, y, x + width, y + height};
    HostFrameMetrics m{};
    Host().frameMetrics(&m);
    w->drawnFrame = FrameDrawnByRuntime(w->style, w->exStyle, m);
    ComputeInsets(w->style, w->exStyle, w->menu != nullptr, &w->insets);
    // The max keeps the client area from turning inside out. A frame from 0 to 6 with insets of 4
    // on both sides gives left 4 and right max(4, 2) = 4, an empty area.
    w->client = RECT{w->frame.left + w->insets.left, w->frame.top + w->insets.top,
                     std::max(w->frame.left + w->insets.left, w->frame.right - w->insets.right),
                     std::max(w->frame.top + w->insets.top, w->frame.bottom - w->insets.bottom)};
}

void RemoveFromParentAndZOrder(Window* w)
{
    RuntimeState& rt = Runtime();
    // A top-level window has a null parent, which LookupWindow answers with null, so only the z
    // order changes for it. For a child it is the other way round: the z order does not hold it.
    if (Window* parent = LookupWindow(w->parent)) {
        auto& c = parent->children;
        c.erase(std::remove(c.begin(), c.end(), w->handle), c.end());
    }
    rt.zOrder.erase(std::remove(rt.zOrder.begin(), rt.zOrder.end(), w->handle), rt.zOrder.end());
}

// The window that takes activation when the active one goes: its owner when that can take it.
HWND NextActiveAfter(Window* w)
{
    Window* owner = LookupWindow(w->owner);
    if (owner && !owner->destroying && (owner->style & WS_VISIBLE) && !(owner->style & WS_DISABLED) &&
        !owner->minimized)
        return owner->handle;
    return nullptr;
}

}  // namespace

Window* LookupWindow(HWND hwnd)
{
    if (!HandleHasTag(hwnd, TAG_WINDOW)) return nullptr;
    auto& windows = Runtime().windows;
    auto it = windows.find(hwnd);
    // Destroyed windows stay in the map with alive cleared, and from here on they count as
    // unknown.
    if (it == windows.end() || !it->second->alive) return nullptr;
    return it->second.get();
}

bool IsTopLevel(const Window* w) { return !(w->style & WS_CHILD); }

// Gives the window itself when it is top-level, and null for a null window or when a parent on the
// way up is gone.
Window* TopLevelOf(Window* w)
{
    while (w && !IsTopLevel(w)) w = LookupWindow(w->parent);
    return w;
}

HWND TopLevelHandle(HWND hwnd)
{
    Window* top = TopLevelOf(LookupWindow(hwnd));
    return top ? top->handle : nullptr;
}

bool IsVisibleOnScreen(const Window* w)
{
    while (w) {
        if (!(w->style & WS_VISIBLE)) return false;
        if (IsTopLevel(w)) return !w->minimized;
        w = LookupWindow(w->parent);
    }
    // Reached for a null window, or when the chain of parents breaks before a top-level window.
    return false;
}

int SaturateToInt(long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)); }

POINT SurfaceOffset(const Window* w)
{
    // Summed in 64 bits because nesting adds up: 128 levels, each at the largest coordinate of
    // 2^24, come to 2^31, one more than an int holds, and are cut to INT_MAX.
    long long x = 0, y = 0;
    while (w && !IsTopLevel(w)) {
        x += w->frame.left;
        y += w->frame.top;
        w = LookupWindow(w->parent);
    }
    return POINT{SaturateToInt(x), SaturateToInt(y)};
}

POINT ClientOriginOnScreen(const Window* w)
{
    POINT offset = SurfaceOffset(w);
    const Window* top = TopLevelOf(const_cast<Window*>(w));
    if (!top) return offset;
    return POINT{SaturateToInt(static_cast<long long>(top->client.left) + offset.x),
                 SaturateToInt(static_cast<long long>(top->client.top) + offset.y)};
}

RECT ClientRectOf(const Window* w)
{
    if (IsTopLevel(w)) {
        // A minimised window reports an empty client area although w->client still holds its
        // rectangle.
        if (w->minimized) return RECT{0, 0, 0, 0};
        return RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    }
    return RECT{0, 0, w->frame.right - w->frame.left, w->frame.bottom - w->frame.top};
}

// Works out how far the client area lies inside the frame on each side; a child gets zeros. With a
// host reporting fixedFrame 3, caption 19 and menuBar 20, a plain WS_CAPTION window with a menu
// gets left 3, top 3 + 19 + 20 = 42, right 3 and bottom 3.
void ComputeInsets(DWORD style, DWORD exStyle, bool menu, RECT* insets)
{
    *insets = RECT{0, 0, 0, 0};
    if (style & WS_CHILD) return;
    HostFrameMetrics m{};
    Host().frameMetrics(&m);
    int frame = 0;
    int caption = 0;
    bool tool = (exStyle & WS_EX_TOOLWINDOW) != 0;
    if (FrameDrawnByRuntime(style, exStyle, m)) {
        frame = tool ? m.toolFrame : m.dialogFrame;
        caption = tool ? m.toolCaption : m.dialogCaption;
    } else {
        if (style & WS_THICKFRAME) frame = m.sizingFrame;
        else if ((style & WS_CAPTION) == WS_CAPTION || (style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
            frame = m.fixedFrame;
        else if (style & WS_BORDER) frame = m.border;
        // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so the whole mask is compared. Testing
        // for any bit of it would give a caption to a window that only has a border.
        if ((style & WS_CAPTION) == WS_CAPTION) caption = tool ? m.toolCaption : m.caption;
    }
    *insets = RECT{frame, frame + caption + (menu ? m.menuBar : 0), frame, frame};
}

bool FrameDrawnByRuntime(DWORD style, DWORD exStyle, const HostFrameMetrics& m)
{
    if ((style & WS_CHILD) || (style & WS_CAPTION) != WS_CAPTION) return false;
    return (exStyle & WS_EX_TOOLWINDOW) || (m.unframed && (style & WS_POPUP));
}

void ResizeSurface(Window* w)
{
    // Done ahead of the early return below, since the frame's size can change while the surface's
    // size stays the same.
    if (DrawsOwnFrame(w)) RedrawNonClient(w, false);
    RECT c = ClientRectOf(w);
    int width = std::clamp<int>(c.right, 0, USER_MAX_SURFACE_SIDE);
    int height = std::clamp<int>(c.bottom, 0, USER_MAX_SURFACE_SIDE);
    // At a width of 8192 the height is held to 33554432 / 8192 = 4096. The test keeps a zero width
    // out of the division.
    if (width > 0) height = std::min(height, USER_MAX_SURFACE_PIXELS / width);
    // A minimised window keeps the surface it had, and an unchanged size keeps its pixels.
    if (w->minimized || (width == w->surfaceWidth && height == w->surfaceHeight)) return;
    try {
        w->surface.assign(static_cast<size_t>(width) * height, 0u);
    } catch (const std::bad_alloc&) {
        // Without memory for its pixels the window draws nothing, and the program goes on.
        w->surface.clear();
        w->surface.shrink_to_fit();
        width = height = 0;
    }
    w->surfaceWidth = width;
    w->surfaceHeight = height;
    w->surfaceKept = RECT{0, 0, width, height};
    // The resize has wiped the pixels, so the entire client area is marked for painting,
    // background included.
    InvalidateWindow(w, nullptr, true);
}

void SendSizeAndMove(Window* w, bool size, bool move)
{
    // The handle is copied because the WM_SIZE handler may destroy the window; w is looked up
    // again by it before WM_MOVE.
    HWND hwnd = w->handle;
    if (size) {
        RECT c = ClientRectOf(w);
        WPARAM kind = w->minimized ? SIZE_MINIMIZED : SIZE_RESTORED;
        SendTo(hwnd, WM_SIZE, kind, MAKELPARAM(c.right, c.bottom));
    }
    w = LookupWindow(hwnd);
    if (!w || !move) return;
    // WM_MOVE carries the client area's origin, on screen for a top-level window and in the
    // parent's client area for a child.
    POINT origin = IsTopLevel(w) ? POINT{w->client.left, w->client.top} : POINT{w->frame.left, w->frame.top};
    SendTo(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
}

ATOM RegisterClassExA(const WNDCLASSEXA* wc)
{
    EnsureRuntimeStarted();
    // The integer test stands before the look at the first character, because an integer name is
    // not an address that can be read.
    if (!wc || (wc->cbSize != sizeof(WNDCLASSEXA) && wc->cbSize != WNDCLASSEXA_SIZE32) || !wc->lpfnWndProc ||
        !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !*wc->lpszClassName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string key = ClassKey(wc->lpszClassName);
    RuntimeState& rt = Runtime();
    if (rt.classes.count(key)) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return 0;
    }
    auto cls = std::make_unique<WindowClass>();
    cls->name = wc->lpszClassName;
    cls->style = wc->style;
    cls->proc = wc->lpfnWndProc;
    cls->instance = wc->hInstance;
    cls->icon = wc->hIcon;
    cls->cursor = wc->hCursor;
    cls->background = wc->hbrBackground;
    rt.classes[key] = std::move(cls);
    static ATOM nextAtom = 0xC000;
    // Atoms count up from 0xC000 and stay at 0xFFFF once there. Going on would wrap the 16-bit
    // value to 0, which callers take as failure.
    return nextAtom == 0xFFFF ? nextAtom : nextAtom++;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    const WindowClass* cls = FindClass(className);
    if (!cls || cls->builtIn) return FALSE;
    // Live windows hold a bare pointer to their class, so a class still in use has to stay.
    for (auto& entry : Runtime().windows)
        if (entry.second->alive && entry.second->cls == cls) return FALSE;
    Runtime().classes.erase(ClassKey(className));
    return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height,
                     HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    EnsureRuntimeStarted();
    RuntimeState& rt = Runtime();
    const WindowClass* cls = FindClass(className);
    if (!cls) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool child = (style & WS_CHILD) != 0;
    Window* parentWindow = LookupWindow(parent);
    // Only a child must have a live parent. A top-level window given an unknown one is made
    // without an owner.
    if (child && !parentWindow) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto owned = std::make_unique<Window>();
    Window* w = owned.get();
    w->handle = reinterpret_cast<HWND>(NewHandleValue(TAG_WINDOW));
    w->cls = cls;
    w->proc = cls->proc;
    // WS_VISIBLE is held back so that the window stays hidden through WM_NCCREATE and WM_CREATE;
    // the ShowWindow call at the end acts on the style that was asked for.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->text = title ? title : "";
    w->instance = instance;
    if (child) {
        w->parent = parent;
        // For a child, the menu argument carries its control id instead of a menu.
        w->id = static_cast<int>(reinterpret_cast<intptr_t>(menu));
        if (x == CW_USEDEFAULT) x = y = 0;
        if (width == CW_USEDEFAULT) width = height = 0;
        x = ClampCoordinate(x);
        y = ClampCoordinate(y);
        w->frame = RECT{x, y, x + ClampSize(width), y + ClampSize(height)};
        w->client = w->frame;
    } else {
        // An owner is always top-level: when a child is passed as the parent, the top-level window
        // above it becomes the owner.
        w->owner = parentWindow ? TopLevelHandle(parent) : nullptr;
        w->menu = menu;
        PlaceTopLevel(w, x, y, width, height);
    }
    // For the dialog class param must be a DialogData made with new, since the window owns and
    // deletes it from here on. This comes before the host description because KindOf looks at
    // w->dialog.
    if (cls == FindClass(USER_DIALOG_CLASS) && param) {
        // The dialog manager hands its record over through the creation parameter.
        w->dialog.reset(static_cast<DialogData*>(param));
    }
    HWND hwnd = w->handle;
    // The window has to be in the map before the first message, or LookupWindow would not find it.
    // Moving the unique_ptr leaves the object where it is, so w stays valid.
    rt.windows[hwnd] = std::move(owned);
    CountObject(USER_KIND_WINDOW, 1);
    if (child) {
        // Added at the end, which keeps dialog controls in the order they were created.
        parentWindow->children.push_back(hwnd);
    } else {
        rt.zOrder.insert(rt.zOrder.begin(), hwnd);
        HostWindowDesc desc{.window = hwnd,
                            .owner = w->owner,
                            .kind = KindOf(w),
                            .style = style,
                            .exStyle = exStyle,
                            .title = w->text.c_str(),
                            .frame = w->frame,
                            .client = w->client,
                            .menu = w->menu,
                            .icon = IconImage(cls->icon),
                            .drawnFrame = w->drawnFrame};
        // A refusal by the host undoes the creation without sending a message. The dialog record
        // is freed, but the menu is only let go and not destroyed, so it remains the caller's.
        if (!Host().createWindow(&desc)) {
            w->dialog.reset();
            w->menu = nullptr;
            w->alive = false;
            RemoveFromParentAndZOrder(w);
            CountObject(USER_KIND_WINDOW, -1);
            return nullptr;
        }
        w->hostWindow = true;
        BringToFront(hwnd);
        ResizeSurface(w);
    }
    CREATESTRUCTA cs{param, instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
                     title, className, exStyle};
    if (!SendTo(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) && LookupWindow(hwnd)) {
        // A window procedure that refuses WM_NCCREATE gets no window.
        DestroyWindow(hwnd);
        return nullptr;
    }
    // An answer of -1 to WM_CREATE cancels the window. If it already died during WM_NCCREATE,
    // WM_CREATE is not sent and DestroyWindow merely returns FALSE.
    if (!LookupWindow(hwnd) || SendTo(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // The WM_CREATE handler can destroy the window and still return something other than -1.
    w = LookupWindow(hwnd);
    if (!w) return nullptr;
    SendSizeAndMove(w);
    // A child is shown with SW_SHOWNA so that showing it does not activate it.
    if ((style & WS_VISIBLE) && LookupWindow(hwnd)) ShowWindow(hwnd, child ? SW_SHOWNA : SW_SHOW);
    return LookupWindow(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd)
{
    RuntimeState& rt = Runtime();
    Window* w = LookupWindow(hwnd);
    if (!w) return FALSE;
    // A handler that destroys the same window again while this call is under way gets TRUE, and
    // the outer call finishes the work.
    if (w->destroying) return TRUE;
    w->destroying = true;
    bool wasActive = rt.active == hwnd;
    if (wasActive) {
        // An active window learns that it loses activation before anything is destroyed.
        SendTo(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
        rt.active = nullptr;
    }
    std::vector<HWND> owned;
    // The handles are gathered first because each DestroyWindow erases from rt.zOrder, which would
    // break this loop's iterators. The copy of the children below serves the same purpose.
    for (HWND top : rt.zOrder) {
        Window* o = LookupWindow(top);
        if (o && o->owner == hwnd) owned.push_back(top);
    }
    for (HWND o : owned) DestroyWindow(o);
    // The calls above ran window procedures, so w may no longer be alive.
    w = LookupWindow(hwnd);
    if (!w) return TRUE;
    std::vector<HWND> children = w->children;
    for (HWND c : children) DestroyWindow(c);
    if (rt.capture == hwnd) rt.capture = nullptr;
    if (rt.focus == hwnd) rt.focus = nullptr;
    SendTo(hwnd, WM_DESTROY, 0, 0);
    SendTo(hwnd, WM_NCDESTROY, 0, 0);
    w = LookupWindow(hwnd);
    if (!w) return TRUE;
    bool top = IsTopLevel(w);
    bool wasVisible = IsVisibleOnScreen(w);
    RECT area = w->frame;
    HWND parent = w->parent;
    RemoveFromParentAndZOrder(w);
    if (w->hostWindow) Host().destroyWindow(hwnd);
    if (top && w->menu) DestroyMenuTree(w->menu);
    w->menu = nullptr;
    w->alive = false;
    w->surface.clear();
    w->surface.shrink_to_fit();
    w->nonClient.clear();
    w->nonClient.shrink_to_fit();
    w->dialog.reset();
    CountObject(USER_KIND_WINDOW, -1);
    DiscardMessagesFor(hwnd);
    // Checked a second time because a WM_DESTROY or WM_NCDESTROY handler may have given this
    // window the focus again.
    if (rt.focus == hwnd) rt.focus = nullptr;
    if (!top && wasVisible) {
        // A child's frame is already in its parent's client coordinates, so it serves unchanged as
        // the area to repaint.
        if (Window* p = LookupWindow(parent)) InvalidateWindow(p, &area, true);
    }
    // Activation passes on only if no handler has activated another window in the meantime. w is
    // dead by now, but its object is still in the map, so its owner can be read.
    if (wasActive && rt.active == nullptr) {
        if (HWND next = NextActiveAfter(w)) ActivateWindow(next, false, false);
    }
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return LookupWindow(hwnd) != nullptr; }

BOOL IsChild(HWND parent, HWND hwnd)
{
    Window* w = LookupWindow(hwnd);
    // Finds descendants at any depth. The walk stops at a top-level window, so an owned window is
    // not a child of its owner, and no window is its own child.
    while (w && !IsTopLevel(w)) {
        if (w->parent == parent) return TRUE;
        w = LookupWindow(w->parent);
    }
    return FALSE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    Window* w = LookupWindow(hwnd);
    if (!w) return FALSE;
    x = ClampCoordinate(x);
    y = ClampCoordinate(y);
    width = ClampSize(width);
    height = ClampSize(height);
    if (IsTopLevel(w)) {
        w->frame = RECT{x, y, x + width, y + height};
        w->client =
            RECT{x + w->insets.left, y + w->insets.top, std::max(x + w->insets.left, x + width - w->insets.right),
                 std::max(y + w->insets.top, y + height - w->insets.bottom)};
        if (w->hostWindow) Host().setGeometry(hwnd, &w->frame, &w->client);
        ResizeSurface(w);
    } else {
        RECT old = w->frame;
        w->frame = RECT{x, y, x + width, y + height};
        w->client = w->frame;
        // The flag affects children only; for a top-level window ResizeSurface asks for the
        // painting when the size changes. The parent repaints both the place the child left and
        // the one it now covers.
        if (repaint) {
            if (Window* p = LookupWindow(w->parent)) {
                InvalidateWindow(p, &old, true);
                InvalidateWindow(p, &w->frame, true);
            }
            InvalidateWindow(w, nullptr, true);
        }
    }
    SendSizeAndMove(w);
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    Window* w = LookupWindow(hwnd);
    if (!w || !rect) return FALSE;
    if (IsTopLevel(w)) {
        *rect = w->frame;
    } else {
        // SurfaceOffset counts the child's own position too, so this is already the child's top
        // left corner on screen.
        POINT o = ClientOriginOnScreen(w);
        *rect = RECT{o.x, o.y, SaturateToInt(static_cast<long long>(o.x) + (w->frame.right - w->frame.left)),
                     SaturateToInt(static_cast<long long>(o.y) + (w->frame.bottom - w->frame.top))};
    }
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    Window* w = LookupWindow(hwnd);
    if (!w || !rect) return FALSE;
    *rect = ClientRectOf(w);
    return TRUE;
}

// Grows a client rectangle to the frame around it with the insets PlaceTopLevel also uses. With
// insets of 3, 42, 3 and 3, the rectangle (0, 0, 200, 100) becomes (-3, -42, 203, 103).
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle)
{
    if (!rect) return FALSE;
    RECT insets;
    ComputeInsets(style, exStyle, menu != FALSE, &insets);
    rect->left = SaturateToInt(static_cast<long long>(rect->left) - insets.left);
    rect->top = SaturateToInt(static_cast<long long>(rect->top) - insets.top);
    rect->right = SaturateToInt(static_cast<long long>(rect->right) + insets.right);
    rect->bottom = SaturateToInt(static_cast<long long>(rect->bottom) + insets.bottom);
    return TRUE;
}

namespace {

// Moves a point by the client origin on screen, toward the screen (+1) or the client (-1).
BOOL ShiftByClientOrigin(HWND hwnd, POINT* point, int direction)
{
    Window* w = LookupWindow(hwnd);
    if (!w || !point) return FALSE;
    POINT o = ClientOriginOnScreen(w);
    point->x = SaturateToInt(static_cast<long long>(point->x) + direction * static_cast<long long>(o.x));
    point->y = SaturateToInt(static_cast<long long>(point->y) + direction * static_cast<long long>(o.y));
    return TRUE;
}

}  // namespace

BOOL ClientToScreen(HWND hwnd, POINT* point) { return ShiftByClientOrigin(hwnd, point, 1); }

BOOL ScreenToClient(HWND hwnd, POINT* point) { return ShiftByClientOrigin(hwnd, point, -1); }

HWND GetParent(HWND hwnd)
{
    Window* w = LookupWindow(hwnd);
    if (!w) return nullptr;
    return IsTopLevel(w) ? w->owner : w->parent;
}

HWND GetWindow(HWND hwnd, UINT command)
{
    Window* w = LookupWindow(hwnd);
    if (!w) return nullptr;
    if (command == GW_OWNER) return IsTopLevel(w) ? w->owner : nullptr;
    if (command == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    // Top-level windows are one another's siblings through the z order. Both lists start with the
    // topmost, so GW_HWNDNEXT goes down and GW_HWNDPREV goes up.
    const std::vector<HWND>* siblings = &Runtime().zOrder;
    if (!IsTopLevel(w)) {
        Window* parent = LookupWindow(w->parent);
        if (!parent) return nullptr;
        siblings = &parent->children;
    }
    auto it = std::find(siblings->begin(), siblings->end(), hwnd);
    if (it == siblings->end()) return nullptr;
    // The window was found in the list, so the list is not empty and front() and back() are valid.
    switch (command) {
    case GW_HWNDFIRST: return siblings->front();
    case GW_HWNDLAST: return siblings->back();
    case GW_HWNDNEXT: return (it + 1) == siblings->end() ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == siblings->begin() ? nullptr : *(it - 1);
    default: return nullptr;
    }
}

HWND GetDlgItem(HWND dialog, int id)
{
    Window* w = LookupWindow(dialog);
    if (!w) return nullptr;
    // Looks at direct children only; where two share an id, the first in the list is returned.
    for (HWND c : w->children) {
        Window* child = LookupWindow(c);
        if (child && child->id == id) return c;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd)
{
    Window* w = LookupWindow(hwnd);
    return (w && !IsTopLevel(w)) ? w->id : 0;
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index)
{
    Window* w = LookupWindow(hwnd);
    if (!w) return 0;
    switch (index) {
    // Going through the signed LONG extends the sign bit: a style with WS_POPUP, 0x80000000, comes
    // out negative where LONG_PTR has 64 bits.
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWL_ID: return w->id;
    case GWLP_USERDATA: return w->userData;
    case DWLP_MSGRESULT: return w->dialog ? w->dialog->messageResult : 0;
    default: return 0;
    }
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value)
{
    Window* w = LookupWindow(hwnd);
    if (!w) return 0;
    LONG_PTR old = GetWindowLongPtrA(hwnd, index);
    switch (index) {
    // The visible bit is kept as it was whatever the caller passes, so a window is not shown or
    // hidden by this route.
    case GWL_STYLE: w->style = (w->style & WS_VISIBLE) | (static_cast<DWORD>(value) & ~WS_VISIBLE); break;
    case GWL_EXSTYLE: w->exStyle = static_cast<DWORD>(value); break;
    case GWL_ID: w->id = static_cast<int>(value); break;
    case GWLP_USERDATA: w->userData = value; break;
    case DWLP_MSGRESULT:
        // Without dialog data nothing is stored and 0 is returned, as for an unknown index. Since
        // 0 can also be a true old value, it does not prove failure.
        if (!w->dialog) return 0;
        w->dialog->messageResult = value;
        break;
    default: return 0;
    }
    return old;
}

// Only the low 32 bits survive, so a 64-bit pointer kept under GWLP_USERDATA needs
// GetWindowLongPtrA.
LONG GetWindowLongA(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrA(hwnd, index)); }
LONG SetWindowLongA(HWND hwnd, int index, LONG value)
{
    return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, value));
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text)
{
    if (!LookupWindow(hwnd)) return FALSE;
    // The text goes through the window procedure, so a control can react to it. Null is sent as an
    // empty string.
    return SendTo(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size)
{
    if (!LookupWindow(hwnd) || !buffer || size <= 0) return 0;
    return static_cast<int>(SendTo(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

HMENU GetMenu(HWND hwnd)
{
    Window* w = LookupWindow(hwnd);
    return (w && IsTopLevel(w)) ? w->menu : nullptr;
}

BOOL DrawMenuBar(HWND hwnd)
{
    Window* w = LookupWindow(hwnd);
    // Only a top-level window the host has accepted gets past this; a child has no host window and
    // gets FALSE.
    if (!w || !w->hostWindow) return FALSE;
    Host().menuBarChanged(hwnd);
    return TRUE;
}
