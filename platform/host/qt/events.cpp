// The host's side of the runtime's loops: waiting runs Qt's event processing (never a nested
// exec()), so every window keeps painting while the runtime's own modal loops run.
#include "platform/host/qt/qt_internal.h"
#include "platform/host/qt/qt_state.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>

namespace {

// What Qt would otherwise do between rounds of its own loop.
void Settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QtSyncWindows();
}

}  // namespace

BOOL QtWaitEvents()
{
    Settle();
    if (QCoreApplication::closingDown()) return FALSE;
    // A Qt callback may have posted a message or invalidated a window without a push (a timer,
    // a dialog's signal), so one round of Qt's events is enough for the runtime to look again.
    bool& woken = QtState().woken;
    if (!woken) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    woken = false;
    Settle();
    return TRUE;
}

void QtPollEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    Settle();
}

void QtWake()
{
    QtState().woken = true;
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
}
