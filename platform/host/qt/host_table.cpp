// The Qt host's table, its state, and what the host starts once for the whole program.
#include "platform/host/qt/qt_host.h"
#include "platform/host/qt/qt_internal.h"
#include "platform/host/qt/qt_state.h"

// The state is built on the first call, whichever caller comes first, and every later call gets
// the same object. QtPrepareEnvironment stores the display scale here and the frame probe reads it
// back.
QtHostState& QtState()
{
    static QtHostState state;
    return state;
}

// A reference into the shared state, not a copy, so changes made through it are seen by whoever
// reads QtState().
X11ClipboardState& X11Clipboard() { return QtState().x11Clipboard; }

const HostTable* QtHostTable()
{
    // Designated initialisers have to follow the order in which HostTable declares its members.
    static const HostTable table = {
        .createWindow = QtCreateWindow,
        .destroyWindow = QtDestroyWindow,
        .showWindow = QtShowWindow,
        .setGeometry = QtSetGeometry,
        .setTitle = QtSetTitle,
        .enableWindow = QtEnableWindow,
        .activateWindow = QtActivateWindow,
        .setMenuBar = QtSetMenuBar,
        .menuBarChanged = QtMenuBarChanged,
        .present = QtPresent,
        .presentNonClient = QtPresentNonClient,
        .beginMove = QtBeginMove,
        .setCursor = QtSetCursor,
        .frameMetrics = QtFrameMetrics,
        .screenRect = QtScreenRect,
        .textMetrics = QtTextMetrics,
        .measureText = QtMeasureText,
        .drawText = QtDrawText,
        .waitEvents = QtWaitEvents,
        .pollEvents = QtPollEvents,
        .wake = QtWake,
        .startDialog = QtStartDialog,
        .cancelDialog = QtCancelDialog,
        .clipboardSetDib = QtClipboardSetDib,
        .clipboardClear = QtClipboardClear,
        .clipboardHasImage = QtClipboardHasImage,
        .clipboardHasText = QtClipboardHasText,
        .clipboardGetDib = QtClipboardGetDib,
        .clipboardSetText = QtClipboardSetText,
        .clipboardGetText = QtClipboardGetText,
    };
    // The table is static, so the pointer stays valid after the return.
    return &table;
}

// Kept apart from QtHostTable, which starts nothing: fetching the table alone brings up neither
// the clipboard nor the pointer watch.
void QtStartHost()
{
    QtStartClipboard();
    QtWatchPointer();
}
