// Following the main window's screen: where the desktop gives each screen a scale of its own, the
// whole program is shown at the scale of the screen the main window is on, and goes over to
// another scale when the main window moves to a screen of that scale.
#include "platform/host/qt/display_scale.h"
#include "platform/host/qt/qt_internal.h"
#include "platform/host/qt/qt_state.h"

#include <QApplication>
#include <QBackingStore>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#ifdef TAVROLIN_HAVE_QT_SCALE_CHANGE
// Qt's public interface fixes the scale of the whole program when it starts; this is Qt's own
// way of changing it later, the one its tests use.
#include <QtGui/private/qhighdpiscaling_p.h>
#endif

#include <vector>

namespace {

constexpr int kDragPollMs = 100;

int ScaleOfScreen(QScreen* screen)
{
    int index = static_cast<int>(QGuiApplication::screens().indexOf(screen));
    return ScreenScaleOf(QtState().screenScales.c_str(), screen->name().toUtf8().constData(), index);
}

#ifdef TAVROLIN_HAVE_QT_SCALE_CHANGE
QtMessageHandler passedOn = nullptr;

// Qt warns that windows exist when the factor changes; the host puts every one back itself.
void WithoutFactorWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("QHighDpiScaling::setFactor"))) return;
    if (passedOn) passedOn(type, context, message);
}

// The main window keeps its place on its screen in Qt's count and its size in logical pixels:
// its device pixels grow or shrink around its corner. Every other window keeps its size and its
// place beside the main window, so docked windows stay docked; everything is drawn again.
void ShowAtScale(QWindow* main, int n)
{
    struct Kept {
        QPointer<QWindow> window;
        QRect plane;  // on the runtime's plane
    };
    std::vector<Kept> kept;
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        if (!w->handle() || w->windowStates() != Qt::WindowNoState) continue;
        kept.push_back({w, w->geometry().translated(-QtPlaneShift(w->screen()))});
    }
    const QPoint mainShift = QtPlaneShift(main->screen());
    QtState().displayScale = n;
    passedOn = qInstallMessageHandler(WithoutFactorWarning);
    QHighDpiScaling::setGlobalFactor(n);
    qInstallMessageHandler(passedOn);
    const QPoint along = mainShift - QtPlaneShift(main->screen());
    for (const Kept& k : kept) {
        if (!k.window) continue;
        QRect plane = k.plane.translated(along);
        k.window->setGeometry(QRect(QtFromPlane(plane, k.window->screen()), plane.size()));
    }
    // Qt sizes a backing store's device pixels when the window's logical size changes, and here it
    // does not; and an update of a window takes what its opaque children (the client views) hold
    // in the backing store for still good, so each of them is updated too.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (QBackingStore* store = w->backingStore()) store->resize(store->size());
        w->update();
        for (QWidget* child : w->findChildren<QWidget*>()) child->update();
    }
    // The cursor is made again, enlarged to the new scale, when the runtime next sets it.
    QtState().shownCursor = 0;
}
#endif

void FollowScreen()
{
    QWindow* window = QtState().followedWindow;
    if (!window || !window->screen()) return;
    int n = ScaleOfScreen(window->screen());
    if (n == QtState().displayScale) return;
    // While the person still drags the main window, the window manager keeps its size: the new
    // scale waits for the drop.
    if (QtPointerHeld()) {
        QTimer::singleShot(kDragPollMs, FollowScreen);
        return;
    }
#ifdef TAVROLIN_HAVE_QT_SCALE_CHANGE
    ShowAtScale(window, n);
#endif
}

}  // namespace

void QtFollowScreenOf(HostTopLevel* top)
{
    QWindow* window = top->windowHandle();
    if (QtState().screenScales.empty() || !window || QtState().followedWindow == window) return;
    QtState().followedWindow = window;
    // After the move that changed the screen has been handled: the geometry it put is kept.
    QObject::connect(window, &QWindow::screenChanged, window, [] { QTimer::singleShot(0, FollowScreen); });
    FollowScreen();
}

QScreen* QtMainScreen()
{
    QWindow* window = QtState().followedWindow;
    return window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}
