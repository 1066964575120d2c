// The one message queue: posting, sending, taking (with WM_PAINT made when it is empty) and dispatch.
#include "platform/gdi/section_memory.h"
#include "platform/user/runtime.h"

#include <algorithm>

namespace {

bool IsPointerMessage(UINT m)
{
    return (m >= WM_MOUSEMOVE && m <= WM_MBUTTONUP) || (m >= WM_NCMOUSEMOVE && m <= WM_NCRBUTTONUP);
}

bool IsButtonDown(UINT m)
{
    return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN || m == WM_NCLBUTTONDOWN ||
           m == WM_NCRBUTTONDOWN;
}

Window* FindPaintIn(Window* w)
{
    if (!w || !(w->style & WS_VISIBLE)) return nullptr;
    if (w->hasUpdate) return w;
    // Children are searched bottom of the stack first, so the topmost paints last.
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
        if (Window* found = FindPaintIn(LookupWindow(*it))) return found;
    return nullptr;
}

Window* FindPaintCandidate()
{
    const std::vector<HWND>& order = Runtime().zOrder;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Window* top = LookupWindow(*it);
        if (!top || !top->hostWindow || top->minimized) continue;
        if (Window* found = FindPaintIn(top)) return found;
    }
    return nullptr;
}

// What Windows does while it takes a pointer message off the queue: activation by a click,
// then WM_SETCURSOR so that the class cursor is set before the message is delivered.
void PrepareDelivery(const QueuedMessage& q)
{
    if (q.menuCommand) PaintAllPending();
    if (!IsPointerMessage(q.msg.message)) return;
    TrackCloseBox(q);
    HWND hwnd = q.msg.hwnd;
    if (IsButtonDown(q.msg.message)) {
        HWND top = TopLevelHandle(hwnd);
        if (top && top != Runtime().active) ActivateWindow(top, false, true);
    }
    if (LookupWindow(hwnd)) {
        UserHoldCursor();
        SendTo(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd),
               MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(q.hit)), q.msg.message));
    }
}

bool TakeMessage(MSG* out, bool remove, bool wait)
{
    RuntimeState& rt = Runtime();
    // A message taken before and never dispatched leaves its class cursor to show now.
    UserShowCursor();
    for (;;) {
        Host().pollEvents();
        if (!rt.queue.empty()) {
            QueuedMessage q = rt.queue.front();
            if (remove) {
                rt.queue.pop_front();
                if (q.input) rt.modifiers = q.modifiers;
                PrepareDelivery(q);
            }
            *out = q.msg;
            return true;
        }
        if (rt.quitPending) {
            *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(rt.quitCode), 0, rt.eventSerial, rt.cursorPos};
            if (remove) rt.quitPending = false;
            return true;
        }
        if (Window* w = FindPaintCandidate()) {
            *out = MSG{w->handle, WM_PAINT, 0, 0, rt.eventSerial, rt.cursorPos};
            return true;
        }
        if (!wait) return false;
        // Started: memory made ready for a picture that was never opened goes back.
        GdiReleasePreparedMemory();
        if (!Host().waitEvents()) {
            // No input can ever come: end the loops instead of waiting for ever.
            PostQuitMessage(-1);
        }
    }
}

}  // namespace

LRESULT SendTo(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = LookupWindow(hwnd);
    if (!w || !w->proc) return 0;
    return w->proc(hwnd, message, wParam, lParam);
}

void PostQueued(const QueuedMessage& entry)
{
    RuntimeState& rt = Runtime();
    UINT m = entry.msg.message;
    if ((m == WM_MOUSEMOVE || m == WM_NCMOUSEMOVE) && !rt.queue.empty()) {
        QueuedMessage& last = rt.queue.back();
        // A move replaces the previous one only when that is the last message, for the same window.
        if (last.msg.message == m && last.msg.hwnd == entry.msg.hwnd) {
            last = entry;
            return;
        }
    }
    rt.queue.push_back(entry);
}

void DiscardMessagesFor(HWND hwnd)
{
    auto& q = Runtime().queue;
    for (const QueuedMessage& e : q)
        if (e.msg.hwnd == hwnd && e.msg.message == WM_DROPFILES) FreeDrop(reinterpret_cast<HDROP>(e.msg.wParam));
    q.erase(std::remove_if(q.begin(), q.end(), [hwnd](const QueuedMessage& e) { return e.msg.hwnd == hwnd; }), q.end());
}

void PaintAllPending()
{
    // Each window is painted at most a few times; a procedure that never validates cannot hang us.
    for (int guard = 0; guard < 4096; ++guard) {
        Window* w = FindPaintCandidate();
        if (!w) return;
        HWND hwnd = w->handle;
        SendTo(hwnd, WM_PAINT, 0, 0);
        if (Window* again = LookupWindow(hwnd); again && again == FindPaintCandidate()) ValidateRect(hwnd, nullptr);
    }
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    RuntimeState& rt = Runtime();
    if (hwnd && !LookupWindow(hwnd)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    QueuedMessage q{};
    q.msg = MSG{hwnd, message, wParam, lParam, rt.eventSerial, rt.cursorPos};
    rt.queue.push_back(q);
    return TRUE;
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendTo(hwnd, message, wParam, lParam);
}

void PostQuitMessage(int code)
{
    RuntimeState& rt = Runtime();
    rt.quitPending = true;
    rt.quitCode = code;
}

BOOL GetMessageA(MSG* msg, HWND, UINT, UINT)
{
    EnsureRuntimeStarted();
    MSG m{};
    TakeMessage(&m, true, true);
    if (msg) *msg = m;
    return m.message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageA(MSG* msg, HWND, UINT, UINT, UINT remove)
{
    EnsureRuntimeStarted();
    MSG m{};
    if (!TakeMessage(&m, (remove & PM_REMOVE) != 0, false)) return FALSE;
    if (msg) *msg = m;
    return TRUE;
}

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    RuntimeState& rt = Runtime();
    auto it = rt.keyCharacters.find(msg->time);
    if (it == rt.keyCharacters.end()) return FALSE;
    UINT character = it->second;
    rt.keyCharacters.erase(it);
    if (!character) return FALSE;
    // The character comes next, before input that arrived after its key.
    QueuedMessage q{};
    q.msg = MSG{msg->hwnd, msg->message == WM_KEYDOWN ? static_cast<UINT>(WM_CHAR) : static_cast<UINT>(WM_SYSCHAR),
                character, msg->lParam,
                msg->time, msg->pt};
    q.input = true;
    q.modifiers = KeyModifiersOf(msg);
    rt.queue.push_front(q);
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg)
{
    if (!msg || !msg->hwnd) return 0;
    UserReleaseCursor();
    LRESULT result = SendTo(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    UserShowCursor();
    return result;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}
