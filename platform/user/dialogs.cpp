// The dialog manager: templates into windows, the dialog procedure before the default handling,
// modal and modeless boxes, and the dialog keyboard of IsDialogMessageA.
#include "platform/user/runtime.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

// Turns RES_DIALOG templates into windows and runs them. CreateFromTemplate scales dialog units to
// pixels, creates the frame and then its controls, and sends WM_INITDIALOG; CreateDialogParamA
// returns that window, while DialogBoxParamA also disables the owner and loops until EndDialog
// marks the dialog ended. Messages reach the caller's procedure through DialogWindowProc, which
// falls back to DefDlgProcA. The state they share is the window's DialogData: procedure, default
// button id, message result and end result. Since a callback may destroy the dialog, code looks
// the handle up again after calling out.
int MulDivRound(int value, int numerator, int denominator)
{
    long long product = static_cast<long long>(value) * numerator;
    long long half = denominator / 2;
    // Halves round away from zero: 7 * 6 / 4 is 10.5 and gives (42 + 2) / 4 = 11, and -7 gives
    // -11. Division truncates toward zero, so the half must carry the product's sign.
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

// Pixel size behind dialog units: 4 horizontal units make one average character width, 8 vertical
// units one text height. A missing metric counts as 1, so scaling never multiplies by zero or a
// negative size.
void BaseUnits(int* x, int* y)
{
    HostTextMetrics tm{};
    Host().textMetrics(&tm);
    *x = tm.averageCharWidth > 0 ? tm.averageCharWidth : 1;
    *y = tm.height > 0 ? tm.height : 1;
}

bool Focusable(Window* w) { return w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED); }

HWND FocusInside(HWND dialog)
{
    HWND focus = Runtime().focus;
    return IsChild(dialog, focus) ? focus : nullptr;
}

// The control that owns the focus among the dialog's direct children.
int ChildIndex(Window* dialog, HWND control)
{
    // A window nested inside a control, at whatever depth, counts as that direct child; -1 means
    // the handle is in none of them.
    for (size_t i = 0; i < dialog->children.size(); ++i)
        if (dialog->children[i] == control || IsChild(dialog->children[i], control)) return static_cast<int>(i);
    return -1;
}

HWND NextTabStop(Window* dialog, HWND from, bool backwards)
{
    int n = static_cast<int>(dialog->children.size());
    if (n == 0) return nullptr;
    int start = ChildIndex(dialog, from);
    for (int step = 1; step <= n; ++step) {
        // With no start, the walk begins at the first child, or at the last when going backwards.
        // The second modulo keeps the index positive: from 0 of 5 backwards, (-1 % 5 + 5) % 5 = 4.
        // Step n comes back to the start, so a sole tab stop finds itself.
        int i = start < 0 ? (backwards ? n - step : step - 1) : ((start + (backwards ? -step : step)) % n + n) % n;
        Window* c = LookupWindow(dialog->children[i]);
        if (Focusable(c) && (c->style & WS_TABSTOP)) return c->handle;
    }
    return nullptr;
}

// Arrow keys move within the group: from a WS_GROUP control up to the next one.
HWND NextInGroup(Window* dialog, HWND from, bool backwards)
{
    int n = static_cast<int>(dialog->children.size());
    int start = ChildIndex(dialog, from);
    if (start < 0) return NextTabStop(dialog, nullptr, backwards);
    // The group is the range [first, last). With WS_GROUP on children 0 and 3 and the start at 2,
    // first is 0 and last is 3. The search for the end begins after the start, whose own WS_GROUP
    // must not close the group.
    int first = start;
    while (first > 0) {
        Window* c = LookupWindow(dialog->children[first]);
        if (c && (c->style & WS_GROUP)) break;
        --first;
    }
    int last = start + 1;
    while (last < n) {
        Window* c = LookupWindow(dialog->children[last]);
        if (c && (c->style & WS_GROUP)) break;
        ++last;
    }
    int size = last - first;
    // Wraps inside the group and stops short of the start itself, so null means that no other
    // control can take the focus.
    for (int step = 1; step < size; ++step) {
        int offset = ((start - first + (backwards ? -step : step)) % size + size) % size;
        Window* c = LookupWindow(dialog->children[first + offset]);
        if (Focusable(c)) return c->handle;
    }
    return nullptr;
}

// Acts as a click on the control with this id. A disabled control blocks the command, but an id
// without a control is still sent, with a null handle, so Esc works in a dialog that has no Cancel
// button.
void SendCommand(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    if (control && !IsWindowEnabled(control)) {
        MessageBeep(0);
        return;
    }
    SendTo(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

HWND CreateFromTemplate(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param, bool modal)
{
    EnsureRuntimeStarted();
    // Templates are found by integer id only; a string name fails here.
    if (!IS_INTRESOURCE(name)) return nullptr;
    const RES_ENTRY* entry =
        FindModuleResource(instance, RT_DIALOG, static_cast<WORD>(reinterpret_cast<uintptr_t>(name)));
    if (!entry || !entry->data) return nullptr;
    const RES_DIALOG* res = static_cast<const RES_DIALOG*>(entry->data);
    int bx, by;
    BaseUnits(&bx, &by);
    auto X = [bx](int v) { return MulDivRound(v, bx, 4); };
    auto Y = [by](int v) { return MulDivRound(v, by, 8); };
    HWND ownerTop = TopLevelHandle(owner);
    Window* ownerWindow = LookupWindow(ownerTop);
    RECT work{};
    Host().screenRect(&work);
    POINT origin = ownerWindow ? POINT{ownerWindow->client.left, ownerWindow->client.top} : POINT{work.left, work.top};
    // The window stays hidden until its controls exist and WM_INITDIALOG has run; the template's
    // WS_VISIBLE is honoured at the end.
    DWORD style = res->style & ~WS_VISIBLE;
    DWORD exStyle = res->exStyle | ((res->style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0);
    RECT client{origin.x + X(res->x), origin.y + Y(res->y), 0, 0};
    client.right = client.left + X(res->cx);
    client.bottom = client.top + Y(res->cy);
    if (res->style & DS_CENTER) {
        RECT around = ownerWindow ? ownerWindow->frame : work;
        int w = client.right - client.left, h = client.bottom - client.top;
        client.left = (around.left + around.right - w) / 2;
        client.top = (around.top + around.bottom - h) / 2;
        client.right = client.left + w;
        client.bottom = client.top + h;
    }
    RECT frame = client;
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    // The template's position is that of the dialog's outer frame, so its caption never covers
    // the owner's menu bar.
    if (!(res->style & DS_CENTER)) OffsetRect(&frame, client.left - frame.left, client.top - frame.top);
    DialogData* data = new DialogData;
    data->proc = proc;
    data->param = param;
    data->modal = modal;
    HWND dialog =
        CreateWindowExA(exStyle, USER_DIALOG_CLASS, res->caption, style, frame.left, frame.top,
                        frame.right - frame.left, frame.bottom - frame.top, ownerTop, nullptr, instance, data);
    if (!dialog) return nullptr;
    bool defaultSeen = false;
    for (int i = 0; i < res->count; ++i) {
        const RES_DLGITEM& item = res->items[i];
        HWND control = CreateWindowExA(item.exStyle, item.className, item.text ? item.text : "", item.style, X(item.x),
                                       Y(item.y), X(item.cx), Y(item.cy), dialog,
                                       reinterpret_cast<HMENU>(static_cast<intptr_t>(item.id)), instance, nullptr);
        Window* d = LookupWindow(dialog);
        // A half-built dialog is never returned: one failed control destroys the whole window.
        if (!control || !d) {
            DestroyWindow(dialog);
            return nullptr;
        }
        // The first default push button in template order supplies the id that Enter uses; later
        // ones are ignored.
        if (!defaultSeen && item.className && strcasecmp(item.className, "button") == 0 &&
            (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            d->dialog->defaultId = item.id;
            defaultSeen = true;
        }
    }
    Window* d = LookupWindow(dialog);
    if (!d) return nullptr;
    HWND first = NextTabStop(d, nullptr, false);
    LRESULT setFocus = SendTo(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    d = LookupWindow(dialog);
    if (!d) return nullptr;
    // A nonzero answer to WM_INITDIALOG accepts the proposed focus, and zero leaves the focus as
    // the procedure set it. In an inactive dialog the choice is only stored in savedFocus.
    if (setFocus && first && LookupWindow(first)) {
        if (Runtime().active == dialog) SetFocus(first);
        else d->savedFocus = first;
    }
    if (res->style & WS_VISIBLE) ShowWindow(dialog, SW_SHOWNORMAL);
    return LookupWindow(dialog) ? dialog : nullptr;
}

}  // namespace

LRESULT DialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = LookupWindow(hwnd);
    if (w && w->dialog && w->dialog->proc) {
        // Cleared for each message, so that a handled message does not return the result of an
        // earlier one.
        w->dialog->messageResult = 0;
        INT_PTR handled = w->dialog->proc(hwnd, message, wParam, lParam);
        w = LookupWindow(hwnd);
        if (handled) {
            // These two messages carry their answer in the procedure's own return value; for
            // others that value only says "handled", and the real result is in messageResult.
            if (message == WM_INITDIALOG || message == WM_CTLCOLORSTATIC || !w || !w->dialog) return handled;
            return w->dialog->messageResult;
        }
        if (!w) return 0;
    }
    return DefDlgProcA(hwnd, message, wParam, lParam);
}

LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = LookupWindow(dialog);
    if (!w) return 0;
    switch (message) {
    case WM_CLOSE:
        // The close box means Cancel, as Esc does: nothing while the Cancel button is disabled.
        SendCommand(dialog, IDCANCEL);
        return 0;
    // The low word holds the id and the high word the marker that one exists. An id of 0 counts as
    // no default.
    case DM_GETDEFID: return w->dialog && w->dialog->defaultId ? MAKELONG(w->dialog->defaultId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
        if (w->dialog) w->dialog->defaultId = static_cast<int>(wParam);
        return TRUE;
    case WM_INITDIALOG: return 0;
    default: return DefWindowProcA(dialog, message, wParam, lParam);
    }
}

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param)
{
    return CreateFromTemplate(instance, name, owner, proc, param, false);
}

// Returns -1 when the dialog cannot be created, the value given to EndDialog when it ended that
// way, and 0 when it was destroyed without it.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param)
{
    HWND ownerTop = TopLevelHandle(owner);
    HWND dialog = CreateFromTemplate(instance, name, owner, proc, param, true);
    if (!dialog) return -1;
    // Exactly the owner is disabled while the box is up, as on Windows.
    bool disabled = ownerTop && IsWindowEnabled(ownerTop);
    if (disabled) EnableWindow(ownerTop, FALSE);
    Window* w = LookupWindow(dialog);
    // A procedure that calls EndDialog during WM_INITDIALOG never gets its box shown here.
    if (w && !w->dialog->ended) ShowWindow(dialog, SW_SHOWNORMAL);
    RunModalLoop(dialog, [dialog] {
        Window* d = LookupWindow(dialog);
        return !d || !d->dialog || d->dialog->ended;
    });
    w = LookupWindow(dialog);
    // The result must be read before DestroyWindow. The owner is enabled first as well, so that it
    // can take the activation back; an owner that was already disabled stays so.
    INT_PTR result = (w && w->dialog && w->dialog->ended) ? w->dialog->result : 0;
    if (disabled && IsWindow(ownerTop)) EnableWindow(ownerTop, TRUE);
    if (w) DestroyWindow(dialog);
    return result;
}

// Only marks a modal dialog: the loop in DialogBoxParamA sees the flag, and the window is
// destroyed there. A modeless dialog is hidden but not destroyed, which remains the caller's task.
BOOL EndDialog(HWND dialog, INT_PTR result)
{
    Window* w = LookupWindow(dialog);
    if (!w || !w->dialog) return FALSE;
    w->dialog->ended = true;
    w->dialog->result = result;
    if (!w->dialog->modal) ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

// TRUE means the message was used up or already dispatched here, so the caller must not dispatch
// it again. FALSE means it belongs to another window.
BOOL IsDialogMessageA(HWND dialog, MSG* msg)
{
    Window* d = LookupWindow(dialog);
    if (!d || !msg || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return FALSE;
    if (msg->message == WM_KEYDOWN) {
        HWND focus = FocusInside(dialog);
        // The control that gets the key says which keys it wants for itself. Leaving the switch
        // below passes the key on to it through the normal dispatch.
        LRESULT code = LookupWindow(msg->hwnd) && msg->hwnd != dialog
                           ? SendTo(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg))
                           : 0;
        d = LookupWindow(dialog);
        if (!d) return TRUE;
        if (!(code & DLGC_WANTALLKEYS)) {
            switch (msg->wParam) {
            case VK_TAB:
                if (code & DLGC_WANTTAB) break;
                if (HWND next = NextTabStop(d, focus, (KeyModifiersOf(msg) & HOST_MOD_SHIFT) != 0)) SetFocus(next);
                return TRUE;
            case VK_LEFT:
            case VK_UP:
            case VK_RIGHT:
            case VK_DOWN:
                if (code & DLGC_WANTARROWS) break;
                if (HWND next = NextInGroup(d, focus, msg->wParam == VK_LEFT || msg->wParam == VK_UP)) SetFocus(next);
                return TRUE;
            case VK_RETURN: {
                int id = IDOK;
                // Enter presses the focused button, if the focus is on one; otherwise the dialog's
                // default button, and IDOK when there is none.
                if (focus && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
                    id = GetDlgCtrlID(focus);
                } else {
                    LRESULT def = SendTo(dialog, DM_GETDEFID, 0, 0);
                    if (HIWORD(def) == DC_HASDEFID) id = LOWORD(def);
                }
                SendCommand(dialog, id);
                return TRUE;
            }
            case VK_ESCAPE: SendCommand(dialog, IDCANCEL); return TRUE;
            default: break;
            }
        }
    }
    TranslateMessage(msg);
    DispatchMessageA(msg);
    return TRUE;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? SendTo(control, message, wParam, lParam) : 0;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size)
{
    if (buffer && size > 0) buffer[0] = '\0';
    HWND control = GetDlgItem(dialog, id);
    return control ? static_cast<UINT>(GetWindowTextA(control, buffer, size)) : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? SetWindowTextA(control, text) : FALSE;
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    char text[64];
    if (translated) *translated = FALSE;
    if (!GetDlgItem(dialog, id)) return 0;
    GetDlgItemTextA(dialog, id, text, sizeof(text));
    char* end = nullptr;
    long long value = std::strtoll(text, &end, 10);
    // The whole text must be a number: empty text and "12a" fail, and "-5" fails unless isSigned
    // is set. Failure also returns 0, so only translated tells it from a real zero.
    if (end == text || *end != '\0' || (!isSigned && value < 0)) return 0;
    if (translated) *translated = TRUE;
    return static_cast<UINT>(value);
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    // The same bits print differently: 0xFFFFFFFF becomes "-1" when signed and "4294967295"
    // otherwise.
    std::string text = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    return SetDlgItemTextA(dialog, id, text.c_str());
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND control = GetDlgItem(dialog, id);
    if (!control) return FALSE;
    SendTo(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? static_cast<UINT>(SendTo(control, BM_GETCHECK, 0, 0)) : 0;
}

// Uses the same scaling as the templates: with a 6 by 13 base, a rectangle of 4 by 8 units at the
// origin becomes 6 by 13 pixels.
BOOL MapDialogRect(HWND dialog, RECT* rect)
{
    if (!LookupWindow(dialog) || !rect) return FALSE;
    int bx, by;
    BaseUnits(&bx, &by);
    rect->left = MulDivRound(rect->left, bx, 4);
    rect->right = MulDivRound(rect->right, bx, 4);
    rect->top = MulDivRound(rect->top, by, 8);
    rect->bottom = MulDivRound(rect->bottom, by, 8);
    return TRUE;
}

// Makes no sound and reports success.
BOOL MessageBeep(UINT) { return TRUE; }
