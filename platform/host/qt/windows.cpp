// Top-level windows: creation, visibility, presentation of the runtime's pixels, file drops,
// and pushing activation into the runtime; where they are placed is placement.cpp's.
#include "platform/host/qt/qt_internal.h"
#include "platform/host/qt/qt_state.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// A captioned tool window of an owner goes inside the owner where top-level windows cannot be placed.
bool InsideOwner(const HostWindowDesc& desc, QWidget* ownerWidget)
{
    return ownerWidget && desc.kind == HOST_WINDOW_TOOL && (desc.style & WS_CAPTION) == WS_CAPTION &&
           !QtCanPlaceWindows();
}

Qt::WindowFlags FlagsFor(const HostWindowDesc& desc, QWidget* ownerWidget)
{
    if (InsideOwner(desc, ownerWidget)) return Qt::Widget;
    // Where the runtime draws the frame, on X11 the Motif hints ask for none (QtAskFrame): Qt's own
    // frameless flag would also give a tool window KDE's override type on top of the utility type.
    // Qt drops that flag beside any button hint.
    if (desc.drawnFrame && QGuiApplication::platformName() != QLatin1String("xcb"))
        return (desc.kind == HOST_WINDOW_TOOL ? Qt::Tool : Qt::Dialog) | Qt::FramelessWindowHint;
    Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (desc.style & WS_SYSMENU) flags |= Qt::WindowCloseButtonHint;
    switch (desc.kind) {
    case HOST_WINDOW_MAIN:
        flags |= Qt::Window;
        if (desc.style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint;
        if (desc.style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
        if (desc.style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
        break;
    case HOST_WINDOW_TOOL: flags |= Qt::Tool; break;
    case HOST_WINDOW_DIALOG: flags |= Qt::Dialog; break;
    }
    return flags;
}

// A window the program owns that is not one of the runtime's (a system dialog) maps to none.
HWND WindowOfWidget(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* top = qobject_cast<HostTopLevel*>(w)) return top->hwnd;
        if (w->isWindow()) return nullptr;
    }
    return nullptr;
}

// The frame this window manager draws around a main window, measured once (frame_probe.cpp):
// the frame metrics must be right before any window is placed. The tool windows need no probe:
// the runtime draws their frames.
struct MeasuredFrames {
    bool known = false;
    QMargins main;
};

const MeasuredFrames& Measured()
{
    static const MeasuredFrames measured = [] {
        MeasuredFrames m;
        if (!QtWindowManagerPresent() || !QtCanPlaceWindows()) return m;
        m.known = QtProbedMainFrame(&m.main);
        return m;
    }();
    return measured;
}

}  // namespace

RECT QtRectOf(const QRect& r) { return RECT{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }

QPoint QtPlaneShift(const QScreen* screen)
{
    const int n = QtState().displayScale;
    if (!screen || n <= 1) return QPoint();
    QPoint corner = screen->geometry().topLeft();
    return corner - QPoint(corner.x() / n, corner.y() / n);
}

QPoint QtFromPlane(const QRect& plane, const QScreen* own)
{
    const int n = std::max(1, QtState().displayScale);
    for (QScreen* s : QGuiApplication::screens()) {
        QRect g = s->geometry();
        if (QRect(g.x() / n, g.y() / n, g.width(), g.height()).contains(plane.center()))
            return plane.topLeft() + QtPlaneShift(s);
    }
    return plane.topLeft() + QtPlaneShift(own ? own : QGuiApplication::primaryScreen());
}

QPoint QtOnPlane(QPoint global, const QWidget* widget)
{
    QScreen* screen = QGuiApplication::screenAt(global);
    return global - QtPlaneShift(screen ? screen : widget->screen());
}

void QtRaise(QWidget* top)
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) top->raise();
}

void QtRaiseOverOwner(HostTopLevel* top)
{
    // xfwm4 gives the focus to a window that asks to be raised: one already there, or not taken
    // in by the manager yet, is left alone.
    auto* owner = qobject_cast<HostTopLevel*>(top->parentWidget());
    if (!owner || QtNeedsRaiseOver(top, owner)) QtRaise(top);
}

// Owned windows lie above their owner, as on the system the program was written for; a window
// manager that raises the owner on a click does not always lift them with it.
void HostTopLevel::raiseOwned()
{
    for (QObject* child : children()) {
        auto* owned = qobject_cast<HostTopLevel*>(child);
        if (owned && owned->isVisible() && owned->hwnd) {
            QtRaiseOverOwner(owned);
            owned->raiseOwned();
        }
    }
}

bool HostTopLevel::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) raiseOwned();
    if (event->type() == QEvent::Show && windowHandle() && !icon.isNull()) windowHandle()->setIcon(icon);
    // Before the window manager sees the window: what it may offer on it and what it draws.
    if (event->type() == QEvent::Show && kind != HOST_WINDOW_MAIN && !inside) QtAskFrame(this, ownFrame);
    if (event->type() == QEvent::Show && kind == HOST_WINDOW_MAIN) QtFollowScreenOf(this);
    return QWidget::event(event);
}

HostTopLevel::HostTopLevel(const HostWindowDesc& desc, QWidget* ownerWidget)
    : QWidget(ownerWidget, FlagsFor(desc, ownerWidget)), hwnd(desc.window), kind(desc.kind), style(desc.style),
      ownFrame(desc.drawnFrame != FALSE), inside(InsideOwner(desc, ownerWidget)),
      insets(desc.client.left - desc.frame.left, desc.client.top - desc.frame.top, desc.frame.right - desc.client.right,
             desc.frame.bottom - desc.client.bottom)
{
    // Over a frame the runtime draws, the program sees the pointer's non-client moves.
    if (ownFrame) setMouseTracking(true);
    setWindowTitle(QString::fromUtf8(desc.title ? desc.title : ""));
    if (desc.icon) icon = QtIconOf(*desc.icon);
    setAttribute(Qt::WA_DeleteOnClose, false);
    client = new HostClientView(this);
    setFocusProxy(client);
    if (desc.exStyle & WS_EX_ACCEPTFILES) setAcceptDrops(true);
    if (desc.menu) {
        menu = desc.menu;
        rebuildMenuBar();
    }
    if (!inside) move(desc.frame.left, desc.frame.top);
    // A child not hidden on purpose appears with its owner; the runtime shows it when it asks.
    else hide();
    setClientSize(desc.client.right - desc.client.left, desc.client.bottom - desc.client.top);
    if (ownFrame) PlaceOwnFrame(this, QPoint(desc.frame.left, desc.frame.top));
}

int HostTopLevel::menuBarHeight() const { return menuBar ? menuBar->sizeHint().height() : 0; }

void HostTopLevel::layoutChildren()
{
    if (ownFrame) {
        client->setGeometry(rect().marginsRemoved(insets));
        return;
    }
    int bar = menuBarHeight();
    if (menuBar) menuBar->setGeometry(0, 0, width(), bar);
    client->setGeometry(0, bar, width(), std::max(0, height() - bar));
}

void HostTopLevel::setClientSize(int width, int height)
{
    QSize size(std::max(width, 1), std::max(height, 0) + menuBarHeight());
    if (ownFrame) size += QSize(insets.left() + insets.right(), insets.top() + insets.bottom());
    if (style & WS_THICKFRAME) {
        setMinimumSize(1, menuBarHeight());
        resize(size);
    } else {
        setFixedSize(size);
    }
    layoutChildren();
}

void HostTopLevel::closeEvent(QCloseEvent* event)
{
    // The close box only asks; the program decides in its WM_CLOSE handling.
    event->ignore();
    if (hwnd) {
        UserPushClose(hwnd);
    }
}

void HostTopLevel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

static std::vector<std::string> DroppedPaths(const QMimeData* data)
{
    std::vector<std::string> paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls()) {
        // Files of this machine only; the path's own bytes, so a name that is not UTF-8 still
        // names the file that was dropped.
        if (!url.isLocalFile() || !(url.host().isEmpty() || url.host() == QStringLiteral("localhost"))) continue;
        QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (!path.isEmpty()) paths.push_back(path.toStdString());
    }
    return paths;
}

void HostTopLevel::dragEnterEvent(QDragEnterEvent* event)
{
    dragPaths = DroppedPaths(event->mimeData());
    if (!dragPaths.empty()) event->acceptProposedAction();
}

void HostTopLevel::dragMoveEvent(QDragMoveEvent* event)
{
    if (!dragPaths.empty()) event->acceptProposedAction();
}

void HostTopLevel::dragLeaveEvent(QDragLeaveEvent*) { dragPaths.clear(); }

void HostTopLevel::dropEvent(QDropEvent* event)
{
    // The list that came with the enter of the same drag names the same files. Asking the source
    // again at the drop's time stamp is a second transfer that some sources, Qt's own drags among
    // them, answer only when Qt's clipboard wait of five seconds has run out.
    std::vector<std::string> paths = dragPaths.empty() ? DroppedPaths(event->mimeData()) : dragPaths;
    dragPaths.clear();
    if (paths.empty() || !hwnd) return;
    std::vector<const char*> list;
    for (const std::string& p : paths) list.push_back(p.c_str());
    QPoint at = QtOnPlane(mapToGlobal(event->position().toPoint()), this);
    if (UserPushDrop(POINT{at.x(), at.y()}, list.data(), static_cast<int>(list.size()))) event->acceptProposedAction();
}

bool HostTopLevel::eventFilter(QObject* watched, QEvent* event)
{
    // Over the menu bar the program sees non-client moves, as over any part of its frame.
    if (watched == menuBar && event->type() == QEvent::MouseButtonPress) raiseOwned();
    if (watched == menuBar && event->type() == QEvent::MouseMove && hwnd) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->buttons() == Qt::NoButton) QtPushMouse(menuBar, mouse, QT_MOUSE_MOVE);
    }
    return QWidget::eventFilter(watched, event);
}

HostClientView::HostClientView(HostTopLevel* owner) : QWidget(owner), top(owner)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
    QtApplyCursor(this);
}

// A view with an X window of its own gets it as its window is first shown: Qt makes the native
// windows of every native view among its descendants with its own, and the owner's first frame
// would wait for those of all its tool windows.
void HostClientView::becomeNative()
{
    if (!QtPutsOnScreen() || testAttribute(Qt::WA_NativeWindow)) return;
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NativeWindow);
}

QPaintEngine* HostClientView::paintEngine() const { return QtPutsOnScreen() ? nullptr : QWidget::paintEngine(); }

// The runtime's pixels leave the fourth byte zero. An X server ignores it, but a Wayland
// compositor takes it for alpha and would show the windows transparent.
static bool BackingStoreHasAlpha()
{
    static const bool alpha = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    return alpha;
}

void HostClientView::paintEvent(QPaintEvent* event)
{
    // The window appears for the first time: it paints now, so that its first frame on the
    // screen is its picture and not the background followed by the picture.
    if (!top->exposedBefore && top->hwnd) {
        top->exposedBefore = true;
        top->paintingFirst = true;
        UserPushFirstExposed(top->hwnd);
        top->paintingFirst = false;
    }
    if (QtPutsOnScreen()) {
        // Qt asks a view to paint as soon as its own window is mapped, before the window manager
        // has mapped the frame, and what is put then is lost: the frame's expose paints again.
        if (!top->firstFrameShown && QtWindowManagerPresent() && !QtOnScreenNow(this)) return;
        QRect bounds = event->region().boundingRect();
        RECT wanted{bounds.left(), bounds.top(), bounds.right() + 1, bounds.bottom() + 1};
        // Pixels whose memory went back are painted again first; inside the window's own paint
        // they are left for the paint that follows.
        if (top->hwnd && !UserRestoreSurface(top->hwnd, &wanted)) {
            UserPushExposed(top->hwnd, &wanted);
            return;
        }
        QtPutOnScreen(this, event->region());
        QtReleaseSurfacesSoon();
        top->frameShown();
        return;
    }
    QPainter painter(this);
    QRect image = top->pixels.rect();
    int scale = QtScaleOf(this);
    for (const QRect& r : event->region()) {
        QRect shown = r & image;
        if (!shown.isEmpty() && scale > 1) {
            // The enlarged pixels carry an opaque alpha of their own.
            QtDrawScaled(painter, top->pixels, shown, scale);
        } else if (!shown.isEmpty()) {
            painter.drawImage(shown.topLeft(), top->pixels, shown);
            if (BackingStoreHasAlpha()) {
                // Opaque black under what was drawn sets alpha to 255 and leaves the colors.
                painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
                painter.fillRect(shown, Qt::black);
                painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            }
        }
        QRegion rest = QRegion(r) - QRegion(image);
        for (const QRect& e : rest) painter.fillRect(e, palette().window());
    }
    top->frameShown();
}

void HostClientView::mouseMoveEvent(QMouseEvent* event) { QtPushMouse(this, event, QT_MOUSE_MOVE); }
void HostClientView::mousePressEvent(QMouseEvent* event)
{
    top->raiseOwned();
    QtPushMouse(this, event, QT_MOUSE_PRESS);
}
void HostClientView::mouseReleaseEvent(QMouseEvent* event) { QtPushMouse(this, event, QT_MOUSE_RELEASE); }
// Without CS_DBLCLKS a second click is an ordinary press.
void HostClientView::mouseDoubleClickEvent(QMouseEvent* event) { QtPushMouse(this, event, QT_MOUSE_PRESS); }
void HostClientView::keyPressEvent(QKeyEvent* event) { QtPushKey(event, true); }
void HostClientView::keyReleaseEvent(QKeyEvent* event) { QtPushKey(event, false); }

bool HostClientView::event(QEvent* event)
{
    // Tab and Shift+Tab belong to the program's dialog manager, not to Qt's focus chain.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

HostTopLevel* QtFindWindow(HWND window)
{
    const auto& windows = QtState().windows;
    auto it = windows.find(window);
    return it == windows.end() ? nullptr : it->second;
}

void QtForEachWindow(const std::function<void(HostTopLevel* top)>& visit)
{
    for (auto& [hwnd, top] : QtState().windows) visit(top);
}

QWidget* QtDialogParent(HWND owner) { return QtFindWindow(owner); }

QWidget* QtHostTopLevel(HWND window) { return QtFindWindow(window); }

QWidget* QtHostClientWidget(HWND window)
{
    HostTopLevel* top = QtFindWindow(window);
    return top ? top->client : nullptr;
}

BOOL QtCreateWindow(const HostWindowDesc* desc)
{
    if (!desc || !desc->window || QtState().windows.count(desc->window)) return FALSE;
    HostTopLevel* owner = desc->owner ? QtFindWindow(desc->owner) : nullptr;
    auto* top = new HostTopLevel(*desc, owner);
    QtState().windows[desc->window] = top;
    return TRUE;
}

void QtDestroyWindow(HWND window)
{
    HostTopLevel* top = QtFindWindow(window);
    if (!top) return;
    QtHostState& state = QtState();
    state.windows.erase(window);
    if (state.pushedActive == window) state.pushedActive = nullptr;
    if (state.wantedActive == window) state.wantedActive = nullptr;
    top->hwnd = nullptr;
    top->pixels = QImage();
    top->hide();
    // Owned windows the runtime destroys on its own; keep them alive until it does. The list
    // is copied first: each setParent takes a child out of it.
    const QObjectList kids = top->children();
    for (QObject* child : kids) {
        if (auto* owned = qobject_cast<HostTopLevel*>(child)) owned->setParent(nullptr, owned->windowFlags());
    }
    // Qt may be inside one of this window's handlers right now.
    top->deleteLater();
}

void QtShowWindow(HWND window, HostShow how, BOOL activate)
{
    HostTopLevel* top = QtFindWindow(window);
    if (!top) return;
    // A tool window mapped before its owner is taken for one standing alone: kwin offers to
    // minimise it, and Qt may name no owner for it. It appears right after its owner.
    auto* owner = qobject_cast<HostTopLevel*>(top->parentWidget());
    top->showWithOwner =
        how != HOST_SHOW_HIDE && top->kind == HOST_WINDOW_TOOL && !top->inside && owner && !owner->isVisible();
    if (top->showWithOwner) return;
    // A tool window never takes the activation by appearing; it is asked for when the runtime
    // gives it (a window manager would otherwise activate whichever appeared last). Qt reads the
    // attribute only when it makes the native window, which a tool window has before it first
    // shows: unmarked, xfwm4 activated each as it mapped, sometimes after the main window.
    bool quiet = !activate || top->kind == HOST_WINDOW_TOOL;
    top->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
    if (QWindow* native = top->windowHandle()) native->setProperty("_q_showWithoutActivating", quiet);
    if (how != HOST_SHOW_HIDE && !top->isVisible()) QtPlacementShowing(top);
    if (how != HOST_SHOW_HIDE) top->client->becomeNative();
    switch (how) {
    case HOST_SHOW_HIDE: top->hide(); break;
    case HOST_SHOW_NORMAL:
        if (top->isMinimized() || top->isMaximized()) top->showNormal();
        else top->show();
        break;
    case HOST_SHOW_MINIMIZED: top->showMinimized(); break;
    case HOST_SHOW_MAXIMIZED: top->showMaximized(); break;
    }
    if (activate && how != HOST_SHOW_HIDE && how != HOST_SHOW_MINIMIZED) {
        QtRaise(top);
        QtState().wantedActive = window;
    }
    if (how == HOST_SHOW_HIDE) return;
    // The owner's first frame comes first, with the X server and the window manager free for it:
    // its tool windows follow at once. Should no frame come (a window wholly off the screen is
    // asked for none), they appear all the same.
    if (!top->firstFrameShown && how != HOST_SHOW_MINIMIZED) {
        constexpr int kFirstFrameWaitMs = 100;
        QTimer::singleShot(kFirstFrameWaitMs, top, [top] { top->showOwnedWaiting(); });
        return;
    }
    top->showOwnedWaiting();
}

void HostTopLevel::frameShown()
{
    if (firstFrameShown) return;
    firstFrameShown = true;
    QTimer::singleShot(0, this, [this] { showOwnedWaiting(); });
}

void HostTopLevel::showOwnedWaiting()
{
    if (!hwnd || !isVisible()) return;
    const QObjectList kids = children();
    for (QObject* child : kids) {
        auto* owned = qobject_cast<HostTopLevel*>(child);
        if (owned && owned->hwnd && owned->showWithOwner) QtShowWindow(owned->hwnd, HOST_SHOW_NORMAL, FALSE);
    }
}

void QtSetGeometry(HWND window, const RECT* frame, const RECT* client)
{
    HostTopLevel* top = QtFindWindow(window);
    if (!top || !frame || !client) return;
    if (top->pixels.width() != client->right - client->left || top->pixels.height() != client->bottom - client->top)
        top->pixels = QImage();
    QtPlaceWindow(top, *frame, *client);
}

void QtSetTitle(HWND window, const char* title)
{
    if (HostTopLevel* top = QtFindWindow(window)) top->setWindowTitle(QString::fromUtf8(title ? title : ""));
}

void QtEnableWindow(HWND window, BOOL enable)
{
    HostTopLevel* top = QtFindWindow(window);
    if (!top) return;
    // Only this window's own widgets: its owned windows and dialogs stay usable.
    top->client->setEnabled(enable);
    if (top->menuBar) top->menuBar->setEnabled(enable);
}

void QtActivateWindow(HWND window)
{
    HostTopLevel* top = QtFindWindow(window);
    // Activating a minimised window would restore it: a tool window hidden with its minimised
    // owner hands the activation back to that owner.
    if (!top || !top->isVisible() || top->isMinimized()) return;
    QtState().wantedActive = window;
}

// The window manager raises what it activates, owned windows above their owner; a raise of our
// own would put the owner over its tool windows. A window inside its owner is no window of the
// compositor's: its activation is the runtime's alone. Qt's Wayland activation reads the native
// window of the window with the focus, which a popup menu that just closed no longer has.
static void AskActivation()
{
    HostTopLevel* top = QtFindWindow(QtState().wantedActive);
    QtState().wantedActive = nullptr;
    if (!top || top->inside || !top->isVisible() || top->isMinimized()) return;
    QWindow* focus = QGuiApplication::focusWindow();
    if (focus && !focus->handle()) return;
    top->activateWindow();
}

void QtPresent(HWND window, const HostSurface* surface, const RECT* rects, int count)
{
    HostTopLevel* top = QtFindWindow(window);
    if (!top || !surface || !surface->pixels || surface->width <= 0 || surface->height <= 0) return;
    // The runtime's surface is shown as it is, without a copy: its memory stays put while its
    // size does, and the host forgets it before pushing or placing a new size.
    if (top->pixels.constBits() != reinterpret_cast<const uchar*>(surface->pixels) ||
        top->pixels.width() != surface->width || top->pixels.height() != surface->height) {
        top->pixels = QImage(reinterpret_cast<const uchar*>(surface->pixels), surface->width, surface->height,
                             surface->strideBytes, QImage::Format_RGB32);
    }
    QRect bounds(0, 0, surface->width, surface->height);
    QRegion dirty;
    for (int i = 0; i < count; ++i)
        dirty += QRect(QPoint(rects[i].left, rects[i].top), QPoint(rects[i].right - 1, rects[i].bottom - 1)) & bounds;
    if (dirty.isEmpty() || top->paintingFirst) return;
    // Shown at once, rectangle by rectangle: waiting for Qt's next update pass would hold every
    // stroke segment back by a turn of the event loop.
    if (top->client->isVisible()) top->client->repaint(dirty);
    else top->client->update(dirty);
}

void QtFrameMetrics(HostFrameMetrics* out)
{
    // Estimates for windows not shown yet; the real extents of each shown window are pushed.
    // Without a window manager a frame has no decorations at all.
    static int menuBar = [] {
        QMenuBar probe;
        probe.addMenu(QStringLiteral("ファイル(&F)"));
        return probe.sizeHint().height();
    }();
    bool decorated = QtWindowManagerPresent();
    *out = HostFrameMetrics{};
    // The runtime draws the tool windows' frames, with or without a window manager, and those
    // of the dialogs where none frames them.
    out->toolCaption = QtToolCaptionHeight();
    out->toolFrame = kToolFrame;
    out->menuBar = menuBar;
    if (!decorated) {
        out->unframed = TRUE;
        out->dialogCaption = QtDialogCaptionHeight();
        out->dialogFrame = kDialogFrame;
    }
    const MeasuredFrames& measured = Measured();
    if (measured.known) {
        out->sizingFrame = out->border = out->fixedFrame = measured.main.left();
        out->caption = measured.main.top() - measured.main.left();
        return;
    }
    out->sizingFrame = decorated ? 1 : 0;
    out->fixedFrame = decorated ? 1 : 0;
    out->border = decorated ? 1 : 0;
    out->caption = decorated ? 20 : 0;
    // A framed window tells what this window manager really draws.
    for (auto& [hwnd, top] : QtState().windows) {
        if (!top->isVisible() || top->isMinimized() || top->isMaximized()) continue;
        QRect f = top->frameGeometry(), g = top->geometry();
        if (!QtFramed(top)) continue;
        int side = g.x() - f.x();
        out->caption = g.y() - f.y() - side;
        out->sizingFrame = out->fixedFrame = out->border = side;
    }
}

void QtScreenRect(RECT* out)
{
    QScreen* screen = QtMainScreen();
    *out = screen ? QtRectOf(screen->availableGeometry().translated(-QtPlaneShift(screen))) : RECT{0, 0, 1024, 768};
}

void QtSyncWindows()
{
    AskActivation();
    std::vector<HostTopLevel*> list;
    for (auto& [hwnd, top] : QtState().windows) list.push_back(top);
    for (HostTopLevel* top : list) {
        if (QtFindWindow(top->hwnd) == top) QtSyncPlacement(top);
    }
    QWidget* active = QApplication::activeWindow();
    HWND now = active ? WindowOfWidget(active) : nullptr;
    // A system dialog of ours keeps the program active; its owner stays what it was.
    if (active && !now) return;
    HWND& pushed = QtState().pushedActive;
    if (now == pushed) return;
    pushed = now;
    UserPushActivate(now);
}
