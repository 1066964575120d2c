// Shared parts of the Qt host: the widgets that show one runtime window and the helpers each
// file of the host uses. Only the Qt host includes this.
#pragma once

#include "platform/host/host.h"
#include "platform/host/qt/placement.h"
#include "platform/win32.h"

#include <QIcon>
#include <QImage>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QFileDialog;
class QFont;
class QPainter;
class QScreen;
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
    // The runtime draws this window's frame (a captioned tool window, or a dialog where no window
    // manager runs): the window manager draws none, the client view sits inside the insets, and
    // the non-client pixels are shown around it.
    bool ownFrame;
    // Shown as a child widget over its owner's client, where the program cannot place top-level
    // windows: there it docks exactly, and moves only within its owner.
    bool inside;
    QMargins insets;
    QImage nonClient;
    bool movingByHost = false;   // a caption drag the host follows itself, with no window manager
    bool movedBySystem = false;  // a caption drag the window manager took over
    QPoint moveGrab;             // where the pointer holds the window, from its corner
    bool showWithOwner = false;  // shown by the runtime, waiting for its owner to be shown
    HMENU menu = nullptr;
    // The class icon, given to the native window only: a widget's icon would also show on the
    // owned tool windows, whose captions have no room for it.
    QIcon icon;
    QMenuBar* menuBar = nullptr;
    HostClientView* client = nullptr;
    QImage pixels;                       // the runtime's surface of this window, wrapped, or null
    bool exposedBefore = false;          // Qt has asked it to paint at least once
    bool firstFrameShown = false;        // its first frame has gone to the screen
    bool paintingFirst = false;          // inside its first paint: a present only hands the pixels over
    std::vector<std::string> dragPaths;  // the files of the drag now over this window
    HostPlacement placement;

    int menuBarHeight() const;
    void layoutChildren();
    void setClientSize(int width, int height);
    void rebuildMenuBar();
    void raiseOwned();
    // Its frame has gone to the screen: the first time, the tool windows waiting for it follow.
    void frameShown();
    // Shows the tool windows that wait for this window to be shown, now that it is.
    void showOwnedWaiting();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The client area: shows the presented pixels, each as N x N device pixels at a display scale of
// N, and turns pointer and key events into
// pushes at screen coordinates, whichever widget Qt's implicit grab delivers them to.
class HostClientView : public QWidget {
    Q_OBJECT
public:
    explicit HostClientView(HostTopLevel* top);
    HostTopLevel* top;

    QPaintEngine* paintEngine() const override;
    void becomeNative();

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
RECT QtRectOf(const QRect& r);
// The runtime counts the desktop as one plane: the X server's device pixels divided by the scale.
// Qt counts each screen from its device corner c, so at a scale of n the points of that screen
// lie c - c / n further on in Qt's count than on the plane, with gaps between screens. This is
// how much further, for a screen (nothing at a scale of 1 or for a screen at the corner).
QPoint QtPlaneShift(const QScreen* screen);
// Where Qt puts the corner of a window that is to cover this rectangle of the plane: by the screen
// under its middle, as Qt chooses the screen it counts a window from, else the window's own.
QPoint QtFromPlane(const QRect& plane, const QScreen* own);
// Where a point Qt counts on the screen (a pointer's, a widget's mapped to the screen) lies on the
// plane: by the screen it lies on, from whose corner Qt counts it, else by the widget's screen.
QPoint QtOnPlane(QPoint global, const QWidget* widget);
// Brings a window to the front where the platform has a front at all.
void QtRaise(QWidget* top);
// Raises a window over its owner where the window manager does not stack it there already.
void QtRaiseOverOwner(HostTopLevel* top);
void QtForEachWindow(const std::function<void(HostTopLevel* top)>& visit);
// Compares every window's real geometry, state and activation with what the runtime was told,
// and pushes what changed.
void QtSyncWindows();
// window_manager.cpp: whether something draws frames around top-level windows.
bool QtWindowManagerPresent();
// Whether a pointer button is down, on the program's windows or on a window manager's frame.
bool QtPointerHeld();
// Whether the window manager has put this window in a frame of its own by now (true where
// none can tell); Qt's frame geometry may still be that of an earlier frame.
bool QtInFrame(HostTopLevel* top);
// Whether top must be raised to lie over other: the window manager stacks it below, or no
// manager tells the stacking.
bool QtNeedsRaiseOver(HostTopLevel* top, HostTopLevel* other);
// Where the outer corner of this window's frame is on the screen now, by the X server and the
// window manager's extents (false where they cannot tell, or tell no frame yet).
bool QtFrameCorner(HostTopLevel* top, QPoint* out);
// Where this window's own corner is on the screen now, by the X server (false where it cannot tell).
bool QtServerCorner(HostTopLevel* top, QPoint* out);
// Has Qt take this window's corner from the X server where it holds another.
void QtTellServerCorner(HostTopLevel* top);
// Asks the window manager to put the outer corner of this window's frame at corner.
bool QtMoveFrame(HostTopLevel* top, QPoint corner);
// Follows the frame the window manager put this shown window in: its moves while dragged, and
// the stacking that must keep owned windows above their owner. Returns the frame now followed;
// watched is the one followed so far, 0 for none.
unsigned QtWatchFrame(HostTopLevel* top, unsigned watched);
// frame_probe.cpp: the frame the window manager draws around a main window, in logical pixels;
// false without a manager or without an answer. Waits for the probe QtStartFrameProbe started,
// or makes it now.
bool QtProbedMainFrame(QMargins* out);
// The widget a system dialog of this owner is parented to (null for none).
QWidget* QtDialogParent(HWND owner);
// Whether the program's own placement of its top-level windows holds: not on Wayland, nor under
// the window managers of weston and sway, which place mapped X11 windows themselves.
bool QtCanPlaceWindows();
// Tells the window manager, before it maps the window, to offer only moving and closing on it,
// and to draw no frame at all where the runtime draws one (Motif hints); nothing without xcb.
void QtAskFrame(QWidget* window, bool drawnByProgram);

// Each side of the frame the runtime draws around the tool windows: a thin line; around the
// dialogs where no window manager frames them: a raised edge and a row of the dialog's face.
constexpr int kToolFrame = 1;
constexpr int kDialogFrame = 3;
// Puts a window whose frame the runtime draws with its corner at corner. The window itself is
// the frame: Qt's frame margins, where a platform makes some up, count for nothing.
void PlaceOwnFrame(HostTopLevel* top, QPoint corner);
// Where the window's corner is on the screen as the runtime counts it: a window inside its owner
// is where it lies over its owner's.
QPoint QtCornerOf(const HostTopLevel* top);

// scaled_paint.cpp: draws the logical rectangle of pixels at n times its size by nearest
// neighbour, at the painter's logical coordinates of that rectangle.
void QtDrawScaled(QPainter& painter, const QImage& pixels, const QRect& logical, int n);
// The whole display scale a widget is shown at now (Qt's device pixel ratio of its screen).
int QtScaleOf(const QWidget* widget);
// screen_put.cpp: whether the client views show the runtime's surfaces in their own native
// windows, drawn by the host (X11), instead of through Qt's backing store; and the drawing.
bool QtPutsOnScreen();
void QtPutOnScreen(HostClientView* view, const QRegion& region);
// Whether the X server shows the view's window now: a window manager maps the frame some time
// after the program asks, and what is put before that is lost.
bool QtOnScreenNow(HostClientView* view);
// The X server keeps what was put: once the screen has rested a moment, the runtime may let the
// surfaces' memory go back to the system.
void QtReleaseSurfacesSoon();

// screen_scale.cpp: where the desktop gives each screen its own scale, the main window's screen
// decides the scale of the whole program from the time it is shown, and whenever it changes.
void QtFollowScreenOf(HostTopLevel* top);
// The screen whose scale the program follows: the main window's (the primary screen where the
// scale is one for all screens, or before the main window is shown).
QScreen* QtMainScreen();

// input.cpp
UINT QtModifiers(Qt::KeyboardModifiers modifiers);
enum QtMouseAction { QT_MOUSE_MOVE, QT_MOUSE_PRESS, QT_MOUSE_RELEASE };
// pointer_pixels.cpp: follows the X server's pointer positions (from QtStartHost), and gives
// the widget's logical pixel that holds the device pixel of a position Qt delivered to it.
void QtWatchPointer();
QPoint QtPointerPixel(QWidget* widget, const QPointF& position);

// Pushes a pointer event that Qt delivered to widget.
void QtPushMouse(QWidget* widget, QMouseEvent* event, QtMouseAction action);
void QtPushKey(QKeyEvent* event, bool down);

// text.cpp: the caption of a tool window holds one line of the small caption font, that of a
// dialog the runtime frames one line of the dialog font.
int QtToolCaptionHeight();
int QtDialogCaptionHeight();
// The font of the dialogs' controls and of the captions the runtime draws on them.
const QFont& QtDialogFont();

// dialog_frame.cpp: where no window manager frames windows, a system dialog gets the frame the
// runtime draws on its own dialogs (a border and a caption with its title and a close box), laid
// around its contents; a drag on the caption moves it, the close box closes it. Nothing elsewhere.
void QtFrameSystemDialog(QWidget* dialog);

// cursor.cpp
void QtApplyCursor(HostClientView* view);
// A runtime cursor or icon image as Qt shows it.
QImage QtImageOf(const HostCursor& image);
QIcon QtIconOf(const HostCursor& icon);

// clipboard.cpp: chooses where another program's clipboard is read and starts following it.
void QtStartClipboard();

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
void QtPresentNonClient(HWND window, const HostSurface* frame);
void QtBeginMove(HWND window, POINT screen);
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
BOOL QtClipboardSetDib(const BYTE* packedDib, size_t size);
void QtClipboardClear();
BOOL QtClipboardHasImage();
BOOL QtClipboardHasText();
size_t QtClipboardGetDib(BYTE* buffer, size_t capacity);
BOOL QtClipboardSetText(const char* utf8);
size_t QtClipboardGetText(char* buffer, size_t size);
