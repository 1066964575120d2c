// Everything the Qt host keeps from one call to the next, in one place: its windows and what the
// runtime was last told of them, the window manager's answers, the open system dialogs, the
// cursor shown, the wake flag, the system clipboard's sources and the X11 connection it is
// followed on.
#pragma once

#include "platform/host/qt/clipboard_source.h"
#include "platform/host/qt/x11_clipboard.h"
#include "platform/win32.h"

#include <QElapsedTimer>
#include <QPointer>

#include <map>
#include <string>
#include <vector>

class HostTopLevel;
class QAbstractNativeEventFilter;
class QDialog;
class QSocketNotifier;
class QWindow;

// Where the pointer really was in the X events Qt may still be holding (it reads several before
// it delivers them), in device pixels from the corner of the window.
struct QtSeenPointer {
    uint32_t window;
    double x, y;
};
constexpr int kQtSeenPointers = 64;
struct QtSeenPointers {
    QtSeenPointer kept[kQtSeenPointers];
    int next = 0;
    int count = 0;
    uint8_t xinputOpcode = 0;
    QAbstractNativeEventFilter* watch = nullptr;  // set once the X events are watched
};

struct QtHostState {
    std::map<HWND, HostTopLevel*> windows;  // every window the runtime created and not yet destroyed
    HWND pushedActive = nullptr;            // the active window the runtime was last told about
    // The window the runtime activated last, asked of the window manager at the next round of
    // events: the program activates one window after another at start, and only the last one counts.
    HWND wantedActive = nullptr;
    QElapsedTimer placementClock;  // started with the first placement that needs the time

    int windowManager = -1;  // whether one frames windows; -1 until asked
    int placesWindows = -1;  // whether the program's placement of top-level windows holds; -1 until asked
    QAbstractNativeEventFilter* frameWatch = nullptr;  // follows frames once the first one is watched
    std::map<std::string, uint32_t> atoms;             // the X11 atoms of Qt's connection, by name

    // The display scale the program is shown at now, and the desktop's scale of each screen when
    // the scale follows the screen the main window is on (QT_SCREEN_SCALE_FACTORS; else empty).
    int displayScale = 1;
    std::string screenScales;
    QPointer<QWindow> followedWindow;  // the main window whose screen decides, once shown

    std::map<int, QPointer<QDialog>> dialogs;  // system dialogs still showing, by request id
    unsigned shownCursor = 0;                  // serial of the cursor shown; 0: none given yet, or hidden
    bool woken = false;                        // wake() was called since the last wait returned
    QtSeenPointers seenPointers;

    const QtClipboardSource* foreignClipboard = nullptr;  // where another program's clipboard is read
    unsigned long clipboardGeneration = 0;                // bumped on every change of the system clipboard
    unsigned long pictureGeneration = ~0ul;
    QtClipboardPicture picture;                   // read for that generation, until the runtime has it
    bool qtClipboardImage = false;                // QClipboard's answer: whether the last change offered an image
    std::vector<std::string> x11ImageTypes;       // X11: every picture type that is read
    std::vector<std::string> x11OtherImageTypes;  // those neither PNG nor BMP
    QSocketNotifier* x11Socket = nullptr;
    bool x11ChangeHeld = false;      // X11 saw another owner while Qt still served the program's copy
    X11ClipboardState x11Clipboard;  // the connection another program's clipboard is followed on
};

QtHostState& QtState();
