// The headless host table: a virtual screen that keeps what was presented, fixed metrics and text,
// scripted dialogs and actions, and an in-memory system clipboard.
#include "platform/host/headless/headless.h"
#include "platform/host/headless/headless_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Keeps all the state of a display-less host in one object and answers the runtime's calls from it
// through a table of functions. Window calls update a record looked up by handle, and presenting
// copies surface pixels into that record, where they can be read back. A dialog takes the next
// scripted answer and queues a completion, which a later wait or poll hands to the runtime. A wait
// delivers completions first, then runs one scripted action, and fails when neither is left, so it
// never blocks. HeadlessStart must come before use: it installs the table and renews the state.
HeadlessState& Headless()
{
    static HeadlessState state;
    return state;
}

// An installed handler may return, so callers must still carry on to a failing result of their
// own. Without a handler the process ends here.
void HeadlessFail(const std::string& message)
{
    HeadlessState& h = Headless();
    if (h.failure) h.failure(message);
    else {
        std::fprintf(stderr, "headless host: %s\n", message.c_str());
        std::abort();
    }
}

namespace {

// Code points of a text, with the mnemonic "&" removed when asked; underlined marks the one after it.
std::vector<std::pair<uint32_t, bool>> Characters(const char* text, int length, UINT flags)
{
    // With the mnemonic flag, "&File" gives F underlined then i, l, e, while "A&&B" gives A, &, B
    // with no underline. An & at the very end yields nothing.
    std::vector<std::pair<uint32_t, bool>> out;
    bool underline = false;
    for (int i = 0; i < length;) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length and its own payload bits; each following byte
        // adds six. For C3 A9, n is 2 and cp goes from 3 to (3 << 6) | 0x29 = 0xE9. A sequence cut
        // off by length ends early instead of reading past the text.
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        uint32_t cp = c < 0x80 ? c : c < 0xE0 ? (c & 0x1F) : c < 0xF0 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < n && i + k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += n;
        if ((flags & HOST_TEXT_MNEMONIC) && cp == '&' && !underline) {
            if (i < length && text[i] == '&') {
                out.emplace_back('&', false);
                ++i;
            } else {
                underline = true;
            }
            continue;
        }
        out.emplace_back(cp, underline);
        underline = false;
    }
    return out;
}

// Fills the half-open box cut to both the clip and the surface, so callers may pass boxes partly
// or wholly outside. A box with nothing left after the cut leaves both loops empty.
void FillBox(const HostSurface* s, const RECT* clip, int left, int top, int right, int bottom, uint32_t pixel)
{
    left = std::max({left, static_cast<int>(clip->left), 0});
    top = std::max({top, static_cast<int>(clip->top), 0});
    right = std::min({right, static_cast<int>(clip->right), s->width});
    bottom = std::min({bottom, static_cast<int>(clip->bottom), s->height});
    for (int y = top; y < bottom; ++y) {
        // The stride is in bytes and may exceed width * 4, so the row address is computed on a
        // byte pointer.
        uint32_t* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(s->pixels) +
                                                    static_cast<size_t>(y) * s->strideBytes);
        for (int x = left; x < right; ++x) row[x] = pixel;
    }
}

BOOL CreateHostWindow(const HostWindowDesc* desc)
{
    HeadlessWindow& w = Headless().windows[desc->window];
    // A handle that is already in the map starts over, so no pixels, title or state of an earlier
    // window under it survive.
    w = HeadlessWindow{};
    w.kind = desc->kind;
    w.owner = desc->owner;
    w.title = desc->title ? desc->title : "";
    w.frame = desc->frame;
    w.client = desc->client;
    w.menu = desc->menu;
    return TRUE;
}

void DestroyHostWindow(HWND window) { Headless().windows.erase(window); }

void ShowHostWindow(HWND window, HostShow how, BOOL)
{
    auto it = Headless().windows.find(window);
    if (it == Headless().windows.end()) return;
    // A minimized window still counts as shown; only HOST_SHOW_HIDE clears the flag.
    it->second.shown = how != HOST_SHOW_HIDE;
    it->second.minimized = how == HOST_SHOW_MINIMIZED;
}

void SetHostGeometry(HWND window, const RECT* frame, const RECT* client)
{
    auto it = Headless().windows.find(window);
    if (it == Headless().windows.end()) return;
    it->second.frame = *frame;
    it->second.client = *client;
}

void SetHostTitle(HWND window, const char* title)
{
    auto it = Headless().windows.find(window);
    if (it != Headless().windows.end()) it->second.title = title ? title : "";
}

void EnableHostWindow(HWND window, BOOL enable)
{
    auto it = Headless().windows.find(window);
    if (it != Headless().windows.end()) it->second.enabled = enable != FALSE;
}

// A window manager would activate and tell the runtime; the runtime has already done so here.
void ActivateHostWindow(HWND) {}

void SetHostMenuBar(HWND window, HMENU menu)
{
    auto it = Headless().windows.find(window);
    if (it != Headless().windows.end()) it->second.menu = menu;
}

void MenuBarChanged(HWND) {}

// Copies the given rectangles of the surface into the window's kept screen. A call counts as a
// present even when no rectangle survives clipping, but rects and pixels count only what is
// copied. On a 100 x 50 surface, (-10, 40, 30, 60) is cut to (0, 40, 30, 50) and adds one
// rectangle and 300 pixels.
void Present(HWND window, const HostSurface* surface, const RECT* rects, int count)
{
    HeadlessState& h = Headless();
    auto it = h.windows.find(window);
    if (it == h.windows.end()) return;
    HeadlessWindow& w = it->second;
    if (w.screenWidth != surface->width || w.screenHeight != surface->height) {
        // A new size drops the old picture and starts at zero, so after a resize only what is
        // presented from then on shows.
        w.screen.assign(static_cast<size_t>(surface->width) * surface->height, 0);
        w.screenWidth = surface->width;
        w.screenHeight = surface->height;
    }
    ++h.counters.presents;
    for (int i = 0; i < count; ++i) {
        RECT r = rects[i];
        r.left = std::max<LONG>(r.left, 0);
        r.top = std::max<LONG>(r.top, 0);
        r.right = std::min<LONG>(r.right, surface->width);
        r.bottom = std::min<LONG>(r.bottom, surface->height);
        if (r.left >= r.right || r.top >= r.bottom) continue;
        ++h.counters.rects;
        h.counters.pixels += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
        for (int y = r.top; y < r.bottom; ++y) {
            const uint32_t* src = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(surface->pixels) +
                                                                    static_cast<size_t>(y) * surface->strideBytes);
            // The kept screen is packed at screenWidth pixels per row while the source follows its
            // stride, hence one copy per row.
            std::memcpy(&w.screen[static_cast<size_t>(y) * w.screenWidth + r.left], src + r.left,
                        sizeof(uint32_t) * (r.right - r.left));
        }
    }
    // Dumping comes after the copies so that the written picture includes this present.
    if (!h.dumpFolder.empty()) HeadlessDumpWindow(window, w);
}

// Replaces the whole kept frame picture on each call, with rows packed to the frame's width.
// Unlike Present it takes no rectangles and leaves the counters alone.
void PresentNonClient(HWND window, const HostSurface* frame)
{
    HeadlessState& h = Headless();
    auto it = h.windows.find(window);
    if (it == h.windows.end()) return;
    HeadlessWindow& w = it->second;
    w.nonClientWidth = frame->width;
    w.nonClientHeight = frame->height;
    w.nonClient.assign(static_cast<size_t>(frame->width) * frame->height, 0);
    for (int y = 0; y < frame->height; ++y)
        std::memcpy(&w.nonClient[static_cast<size_t>(y) * frame->width],
                    reinterpret_cast<const uint8_t*>(frame->pixels) + static_cast<size_t>(y) * frame->strideBytes,
                    sizeof(uint32_t) * frame->width);
}

// There is no window manager here: the host moves the window itself while the button is held.
void BeginMove(HWND window, POINT screen)
{
    HeadlessState& h = Headless();
    auto it = h.windows.find(window);
    if (it == h.windows.end() || !h.leftDown) return;
    h.moving = window;
    // The grab is the pointer's offset inside the frame: a frame at (100, 80) grabbed at (150, 90)
    // gives (50, 10). Keeping it lets the frame follow the pointer without jumping its corner
    // there.
    h.moveGrab = POINT{screen.x - it->second.frame.left, screen.y - it->second.frame.top};
}

void SetHostCursor(const HostCursor* cursor)
{
    HeadlessState& h = Headless();
    // No cursor is held as serial 0 and shape -1, so hiding a shown cursor counts as one change
    // and hiding it again counts as none.
    unsigned serial = cursor ? cursor->serial : 0;
    int shape = cursor ? cursor->shape : -1;
    if (serial != h.cursorSerial || shape != h.cursorShape) ++h.counters.cursorChanges;
    h.cursorSerial = serial;
    h.cursorShape = shape;
}

void FrameMetrics(HostFrameMetrics* out)
{
    *out = HostFrameMetrics{.sizingFrame = HEADLESS_SIZING_FRAME,
                            .fixedFrame = HEADLESS_FIXED_FRAME,
                            .border = HEADLESS_BORDER,
                            .caption = HEADLESS_CAPTION,
                            .toolCaption = HEADLESS_TOOL_CAPTION,
                            .toolFrame = HEADLESS_TOOL_FRAME,
                            .menuBar = HEADLESS_MENU_BAR};
    // Unframed mode zeroes only what a window manager would draw. The tool-window and menu bar
    // sizes set above stay, since the runtime draws those itself.
    if (!Headless().unframed) return;
    out->sizingFrame = out->fixedFrame = out->border = out->caption = 0;
    out->unframed = TRUE;
    out->dialogCaption = HEADLESS_DIALOG_CAPTION;
    out->dialogFrame = HEADLESS_DIALOG_FRAME;
}

void ScreenRect(RECT* out) { *out = RECT{0, 0, HEADLESS_SCREEN_WIDTH, HEADLESS_SCREEN_HEIGHT}; }

void TextMetrics(HostTextMetrics* out)
{
    *out = HostTextMetrics{HEADLESS_CHAR_WIDTH, HEADLESS_LINE_HEIGHT, HEADLESS_BASELINE};
}

// Counts code points after mnemonic marks are removed, not bytes: "&Open" with the mnemonic flag
// is 4 characters, so 24 px wide. Empty text still has a full line's height. DrawText uses the
// same count, so measured and drawn widths agree.
void MeasureText(const char* text, int length, UINT flags, SIZE* out)
{
    out->cx = static_cast<LONG>(Characters(text, length, flags).size()) * HEADLESS_CHAR_WIDTH;
    out->cy = HEADLESS_LINE_HEIGHT;
}

void DrawText(const HostSurface* surface, const RECT* clip, const RECT* box, const char* text, int length,
              COLORREF color, UINT flags)
{
    auto chars = Characters(text, length, flags);
    int width = static_cast<int>(chars.size()) * HEADLESS_CHAR_WIDTH;
    int x = box->left;
    // Four characters are 24 px, so centered in a box from 0 to 100 they start at 38. Text wider
    // than the box starts left of it, and only clip cuts it.
    if (flags & HOST_TEXT_CENTER) x = box->left + (box->right - box->left - width) / 2;
    else if (flags & HOST_TEXT_RIGHT) x = box->right - width;
    int y = (flags & HOST_TEXT_VCENTER) ? box->top + (box->bottom - box->top - HEADLESS_LINE_HEIGHT) / 2 : box->top;
    // COLORREF holds red in its low byte but surface pixels hold blue there, so the channels swap:
    // 0x000080FF becomes 0x00FF8000.
    uint32_t pixel = (static_cast<uint32_t>(GetRValue(color)) << 16) | (GetGValue(color) << 8) | GetBValue(color);
    for (size_t i = 0; i < chars.size(); ++i) {
        int cx = x + static_cast<int>(i) * HEADLESS_CHAR_WIDTH;
        if (chars[i].first != ' ')
            FillBox(surface, clip, cx, y, cx + HEADLESS_GLYPH_WIDTH, y + HEADLESS_GLYPH_HEIGHT, pixel);
        // Separate from the glyph test, so an underlined space still gets its line.
        if (chars[i].second)
            FillBox(surface, clip, cx, y + HEADLESS_UNDERLINE_ROW, cx + HEADLESS_CHAR_WIDTH,
                    y + HEADLESS_UNDERLINE_ROW + 1, pixel);
    }
}

// Hands each queued dialog result to the runtime, oldest first. It serves as the table's poll and
// as the first step of WaitEvents, and runs no scripted actions.
void PushCompletions()
{
    HeadlessState& h = Headless();
    while (!h.completions.empty()) {
        // The completion is copied and removed before the runtime is called, so the queue is
        // consistent if that call starts or cancels a dialog. The answer's path points into this
        // copy and is valid only during the call.
        HeadlessCompletion c = h.completions.front();
        h.completions.pop_front();
        HostDialogAnswer answer{};
        answer.accepted = c.accepted;
        answer.button = c.button;
        answer.path = c.path.c_str();
        answer.filterIndex = c.filterIndex;
        answer.color = c.color;
        answer.customColorsGiven = c.customGiven;
        std::memcpy(answer.customColors, c.custom, sizeof(c.custom));
        UserPushDialogDone(c.id, &answer);
    }
}

// Does one kind of work per call and returns TRUE so that the runtime looks at its queues again.
// Completions go before actions, so a dialog already answered ends before the next scripted step
// runs.
BOOL WaitEvents()
{
    HeadlessState& h = Headless();
    if (!h.completions.empty()) {
        PushCompletions();
        return TRUE;
    }
    if (!h.actions.empty()) {
        // Taken off the queue before it runs: an action may enter a nested wait, which must find
        // the next action and not this one again.
        std::function<void()> action = std::move(h.actions.front());
        h.actions.pop_front();
        action();
        return TRUE;
    }
    // Only the first starved wait is reported; later ones just return FALSE until HeadlessStart
    // renews the state.
    if (!h.failed) HeadlessFail("the program waits for input, and no scripted action is left (HeadlessQueueAction)");
    h.failed = true;
    return FALSE;
}

// WaitEvents never sleeps, so there is nothing to wake.
void Wake() {}

// The top-level window holding window, the one the runtime disables while a dialog is up.
HWND TopLevelWindow(HWND window)
{
    while (window && (GetWindowLongA(window, GWL_STYLE) & WS_CHILD)) window = GetParent(window);
    // A null or destroyed handle gives null, which StartDialog records as an owner that is not
    // enabled.
    return IsWindow(window) ? window : nullptr;
}

const char* KindName(HostDialogKind kind)
{
    switch (kind) {
    case HOST_DIALOG_OPEN: return "open-file dialog";
    case HOST_DIALOG_SAVE: return "save-file dialog";
    case HOST_DIALOG_COLOR: return "color chooser";
    default: return "message box";
    }
}

// Records the request, then matches it with the next scripted answer. TRUE means the dialog counts
// as open, with its result queued or deliberately absent; FALSE follows a reported failure and
// queues nothing.
BOOL StartDialog(const HostDialogRequest* request)
{
    HeadlessState& h = Headless();
    HeadlessDialogRecord record{};
    record.kind = request->kind;
    record.owner = request->owner;
    HWND ownerTop = TopLevelWindow(request->owner);
    record.ownerEnabledWhileOpen = ownerTop && IsWindowEnabled(ownerTop);
    record.title = request->title ? request->title : "";
    record.text = request->text ? request->text : "";
    record.messageType = request->messageType;
    for (int i = 0; i < request->filterCount; ++i)
        record.filters.emplace_back(request->filters[i].description, request->filters[i].pattern);
    record.filterIndex = request->filterIndex;
    record.initialPath = request->initialPath ? request->initialPath : "";
    record.shownFolder = request->shownFolder ? request->shownFolder : "";
    record.defaultExtension = request->defaultExtension ? request->defaultExtension : "";
    record.fileFlags = request->fileFlags;
    record.color = request->color;
    for (int i = 0; i < 16; ++i) record.customColors[i] = request->customColors ? request->customColors[i] : 0;
    // Recorded before the script is consulted, so a dialog that fails is still listed among those
    // asked.
    h.asked.push_back(record);
    std::string what = std::string(KindName(request->kind)) + " \"" + record.title + "\"" +
                       (record.text.empty() ? "" : " saying \"" + record.text + "\"");
    if (h.answers.empty()) {
        HeadlessFail("nobody answered the " + what + " (script an answer with HeadlessAnswer...)");
        return FALSE;
    }
    // The answer is used up even when it turns out not to fit, so the following dialog gets the
    // one after it.
    HeadlessAnswer answer = h.answers.front();
    h.answers.pop_front();
    bool fileKind = request->kind == HOST_DIALOG_OPEN || request->kind == HOST_DIALOG_SAVE;
    // No completion is queued, so the dialog has no result to deliver and later waits go on to the
    // scripted actions.
    if (answer.kind == HEADLESS_ANSWER_STAY_OPEN) return TRUE;
    // Cancel fits every kind and a file answer fits both open and save; color and message answers
    // fit only their own kind.
    bool fits = answer.kind == HEADLESS_ANSWER_CANCEL || (answer.kind == HEADLESS_ANSWER_FILE && fileKind) ||
                (answer.kind == HEADLESS_ANSWER_COLOR && request->kind == HOST_DIALOG_COLOR) ||
                (answer.kind == HEADLESS_ANSWER_MESSAGE && request->kind == HOST_DIALOG_MESSAGE);
    if (!fits) {
        HeadlessFail("the scripted answer does not fit the " + what);
        return FALSE;
    }
    // The result is queued rather than delivered here, so the runtime hears of it from a later
    // wait or poll, after this call has returned.
    HeadlessCompletion c{};
    c.id = request->id;
    c.accepted = answer.kind != HEADLESS_ANSWER_CANCEL;
    c.button = answer.button;
    c.path = answer.path;
    c.filterIndex = answer.filterIndex;
    c.color = answer.color;
    c.customGiven = answer.customGiven;
    std::memcpy(c.custom, answer.custom, sizeof(c.custom));
    h.completions.push_back(c);
    return TRUE;
}

// Withdraws a result not yet delivered, so the runtime gets no answer for a dialog it has closed.
// A dialog left open by script has none queued, and an unknown id changes nothing.
void CancelDialog(int id)
{
    auto& c = Headless().completions;
    for (auto it = c.begin(); it != c.end(); ++it)
        if (it->id == id) {
            c.erase(it);
            return;
        }
}

// As the Qt host, the program's picture is not copied: it is read from the runtime when asked.
BOOL ClipboardSetDib(const BYTE*, size_t)
{
    HeadlessState& h = Headless();
    h.clipboard.clear();
    // While this is set, image queries go to the runtime's own picture and the stored bytes stay
    // empty. Text is dropped because a new image replaces the whole clipboard.
    h.clipboardOffered = true;
    h.clipboardText.clear();
    h.clipboardHasText = false;
    h.clipboardForeign = false;
    return TRUE;
}

void ClipboardClear()
{
    HeadlessState& h = Headless();
    h.clipboard.clear();
    h.clipboardOffered = false;
    h.clipboardText.clear();
    h.clipboardHasText = false;
    h.clipboardForeign = false;
}

// For an offered picture the runtime is asked for its size with no buffer, and a size of 0 counts
// as no image. Otherwise the stored bytes decide.
BOOL ClipboardHasImage()
{
    const HeadlessState& h = Headless();
    return (h.clipboardOffered ? UserClipboardOwnDib(nullptr, 0) != 0 : !h.clipboard.empty()) ? TRUE : FALSE;
}

BOOL ClipboardHasText() { return Headless().clipboardText.empty() ? FALSE : TRUE; }

// Returns the full size whether or not it copied, so a caller can ask with a null buffer, allocate
// and call again. Stored bytes are copied whole or not at all.
size_t ClipboardGetDib(BYTE* buffer, size_t capacity)
{
    if (Headless().clipboardOffered) return UserClipboardOwnDib(buffer, capacity);
    const std::vector<BYTE>& c = Headless().clipboard;
    if (buffer && capacity >= c.size()) std::memcpy(buffer, c.data(), c.size());
    return c.size();
}

// Leaves any image in place, so picture and text can be held together. The image must then be set
// first, since ClipboardSetDib clears the text.
BOOL ClipboardSetText(const char* utf8)
{
    HeadlessState& h = Headless();
    h.clipboardText = utf8 ? utf8 : "";
    h.clipboardHasText = true;
    h.clipboardForeign = false;
    return TRUE;
}

// The result leaves out the terminating zero but the buffer needs room for it: "abc" returns 3 and
// is copied only when size is at least 4.
size_t ClipboardGetText(char* buffer, size_t size)
{
    const std::string& text = Headless().clipboardText;
    if (buffer && size > text.size()) std::memcpy(buffer, text.c_str(), text.size() + 1);
    return text.size();
}

const HostTable kHeadlessTable = {
    .createWindow = CreateHostWindow,
    .destroyWindow = DestroyHostWindow,
    .showWindow = ShowHostWindow,
    .setGeometry = SetHostGeometry,
    .setTitle = SetHostTitle,
    .enableWindow = EnableHostWindow,
    .activateWindow = ActivateHostWindow,
    .setMenuBar = SetHostMenuBar,
    .menuBarChanged = MenuBarChanged,
    .present = Present,
    .presentNonClient = PresentNonClient,
    .beginMove = BeginMove,
    .setCursor = SetHostCursor,
    .frameMetrics = FrameMetrics,
    .screenRect = ScreenRect,
    .textMetrics = TextMetrics,
    .measureText = MeasureText,
    .drawText = DrawText,
    .waitEvents = WaitEvents,
    .pollEvents = PushCompletions,
    .wake = Wake,
    .startDialog = StartDialog,
    .cancelDialog = CancelDialog,
    .clipboardSetDib = ClipboardSetDib,
    .clipboardClear = ClipboardClear,
    .clipboardHasImage = ClipboardHasImage,
    .clipboardHasText = ClipboardHasText,
    .clipboardGetDib = ClipboardGetDib,
    .clipboardSetText = ClipboardSetText,
    .clipboardGetText = ClipboardGetText,
};

}  // namespace

const HostTable* HeadlessHostTable() { return &kHeadlessTable; }

// HeadlessStart resets this, so it has to be called after it.
void HeadlessSetUnframed(bool unframed) { Headless().unframed = unframed; }

void HeadlessStart()
{
    HeadlessState& h = Headless();
    // The failure handler and dump folder outlive the reset because they belong to the test setup,
    // not to one run; everything else returns to its defaults.
    auto failure = h.failure;
    std::string dump = h.dumpFolder;
    h = HeadlessState{};
    h.failure = failure;
    h.dumpFolder = dump;
    // The environment variable is only a fallback: a folder already set in code wins.
    if (h.dumpFolder.empty())
        if (const char* env = std::getenv("TAVROLIN_HEADLESS_DUMP")) h.dumpFolder = env;
    // The state is renewed first, so whatever the runtime asks of this table from here on lands in
    // the new state.
    UserSetHost(&kHeadlessTable);
    UserResetForHost();
}
