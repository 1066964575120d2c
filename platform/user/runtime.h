// The window runtime's own state: classes, windows, the queue, focus and activation, shared by
// the files of platform/user. Reaches the screen only through the host table.
#pragma once

#include "platform/host/host.h"
#include "platform/win32.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Default geometry of CW_USEDEFAULT for an overlapped window: the frame at (64, 64) of the work
// area, 1024 x 768, cut to the work area less 64 pixels on each side. Owned and pop-up windows
// given CW_USEDEFAULT sit at the work area's origin with a zero size.
#define USER_DEFAULT_X 64
#define USER_DEFAULT_Y 64
#define USER_DEFAULT_WIDTH 1024
#define USER_DEFAULT_HEIGHT 768

// Window positions and sizes are kept within these, so that rectangle arithmetic on them stays
// inside int. A window surface holds at most USER_MAX_SURFACE_SIDE pixels on a side and
// USER_MAX_SURFACE_PIXELS in all; what a larger client area holds beyond it is not drawn.
#define USER_MAX_COORDINATE (1 << 24)
#define USER_MAX_WINDOW_SIZE (1 << 15)
#define USER_MAX_SURFACE_SIDE (1 << 14)
#define USER_MAX_SURFACE_PIXELS (1 << 25)
// The nearest int to a sum worked out in 64 bits.
int SaturateToInt(long long value);

// Handle values carry their kind in the top bits and count up, so a handle is never reused and
// a handle of one kind never names an object of another.
enum HandleTag : uintptr_t { TAG_WINDOW = 1, TAG_MENU = 2, TAG_GLOBAL = 3, TAG_CURSOR = 4, TAG_DROP = 5 };
uintptr_t NewHandleValue(HandleTag tag);
bool HandleHasTag(const void* handle, HandleTag tag);
void CountObject(UserObjectKind kind, int delta);

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    bool builtIn = false;  // the dialog class and the standard controls survive a reset
};

// A dialog box's own data, kept with its window.
struct DialogData {
    DLGPROC proc = nullptr;
    LPARAM param = 0;
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    int defaultId = IDOK;
    LONG_PTR messageResult = 0;  // DWLP_MSGRESULT
};

struct Window {
    HWND handle = nullptr;
    bool alive = true;
    bool destroying = false;
    const WindowClass* cls = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string text;
    HWND parent = nullptr;       // child windows
    HWND owner = nullptr;        // top-level windows
    std::vector<HWND> children;  // z order, topmost first (template order for dialogs)
    int id = 0;
    HMENU menu = nullptr;  // menu bar of a top-level window
    LONG_PTR userData = 0;
    HINSTANCE instance = nullptr;
    // Geometry. Top-level: frame and client in screen coordinates. Child: rect in the parent's
    // client coordinates; a child's client area is its whole rectangle.
    RECT frame{0, 0, 0, 0};
    RECT client{0, 0, 0, 0};
    RECT insets{0, 0, 0, 0};  // client edges inside the frame (left, top, right, bottom)
    bool drawnFrame = false;  // the runtime draws its frame, as FrameDrawnByRuntime decided at creation
    bool minimized = false;
    bool shownOnce = false;
    bool hiddenWithOwner = false;  // hidden because its owner was minimised
    // Painting: the update region is kept as its bounding rectangle.
    bool hasUpdate = false;
    bool erasePending = false;
    RECT update{0, 0, 0, 0};
    // Top-level windows: the surface of the client area, and host state.
    std::vector<uint32_t> surface;
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    // The part of the surface known to hold what the window shows: all of it until the host lets
    // its memory go back (surface_rest.cpp), then what was painted since.
    RECT surfaceKept{0, 0, 0, 0};
    bool hostWindow = false;
    // A window whose frame the runtime draws: its non-client area, the frame's size, top-down.
    std::vector<uint32_t> nonClient;
    int nonClientWidth = 0;
    int nonClientHeight = 0;
    HWND savedFocus = nullptr;
    std::unique_ptr<DialogData> dialog;
};

struct QueuedMessage {
    MSG msg;
    int hit = HTNOWHERE;       // pointer messages: the hit-test code for WM_SETCURSOR
    bool menuCommand = false;  // WM_COMMAND from a menu: pending paints go first
    bool input = false;        // pointer and key messages carry the modifiers held with them
    UINT modifiers = 0;        // HOST_MOD_*
};

struct RuntimeState {
    const HostTable* host = nullptr;
    std::map<std::string, std::unique_ptr<WindowClass>> classes;  // keyed by lower-case name
    std::map<HWND, std::unique_ptr<Window>> windows;              // dead windows stay, marked
    std::vector<HWND> zOrder;                                     // top-level, topmost first
    std::deque<QueuedMessage> queue;
    bool quitPending = false;
    int quitCode = 0;
    HWND active = nullptr;
    HWND focus = nullptr;
    HWND capture = nullptr;
    HWND closePressed = nullptr;     // the window whose drawn close box the left button went down on
    bool closeShownPressed = false;  // drawn pushed in: the pointer is over that box
    POINT cursorPos{0, 0};
    UINT buttons = 0;                     // MK_LBUTTON, MK_RBUTTON held, as pushed
    DWORD eventSerial = 0;                // MSG.time of queued input
    std::map<DWORD, UINT> keyCharacters;  // WM_KEYDOWN serial -> character for TranslateMessage
    std::map<DWORD, UINT> keyModifiers;   // WM_KEYDOWN serial -> HOST_MOD_* held with it
    UINT modifiers = 0;                   // HOST_MOD_* of the input message taken last
    bool controlsRegistered = false;
};

RuntimeState& Runtime();
const HostTable& Host();
// Registers the built-in classes once; every entry point that needs a class calls it.
void EnsureRuntimeStarted();

Window* LookupWindow(HWND hwnd);  // null for unknown or destroyed windows
Window* TopLevelOf(Window* w);
HWND TopLevelHandle(HWND hwnd);
bool IsTopLevel(const Window* w);
bool IsVisibleOnScreen(const Window* w);  // it and every ancestor visible, top-level not minimised
// Offset of a window's client origin inside its top-level client area.
POINT SurfaceOffset(const Window* w);
POINT ClientOriginOnScreen(const Window* w);
RECT ClientRectOf(const Window* w);  // (0, 0, width, height)
void ComputeInsets(DWORD style, DWORD exStyle, bool menu, RECT* insets);
// Whether the runtime draws the frame of a top-level window of these styles: a captioned tool
// window always, a captioned pop-up (a dialog) where the host says nothing frames its windows.
bool FrameDrawnByRuntime(DWORD style, DWORD exStyle, const HostFrameMetrics& m);
// WM_SIZE and WM_MOVE of the window's present geometry; either may be left out.
void SendSizeAndMove(Window* w, bool size = true, bool move = true);
// Owned windows go with their owner while it is minimised, and come back when it is restored.
void ShowOwnedWindows(HWND owner, bool show);
void ResizeSurface(Window* w);

// Messages.
LRESULT SendTo(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQueued(const QueuedMessage& entry);
void DiscardMessagesFor(HWND hwnd);
// Paints every visible window with an update region, at once (menu loop behaviour).
void PaintAllPending();
// The class cursor set before a pointer message is delivered is held back from the host until
// the message's handler has had its say, so that a handler setting its own cursor on every move
// does not make the host show two cursors per move. A held cursor is released as the handler
// starts (its own SetCursor calls show at once) and shown once it returns.
void UserHoldCursor();
void UserReleaseCursor();
// Gives the host the cursor now set, when it is not the one the host shows.
void UserShowCursor();
void InvalidateWindow(Window* w, const RECT* rect, bool erase);

// The modifiers held when a key message was pushed (HOST_MOD_*).
UINT KeyModifiersOf(const MSG* msg);

// Activation and focus.
void ActivateWindow(HWND hwnd, bool fromHost, bool byClick);
void BringToFront(HWND hwnd);
void FocusAfterActivation(Window* top);

// Pointer hit testing: the window under a screen point and the hit code, or null.
HWND WindowAtPoint(POINT screen, int* hit);

// The frame the runtime draws itself (FrameDrawnByRuntime).
bool DrawsOwnFrame(const Window* w);
// Its WM_NCHITTEST answer for a point on the frame (screen coordinates).
LRESULT OwnFrameHitTest(const Window* w, POINT screen);
// Draws and presents its non-client area; unless always, only when the frame's size changed.
void RedrawNonClient(Window* w, bool always);
// The default handling of WM_NCLBUTTONDOWN and WM_NCLBUTTONUP on such a frame: the caption moves
// the window, the close box sends SC_CLOSE when the button comes up on it.
void OwnFrameButton(Window* w, UINT message, int hit, POINT screen);
// Follows a pointer message being delivered while a close box is held: pushed in over the box,
// out elsewhere, let go by a release anywhere but on it.
void TrackCloseBox(const QueuedMessage& q);
void ReleaseCloseBox();

// Dialog support used by the window code.
LRESULT DialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
#define USER_DIALOG_CLASS "#32770"
// Runs the program's messages until done() holds; a modal dialog's keys go through
// IsDialogMessageA when dialog is set. False when WM_QUIT ended it (the quit is posted again).
template <typename Done> bool RunModalLoop(HWND dialog, Done done)
{
    while (!done()) {
        MSG msg;
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        if (dialog && IsWindow(dialog) && IsDialogMessageA(dialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return true;
}

// Menus: releases a menu bar with its window.
void DestroyMenuTree(HMENU menu);
bool MenuItemEnabledByCommand(HMENU menu, UINT command);

// Cursors: the shared system cursors.
HCURSOR SystemCursor(HostCursorShape shape);
// The image of an icon (not a cursor) for a host's window decorations; null for anything else.
const HostCursor* IconImage(HICON icon);

// DCs that the runtime handed out on window surfaces.
struct WindowDC {
    HWND hwnd;
    HWND top;
    POINT origin;  // surface pixels of the window's client (0, 0)
    RECT clip;     // surface pixels
};
HDC MakeWindowDC(Window* w, const RECT* clientClip);
const WindowDC* LookupWindowDC(HDC dc);
void ForgetWindowDC(HDC dc);
void PresentSurfaceRect(Window* top, RECT surfaceRect);
bool WindowDCOutOn(HWND top);

// surface_rest.cpp: whether a DC's clip (surface pixels) lies where the surface still holds the
// window's pixels, and counting a painted clip as held again.
bool SurfaceKeeps(const Window* top, RECT surfaceRect);
void SurfaceKept(Window* top, RECT surfaceRect);
// While a surface is painted again for the host to read, nothing is presented.
bool SurfaceRestoring();

// Packed DIBs of the resource set made into DIB sections, and bitmaps into packed DIBs.
HBITMAP BitmapFromPackedDib(const BYTE* dib, size_t size);
// A 24-bit bottom-up packed DIB of a bitmap's pixels; empty when it cannot be read.
std::vector<BYTE> PackedDibFromBitmap(HBITMAP bitmap);

// Clipboard and global memory shared pieces.
void ClipboardReset();
bool GlobalOwnedByClipboard(HGLOBAL memory);
void FreeDrop(HDROP drop);
void DropsReset();
void CursorsReset();
