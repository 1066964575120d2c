// The Qt host's table, in the order of the interface.
#include "platform/host/qt/qt_host.h"
#include "platform/host/qt/qt_internal.h"

const HostTable* QtHostTable() {
    static const HostTable table = {
        QtCreateWindow, QtDestroyWindow, QtShowWindow,     QtSetGeometry,     QtSetTitle,
        QtEnableWindow, QtActivateWindow, QtSetMenuBar,    QtMenuBarChanged,  QtPresent,
        QtSetCursor,    QtFrameMetrics,  QtScreenRect,     QtTextMetrics,     QtMeasureText,
        QtDrawText,     QtWaitEvents,    QtPollEvents,     QtWake,            QtStartDialog,
        QtCancelDialog, QtClipboardSetDib, QtClipboardClear, QtClipboardHasImage, QtClipboardGetDib,
        QtClipboardSetText, QtClipboardGetText,
    };
    QtClipboardWatch();
    return &table;
}
