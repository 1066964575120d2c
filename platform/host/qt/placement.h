// Where a top-level window stands on its way to the place the program put it: a window manager
// frames a window some time after it shows and may put the frame elsewhere. Every change of
// stage is made in placement.cpp; what the runtime was last told is kept with it.
#pragma once

#include "platform/win32.h"

#include <QPoint>

class HostTopLevel;
class QWidget;

enum class PlaceStage {
    Hidden,         // not shown, or minimised: nothing is pushed
    AwaitingFrame,  // shown or placed: its frame is checked against the place asked once framed
    AskedQt,        // the frame was elsewhere: Qt was asked to move it
    AskedManager,   // still elsewhere: the window manager was asked directly
    Settled,        // nothing more to ask: once framed, its frame's moves reach the runtime
};

struct HostPlacement {
    PlaceStage stage = PlaceStage::Hidden;
    bool placeOnShow = false;       // while Hidden: checked against the place asked once shown
    bool shownBefore = false;       // asked to show at least once, so its native window has been mapped
    qint64 shownAt = 0;             // when it last left Hidden (ms of the host's monotonic clock)
    bool pushedSinceShown = false;  // its geometry was pushed since it last left Hidden
    int asks = 0;                   // requests made so far to put its frame where the program asked
    QPoint seenAt;                  // where the frame was when the last request was made
    qint64 askedAt = 0;
    unsigned wmFrame = 0;  // the window manager's frame around it, once it was framed
    // What the runtime was last told, to push only changes.
    RECT pushedFrame{};
    RECT pushedClient{};
    bool geometryKnown = false;
    bool pushedMinimized = false;
    bool askedRestore = false;  // left iconified while its owner is shown: restore asked once
};

// Whether the window manager has put this window in its frame: its client lies inside the frame.
bool QtFramed(QWidget* top);
// A hidden window is about to be shown.
void QtPlacementShowing(HostTopLevel* top);
// The runtime put the window's frame and client here.
void QtPlaceWindow(HostTopLevel* top, const RECT& frame, const RECT& client);
// Compares the window's real geometry and state with what the runtime was told, moves its frame
// on toward the place asked, and pushes what changed.
void QtSyncPlacement(HostTopLevel* top);
