// What hosts push in: pointer and keys become queued messages, window-manager events become
// WM_MOVE, WM_SIZE, WM_ACTIVATE and WM_SYSCOMMAND, menus send WM_INITMENUPOPUP and post commands.
#include "platform/user/runtime.h"

namespace {

// Bounds the two maps that UserPushKey fills. TranslateMessage takes a character out again, but a
// press that is never translated leaves its entry behind, and without a bound those would pile up.
const size_t kMaxRememberedKeys = 1024;

// Turns one host event into at most one queued message. The hit test chooses between the client
// and the non-client form, and a nonClientMessage of 0 means there is no such form, so over a
// frame nothing is queued.
void QueuePointer(POINT screen, UINT clientMessage, UINT nonClientMessage, UINT modifiers)
{
    RuntimeState& rt = Runtime();
    // Stored ahead of the early returns, so GetCursorPos follows the pointer outside the windows
    // and over disabled ones too.
    rt.cursorPos = screen;
    int hit = HTNOWHERE;
    HWND target = WindowAtPoint(screen, &hit);
    Window* w = LookupWindow(target);
    if (!w) {
        // Outside every window of the program: not seen, but a held close box is let go.
        if (clientMessage == WM_LBUTTONUP) ReleaseCloseBox();
        return;
    }
    Window* top = TopLevelOf(w);
    if (!top || (top->style & WS_DISABLED)) return;  // disabled windows get no input
    // UserPushPointerButton updates the buttons before it calls here: WM_LBUTTONDOWN already
    // carries MK_LBUTTON and WM_LBUTTONUP no longer does.
    UINT keys = rt.buttons;
    if (modifiers & HOST_MOD_SHIFT) keys |= MK_SHIFT;
    if (modifiers & HOST_MOD_CONTROL) keys |= MK_CONTROL;
    QueuedMessage q{};
    q.hit = hit;
    q.input = true;
    q.modifiers = modifiers;
    if (hit == HTCLIENT) {
        POINT origin = ClientOriginOnScreen(w);
        // Client messages carry client coordinates: with the origin at (100, 80), a pointer at
        // (130, 95) gives (30, 15). The non-client form below keeps screen coordinates and puts
        // the hit code in wParam.
        q.msg = MSG{target, clientMessage, keys, MAKELPARAM(screen.x - origin.x, screen.y - origin.y), 0, screen};
    } else {
        if (!nonClientMessage) return;
        q.msg = MSG{target, nonClientMessage, static_cast<WPARAM>(hit), MAKELPARAM(screen.x, screen.y), 0, screen};
    }
    // The time is a serial number, not a clock. Its being different for each key is what lets
    // keyCharacters and keyModifiers use it as their key.
    q.msg.time = ++rt.eventSerial;
    PostQueued(q);
}

}  // namespace

void UserPushPointerMove(POINT screen, UINT modifiers)
{
    QueuePointer(screen, WM_MOUSEMOVE, WM_NCMOUSEMOVE, modifiers);
}

void UserPushPointerButton(POINT screen, int button, BOOL down, UINT modifiers)
{
    RuntimeState& rt = Runtime();
    UINT flag = button == HOST_BUTTON_LEFT ? MK_LBUTTON : button == HOST_BUTTON_RIGHT ? MK_RBUTTON : 0;
    // Updated even when QueuePointer then drops the event, so a release outside the windows cannot
    // leave a button held.
    if (down) rt.buttons |= flag;
    else rt.buttons &= ~flag;
    switch (button) {
    case HOST_BUTTON_LEFT:
        QueuePointer(screen, down ? WM_LBUTTONDOWN : WM_LBUTTONUP, down ? WM_NCLBUTTONDOWN : WM_NCLBUTTONUP, modifiers);
        break;
    case HOST_BUTTON_RIGHT:
        QueuePointer(screen, down ? WM_RBUTTONDOWN : WM_RBUTTONUP, down ? WM_NCRBUTTONDOWN : WM_NCRBUTTONUP, modifiers);
        break;
    default: QueuePointer(screen, down ? WM_MBUTTONDOWN : WM_MBUTTONUP, 0, modifiers); break;
    }
}

// The key goes to the focus window, or to the active one if the focus window is gone. The
// character is not queued here: it waits under the message's time until TranslateMessage makes
// WM_CHAR or WM_SYSCHAR of it.
void UserPushKey(UINT virtualKey, BOOL down, UINT character, UINT modifiers)
{
    RuntimeState& rt = Runtime();
    HWND target = LookupWindow(rt.focus) ? rt.focus : rt.active;
    Window* w = LookupWindow(target);
    if (!w) return;
    Window* top = TopLevelOf(w);
    if (!top || (top->style & WS_DISABLED)) return;
    bool alt = (modifiers & HOST_MOD_ALT) != 0;
    UINT message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    // The repeat count is 1. A release also sets bits 30 and 31, which say that the key was down
    // before and is now going up.
    LPARAM lParam = down ? 1 : static_cast<LPARAM>(0xC0000001u);
    QueuedMessage q{};
    q.msg = MSG{target, message, virtualKey, lParam, ++rt.eventSerial, rt.cursorPos};
    q.input = true;
    q.modifiers = modifiers;
    if (down) {
        if (rt.keyCharacters.size() >= kMaxRememberedKeys) rt.keyCharacters.erase(rt.keyCharacters.begin());
        if (rt.keyModifiers.size() >= kMaxRememberedKeys) rt.keyModifiers.erase(rt.keyModifiers.begin());
        if (character) rt.keyCharacters[q.msg.time] = character;
        rt.keyModifiers[q.msg.time] = modifiers;
    }
    PostQueued(q);
}

UINT KeyModifiersOf(const MSG* msg)
{
    auto it = Runtime().keyModifiers.find(msg->time);
    return it == Runtime().keyModifiers.end() ? 0 : it->second;
}

// The state of the input message being handled, not of the newest input pushed: keys typed
// ahead must not change what an earlier key means.
SHORT GetKeyState(int virtualKey)
{
    RuntimeState& rt = Runtime();
    bool held = false;
    switch (virtualKey) {
    case VK_SHIFT: held = rt.modifiers & HOST_MOD_SHIFT; break;
    case VK_CONTROL: held = rt.modifiers & HOST_MOD_CONTROL; break;
    case VK_MENU: held = rt.modifiers & HOST_MOD_ALT; break;
    default: break;
    }
    // The high bit makes the result negative while the key is held. Toggle state is not reported,
    // and keys other than these three read as up.
    return held ? static_cast<SHORT>(0x8000) : 0;
}

BOOL GetCursorPos(POINT* point)
{
    if (!point) return FALSE;
    *point = Runtime().cursorPos;
    return TRUE;
}

void UserPushFrameChanged(HWND hwnd, const RECT* frame, const RECT* client)
{
    Window* w = LookupWindow(hwnd);
    if (!w || !IsTopLevel(w) || !frame || !client) return;
    // Kept before the overwrite, since the size and move tests below compare against it.
    RECT oldClient = w->client;
    w->frame = *frame;
    w->client = *client;
    // A frame of (100, 100, 500, 400) around a client area of (104, 124, 496, 396) gives insets of
    // 4, 24, 4 and 4.
    w->insets = RECT{client->left - frame->left, client->top - frame->top, frame->right - client->right,
                     frame->bottom - client->bottom};
    // The geometry is recorded, but the surface waits for UserPushMinimized to restore the window.
    if (w->minimized) return;
    ResizeSurface(w);
    // A move sends no WM_SIZE and a resize that keeps the client origin no WM_MOVE.
    bool sized = oldClient.right - oldClient.left != client->right - client->left ||
                 oldClient.bottom - oldClient.top != client->bottom - client->top;
    bool moved = oldClient.left != client->left || oldClient.top != client->top;
    if (sized || moved) SendSizeAndMove(w, sized, moved);
}

void UserPushMinimized(HWND hwnd, BOOL minimized)
{
    RuntimeState& rt = Runtime();
    Window* w = LookupWindow(hwnd);
    if (!w || !IsTopLevel(w) || w->minimized == (minimized != FALSE)) return;
    w->minimized = minimized != FALSE;
    SendSizeAndMove(w);
    ShowOwnedWindows(hwnd, !minimized);
    // The calls above can run window procedures, which may destroy the window, so the pointer is
    // looked up again from the handle.
    w = LookupWindow(hwnd);
    if (!w) return;
    if (w->minimized) {
        if (rt.active == hwnd) ActivateWindow(nullptr, true, false);
    } else {
        ResizeSurface(w);
        InvalidateWindow(w, nullptr, true);
    }
}

void UserPushClose(HWND hwnd)
{
    Window* w = LookupWindow(hwnd);
    if (!w || !IsTopLevel(w) || (w->style & WS_DISABLED)) return;
    // Posted, so input queued earlier is handled before the window is asked to close.
    PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void UserPushActivate(HWND hwnd)
{
    if (hwnd && !LookupWindow(hwnd)) return;
    ActivateWindow(hwnd, true, false);
}

void UserPushMenuOpening(HWND hwnd, int barPosition)
{
    Window* w = LookupWindow(hwnd);
    if (!w || !IsTopLevel(w) || !w->menu || (w->style & WS_DISABLED)) return;
    if (Runtime().active != hwnd) ActivateWindow(hwnd, false, true);
    w = LookupWindow(hwnd);
    if (!w) return;
    HMENU popup = GetSubMenu(w->menu, barPosition);
    // Sent, not posted: the procedure has adjusted the pop-up's items by the time this function
    // returns to the host.
    if (popup) SendTo(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(barPosition, FALSE));
    // The menu loop keeps every window painted while a pop-up is open.
    PaintAllPending();
}

void UserPushMenuChosen(HWND hwnd, UINT command)
{
    Window* w = LookupWindow(hwnd);
    if (!w || !IsTopLevel(w) || !w->menu || (w->style & WS_DISABLED)) return;
    // Checked against the menu as it is now, since the program may have disabled the command in
    // the meantime.
    if (!MenuItemEnabledByCommand(w->menu, command)) return;
    QueuedMessage q{};
    q.msg = MSG{hwnd, WM_COMMAND, MAKEWPARAM(command, 0), 0, ++Runtime().eventSerial, Runtime().cursorPos};
    // Makes TakeMessage paint the pending windows before it hands the command out.
    q.menuCommand = true;
    PostQueued(q);
}

void UserPushExposed(HWND hwnd, const RECT* client)
{
    // Asks for no erase, though one already pending stays, and BeginPaint adds its own where the
    // surface's memory went back.
    if (Window* w = LookupWindow(hwnd)) InvalidateWindow(w, client, false);
}

void UserPushFirstExposed(HWND hwnd)
{
    // Children paint after their parent and present on their own: a window with any keeps the
    // usual order.
    Window* w = LookupWindow(hwnd);
    if (!w || !w->children.empty()) return;
    // Sends WM_PAINT at once instead of waiting for the queue to run empty.
    UpdateWindow(hwnd);
}
