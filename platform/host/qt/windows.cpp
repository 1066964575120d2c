// Top-level windows: creation, placement, visibility, presentation of the runtime's pixels,
// file drops, and pushing the window manager's geometry and activation into the runtime.
#include "platform/host/qt/qt_internal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

std::map<HWND, HostTopLevel*> windows;  // every window the runtime created and not yet destroyed
HWND pushedActive = nullptr;            // the active window the runtime was last told about
QElapsedTimer shownClock;               // started with the first window
// How long a shown window may stay unframed under a window manager before its bare extents count.
constexpr qint64 kFramingWaitMs = 1000;
// Requests to the window manager to put a frame where the program placed it, at most.
constexpr int kPlaceTries = 3;

RECT ToRect(const QRect& r) { return RECT{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

Qt::WindowFlags FlagsFor(const HostWindowDesc& desc)
{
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

// The frames this window manager draws around a main window and around an owned tool window,
// read once from windows made for the purpose and mapped minimised, so nothing shows: the
// frame metrics must be right before any window is placed, or the tool windows dock by wrong
// sizes. A request for the extents of an unmapped window (_NET_REQUEST_FRAME_EXTENTS) is not
// enough: kwin answers it with no frame and mutter with an ordinary window's frame for all.
struct MeasuredFrames {
    bool known = false;
    QMargins main, tool;
};

const MeasuredFrames& Measured()
{
    static const MeasuredFrames measured = [] {
        MeasuredFrames m;
        if (!QtWindowManagerPresent()) return m;
        constexpr int kProbeWidth = 200, kProbeHeight = 100;
        HostWindowDesc mainDesc{};
        mainDesc.kind = HOST_WINDOW_MAIN;
        mainDesc.style = WS_OVERLAPPEDWINDOW;
        mainDesc.client = mainDesc.frame = RECT{0, 0, kProbeWidth, kProbeHeight};
        HostWindowDesc toolDesc = mainDesc;
        toolDesc.kind = HOST_WINDOW_TOOL;
        toolDesc.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        toolDesc.exStyle = WS_EX_TOOLWINDOW;
        HostTopLevel mainProbe(mainDesc, nullptr);
        HostTopLevel toolProbe(toolDesc, &mainProbe);
        for (HostTopLevel* probe : {&mainProbe, &toolProbe}) {
            probe->setAttribute(Qt::WA_ShowWithoutActivating);
            probe->showMinimized();
        }
        m.known = QtFramedExtents(&mainProbe, &m.main) && QtFramedExtents(&toolProbe, &m.tool);
        toolProbe.hide();
        mainProbe.hide();
        return m;
    }();
    return measured;
}

// Whether the window manager has put this window in its frame: its client lies inside the frame.
// Only the corners count: while a window is mapped again Qt may hold frame margins of no
// window manager's making, whose only change is in the frame's size.
bool Framed(QWidget* top)
{
    QRect f = top->frameGeometry(), g = top->geometry();
    return f.left() < g.left() || f.top() < g.top();
}

// Brings a window to the front where the platform has a front at all.
void Raise(QWidget* top)
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) top->raise();
}

}  // namespace

// Owned windows lie above their owner, as on the system the program was written for; a window
// manager that raises the owner on a click does not always lift them with it.
void HostTopLevel::raiseOwned()
{
    for (QObject* child : children()) {
        auto* owned = qobject_cast<HostTopLevel*>(child);
        if (owned && owned->isVisible() && owned->hwnd) {
            Raise(owned);
            owned->raiseOwned();
        }
    }
}

bool HostTopLevel::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) raiseOwned();
    if (event->type() == QEvent::Show && windowHandle() && !icon.isNull()) windowHandle()->setIcon(icon);
    return QWidget::event(event);
}

HostTopLevel::HostTopLevel(const HostWindowDesc& desc, QWidget* ownerWidget)
    : QWidget(ownerWidget, FlagsFor(desc)), hwnd(desc.window), kind(desc.kind), style(desc.style)
{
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
    move(desc.frame.left, desc.frame.top);
    setClientSize(desc.client.right - desc.client.left, desc.client.bottom - desc.client.top);
}

int HostTopLevel::menuBarHeight() const { return menuBar ? menuBar->sizeHint().height() : 0; }

void HostTopLevel::layoutChildren()
{
    int bar = menuBarHeight();
    if (menuBar) menuBar->setGeometry(0, 0, width(), bar);
    client->setGeometry(0, bar, width(), std::max(0, height() - bar));
}

void HostTopLevel::setClientSize(int width, int height)
{
    QSize size(std::max(width, 1), std::max(height, 0) + menuBarHeight());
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
    std::vector<std::string> paths = DroppedPaths(event->mimeData());
    // Some sources refuse a second transfer at the drop's time stamp; the list that came with
    // the enter of the same drag names the same files.
    if (paths.empty()) paths = dragPaths;
    dragPaths.clear();
    if (paths.empty() || !hwnd) return;
    std::vector<const char*> list;
    for (const std::string& p : paths) list.push_back(p.c_str());
    QPoint at = mapToGlobal(event->position().toPoint());
    if (UserPushDrop(POINT{at.x(), at.y()}, list.data(), static_cast<int>(list.size()))) event->acceptProposedAction();
}

bool HostTopLevel::eventFilter(QObject* watched, QEvent* event)
{
    // Over the menu bar the program sees non-client moves, as over any part of its frame.
    if (watched == menuBar && event->type() == QEvent::MouseButtonPress) raiseOwned();
    if (watched == menuBar && event->type() == QEvent::MouseMove && hwnd) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->buttons() == Qt::NoButton) QtPushMouse(mouse, QT_MOUSE_MOVE);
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

void HostClientView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    QRect image = top->pixels.rect();
    for (const QRect& r : event->region()) {
        QRect shown = r & image;
        if (!shown.isEmpty()) painter.drawImage(shown.topLeft(), top->pixels, shown);
        QRegion rest = QRegion(r) - QRegion(image);
        for (const QRect& e : rest) painter.fillRect(e, palette().window());
    }
}

void HostClientView::mouseMoveEvent(QMouseEvent* event) { QtPushMouse(event, QT_MOUSE_MOVE); }
void HostClientView::mousePressEvent(QMouseEvent* event)
{
    top->raiseOwned();
    QtPushMouse(event, QT_MOUSE_PRESS);
}
void HostClientView::mouseReleaseEvent(QMouseEvent* event) { QtPushMouse(event, QT_MOUSE_RELEASE); }
// Without CS_DBLCLKS a second click is an ordinary press.
void HostClientView::mouseDoubleClickEvent(QMouseEvent* event) { QtPushMouse(event, QT_MOUSE_PRESS); }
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
    auto it = windows.find(window);
    return it == windows.end() ? nullptr : it->second;
}

void QtForEachWindow(void (*visit)(HostTopLevel* top))
{
    for (auto& [hwnd, top] : windows) visit(top);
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
    if (!desc || !desc->window || windows.count(desc->window)) return FALSE;
    HostTopLevel* owner = desc->owner ? QtFindWindow(desc->owner) : nullptr;
    if (!shownClock.isValid()) shownClock.start();
    auto* top = new HostTopLevel(*desc, owner);
    windows[desc->window] = top;
    return TRUE;
}

void QtDestroyWindow(HWND window)
{
    HostTopLevel* top = QtFindWindow(window);
    if (!top) return;
    windows.erase(window);
    if (pushedActive == window) pushedActive = nullptr;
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
    top->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
    if (how != HOST_SHOW_HIDE && !top->isVisible()) {
        // Wherever the window manager first frames it, its frame goes where the program put it.
        top->checkPlacement = top->geometryKnown;
        top->shownBefore = true;
    }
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
        Raise(top);
        top->activateWindow();
    }
}

void QtSetGeometry(HWND window, const RECT* frame, const RECT* client)
{
    HostTopLevel* top = QtFindWindow(window);
    if (!top || !frame || !client) return;
    // The frame's corner is placed (Qt positions a top-level by its outer frame); the size
    // that matters is the client area's, whatever frame the window manager draws around it.
    if (top->pixels.width() != client->right - client->left || top->pixels.height() != client->bottom - client->top)
        top->pixels = QImage();
    top->pushedFrame = *frame;
    top->pushedClient = *client;
    top->geometryKnown = true;
    top->setClientSize(client->right - client->left, client->bottom - client->top);
    // The windows of a minimised owner are about to go with it: moving one now would have the
    // window manager put it back on the screen (xfwm4). It is placed when it shows again.
    auto* owner = qobject_cast<HostTopLevel*>(top->parentWidget());
    if (owner && owner->isMinimized()) {
        top->checkPlacement = true;
        top->placeTries = 0;
        return;
    }
    bool framed = top->isVisible() && (!QtWindowManagerPresent() || Framed(top));
    if (framed || !top->shownBefore) {
        // Qt places a shown, framed window, or one never shown, by its outer frame; Qt may not
        // know the frame of a window just shown, so where it went is checked once framed.
        if (top->frameGeometry().topLeft() != QPoint(frame->left, frame->top)) top->move(frame->left, frame->top);
        top->checkPlacement = top->isVisible() || top->checkPlacement;
        top->placeTries = 0;
        return;
    }
    // A hidden window has lost its frame, and Qt would put its client area where the frame
    // belongs; the runtime's client rectangle holds the extents this window was last framed with.
    top->setGeometry(QRect(QPoint(client->left, client->top - top->menuBarHeight()), top->size()));
    top->checkPlacement = true;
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
    // The window manager raises what it activates, owned windows above their owner; a raise of
    // our own would put the owner over its tool windows.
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
    for (int i = 0; i < count; ++i) {
        QRect r = QRect(QPoint(rects[i].left, rects[i].top), QPoint(rects[i].right - 1, rects[i].bottom - 1)) & bounds;
        if (!r.isEmpty()) top->client->update(r);
    }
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
    const MeasuredFrames& measured = Measured();
    if (measured.known) {
        out->sizingFrame = out->border = measured.main.left();
        out->caption = measured.main.top() - measured.main.left();
        out->fixedFrame = measured.tool.left();
        out->toolCaption = measured.tool.top() - measured.tool.left();
        out->menuBar = menuBar;
        return;
    }
    out->sizingFrame = decorated ? 1 : 0;
    out->fixedFrame = decorated ? 1 : 0;
    out->border = decorated ? 1 : 0;
    out->caption = decorated ? 20 : 0;
    out->toolCaption = decorated ? 20 : 0;
    out->menuBar = menuBar;
    // A framed window tells what this window manager really draws.
    for (auto& [hwnd, top] : windows) {
        if (!top->isVisible() || top->isMinimized() || top->isMaximized()) continue;
        QRect f = top->frameGeometry(), g = top->geometry();
        if (!Framed(top)) continue;
        int side = g.x() - f.x();
        int caption = g.y() - f.y() - side;
        if (top->kind == HOST_WINDOW_TOOL) {
            out->toolCaption = caption;
        } else {
            out->caption = caption;
            out->sizingFrame = out->fixedFrame = out->border = side;
        }
    }
}

void QtScreenRect(RECT* out)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    *out = screen ? ToRect(screen->availableGeometry()) : RECT{0, 0, 1024, 768};
}

// Shown, or placed while hidden: wherever the window manager framed it, its frame goes where
// the program put it before the program hears of a move. Qt's idea of the frame may still be an
// earlier frame's, so the X server's counts. Qt is asked first; a window manager that put the
// frame elsewhere all the same is asked directly. True while the window is being moved there.
static bool PlaceAsAsked(HostTopLevel* top, const RECT& qtFrame)
{
    QPoint asked(top->pushedFrame.left, top->pushedFrame.top), real;
    if (!QtFrameCorner(top, &real)) {
        if (QtWindowManagerPresent() && shownClock.elapsed() - top->shownAt < kFramingWaitMs) return true;
        top->checkPlacement = false;
        if (qtFrame.left == asked.x() && qtFrame.top == asked.y()) return false;
        top->move(asked);
        return true;
    }
    // From here on each move of its frame reaches Qt, the moves asked for here included.
    QtWatchFrame(top);
    if (real == asked || top->placeTries >= kPlaceTries) {
        top->checkPlacement = false;
        top->placeTries = 0;
        return false;
    }
    if (top->placeTries > 0 && real == top->placeSeen && shownClock.elapsed() - top->placeAskedAt < kFramingWaitMs)
        return true;  // the window manager has not acted on the last request yet
    // Qt first, which knows the frame by now; then the window manager asked directly.
    if (top->placeTries == 0) top->move(asked);
    else QtMoveFrame(top, asked);
    top->placeTries++;
    top->placeSeen = real;
    top->placeAskedAt = shownClock.elapsed();
    return true;
}

static void SyncWindow(HostTopLevel* top)
{
    if (!top->hwnd) return;
    bool minimized = top->isMinimized();
    if (minimized != top->pushedMinimized) {
        top->pushedMinimized = minimized;
        UserPushMinimized(top->hwnd, minimized);
    }
    if (!top->isVisible() || minimized) {
        top->shownAt = -1;
        top->framedOnce = false;
        return;
    }
    if (top->shownAt < 0) top->shownAt = shownClock.elapsed();
    // A window manager frames a window some time after it shows; until then Qt's frame is the
    // bare client, which must not reach the runtime (it would dock the tool windows by it).
    bool framed = Framed(top) && (!top->checkPlacement || QtInFrame(top));
    if (QtWindowManagerPresent() && !framed && shownClock.elapsed() - top->shownAt < kFramingWaitMs) return;
    RECT frame = ToRect(top->frameGeometry());
    // Qt reads a window's frame margins at a configure event: a window framed again after its
    // last one (shown again) may keep a bare frame in Qt for good, and then the X server's counts.
    QRect real;
    if (!framed && QtFrameOnScreen(top, &real)) frame = ToRect(real);
    if (top->checkPlacement && PlaceAsAsked(top, frame)) return;
    QPoint origin = top->client->mapToGlobal(QPoint(0, 0));
    RECT client = ToRect(QRect(origin, top->client->size()));
    if (top->geometryKnown && SameRect(frame, top->pushedFrame) && SameRect(client, top->pushedClient)) return;
    if (top->pixels.size() != top->client->size()) top->pixels = QImage();
    // A window manager may stack a window that just appeared over the windows it owns.
    bool firstSinceShown = !top->framedOnce;
    top->framedOnce = true;
    if (firstSinceShown) {
        QtWatchFrame(top);
        if (qobject_cast<HostTopLevel*>(top->parentWidget())) Raise(top);
        top->raiseOwned();
    }
    top->pushedFrame = frame;
    top->pushedClient = client;
    top->geometryKnown = true;
    UserPushFrameChanged(top->hwnd, &frame, &client);
}

void QtSyncWindows()
{
    std::vector<HostTopLevel*> list;
    for (auto& [hwnd, top] : windows) list.push_back(top);
    for (HostTopLevel* top : list) {
        if (QtFindWindow(top->hwnd) == top) SyncWindow(top);
    }
    QWidget* active = QApplication::activeWindow();
    HWND now = active ? WindowOfWidget(active) : nullptr;
    // A system dialog of ours keeps the program active; its owner stays what it was.
    if (active && !now) return;
    if (now != pushedActive) {
        pushedActive = now;
        UserPushActivate(now);
    }
}
