// Shared parts of the Qt host: the widgets that show one runtime window and the helpers each
// file of the host uses. Only the Qt host includes this.
#pragma once

#include "platform/host/host.h"
#include "platform/win32.h"

#include <QIcon>
#include <QImage>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <string>
#include <vector>

class QFileDialog;
class QMenuBar;
class QMenu;

class HostClientView;

// One top-level window of the runtime: an optional menu bar above a client view.
class HostTopLevel : public QWidget {
    Q_OBJECT
public:
    HostTopLevel(const HostWindowDesc& desc, QWidget* ownerWidget);

    HWND hwnd;  // null once the runtime destroyed the window
    HostWindowKind kind;
    DWORD style;
    HMENU menu = nullptr;
    // The class icon, given to the native window only: a widget's icon would also show on the
    // owned tool windows, whose captions have no room for it.
    QIcon icon;
    QMenuBar* menuBar = nullptr;
    HostClientView* client = nullptr;
    QImage pixels;       // the runtime's surface of this window, wrapped, or null
    RECT pushedFrame{};  // what the runtime was last told, to push only changes
    RECT pushedClient{};
    bool geometryKnown = false;
    bool pushedMinimized = false;
    std::vector<std::string> dragPaths;  // the files of the drag now over this window
    bool framedOnce = false;
    bool shownBefore = false;
    unsigned wmFrame =
        0;  // the window manager's frame around it, once it was framed   // asked to show at least once, so its native window has been mapped    // its geometry was pushed since it was last shown
    bool checkPlacement = false;  // shown or placed while hidden: its frame is checked once framed
    int placeTries = 0;           // requests made so far to put its frame where the program asked
    QPoint placeSeen;             // where the frame was when the last request was made
    qint64 placeAskedAt = 0;
    qint64 shownAt = -1;  // when it was last shown (ms of a monotonic clock), -1 while hidden

    int menuBarHeight() const;
    void layoutChildren();
    void setClientSize(int width, int height);
    void rebuildMenuBar();
    void raiseOwned();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The client area: shows the presented pixels at 1:1 and turns pointer and key events into
// pushes at screen coordinates, whichever widget Qt's implicit grab delivers them to.
class HostClientView : public QWidget {
    Q_OBJECT
public:
    explicit HostClientView(HostTopLevel* top);
    HostTopLevel* top;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
};

// windows.cpp
HostTopLevel* QtFindWindow(HWND window);
void QtForEachWindow(void (*visit)(HostTopLevel* top));
// Compares every window's real geometry, state and activation with what the runtime was told,
// and pushes what changed.
void QtSyncWindows();
// window_manager.cpp: whether something draws frames around top-level windows.
bool QtWindowManagerPresent();
// Whether the window manager has put this window in a frame of its own by now (true where
// none can tell); Qt's frame geometry may still be that of an earlier frame.
bool QtInFrame(HostTopLevel* top);
// Where the outer corner of this window's frame is on the screen now, by the X server and the
// window manager's extents (false where they cannot tell, or tell no frame yet).
bool QtFrameCorner(HostTopLevel* top, QPoint* out);
// The frame around this window on the screen now, by the X server and the window manager's
// extents: false unless the window manager has put it in a frame and tells its extents.
bool QtFrameOnScreen(HostTopLevel* top, QRect* out);
// Asks the window manager to put the outer corner of this window's frame at corner.
bool QtMoveFrame(HostTopLevel* top, QPoint corner);
// Follows the frame the window manager put this shown window in: its moves while dragged, and
// the stacking that must keep owned windows above their owner.
void QtWatchFrame(HostTopLevel* top);
// The frame the window manager draws around this mapped window, waited for until it is framed;
// false when no window manager tells.
bool QtFramedExtents(HostTopLevel* top, QMargins* out);
// The widget a system dialog of this owner is parented to (null for none).
QWidget* QtDialogParent(HWND owner);

// input.cpp
UINT QtModifiers(Qt::KeyboardModifiers modifiers);
enum QtMouseAction { QT_MOUSE_MOVE, QT_MOUSE_PRESS, QT_MOUSE_RELEASE };
void QtPushMouse(QMouseEvent* event, QtMouseAction action);
void QtPushKey(QKeyEvent* event, bool down);

// cursor.cpp
void QtApplyCursor(HostClientView* view);
// A runtime cursor or icon image as Qt shows it.
QImage QtImageOf(const HostCursor& image);
QIcon QtIconOf(const HostCursor& icon);

// clipboard.cpp: whether another program's clipboard is read on our own X11 connection, and
// the hand-over to the runtime, from the event loop, of a change seen while a host call waited.
bool QtClipboardFollowsX11();
void QtPassOnX11Change();

// Host table entries, each defined in the file of its service.
BOOL QtCreateWindow(const HostWindowDesc* desc);
void QtDestroyWindow(HWND window);
void QtShowWindow(HWND window, HostShow how, BOOL activate);
void QtSetGeometry(HWND window, const RECT* frame, const RECT* client);
void QtSetTitle(HWND window, const char* title);
void QtEnableWindow(HWND window, BOOL enable);
void QtActivateWindow(HWND window);
void QtSetMenuBar(HWND window, HMENU menu);
void QtMenuBarChanged(HWND window);
void QtPresent(HWND window, const HostSurface* surface, const RECT* rects, int count);
void QtSetCursor(const HostCursor* cursor);
void QtFrameMetrics(HostFrameMetrics* out);
void QtScreenRect(RECT* out);
void QtTextMetrics(HostTextMetrics* out);
void QtMeasureText(const char* text, int length, UINT flags, SIZE* out);
void QtDrawText(const HostSurface* surface, const RECT* clip, const RECT* box, const char* text, int length,
                COLORREF color, UINT flags);
BOOL QtWaitEvents();
void QtPollEvents();
void QtWake();
BOOL QtStartDialog(const HostDialogRequest* request);
// Sets up a file dialog's list before it is shown: dates and sizes in the dialog's locale, and a
// size at which its columns and sidebar show their text whole.
void QtFitFileDialogView(QFileDialog* dialog);
void QtCancelDialog(int id);
void QtClipboardWatch();
BOOL QtClipboardSetDib(const BYTE* packedDib, size_t size);
void QtClipboardClear();
BOOL QtClipboardHasImage();
BOOL QtClipboardHasText();
size_t QtClipboardGetDib(BYTE* buffer, size_t capacity);
BOOL QtClipboardSetText(const char* utf8);
size_t QtClipboardGetText(char* buffer, size_t size);
