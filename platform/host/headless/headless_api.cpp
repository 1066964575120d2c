// The headless host's test API: input through the push-in calls, scripts, running, reading back.
#include "platform/host/headless/headless.h"
#include "platform/host/headless/headless_state.h"

#include "platform/gdi/dib.h"

#include <cstdio>
#include <cstring>

namespace {

// Test code plays the user here: pointer, key, window and menu calls bring the shared
// HeadlessState up to date and then hand the event to the runtime through the UserPush functions.
// Most pushes only queue messages, so a test normally calls HeadlessRunUntilIdle before it reads
// back pixels, clipboard or dialog records. Dialog answers and actions are queued in that same
// state ahead of their use, and HeadlessFinish reports what is left over as a failure.
UINT CharacterOf(UINT vk, bool shift)
{
    if (vk >= '0' && vk <= '9') return vk;
    // Virtual keys of letters equal the upper-case codes, so an unshifted 'A' (65) gains 32 and
    // types 'a' (97).
    if (vk >= 'A' && vk <= 'Z') return shift ? vk : vk + ('a' - 'A');
    switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_ESCAPE: return 0x1B;
    case VK_TAB: return '\t';
    case VK_BACK: return 0x08;
    default: return 0;
    }
}

HeadlessWindow* Find(HWND window)
{
    auto it = Headless().windows.find(window);
    return it == Headless().windows.end() ? nullptr : &it->second;
}

}  // namespace

void HeadlessFinish()
{
    HeadlessState& h = Headless();
    // Leftovers mean the program asked fewer dialogs than the test expected. Both queues are
    // emptied after reporting, so nothing carries over into a later run.
    if (!h.answers.empty())
        HeadlessFail(std::to_string(h.answers.size()) + " scripted dialog answer(s) were never used");
    if (!h.actions.empty()) HeadlessFail(std::to_string(h.actions.size()) + " scripted action(s) were never run");
    h.answers.clear();
    h.actions.clear();
}

void HeadlessSetFailureHandler(std::function<void(const std::string& message)> handler)
{
    Headless().failure = std::move(handler);
}

void HeadlessMove(int x, int y)
{
    HeadlessState& h = Headless();
    // While a caption drag is on, the pointer moves the frame and no pointer message is pushed.
    // The grab offset keeps the held spot under the pointer: held at (10, 5) and moved to (110,
    // 55), the frame's corner lands at (100, 50).
    if (h.moving) {
        HeadlessMoveFrame(h.moving, x - h.moveGrab.x, y - h.moveGrab.y);
        return;
    }
    UserPushPointerMove(POINT{x, y}, 0);
}

void HeadlessPress(int x, int y, int button)
{
    if (button == HOST_BUTTON_LEFT) Headless().leftDown = true;
    UserPushPointerButton(POINT{x, y}, button, TRUE, 0);
}

void HeadlessRelease(int x, int y, int button)
{
    HeadlessState& h = Headless();
    if (button == HOST_BUTTON_LEFT) {
        h.leftDown = false;
        // Letting go ends the caption drag, so the next HeadlessMove is an ordinary pointer move
        // again.
        h.moving = nullptr;
    }
    UserPushPointerButton(POINT{x, y}, button, FALSE, 0);
}

void HeadlessClick(int x, int y, int button)
{
    HeadlessPress(x, y, button);
    HeadlessRelease(x, y, button);
}

void HeadlessKey(UINT virtualKey, bool shift)
{
    UINT mods = shift ? HOST_MOD_SHIFT : 0;
    // The character travels with the key-down only, as TranslateMessage makes WM_CHAR from it; the
    // key-up carries 0.
    UserPushKey(virtualKey, TRUE, CharacterOf(virtualKey, shift), mods);
    UserPushKey(virtualKey, FALSE, 0, mods);
}

void HeadlessChord(UINT virtualKey, UINT modifiers)
{
    bool letter = virtualKey >= 'A' && virtualKey <= 'Z';
    // Control turns a letter into its control code, Ctrl+C giving 67 - 65 + 1 = 3, and makes other
    // keys type nothing. Without Control the character is the plain or shifted one, even when Alt
    // is held.
    UINT character = (modifiers & HOST_MOD_CONTROL) ? (letter ? virtualKey - 'A' + 1 : 0)
                                                    : CharacterOf(virtualKey, (modifiers & HOST_MOD_SHIFT) != 0);
    UserPushKey(virtualKey, TRUE, character, modifiers);
    UserPushKey(virtualKey, FALSE, 0, modifiers);
}

void HeadlessType(const char* text)
{
    for (const char* p = text; p && *p; ++p) {
        char c = *p;
        // Lower-case letters go back to their upper-case virtual key. The cast through unsigned
        // char keeps a negative char from being sign-extended into a huge key value.
        UINT vk = (c >= 'a' && c <= 'z') ? static_cast<UINT>(c - 'a' + 'A')
                                         : static_cast<UINT>(static_cast<unsigned char>(c));
        UserPushKey(vk, TRUE, static_cast<unsigned char>(c), 0);
        UserPushKey(vk, FALSE, 0, 0);
    }
}

POINT HeadlessClientPoint(HWND window, int x, int y)
{
    POINT p{x, y};
    ClientToScreen(window, &p);
    return p;
}

void HeadlessCloseBox(HWND window) { UserPushClose(window); }

void HeadlessMinimize(HWND window)
{
    // The host's record changes at once, so HeadlessWindowShown already answers false before the
    // program has handled the pushed event.
    if (HeadlessWindow* w = Find(window)) w->minimized = true;
    UserPushMinimized(window, TRUE);
}

void HeadlessRestore(HWND window)
{
    if (HeadlessWindow* w = Find(window)) w->minimized = false;
    UserPushMinimized(window, FALSE);
}

void HeadlessMoveFrame(HWND window, int x, int y)
{
    HeadlessWindow* w = Find(window);
    if (!w) return;
    // x and y are the new screen position of the frame's corner, not a distance. Frame and client
    // shift by the same difference, which keeps both sizes and the borders between them.
    int dx = x - w->frame.left, dy = y - w->frame.top;
    RECT frame{w->frame.left + dx, w->frame.top + dy, w->frame.right + dx, w->frame.bottom + dy};
    RECT client{w->client.left + dx, w->client.top + dy, w->client.right + dx, w->client.bottom + dy};
    w->frame = frame;
    w->client = client;
    UserPushFrameChanged(window, &frame, &client);
}

void HeadlessResizeFrame(HWND window, int width, int height)
{
    HeadlessWindow* w = Find(window);
    if (!w) return;
    RECT frame{w->frame.left, w->frame.top, w->frame.left + width, w->frame.top + height};
    // The client keeps its corner and its right and bottom margins. With the frame at 0..200 and
    // the client at 4..196, a width of 300 puts the client's right edge at 296; a width of 2 would
    // put it at -2, so it is held at 4 and the client is empty instead of inverted.
    RECT client{w->client.left, w->client.top,
                std::max(w->client.left, frame.right - (w->frame.right - w->client.right)),
                std::max(w->client.top, frame.bottom - (w->frame.bottom - w->client.bottom))};
    w->frame = frame;
    w->client = client;
    UserPushFrameChanged(window, &frame, &client);
}

void HeadlessOpenMenu(HWND window, int barPosition)
{
    HeadlessState& h = Headless();
    // The open pop-up is recorded before the push, because the push sends WM_INITMENUPOPUP at once
    // and the program's handler runs inside it.
    h.menuWindow = window;
    h.menuBarPosition = barPosition;
    UserPushMenuOpening(window, barPosition);
}

void HeadlessChooseMenuItem(HWND window, UINT command)
{
    HeadlessState& h = Headless();
    HeadlessWindow* w = Find(window);
    if (!w || h.menuWindow != window || h.menuBarPosition < 0) {
        HeadlessFail("an item was chosen with no pop-up of that window open (HeadlessOpenMenu first)");
        return;
    }
    HostMenuItem bar{};
    HMENU popup = UserMenuItem(w->menu, h.menuBarPosition, &bar) ? bar.submenu : nullptr;
    // The pop-up counts as closed from here on, whether or not the item is found, so another
    // choice needs a new HeadlessOpenMenu.
    h.menuWindow = nullptr;
    h.menuBarPosition = -1;
    for (int i = 0; i < UserMenuItemCount(popup); ++i) {
        HostMenuItem item{};
        // Only the pop-up's direct items are searched; an item in a nested pop-up ends in the
        // failure below. Separators are passed over because their id is 0 and could match a
        // command of 0.
        if (!UserMenuItem(popup, i, &item) || item.separator || item.id != command) continue;
        if (item.grayed) {
            HeadlessFail("menu item " + std::to_string(command) + " \"" + item.text +
                         "\" is grayed and cannot be chosen");
            return;
        }
        UserPushMenuChosen(window, command);
        return;
    }
    HeadlessFail("the open pop-up has no item " + std::to_string(command));
}

bool HeadlessDropFiles(int x, int y, const std::vector<std::string>& paths)
{
    std::vector<const char*> pointers;
    // The pointers borrow the strings' storage, which stays valid for the call because paths is
    // not changed.
    for (const std::string& p : paths) pointers.push_back(p.c_str());
    return UserPushDrop(POINT{x, y}, pointers.data(), static_cast<int>(pointers.size())) != FALSE;
}

void HeadlessQueueAction(std::function<void()> action) { Headless().actions.push_back(std::move(action)); }

void HeadlessAnswerFile(const std::string& path, int filterIndex)
{
    HeadlessAnswer a{HEADLESS_ANSWER_FILE};
    a.path = path;
    a.filterIndex = filterIndex;
    Headless().answers.push_back(a);
}

void HeadlessAnswerCancel() { Headless().answers.push_back(HeadlessAnswer{HEADLESS_ANSWER_CANCEL}); }

void HeadlessAnswerColor(COLORREF color)
{
    HeadlessAnswer a{HEADLESS_ANSWER_COLOR};
    a.color = color;
    Headless().answers.push_back(a);
}

void HeadlessAnswerColorWithCustom(COLORREF color, const COLORREF custom[16])
{
    HeadlessAnswer a{HEADLESS_ANSWER_COLOR};
    a.color = color;
    a.customGiven = true;
    // The size comes from the member array, 16 colors; the parameter is really a pointer, so its
    // own sizeof would be too small. The caller must supply all 16.
    std::memcpy(a.custom, custom, sizeof(a.custom));
    Headless().answers.push_back(a);
}

void HeadlessAnswerMessage(int button)
{
    HeadlessAnswer a{HEADLESS_ANSWER_MESSAGE};
    a.button = button;
    Headless().answers.push_back(a);
}

void HeadlessAnswerStayOpen() { Headless().answers.push_back(HeadlessAnswer{HEADLESS_ANSWER_STAY_OPEN}); }

// This refers to the live list, so copy a record that must outlast further dialogs. HeadlessFinish
// does not clear it.
const std::vector<HeadlessDialogRecord>& HeadlessDialogsAsked() { return Headless().asked; }

void HeadlessRunUntilIdle()
{
    const int kMostPaintsInARow = 64;
    MSG msg;
    HWND lastPainted = nullptr;
    int paintsInARow = 0;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_PAINT) {
            // The count restarts at 1 when a different window is painted. Other messages in
            // between do not reset it, and the 65th paint of the same window is the first to fail.
            paintsInARow = msg.hwnd == lastPainted ? paintsInARow + 1 : 1;
            lastPainted = msg.hwnd;
            if (paintsInARow > kMostPaintsInARow) {
                // A procedure that never validates would be painted for ever, as on Windows.
                HeadlessFail("a window keeps its update region through WM_PAINT (no BeginPaint/EndPaint?)");
                // Validating takes away the update region that keeps producing WM_PAINT; without
                // it this loop would never run dry.
                ValidateRect(msg.hwnd, nullptr);
                continue;
            }
        }
        if (msg.message == WM_QUIT) {
            // The quit stays for the loop that should end on it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

COLORREF HeadlessScreenPixel(HWND window, int clientX, int clientY)
{
    HeadlessWindow* w = Find(window);
    // Bounds are those of the last presented picture, so a window with nothing presented yet gives
    // CLR_INVALID.
    if (!w || clientX < 0 || clientY < 0 || clientX >= w->screenWidth || clientY >= w->screenHeight) return CLR_INVALID;
    uint32_t v = w->screen[static_cast<size_t>(clientY) * w->screenWidth + clientX];
    // Stored pixels are 0x00RRGGBB while COLORREF holds red in the low byte, so the channels are
    // taken apart: 0x00FF8000 becomes RGB(255, 128, 0).
    return RGB((v >> 16) & 255, (v >> 8) & 255, v & 255);
}

COLORREF HeadlessScreenFramePixel(HWND window, int frameX, int frameY)
{
    HeadlessWindow* w = Find(window);
    if (!w || w->nonClient.empty() || frameX < 0 || frameY < 0 || frameX >= w->nonClientWidth ||
        frameY >= w->nonClientHeight)
        return CLR_INVALID;
    // Frame coordinates become client coordinates by taking off the left and top borders: with
    // borders of 4 and 20, frame pixel (10, 30) is client pixel (6, 10). Such points are read from
    // the client picture, since the client part of the non-client picture is unused.
    int clientX = frameX - (w->client.left - w->frame.left), clientY = frameY - (w->client.top - w->frame.top);
    if (clientX >= 0 && clientY >= 0 && clientX < w->screenWidth && clientY < w->screenHeight)
        return HeadlessScreenPixel(window, clientX, clientY);
    uint32_t v = w->nonClient[static_cast<size_t>(frameY) * w->nonClientWidth + frameX];
    return RGB((v >> 16) & 255, (v >> 8) & 255, v & 255);
}

// Unlike the pixel readers above, this sees what painting drew even if it was never presented.
bool HeadlessReadSurface(HWND window, HostSurface* out) { return UserWindowSurface(window, out) != FALSE; }

// Returned by value, so a snapshot survives HeadlessResetCounters.
HeadlessCounters HeadlessGetCounters() { return Headless().counters; }
void HeadlessResetCounters() { Headless().counters = HeadlessCounters{}; }
void HeadlessDumpPresents(const std::string& folder) { Headless().dumpFolder = folder; }

void HeadlessDumpWindow(HWND window, const HeadlessWindow& w)
{
    HeadlessState& h = Headless();
    char name[64];
    std::snprintf(name, sizeof(name), "/%05ld-%08lx.bmp", ++h.dumpSerial,
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(window)));
    // The folder must already exist, as fopen creates none; a failed open drops this dump silently
    // but still uses up its serial number.
    FILE* f = std::fopen((h.dumpFolder + name).c_str(), "wb");
    if (!f) return;
    // BMP rows are padded to four bytes: 5 pixels take 15 bytes and are stored as 16. The padding
    // stays zero because the row buffer starts zeroed and only pixel bytes are written.
    uint32_t stride = static_cast<uint32_t>(GdiRowStride(w.screenWidth, 24));
    uint32_t image = stride * static_cast<uint32_t>(w.screenHeight);
    // The pixels start at byte 54, after the 14-byte file header and the 40-byte info header.
    BITMAPFILEHEADER fh{0x4D42, 54 + image, 0, 0, 54};
    BITMAPINFOHEADER ih{40, w.screenWidth, w.screenHeight, 1, 24, BI_RGB, image, 0, 0, 0, 0};
    std::fwrite(&fh, sizeof(fh), 1, f);
    std::fwrite(&ih, sizeof(ih), 1, f);
    std::vector<uint8_t> row(stride, 0);
    // A positive height in the header means bottom-up rows, so the last row is written first.
    for (int y = w.screenHeight - 1; y >= 0; --y) {
        for (int x = 0; x < w.screenWidth; ++x) {
            uint32_t v = w.screen[static_cast<size_t>(y) * w.screenWidth + x];
            row[3 * x] = v & 255;
            row[3 * x + 1] = (v >> 8) & 255;
            row[3 * x + 2] = (v >> 16) & 255;
        }
        std::fwrite(row.data(), 1, row.size(), f);
    }
    std::fclose(f);
}

unsigned HeadlessCursorSerial() { return Headless().cursorSerial; }
int HeadlessCursorShape() { return Headless().cursorShape; }

std::vector<BYTE> HeadlessClipboardDib()
{
    HeadlessState& h = Headless();
    if (h.clipboardForeign) return {};
    if (!h.clipboardOffered) return h.clipboard;
    // An offered picture is held by the runtime: the first call asks for its size, the second
    // copies it. A size that differs the second time gives an empty result rather than a partial
    // picture.
    std::vector<BYTE> dib(UserClipboardOwnDib(nullptr, 0));
    if (!dib.empty() && UserClipboardOwnDib(dib.data(), dib.size()) != dib.size()) return {};
    return dib;
}

void HeadlessSetForeignClipboard(const std::vector<BYTE>& packedDib)
{
    HeadlessState& h = Headless();
    h.clipboard = packedDib;
    h.clipboardText.clear();
    h.clipboardHasText = false;
    // Marks the content as another program's, so HeadlessClipboardDib and the text readers report
    // nothing of the program's own. The state is complete before the push tells the runtime to
    // drop what it served.
    h.clipboardForeign = true;
    h.clipboardOffered = false;
    UserPushClipboardChanged();
}

void HeadlessClearForeignClipboard()
{
    HeadlessState& h = Headless();
    h.clipboard.clear();
    h.clipboardText.clear();
    h.clipboardHasText = false;
    // Still foreign although empty: another program now owns a clipboard with nothing in it.
    h.clipboardForeign = true;
    h.clipboardOffered = false;
    UserPushClipboardChanged();
}

std::string HeadlessClipboardText()
{
    HeadlessState& h = Headless();
    return h.clipboardForeign ? std::string() : h.clipboardText;
}

bool HeadlessClipboardHasText()
{
    HeadlessState& h = Headless();
    // The flag is separate from the string so that an empty text can be told from no text.
    return !h.clipboardForeign && h.clipboardHasText;
}

void HeadlessSetForeignText(const std::string& utf8)
{
    HeadlessState& h = Headless();
    // A new owner replaces the whole clipboard, so an earlier image goes when the text arrives.
    h.clipboard.clear();
    h.clipboardText = utf8;
    h.clipboardHasText = true;
    h.clipboardForeign = true;
    h.clipboardOffered = false;
    UserPushClipboardChanged();
}

bool HeadlessWindowShown(HWND window)
{
    HeadlessWindow* w = Find(window);
    return w && w->shown && !w->minimized;
}

HMENU HeadlessMenuBar(HWND window)
{
    HeadlessWindow* w = Find(window);
    return w ? w->menu : nullptr;
}
