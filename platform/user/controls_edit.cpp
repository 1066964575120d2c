// The "edit" class, single line: typing with a text limit, ES_NUMBER taking digits only (typed
// and pasted), copy and cut of the selection as CF_TEXT, left, centered or right-aligned text, a
// caret and a selection, and EN_CHANGE to the parent after every change of the text.
#include "platform/user/controls.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct EditState {
    std::string text;  // UTF-8; caret and anchor are byte offsets on character starts
    size_t caret = 0;
    size_t anchor = 0;  // the other end of the selection
    size_t limit = EDIT_DEFAULT_LIMIT;
    bool focused = false;
    bool tracking = false;  // selecting with the left button held
    int scroll = 0;         // pixels of text hidden at the left when it does not fit
    HWND upDown = nullptr;
};

ControlStates<EditState> states;

// Where the text goes: the area inside the border and margin, the x of every character start
// (and of the end), and the line's row.
struct EditLayout {
    RECT area;
    int originX;
    int lineTop;
    int lineHeight;
    std::vector<size_t> starts;  // byte offsets of character starts, then the text's size
    std::vector<int> xs;         // x of each of them, relative to originX
};

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t NextStart(const std::string& text, size_t at)
{
    if (at >= text.size()) return text.size();
    ++at;
    while (at < text.size() && IsContinuationByte(text[at])) ++at;
    return at;
}

size_t PreviousStart(const std::string& text, size_t at)
{
    if (at == 0) return 0;
    --at;
    while (at > 0 && IsContinuationByte(text[at])) --at;
    return at;
}

// Cuts text to at most bytes, never inside a character.
std::string CutAtCharacter(const std::string& text, size_t bytes)
{
    if (text.size() <= bytes) return text;
    while (bytes > 0 && IsContinuationByte(text[bytes])) --bytes;
    return text.substr(0, bytes);
}

size_t SnapToStart(const std::string& text, size_t at)
{
    at = std::min(at, text.size());
    while (at > 0 && at < text.size() && IsContinuationByte(text[at])) --at;
    return at;
}

std::string EncodeUtf8(UINT code)
{
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x110000) {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

bool AllDigits(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

size_t SelectionStart(const EditState* s) { return std::min(s->caret, s->anchor); }

size_t SelectionEnd(const EditState* s) { return std::max(s->caret, s->anchor); }

bool ShiftHeld() { return GetKeyState(VK_SHIFT) < 0; }

bool ControlHeld() { return GetKeyState(VK_CONTROL) < 0; }

bool HasBorder(HWND hwnd)
{
    return (ControlStyle(hwnd) & WS_BORDER) || (GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
}

bool HasUpDown(const EditState* s) { return s->upDown && IsWindow(s->upDown); }

// Lays the text out and scrolls it so that the caret stays inside the area.
EditLayout Layout(HWND hwnd, HDC dc, EditState* s)
{
    EditLayout layout;
    RECT client = ControlRect(hwnd);
    int border = HasBorder(hwnd) ? 2 : 0;
    layout.area =
        RECT{client.left + border + 1, client.top + border, client.right - border - 1, client.bottom - border};
    int width = 0;
    for (size_t at = 0; at < s->text.size(); at = NextStart(s->text, at)) {
        layout.starts.push_back(at);
        layout.xs.push_back(width);
        size_t next = NextStart(s->text, at);
        width += ControlTextWidth(dc, s->text.c_str() + at, static_cast<int>(next - at));
    }
    layout.starts.push_back(s->text.size());
    layout.xs.push_back(width);

    // One column stays free at the right for the caret after the last character.
    int room = std::max(0, static_cast<int>(layout.area.right - layout.area.left) - 1);
    DWORD align = ControlStyle(hwnd) & (ES_CENTER | ES_RIGHT);
    if (width <= room) {
        s->scroll = 0;
        if (align & ES_RIGHT) {
            layout.originX = layout.area.right - 1 - width;
        } else if (align & ES_CENTER) {
            layout.originX = layout.area.left + (room - width) / 2;
        } else {
            layout.originX = layout.area.left;
        }
    } else {
        size_t index = std::lower_bound(layout.starts.begin(), layout.starts.end(), s->caret) - layout.starts.begin();
        int caretX = layout.xs[std::min(index, layout.xs.size() - 1)];
        if (caretX - s->scroll < 0) s->scroll = caretX;
        if (caretX - s->scroll > room) s->scroll = caretX - room;
        s->scroll = std::clamp(s->scroll, 0, width - room);
        layout.originX = layout.area.left - s->scroll;
    }
    layout.lineHeight = ControlLineHeight(dc);
    int areaHeight = layout.area.bottom - layout.area.top;
    layout.lineTop = layout.area.top + std::max(0, (areaHeight - layout.lineHeight) / 2);
    return layout;
}

int XOfOffset(const EditLayout& layout, size_t offset)
{
    size_t index = std::lower_bound(layout.starts.begin(), layout.starts.end(), offset) - layout.starts.begin();
    return layout.originX + layout.xs[std::min(index, layout.xs.size() - 1)];
}

// The character start nearest to a client x.
size_t OffsetAtX(const EditLayout& layout, int x)
{
    size_t best = 0;
    int bestDistance = 0;
    for (size_t i = 0; i < layout.starts.size(); ++i) {
        int distance = std::abs(layout.originX + layout.xs[i] - x);
        if (i == 0 || distance < bestDistance) {
            best = layout.starts[i];
            bestDistance = distance;
        }
    }
    return best;
}

// Measuring needs no window pixels, so a memory DC serves and nothing is presented.
size_t OffsetAtPoint(HWND hwnd, EditState* s, LPARAM lParam)
{
    HDC dc = CreateCompatibleDC(nullptr);
    EditLayout layout = Layout(hwnd, dc, s);
    DeleteDC(dc);
    return OffsetAtX(layout, GET_X_LPARAM(lParam));
}

// Draws the characters of [from, to) that lie wholly inside the area, in one color.
void DrawRun(HDC dc, const EditLayout& layout, const std::string& text, size_t from, size_t to, int colorIndex)
{
    size_t first = layout.starts.size();
    size_t last = 0;
    for (size_t i = 0; i + 1 < layout.starts.size(); ++i) {
        if (layout.starts[i] < from || layout.starts[i + 1] > to) continue;
        int left = layout.originX + layout.xs[i];
        int right = layout.originX + layout.xs[i + 1];
        if (left < layout.area.left || right > layout.area.right) continue;
        first = std::min(first, i);
        last = i + 1;
    }
    if (first >= last) return;
    RECT box{layout.originX + layout.xs[first], layout.lineTop, layout.originX + layout.xs[last],
             layout.lineTop + layout.lineHeight};
    size_t begin = layout.starts[first];
    size_t end = layout.starts[last];
    UserDrawText(dc, text.c_str() + begin, static_cast<int>(end - begin), &box, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX,
                 GetSysColor(colorIndex));
}

void PaintEdit(HDC dc, HWND hwnd, EditState* s)
{
    RECT client = ControlRect(hwnd);
    bool enabled = IsWindowEnabled(hwnd) != 0;
    ControlFill(dc, client, enabled ? COLOR_WINDOW : COLOR_BTNFACE);
    if (HasBorder(hwnd)) {
        // An up-down aligned to the right edge draws that edge; the edit's edge runs on under it.
        RECT edge = client;
        if (HasUpDown(s)) edge.right += UPDOWN_BUDDY_OVERLAP;
        ControlSunkenEdge(dc, edge);
    }
    EditLayout layout = Layout(hwnd, dc, s);
    DrawRun(dc, layout, s->text, 0, s->text.size(), enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    if (!s->focused) return;
    size_t selStart = SelectionStart(s);
    size_t selEnd = SelectionEnd(s);
    if (selStart < selEnd) {
        RECT band{std::max(XOfOffset(layout, selStart), static_cast<int>(layout.area.left)), layout.lineTop,
                  std::min(XOfOffset(layout, selEnd), static_cast<int>(layout.area.right)),
                  layout.lineTop + layout.lineHeight};
        ControlFill(dc, band, COLOR_HIGHLIGHT);
        DrawRun(dc, layout, s->text, selStart, selEnd, COLOR_HIGHLIGHTTEXT);
    }
    int caretX = XOfOffset(layout, s->caret);
    if (caretX >= layout.area.left && caretX < layout.area.right) {
        ControlFill(dc, RECT{caretX, layout.lineTop, caretX + 1, layout.lineTop + layout.lineHeight}, COLOR_WINDOWTEXT);
    }
}

void OnEditPaint(HWND hwnd, EditState* s)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    PaintEdit(dc, hwnd, s);
    EndPaint(hwnd, &ps);
}

// The text changed: the runtime's copy follows, the edit is redrawn and the parent told last.
void TextChanged(HWND hwnd, EditState* s)
{
    ControlSyncText(hwnd, s->text);
    InvalidateRect(hwnd, nullptr, FALSE);
    ControlNotifyCommand(hwnd, EN_CHANGE);
}

// Replaces the selection with text, within the text limit: what does not fit is cut off, and
// the parent hears EN_MAXTEXT. Returns whether the text changed.
bool ReplaceSelection(HWND hwnd, EditState* s, const std::string& insert)
{
    size_t start = SelectionStart(s);
    size_t end = SelectionEnd(s);
    size_t kept = s->text.size() - (end - start);
    size_t room = s->limit > kept ? s->limit - kept : 0;
    std::string piece = CutAtCharacter(insert, room);
    bool overflow = piece.size() < insert.size();
    bool changed = !piece.empty() || start != end;
    if (changed) {
        s->text.replace(start, end - start, piece);
        s->caret = s->anchor = start + piece.size();
        ControlSyncText(hwnd, s->text);
        InvalidateRect(hwnd, nullptr, FALSE);
    }
    if (overflow) {
        MessageBeep(0);
        ControlNotifyCommand(hwnd, EN_MAXTEXT);
        if (!IsWindow(hwnd)) return changed;
    }
    if (changed) ControlNotifyCommand(hwnd, EN_CHANGE);
    return changed;
}

// Text from the person (typed or pasted): a digits-only edit refuses anything else whole.
void InsertFromUser(HWND hwnd, EditState* s, const std::string& text)
{
    if ((ControlStyle(hwnd) & ES_NUMBER) && !AllDigits(text)) {
        MessageBeep(0);
        return;
    }
    ReplaceSelection(hwnd, s, text);
}

void DeleteBeside(HWND hwnd, EditState* s, bool forward)
{
    if (s->caret == s->anchor) {
        if (forward) {
            s->anchor = NextStart(s->text, s->caret);
        } else {
            s->anchor = PreviousStart(s->text, s->caret);
        }
    }
    ReplaceSelection(hwnd, s, std::string());
}

void MoveCaret(HWND hwnd, EditState* s, size_t to)
{
    s->caret = to;
    if (!ShiftHeld()) s->anchor = to;
    InvalidateRect(hwnd, nullptr, FALSE);
}

void SelectAll(HWND hwnd, EditState* s)
{
    s->anchor = 0;
    s->caret = s->text.size();
    InvalidateRect(hwnd, nullptr, FALSE);
}

// A single line keeps only the first line of what is pasted.
std::string FirstLine(const char* text, size_t size)
{
    size_t length = strnlen(text, size);
    std::string line(text, length);
    size_t cut = line.find_first_of("\r\n");
    if (cut != std::string::npos) line.resize(cut);
    return line;
}

void OnEditPaste(HWND hwnd, EditState* s)
{
    if (!OpenClipboard(hwnd)) return;
    std::string text;
    bool found = false;
    HGLOBAL memory = GetClipboardData(CF_TEXT);
    if (memory) {
        const char* data = static_cast<const char*>(GlobalLock(memory));
        if (data) {
            text = FirstLine(data, GlobalSize(memory));
            found = true;
            GlobalUnlock(memory);
        }
    }
    CloseClipboard();
    if (found && !text.empty()) InsertFromUser(hwnd, s, text);
}

// Puts the selection on the clipboard as text; an empty selection leaves the clipboard alone.
// Returns whether the text is there.
bool CopySelection(HWND hwnd, const EditState* s)
{
    size_t start = SelectionStart(s);
    size_t end = SelectionEnd(s);
    if (start == end) return false;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, end - start + 1);
    if (!memory) return false;
    char* data = static_cast<char*>(GlobalLock(memory));
    std::memcpy(data, s->text.data() + start, end - start);
    data[end - start] = '\0';
    GlobalUnlock(memory);
    if (!OpenClipboard(hwnd)) {
        GlobalFree(memory);
        return false;
    }
    EmptyClipboard();
    bool handedOver = SetClipboardData(CF_TEXT, memory) != nullptr;
    CloseClipboard();
    if (!handedOver) GlobalFree(memory);
    return handedOver;
}

void OnEditCopy(HWND hwnd, EditState* s) { CopySelection(hwnd, s); }

// The selection goes only once it is safely on the clipboard.
void OnEditCut(HWND hwnd, EditState* s)
{
    if (CopySelection(hwnd, s)) ReplaceSelection(hwnd, s, std::string());
}

void OnEditKeyDown(HWND hwnd, EditState* s, WPARAM key, LPARAM lParam)
{
    switch (key) {
    case VK_LEFT:
        if (s->caret != s->anchor && !ShiftHeld()) {
            MoveCaret(hwnd, s, SelectionStart(s));
        } else {
            MoveCaret(hwnd, s, PreviousStart(s->text, s->caret));
        }
        break;
    case VK_RIGHT:
        if (s->caret != s->anchor && !ShiftHeld()) {
            MoveCaret(hwnd, s, SelectionEnd(s));
        } else {
            MoveCaret(hwnd, s, NextStart(s->text, s->caret));
        }
        break;
    case VK_HOME: MoveCaret(hwnd, s, 0); break;
    case VK_END: MoveCaret(hwnd, s, s->text.size()); break;
    case VK_DELETE: DeleteBeside(hwnd, s, true); break;
    case VK_UP:
    case VK_DOWN:
        if (HasUpDown(s)) SendMessageA(s->upDown, WM_KEYDOWN, key, lParam);
        break;
    default: break;
    }
}

void OnEditKeyUp(EditState* s, WPARAM key, LPARAM lParam)
{
    if ((key == VK_UP || key == VK_DOWN) && HasUpDown(s)) SendMessageA(s->upDown, WM_KEYUP, key, lParam);
}

// Control characters arrive either as themselves (Ctrl+V is 0x16) or as the letter with the
// Control key held, depending on the host.
void OnEditChar(HWND hwnd, EditState* s, WPARAM code)
{
    UINT c = static_cast<UINT>(code);
    bool control = ControlHeld();
    if (control && c >= 'a' && c <= 'z') c -= 'a' - 1;
    if (control && c >= 'A' && c <= 'Z') c -= 'A' - 1;
    switch (c) {
    case 0x01: SelectAll(hwnd, s); return;
    case 0x03: OnEditCopy(hwnd, s); return;
    case VK_BACK: DeleteBeside(hwnd, s, false); return;
    case 0x16: OnEditPaste(hwnd, s); return;
    case 0x18: OnEditCut(hwnd, s); return;
    default: break;
    }
    if (c < 0x20 || c == 0x7F) return;
    InsertFromUser(hwnd, s, EncodeUtf8(c));
}

void OnEditLeftDown(HWND hwnd, EditState* s, LPARAM lParam)
{
    if (GetFocus() != hwnd) SetFocus(hwnd);
    MoveCaret(hwnd, s, OffsetAtPoint(hwnd, s, lParam));
    SetCapture(hwnd);
    s->tracking = true;
}

void OnEditMouseMove(HWND hwnd, EditState* s, LPARAM lParam)
{
    if (!s->tracking) return;
    s->caret = OffsetAtPoint(hwnd, s, lParam);
    InvalidateRect(hwnd, nullptr, FALSE);
}

void OnEditLeftUp(EditState* s)
{
    if (!s->tracking) return;
    s->tracking = false;
    ReleaseCapture();
}

void OnEditFocus(HWND hwnd, EditState* s, bool focused)
{
    s->focused = focused;
    if (focused) {
        // Tabbing in, or the dialog coming back to it, selects the whole text; a click then
        // places the caret where it lands.
        s->anchor = 0;
        s->caret = s->text.size();
    } else if (s->tracking) {
        s->tracking = false;
        ReleaseCapture();
    }
    InvalidateRect(hwnd, nullptr, FALSE);
}

// WM_SETTEXT replaces everything, outside the limit and the digit rule, as on Windows.
LRESULT OnEditSetText(HWND hwnd, EditState* s, LPARAM lParam)
{
    const char* value = reinterpret_cast<const char*>(lParam);
    s->text = value ? value : "";
    s->caret = s->anchor = 0;
    s->scroll = 0;
    TextChanged(hwnd, s);
    return TRUE;
}

LRESULT OnEditGetSel(const EditState* s, WPARAM startOut, LPARAM endOut)
{
    DWORD start = static_cast<DWORD>(SelectionStart(s));
    DWORD end = static_cast<DWORD>(SelectionEnd(s));
    if (startOut) *reinterpret_cast<DWORD*>(startOut) = start;
    if (endOut) *reinterpret_cast<DWORD*>(endOut) = end;
    if (start > 0xFFFF || end > 0xFFFF) return -1;
    return MAKELONG(start, end);
}

// A start of -1 removes the selection; an end of -1 is the end of the text.
LRESULT OnEditSetSel(HWND hwnd, EditState* s, WPARAM start, LPARAM end)
{
    if (static_cast<int>(start) == -1) {
        s->anchor = s->caret;
    } else {
        size_t to = end < 0 ? s->text.size() : static_cast<size_t>(end);
        s->anchor = SnapToStart(s->text, static_cast<size_t>(static_cast<unsigned>(start)));
        s->caret = SnapToStart(s->text, to);
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
}

LRESULT OnEditLimitText(EditState* s, WPARAM limit)
{
    s->limit = limit == 0 || limit > EDIT_MAX_LIMIT ? EDIT_MAX_LIMIT : limit;
    return 0;
}

LRESULT OnEditReplaceSel(HWND hwnd, EditState* s, LPARAM text)
{
    const char* value = reinterpret_cast<const char*>(text);
    ReplaceSelection(hwnd, s, value ? value : "");
    return 0;
}

LRESULT OnEditCreate(HWND hwnd, EditState* s, LPARAM lParam)
{
    s->text = ControlCreateText(lParam);
    ControlSyncText(hwnd, s->text);
    return 0;
}

}  // namespace

void EditAttachUpDown(HWND edit, HWND upDown)
{
    EditState* s = states.Find(edit);
    if (!s) return;
    s->upDown = upDown;
    InvalidateRect(edit, nullptr, FALSE);
}

LRESULT EditWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        states.Create(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    EditState* s = states.Find(hwnd);
    if (!s) return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCDESTROY: states.Destroy(hwnd); return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_CREATE: return OnEditCreate(hwnd, s, lParam);
    case WM_PAINT: OnEditPaint(hwnd, s); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETTEXT: return OnEditSetText(hwnd, s, lParam);
    case WM_GETTEXT: return ControlGetText(s->text, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(s->text.size());
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETFOCUS: OnEditFocus(hwnd, s, true); return 0;
    case WM_KILLFOCUS: OnEditFocus(hwnd, s, false); return 0;
    case WM_KEYDOWN: OnEditKeyDown(hwnd, s, wParam, lParam); return 0;
    case WM_KEYUP: OnEditKeyUp(s, wParam, lParam); return 0;
    case WM_CHAR: OnEditChar(hwnd, s, wParam); return 0;
    case WM_PASTE: OnEditPaste(hwnd, s); return 0;
    case WM_COPY: OnEditCopy(hwnd, s); return 0;
    case WM_CUT: OnEditCut(hwnd, s); return 0;
    case WM_LBUTTONDOWN: OnEditLeftDown(hwnd, s, lParam); return 0;
    case WM_LBUTTONDBLCLK: SelectAll(hwnd, s); return 0;
    case WM_MOUSEMOVE: OnEditMouseMove(hwnd, s, lParam); return 0;
    case WM_LBUTTONUP: OnEditLeftUp(s); return 0;
    case WM_CAPTURECHANGED: s->tracking = false; return 0;
    case EM_GETSEL: return OnEditGetSel(s, wParam, lParam);
    case EM_SETSEL: return OnEditSetSel(hwnd, s, wParam, lParam);
    case EM_LIMITTEXT: return OnEditLimitText(s, wParam);
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(s->limit);
    case EM_REPLACESEL: return OnEditReplaceSel(hwnd, s, lParam);
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
