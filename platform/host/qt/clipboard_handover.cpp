// The clipboard at exit: what the program copied last is handed to the clipboard manager, when
// one runs, and the program then lets the clipboard go, so that it ends at once. Qt's own
// hand-over waits five seconds on a manager that never answers (some keep their copy from the
// moment of the copy instead) and leaves that copy without the first format listed.
#include "platform/host/qt/qt_host.h"
#include "platform/host/qt/qt_internal.h"
#include "platform/host/qt/x11_clipboard.h"

#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#ifdef TAVROLIN_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace {

// A manager that keeps copies asks for the list at once, then each format in turn; one that has
// asked nothing by kFirstAskMs keeps none this way, and a copy is not waited for past kWholeMs.
constexpr qint64 kFirstAskMs = 300;
constexpr qint64 kNextAskMs = 1000;
constexpr qint64 kWholeMs = 5000;

// Notes when another program last asked this program's Qt connection for clipboard data.
class AskWatch : public QAbstractNativeEventFilter {
public:
    QElapsedTimer* clock;
    qint64 lastAskMs = -1;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
#ifdef TAVROLIN_HAVE_XCB
        if (eventType == "xcb_generic_event_t") {
            const auto* event = static_cast<const xcb_generic_event_t*>(message);
            if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST) lastAskMs = clock->elapsed();
        }
#else
        (void)eventType;
        (void)message;
#endif
        return false;
    }
};

// Runs Qt's events, which answer the manager's requests, until it has answered or stopped asking.
void WaitForManager()
{
    QElapsedTimer clock;
    clock.start();
    AskWatch watch;
    watch.clock = &clock;
    qApp->installNativeEventFilter(&watch);
    while (!X11ClipboardManagerAnswered()) {
        qint64 now = clock.elapsed();
        qint64 quiet = watch.lastAskMs < 0 ? now - kFirstAskMs : now - watch.lastAskMs - kNextAskMs;
        if (quiet >= 0 || now >= kWholeMs) break;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    qApp->removeNativeEventFilter(&watch);
}

}  // namespace

void QtHandOverClipboard()
{
    // Elsewhere the program's end is the hand-over: a Wayland compositor may take a clipboard
    // cleared on purpose as cleared.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !clipboard->ownsClipboard()) return;
    if (X11ClipboardAskManagerToSave()) WaitForManager();
    // A manager that took the copy owns the clipboard now; otherwise the owner leaving is what
    // the managers that kept a copy at the time of the copy wait for.
    if (clipboard->ownsClipboard()) clipboard->clear();
}
