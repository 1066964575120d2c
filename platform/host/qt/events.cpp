// The host's side of the runtime's loops: waiting runs Qt's event processing (never a nested
// exec()), so every window keeps painting while the runtime's own modal loops run.
#include "platform/host/qt/qt_internal.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>

namespace {

unsigned long pushes = 0;   // push-in calls made so far
bool woken = false;         // wake() was called since the last wait returned

// What Qt would otherwise do between rounds of its own loop.
void Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QtSyncWindows();
}

}  // namespace

void QtNotePush() { ++pushes; }

BOOL QtWaitEvents() {
    unsigned long start = pushes;
    for (;;) {
        Settle();
        if (pushes != start || woken) break;
        if (QCoreApplication::closingDown()) return FALSE;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    woken = false;
    return TRUE;
}

void QtPollEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    Settle();
}

void QtWake() {
    woken = true;
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
}
