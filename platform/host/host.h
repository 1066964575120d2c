// The host interface: the one table through which platform/user reaches a host, the calls a host
// makes to push real input and geometry in, and read-only views of menus and window surfaces.
// No Qt, no host state.
#pragma once

#include "platform/win32/base.h"

// All texts crossing this interface are UTF-8. All rectangles and points are in screen pixels
// unless a comment says otherwise; right and bottom are exclusive.

// A window surface: the client area of one top-level window, owned by platform/user. Pixels are
// 32-bit values 0x00RRGGBB (bytes blue, green, red, unused), rows top-down, strideBytes apart.
struct HostSurface {
    uint32_t* pixels;
    int width;
    int height;
    int strideBytes;
};

enum HostWindowKind {
    HOST_WINDOW_MAIN,    // an overlapped window: caption, sizing frame, menu bar when it has a menu
    HOST_WINDOW_TOOL,    // an owned window with WS_EX_TOOLWINDOW: floats over its owner
    HOST_WINDOW_DIALOG,  // a dialog box: fixed frame, caption, owned by another window or by none
};

struct HostCursor;

struct HostWindowDesc {
    HWND window;  // the runtime's handle; the host's key for this window
    HWND owner;   // top-level owner, or null
    HostWindowKind kind;
    DWORD style;    // WS_* of the window, for the host to pick its decorations
    DWORD exStyle;  // WS_EX_*
    const char* title;
    RECT frame;              // outer frame the runtime computed with the host's frame metrics
    RECT client;             // client area inside it; the surface has its size
    HMENU menu;              // menu bar, or null; the host reads it with UserMenuItem
    const HostCursor* icon;  // the class icon's image for the title bar and task list, or null
    // The runtime draws this window's frame (presentNonClient): a captioned tool window, or a
    // captioned dialog where no window manager frames windows. The host asks for no frame on it.
    BOOL drawnFrame;
};

enum HostShow {
    HOST_SHOW_HIDE,
    HOST_SHOW_NORMAL,
    HOST_SHOW_MINIMIZED,
    HOST_SHOW_MAXIMIZED,
};

// Frame extents the runtime uses for AdjustWindowRectEx and for non-client hit testing
// until the host pushes the real extents of a shown window.
struct HostFrameMetrics {
    int sizingFrame;  // each side of a WS_THICKFRAME window
    int fixedFrame;   // each side of a captioned window without WS_THICKFRAME
    int border;       // each side of a WS_BORDER-only window
    int caption;      // caption bar of an ordinary window
    int toolCaption;  // caption bar of a WS_EX_TOOLWINDOW window, drawn by the runtime
    int toolFrame;    // each side of a captioned WS_EX_TOOLWINDOW window, drawn by the runtime
    int menuBar;      // one row of menu bar
    // Nothing frames the host's windows (no window manager): the runtime draws the frame of
    // captioned pop-up windows (dialogs) itself, a caption of dialogCaption and dialogFrame on
    // each side; the other frames are then as thin as the host says.
    BOOL unframed;
    int dialogCaption;
    int dialogFrame;
};

// Font metrics of the dialog font; dialog units convert with these base units.
struct HostTextMetrics {
    int averageCharWidth;  // average width of the Latin letters, as dialog base units take it
    int height;            // line height
    int ascent;            // baseline below the top of a line
};

// Text flags for measureText and drawText.
#define HOST_TEXT_LEFT 0x00
#define HOST_TEXT_CENTER 0x01
#define HOST_TEXT_RIGHT 0x02
#define HOST_TEXT_VCENTER 0x04
#define HOST_TEXT_MNEMONIC 0x08  // "&x" hides the "&" and underlines x; "&&" is one "&"
#define HOST_TEXT_CAPTION 0x10   // in the small font of a tool window's caption

// System cursor shapes; HOST_CURSOR_IMAGE means the image fields describe the cursor.
enum HostCursorShape {
    HOST_CURSOR_IMAGE,
    HOST_CURSOR_ARROW,
    HOST_CURSOR_WAIT,
    HOST_CURSOR_IBEAM,
    HOST_CURSOR_CROSS,
};

struct HostCursor {
    unsigned serial;  // the same serial is the same cursor; hosts may cache by it
    HostCursorShape shape;
    int width;  // image cursors only from here on
    int height;
    POINT hotspot;
    const uint32_t* argb;   // width x height, top-down, 0xAARRGGBB, alpha 0 or 255
    const uint8_t* invert;  // one byte a pixel, 1 where the cursor inverts the screen beneath
};

// One item of a menu as a host shows it.
struct HostMenuItem {
    const char* text;  // with "&" marking the mnemonic; valid until the menu changes
    UINT id;           // command number; 0 for pop-ups and separators
    BOOL separator;
    BOOL grayed;
    BOOL checked;
    HMENU submenu;  // pop-up items only
};

// System dialogs. The runtime starts one, runs its own loop with the owner disabled, and waits
// for UserPushDialogDone with the same id; a host never runs a modal loop of its own for them.
enum HostDialogKind {
    HOST_DIALOG_OPEN,
    HOST_DIALOG_SAVE,
    HOST_DIALOG_COLOR,
    HOST_DIALOG_MESSAGE,
};

struct HostFileFilter {
    const char* description;  // "ビットマップ (*.bmp)"
    const char* pattern;      // "*.bmp", patterns separated by ";"
};

struct HostDialogRequest {
    int id;
    HostDialogKind kind;
    HWND owner;                     // may be null
    const char* title;              // file dialog title or message box caption; may be null
    const char* text;               // message box text
    UINT messageType;               // MB_* of a message box
    const HostFileFilter* filters;  // file dialogs
    int filterCount;
    int filterIndex;               // 1-based; 0 when there is no filter
    const char* initialPath;       // proposed file name or path; may be empty
    const char* shownFolder;       // the folder shown instead where the proposed one has gone; else null
    const char* defaultExtension;  // without the dot; may be null. The runtime adds it itself.
    DWORD fileFlags;               // OFN_*; the runtime asks before replacing, not the host
    COLORREF color;                // color chooser: the color it opens with
    const COLORREF* customColors;  // color chooser: 16 custom colors
};

struct HostDialogAnswer {
    BOOL accepted;           // OK (file, color) or any button (message box); FALSE: cancelled
    int button;              // message box: IDOK, IDCANCEL, IDYES or IDNO
    const char* path;        // file dialogs: the chosen path as typed, absolute
    int filterIndex;         // file dialogs: the filter in use, 1-based; 0 keeps the request's
    COLORREF color;          // color chooser
    BOOL customColorsGiven;  // color chooser: customColors holds the custom colors now
    COLORREF customColors[16];
};

// The host table. Every entry is set; each line says what a failure means. Pointers handed to
// an entry are valid only during the call: a host copies what it keeps.
struct HostTable {
    // Windows. createWindow FALSE: no host window, CreateWindowExA fails and returns null.
    BOOL (*createWindow)(const HostWindowDesc* desc);
    // Never fails; unknown windows are ignored by this and every other per-window entry.
    void (*destroyWindow)(HWND window);
    // Shows, hides, minimises or maximises; activate FALSE leaves the active window alone.
    void (*showWindow)(HWND window, HostShow how, BOOL activate);
    // Places the outer frame and client area; the host may push corrected extents back.
    void (*setGeometry)(HWND window, const RECT* frame, const RECT* client);
    void (*setTitle)(HWND window, const char* title);
    // A disabled window takes no input at the host either (the runtime drops it anyway).
    void (*enableWindow)(HWND window, BOOL enable);
    // Asks the window manager to activate; the host pushes UserPushActivate when it happens.
    void (*activateWindow)(HWND window);
    // Null removes the bar; the host reads items through UserMenuItem whenever it shows them.
    void (*setMenuBar)(HWND window, HMENU menu);
    // The menu bar's items changed (DrawMenuBar); never fails.
    void (*menuBarChanged)(HWND window);
    // Copies rects (client coordinates) of the surface to the screen; never fails.
    void (*present)(HWND window, const HostSurface* surface, const RECT* rects, int count);
    // The non-client area the runtime drew for a window whose frame it draws: the whole frame's
    // size, its client part unused. The host copies it and shows it around the client; never fails.
    void (*presentNonClient)(HWND window, const HostSurface* frame);
    // The left button went down at screen on a caption the runtime draws: the window follows the
    // pointer until the button comes up, moved by the window manager where there is one and by
    // the host where there is none, and each new frame is pushed. Nothing when the button is
    // already up; never fails.
    void (*beginMove)(HWND window, POINT screen);
    // Shows the cursor at once; null hides it. Never fails.
    void (*setCursor)(const HostCursor* cursor);

    // Metrics; never fail.
    void (*frameMetrics)(HostFrameMetrics* out);
    void (*screenRect)(RECT* out);  // the work area where windows are placed
    void (*textMetrics)(HostTextMetrics* out);

    // Text. measureText never fails (empty text is 0 x line height). drawText clips to clip
    // (surface pixels) and never fails; text outside the surface is not drawn.
    void (*measureText)(const char* text, int length, UINT flags, SIZE* out);
    void (*drawText)(const HostSurface* surface, const RECT* clip, const RECT* box, const char* text, int length,
                     COLORREF color, UINT flags);

    // Events. waitEvents blocks until the host has pushed at least one event or wake was
    // called; FALSE means no event can ever come (the runtime then ends its loops with WM_QUIT).
    BOOL (*waitEvents)();
    // Pushes what is pending without blocking; never fails.
    void (*pollEvents)();
    void (*wake)();

    // System dialogs. startDialog FALSE: the dialog could not be shown; the call fails as if
    // cancelled. cancelDialog closes one that is still open and pushes no answer for it.
    BOOL (*startDialog)(const HostDialogRequest* request);
    void (*cancelDialog)(int id);

    // System clipboard. clipboardSetDib offers the program's picture: the bytes are read during
    // the call only, and the host asks for them again (UserClipboardOwnDib) each time another
    // program wants them, so the picture is held once, by the runtime. FALSE: the system
    // clipboard refused it; the runtime keeps serving its own copy to the program. clipboardClear
    // never fails.
    BOOL (*clipboardSetDib)(const BYTE* packedDib, size_t size);
    void (*clipboardClear)();
    // Whether another program's image, or text, is there: answered from the one list of formats
    // the host asks of each new owner, waiting only while that list is on its way and at most
    // about a second for each change. A list that did not come counts as empty until the next.
    BOOL (*clipboardHasImage)();
    BOOL (*clipboardHasText)();
    // The image as a packed DIB: returns its size and copies it when capacity is enough;
    // 0 when there is none, it cannot be converted, or the other program does not send it within
    // about a second a step (it then counts as having nothing until the next change).
    size_t (*clipboardGetDib)(BYTE* buffer, size_t capacity);
    // Text, UTF-8. The runtime calls clipboardSetDib or clipboardClear first, so the text joins
    // the image put in the same round. FALSE: refused; the runtime keeps serving its own copy.
    BOOL (*clipboardSetText)(const char* utf8);
    // The system clipboard's text: returns its length in bytes and, when size is more than that,
    // copies it with a terminating zero; 0 when there is none. Waits for the other program as
    // clipboardGetDib does.
    size_t (*clipboardGetText)(char* buffer, size_t size);
};

// Installs the host; platform/user reaches it through this table only. The table must outlive
// every later call of the layer.
void UserSetHost(const HostTable* host);
const HostTable* UserHost();
// Forgets every window, class, queued message, clipboard content and cursor, as at start-up.
// The headless host calls it when a test starts.
void UserResetForHost();

// Input and window-manager events a host pushes in. They queue messages; nothing is dispatched
// until the program's loop takes them (the menu calls send WM_INITMENUPOPUP at once).
// Pointer buttons for UserPushPointerButton.
#define HOST_BUTTON_LEFT 0
#define HOST_BUTTON_RIGHT 1
#define HOST_BUTTON_MIDDLE 2
// Modifier flags for pointer and key events.
#define HOST_MOD_SHIFT 0x1
#define HOST_MOD_CONTROL 0x2
#define HOST_MOD_ALT 0x4

void UserPushPointerMove(POINT screen, UINT modifiers);
void UserPushPointerButton(POINT screen, int button, BOOL down, UINT modifiers);
// character: the Unicode code point the key types (0 for none); TranslateMessage makes
// WM_CHAR from it. Keys go to the focus window.
void UserPushKey(UINT virtualKey, BOOL down, UINT character, UINT modifiers);
// The window manager moved or resized a window; the rectangles are the real extents.
void UserPushFrameChanged(HWND window, const RECT* frame, const RECT* client);
void UserPushMinimized(HWND window, BOOL minimized);
// The close box: the window gets WM_SYSCOMMAND SC_CLOSE unless it is disabled.
void UserPushClose(HWND window);
// The window manager activated a window of the program, or none of them (null).
void UserPushActivate(HWND window);
// A pop-up of the menu bar is about to show: WM_INITMENUPOPUP is sent to the window at once,
// then every window with an update region is painted. The host reads the states afterwards.
void UserPushMenuOpening(HWND window, int barPosition);
// An enabled item was chosen: WM_COMMAND is posted; pending paints run before it is dispatched.
void UserPushMenuChosen(HWND window, UINT command);
// Files dropped at a screen point: TRUE when a window there accepts files (WM_DROPFILES posted).
BOOL UserPushDrop(POINT screen, const char* const* paths, int count);
// Another program changed the system clipboard; the runtime drops the data it served.
void UserPushClipboardChanged();
// The picture the program last offered the system clipboard, as a packed DIB: returns its size
// and copies it when capacity is enough; 0 once it is no longer the program's.
size_t UserClipboardOwnDib(BYTE* buffer, size_t capacity);
void UserPushDialogDone(int id, const HostDialogAnswer* answer);
// The host lost pixels of a window (client coordinates, null for all): they are painted again.
void UserPushExposed(HWND window, const RECT* client);
// The host is about to show a window for the first time: a window without child windows paints
// now if it has something to paint, and its present only hands the pixels to that first showing.
void UserPushFirstExposed(HWND window);

// Menus, read-only, for hosts that show them.
int UserMenuItemCount(HMENU menu);
BOOL UserMenuItem(HMENU menu, int position, HostMenuItem* out);

// A window's surface, read-only, for hosts that read back what painting drew, presented or not:
// a child gives its top-level window's. FALSE for an unknown window. The pixels stay valid until
// the window is resized or destroyed; a surface whose memory went back is painted again first.
BOOL UserWindowSurface(HWND window, HostSurface* out);
// The host keeps every pixel presented to it and reads none back until UserRestoreSurface: the
// runtime may give the surface's memory back to the system. A later paint, GetDC or read paints
// again what it needs. Nothing for a window with child windows or while a DC is out on it.
void UserReleaseSurface(HWND window);
// Paints again, without presenting, what the host needs to read of a surface whose memory went
// back (client coordinates, null for all). FALSE when that cannot happen now (inside a paint of
// the window, or it is hidden): the host then pushes the rectangle as exposed instead.
BOOL UserRestoreSurface(HWND window, const RECT* client);
// The non-client area the runtime drew for a window whose frame it draws, as presentNonClient
// showed it last; FALSE for any other window. Valid until the runtime draws it again.
BOOL UserWindowNonClient(HWND window, HostSurface* out);
