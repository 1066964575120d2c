// The headless host: a fixed virtual screen, scripted system dialogs, an in-memory clipboard and
// an input API for tests that goes through the same push-in path as real input. No display.
#pragma once

#include "platform/host/host.h"
#include "platform/win32.h"

#include <functional>
#include <string>
#include <vector>

// The virtual screen and its fixed metrics, in pixels.
//   Screen 2560 x 1600; windows are placed anywhere on it (nothing clips to it).
//   Sizing frame 4 on each side (WS_THICKFRAME), fixed frame 3 (caption without sizing frame),
//   border 1 (WS_BORDER only), caption 23, tool-window caption 17, menu bar 19. A captioned
//   WS_EX_TOOLWINDOW window has the frame the runtime draws: 3 on each side, caption 17.
//   So a WS_OVERLAPPEDWINDOW window with a menu has its client area 4 px in from the left,
//   right and bottom of its frame and 4 + 23 + 19 = 46 px below the frame's top; the menu bar
//   is the 19 rows just above the client area and the caption the 23 rows above those.
//   The close box is the caption's rightmost square (caption height wide), inside the frame.
//   Text: every character (code point) is 6 px wide, half-width or not, lines are 12 px high
//   with the baseline at 10; the dialog base units are therefore 6 x 12. A character is drawn
//   as a filled 4 x 8 box at the top-left of its 6 x 12 cell (spaces draw nothing) and a
//   mnemonic as a 6 x 1 line on row 11 of its cell, so text is exact and easy to find.
#define HEADLESS_SCREEN_WIDTH 2560
#define HEADLESS_SCREEN_HEIGHT 1600
#define HEADLESS_SIZING_FRAME 4
#define HEADLESS_FIXED_FRAME 3
#define HEADLESS_BORDER 1
#define HEADLESS_CAPTION 23
#define HEADLESS_TOOL_CAPTION 17
#define HEADLESS_TOOL_FRAME 3
#define HEADLESS_MENU_BAR 19
#define HEADLESS_CHAR_WIDTH 6
#define HEADLESS_LINE_HEIGHT 12
#define HEADLESS_BASELINE 10
#define HEADLESS_GLYPH_WIDTH 4
#define HEADLESS_GLYPH_HEIGHT 8
#define HEADLESS_UNDERLINE_ROW 11
// After HeadlessSetUnframed(true), as a desktop with no window manager: no frame but the ones the
// runtime draws, those of the tool windows as above and of captioned dialogs, 3 on each side and
// a caption of 21 with a close box of 17.
#define HEADLESS_DIALOG_CAPTION 21
#define HEADLESS_DIALOG_FRAME 3

// Installs the headless host and starts from a clean runtime (UserResetForHost): no windows,
// no classes of the program, no messages, empty clipboard, empty script, counters at zero.
// Call it at the start of every test.
void HeadlessStart();
// Whether the host tells that nothing frames its windows, for the windows created from now on
// until the next HeadlessStart (which frames them again).
void HeadlessSetUnframed(bool unframed);
// Checks that every scripted answer and action was used; reports the leftovers as a failure.
void HeadlessFinish();
// Where failures go (an unanswered dialog, input awaited that no script provides, an item
// chosen that is grayed). The default prints the message to stderr and aborts; tests install
// one that records a test failure. After a failure the runtime's loops end with WM_QUIT.
void HeadlessSetFailureHandler(std::function<void(const std::string& message)> handler);

// Input, in screen coordinates, pushed exactly as the Qt host pushes real input. A press
// activates the top-level window under it as it is delivered, as on Windows. A press on a caption
// the runtime draws, once delivered, has the host move that window with the pointer until the
// release, as a host with no window manager does; the moves in between reach no window.
void HeadlessMove(int x, int y);
void HeadlessPress(int x, int y, int button = HOST_BUTTON_LEFT);
void HeadlessRelease(int x, int y, int button = HOST_BUTTON_LEFT);
void HeadlessClick(int x, int y, int button = HOST_BUTTON_LEFT);
// Down and up of one key; the typed character is derived for digits, letters, space, Enter,
// Esc, Tab and Backspace. Shift is held for the press when shift is true.
void HeadlessKey(UINT virtualKey, bool shift = false);
// One key down and up per character of the text (digits, letters, space).
void HeadlessType(const char* text);
// A point given in a window's client coordinates, on the screen.
POINT HeadlessClientPoint(HWND window, int x, int y);
// Window-manager events.
void HeadlessCloseBox(HWND window);
void HeadlessMinimize(HWND window);
void HeadlessRestore(HWND window);
// Moves the frame's top-left corner to (x, y) as a person dragging the caption would.
void HeadlessMoveFrame(HWND window, int x, int y);
// Resizes the frame keeping its top-left corner.
void HeadlessResizeFrame(HWND window, int width, int height);
// Opens pop-up barPosition of the window's menu bar: WM_INITMENUPOPUP is sent and pending paints
// run before this returns; then the pop-up's items are the ones the program set.
void HeadlessOpenMenu(HWND window, int barPosition);
// Chooses an item of the open pop-up by command and closes it; a grayed or missing item is a
// failure. The WM_COMMAND is posted; run the loop to dispatch it.
void HeadlessChooseMenuItem(HWND window, UINT command);
// Drops files at a screen point; false when no window there accepts files.
bool HeadlessDropFiles(int x, int y, const std::vector<std::string>& paths);

// Actions the host runs, one each time the program waits for input with nothing pending
// (inside a modal loop, or the program's own GetMessage loop). Without a queued action such a
// wait is a failure, so a test never hangs.
void HeadlessQueueAction(std::function<void()> action);

// Scripted answers for system dialogs, used in order. A dialog that starts with no answer left
// is a failure naming what was asked, and is cancelled.
void HeadlessAnswerFile(const std::string& path, int filterIndex = 0);  // open or save: OK with path
void HeadlessAnswerCancel();                                            // any dialog: cancel
void HeadlessAnswerColor(COLORREF color);                               // color chooser: OK
void HeadlessAnswerColorWithCustom(COLORREF color, const COLORREF custom[16]);
void HeadlessAnswerMessage(int button);  // message box: IDOK, IDYES, ...
// The next dialog stays open, answering nothing, until the program closes it (its owner goes,
// or WM_QUIT ends its loop); queued actions run meanwhile.
void HeadlessAnswerStayOpen();
// What was asked, in order.
struct HeadlessDialogRecord {
    HostDialogKind kind;
    HWND owner;
    bool ownerEnabledWhileOpen;  // the owner's state when the dialog started
    std::string title;           // file dialog title or message box caption
    std::string text;            // message box text
    UINT messageType;
    std::vector<std::pair<std::string, std::string>> filters;
    int filterIndex;
    std::string initialPath;
    std::string shownFolder;  // where the proposed folder has gone, the one shown instead (and said)
    std::string defaultExtension;
    DWORD fileFlags;
    COLORREF color;
    COLORREF customColors[16];
};
const std::vector<HeadlessDialogRecord>& HeadlessDialogsAsked();

// Running the program's messages.
// Dispatches every queued message and every pending paint, then returns; it never waits.
void HeadlessRunUntilIdle();
// Starts the program as the Qt main does (RunWinMain with this host) and runs its own loop;
// queued actions drive it, and it returns WinMain's exit code.
int HeadlessRunWinMain(int argc, char** argv, HINSTANCE instance);

// The screen: what was presented of each top-level window (client area, 0x00RRGGBB).
COLORREF HeadlessScreenPixel(HWND window, int clientX, int clientY);
// A window whose frame the runtime draws, as the screen shows it at frame coordinates: its
// non-client area and its client area as presented; CLR_INVALID outside them.
COLORREF HeadlessScreenFramePixel(HWND window, int frameX, int frameY);
// The runtime's window surface itself (what painting drew, presented or not).
bool HeadlessReadSurface(HWND window, HostSurface* out);
// Presentation counters since HeadlessStart or the last reset.
struct HeadlessCounters {
    long presents;       // present calls
    long rects;          // rectangles presented
    long long pixels;    // pixels presented
    long cursorChanges;  // setCursor calls that changed the shown cursor
};
HeadlessCounters HeadlessGetCounters();
void HeadlessResetCounters();
// Writes every later present of every window as folder/NNNNN-<window>.bmp; empty stops.
// The variable TAVROLIN_HEADLESS_DUMP names such a folder from the start.
void HeadlessDumpPresents(const std::string& folder);

// The shown cursor: its serial and shape (HOST_CURSOR_ARROW, ... or HOST_CURSOR_IMAGE), or
// shape -1 when hidden.
unsigned HeadlessCursorSerial();
int HeadlessCursorShape();

// The in-memory system clipboard. What the program copied (packed DIB; empty when none):
std::vector<BYTE> HeadlessClipboardDib();
// Another program copies an image given as a packed DIB.
void HeadlessSetForeignClipboard(const std::vector<BYTE>& packedDib);
// Another program empties the clipboard.
void HeadlessClearForeignClipboard();
// The text the program copied (UTF-8), and whether it put any; an image put alone clears it.
std::string HeadlessClipboardText();
bool HeadlessClipboardHasText();
// Another program copies text; like its images, this replaces everything on the clipboard.
void HeadlessSetForeignText(const std::string& utf8);
// A key pressed and released with modifiers (HOST_MOD_*) held. With Control, a letter types its
// control character (Ctrl+V types 0x16), as the hosts report it.
void HeadlessChord(UINT virtualKey, UINT modifiers);

// Host windows as the host sees them.
bool HeadlessWindowShown(HWND window);
HMENU HeadlessMenuBar(HWND window);
