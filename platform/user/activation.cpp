// Visibility, enabled state, stacking order, activation, keyboard focus and capture.
#include "platform/user/runtime.h"

#include <algorithm>

namespace {

// A minimized window still passes, since only the top-level, destroying, visible and enabled
// states count. Null fails.
bool CanActivate(const Window* w)
{
    return w && IsTopLevel(w) && !w->destroying && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

// The first enabled, visible control with WS_TABSTOP, or null.
HWND FirstTabStop(Window* dialog)
{
    for (HWND c : dialog->children) {
        Window* child = LookupWindow(c);
        if (child && (child->style & WS_TABSTOP) && (child->style & WS_VISIBLE) && !(child->style & WS_DISABLED))
            return c;
    }
    return nullptr;
}

// The focus is stored before either message goes out, so a handler that asks for it already sees
// the new window. With null, the old holder just loses the focus.
void ChangeFocus(HWND to)
{
    RuntimeState& rt = Runtime();
    HWND old = rt.focus;
    if (old == to) return;
    rt.focus = to;
    if (Window* top = TopLevelOf(LookupWindow(to))) top->savedFocus = to;
    if (LookupWindow(old)) SendTo(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(to), 0);
    // The WM_KILLFOCUS handler may have moved the focus again or destroyed the target; then
    // WM_SETFOCUS would be a false report.
    if (rt.focus == to && LookupWindow(to)) SendTo(to, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
}

// A window that is disabled or hidden gives up the pointer, also when one of its descendants
// holds it: a captured window that takes no input would leave nothing clickable.
void ReleaseCaptureWithin(HWND hwnd)
{
    HWND holder = Runtime().capture;
    if (holder && (holder == hwnd || IsChild(hwnd, holder))) ReleaseCapture();
}

// A caption the runtime draws shows whether its window is the active one.
void RedrawCaption(HWND hwnd)
{
    Window* w = LookupWindow(hwnd);
    if (DrawsOwnFrame(w)) RedrawNonClient(w, true);
}

}  // namespace

// The front of zOrder is the top. A handle that is not in the list changes nothing.
void BringToFront(HWND hwnd)
{
    RuntimeState& rt = Runtime();
    auto& z = rt.zOrder;
    auto it = std::find(z.begin(), z.end(), hwnd);
    if (it == z.end()) return;
    z.erase(it);
    z.insert(z.begin(), hwnd);
    // Owned windows always lie above their owner, in their own order.
    std::vector<HWND> owned;
    // Collected before any of them moves, because each recursive call rearranges the list being
    // walked here.
    for (HWND h : z) {
        Window* o = LookupWindow(h);
        if (o && o->owner == hwnd) owned.push_back(h);
    }
    // Going backwards keeps their order. With A and B owned by W, the list A B C W first becomes W
    // A B C; raising B gives B W A C, then raising A gives A B W C.
    for (auto r = owned.rbegin(); r != owned.rend(); ++r) BringToFront(*r);
}

// Focus already inside the window stays. Otherwise the remembered control gets it if it still
// belongs here and is enabled, then a dialog's first tab stop, then the window itself. Nothing
// happens if a handler has meanwhile made another window active.
void FocusAfterActivation(Window* top)
{
    RuntimeState& rt = Runtime();
    if (!top || rt.active != top->handle) return;
    Window* f = LookupWindow(rt.focus);
    if (f && TopLevelOf(f) == top) return;
    HWND target = nullptr;
    Window* saved = LookupWindow(top->savedFocus);
    if (saved && TopLevelOf(saved) == top && !(saved->style & WS_DISABLED)) target = saved->handle;
    else if (top->dialog) target = FirstTabStop(top);
    if (!target) target = top->handle;
    ChangeFocus(target);
}

// A null handle only deactivates the current window. With fromHost the host is not asked to
// activate the window again, and one that is already active is not raised.
void ActivateWindow(HWND hwnd, bool fromHost, bool byClick)
{
    RuntimeState& rt = Runtime();
    Window* w = LookupWindow(hwnd);
    if (hwnd && !CanActivate(w)) return;
    HWND old = rt.active;
    if (old == hwnd) {
        if (w && !fromHost) BringToFront(hwnd);
        return;
    }
    if (Window* o = LookupWindow(old)) {
        Window* f = LookupWindow(rt.focus);
        if (f && TopLevelOf(f) == o) o->savedFocus = rt.focus;
        // Cleared before the message, so that the caption is redrawn as inactive and the handler
        // finds no active window.
        rt.active = nullptr;
        RedrawCaption(old);
        SendTo(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(hwnd));
        // Checked again after WM_ACTIVATE, whose handler may have moved the focus or destroyed the
        // window; only focus still inside the old window is taken away.
        if (f && LookupWindow(rt.focus) && TopLevelOf(LookupWindow(rt.focus)) == LookupWindow(old)) {
            HWND lost = rt.focus;
            rt.focus = nullptr;
            SendTo(lost, WM_KILLFOCUS, 0, 0);
        }
    }
    rt.active = nullptr;
    // The handlers that just ran may have destroyed, hidden or disabled the new window. In that
    // case no window is left active.
    w = LookupWindow(hwnd);
    if (!CanActivate(w)) return;
    rt.active = hwnd;
    RedrawCaption(hwnd);
    BringToFront(hwnd);
    if (!fromHost && w->hostWindow) Host().activateWindow(hwnd);
    SendTo(hwnd, WM_ACTIVATE, byClick ? WA_CLICKACTIVE : WA_ACTIVE, reinterpret_cast<LPARAM>(old));
    // Looked up afresh, since the WM_ACTIVATE handler may have destroyed the window; null is
    // accepted there.
    FocusAfterActivation(LookupWindow(hwnd));
}

// Hiding marks just the windows that were visible, so showing brings back those and leaves alone
// the ones that were hidden already.
void ShowOwnedWindows(HWND owner, bool show)
{
    std::vector<HWND> owned;
    for (HWND h : Runtime().zOrder) {
        Window* o = LookupWindow(h);
        if (o && o->owner == owner) owned.push_back(h);
    }
    for (HWND h : owned) {
        Window* o = LookupWindow(h);
        if (!o) continue;
        if (!show && (o->style & WS_VISIBLE)) {
            ShowWindow(h, SW_HIDE);
            // Set after the call, because ShowWindow clears this mark on every window it is given.
            if (Window* again = LookupWindow(h)) again->hiddenWithOwner = true;
        } else if (show && o->hiddenWithOwner) {
            o->hiddenWithOwner = false;
            ShowWindow(h, SW_SHOWNA);
        }
    }
}

// Returns whether the window was visible before, not whether the call succeeded. Each message may
// destroy the window, hence the repeated lookups.
BOOL ShowWindow(HWND hwnd, int command)
{
    RuntimeState& rt = Runtime();
    Window* w = LookupWindow(hwnd);
    if (!w) return FALSE;
    bool wasVisible = (w->style & WS_VISIBLE) != 0;
    bool top = IsTopLevel(w);
    // An explicit show or hide overrides the pending return together with the owner.
    w->hiddenWithOwner = false;
    if (command == SW_HIDE) {
        if (!wasVisible) return FALSE;
        SendTo(hwnd, WM_SHOWWINDOW, FALSE, 0);
        w = LookupWindow(hwnd);
        if (!w) return TRUE;
        w->style &= ~WS_VISIBLE;
        if (top) {
            if (w->hostWindow) Host().showWindow(hwnd, HOST_SHOW_HIDE, FALSE);
            // Activation passes to the owner if it can take it, otherwise to nothing. WS_VISIBLE
            // is already off, so the hidden window cannot be activated again on the way.
            if (rt.active == hwnd) {
                Window* owner = LookupWindow(w->owner);
                ActivateWindow(CanActivate(owner) ? owner->handle : nullptr, false, false);
            }
        } else if (Window* p = LookupWindow(w->parent)) {
            InvalidateWindow(p, &w->frame, true);
        }
        Window* f = LookupWindow(rt.focus);
        if (f && (f == w || IsChild(hwnd, rt.focus))) ChangeFocus(nullptr);
        ReleaseCaptureWithin(hwnd);
        return TRUE;
    }
    bool minimize = command == SW_MINIMIZE || command == SW_SHOWMINIMIZED;
    bool activate = command == SW_SHOW || command == SW_SHOWNORMAL || command == SW_RESTORE ||
                    command == SW_SHOWDEFAULT || command == SW_SHOWMAXIMIZED || command == SW_SHOWMINIMIZED;
    if (!wasVisible) {
        SendTo(hwnd, WM_SHOWWINDOW, TRUE, 0);
        w = LookupWindow(hwnd);
        if (!w) return FALSE;
        w->style |= WS_VISIBLE;
    }
    if (top) {
        bool wasMinimized = w->minimized;
        // SW_SHOW and SW_SHOWNA are in neither branch: a minimized window shown with them stays
        // minimized, and the host is told so.
        if (minimize) w->minimized = true;
        else if (command == SW_RESTORE || command == SW_SHOWNORMAL || command == SW_SHOWDEFAULT ||
                 command == SW_SHOWMAXIMIZED)
            w->minimized = false;
        HostShow how =
            w->minimized ? HOST_SHOW_MINIMIZED : (command == SW_SHOWMAXIMIZED ? HOST_SHOW_MAXIMIZED : HOST_SHOW_NORMAL);
        if (w->hostWindow) Host().showWindow(hwnd, how, activate && !minimize);
        if (!w->shownOnce || wasMinimized != w->minimized) {
            w->shownOnce = true;
            if (!w->minimized) ResizeSurface(w);
            SendSizeAndMove(w);
            // Runs only on a real change of the minimized state; a first normal show leaves owned
            // windows as they are.
            if (wasMinimized != w->minimized) ShowOwnedWindows(hwnd, !w->minimized);
            w = LookupWindow(hwnd);
            if (!w) return wasVisible;
        }
        if (!wasVisible || wasMinimized != w->minimized) InvalidateWindow(w, nullptr, true);
        if (w->minimized && rt.active == hwnd) {
            Window* owner = LookupWindow(w->owner);
            ActivateWindow(CanActivate(owner) ? owner->handle : nullptr, false, false);
        } else if (activate && !minimize) {
            ActivateWindow(hwnd, false, false);
        } else if (!wasVisible) {
            // Newly shown without activation, as with SW_SHOWNA: it is raised, but the active
            // window and the focus stay.
            BringToFront(hwnd);
        }
    } else {
        if (!w->shownOnce) {
            w->shownOnce = true;
        }
        if (!wasVisible) InvalidateWindow(w, nullptr, true);
    }
    return wasVisible ? TRUE : FALSE;
}

// Every window from this one up to its top-level window must have WS_VISIBLE. The owner is not
// consulted, and being minimized does not count as hidden.
BOOL IsWindowVisible(HWND hwnd)
{
    Window* w = LookupWindow(hwnd);
    while (w) {
        if (!(w->style & WS_VISIBLE)) return FALSE;
        if (IsTopLevel(w)) return TRUE;
        w = LookupWindow(w->parent);
    }
    return FALSE;
}

// Tests the window's own style only; a disabled parent makes no difference.
BOOL IsWindowEnabled(HWND hwnd)
{
    Window* w = LookupWindow(hwnd);
    return (w && !(w->style & WS_DISABLED)) ? TRUE : FALSE;
}

// Returns whether the window was disabled before. A call that changes nothing sends no message.
// Disabling the active window takes its focus and capture but leaves it active.
BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    RuntimeState& rt = Runtime();
    Window* w = LookupWindow(hwnd);
    if (!w) return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (enable && wasDisabled) w->style &= ~WS_DISABLED;
    else if (!enable && !wasDisabled) w->style |= WS_DISABLED;
    else return wasDisabled;
    if (!enable) {
        if (rt.focus == hwnd || IsChild(hwnd, rt.focus)) ChangeFocus(nullptr);
        ReleaseCaptureWithin(hwnd);
        w = LookupWindow(hwnd);
        if (!w) return wasDisabled;
    }
    if (w->hostWindow) Host().enableWindow(hwnd, enable);
    SendTo(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

HWND GetActiveWindow() { return Runtime().active; }

// A child handle stands for its top-level window. The former active window is returned even when
// the activation is refused.
HWND SetActiveWindow(HWND hwnd)
{
    HWND old = Runtime().active;
    Window* w = LookupWindow(hwnd);
    if (!w) return nullptr;
    ActivateWindow(TopLevelHandle(hwnd), false, false);
    return old;
}

HWND GetFocus() { return Runtime().focus; }

HWND SetFocus(HWND hwnd)
{
    RuntimeState& rt = Runtime();
    HWND old = rt.focus;
    if (!hwnd) {
        ChangeFocus(nullptr);
        return old;
    }
    Window* w = LookupWindow(hwnd);
    if (!w || (w->style & WS_DISABLED)) return nullptr;
    Window* top = TopLevelOf(w);
    if (!top) return nullptr;
    if (rt.active != top->handle) {
        // Focus in a window that is not active is remembered for when it becomes active.
        top->savedFocus = hwnd;
        if (!CanActivate(top)) return old;
        // This normally sets the focus already, through the savedFocus stored above; the
        // ChangeFocus below then returns at once unless a handler put the focus elsewhere.
        ActivateWindow(top->handle, false, false);
    }
    ChangeFocus(hwnd);
    return old;
}

HWND GetCapture() { return Runtime().capture; }

HWND SetCapture(HWND hwnd)
{
    RuntimeState& rt = Runtime();
    HWND old = rt.capture;
    if (!LookupWindow(hwnd)) return old;
    rt.capture = hwnd;
    return old;
}

// The capture is cleared before the message, so a handler that calls SetCapture keeps what it
// sets. TRUE is returned even when nothing was captured.
BOOL ReleaseCapture()
{
    RuntimeState& rt = Runtime();
    HWND old = rt.capture;
    rt.capture = nullptr;
    if (LookupWindow(old)) SendTo(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}
