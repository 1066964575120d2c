// The placement of top-level windows: every change of a window's placement stage, from the
// runtime's requests to the pushes of where the window manager really put its frame.
#include "platform/host/qt/placement.h"

#include "platform/host/qt/qt_internal.h"
#include "platform/host/qt/qt_state.h"

#include <QTimer>

namespace {

// How long a shown window may stay unframed under a window manager before its bare extents count.
constexpr qint64 kFramingWaitMs = 1000;
// Requests to the window manager to put a frame where the program placed it, at most.
constexpr int kPlaceTries = 3;

qint64 Now()
{
    QElapsedTimer& clock = QtState().placementClock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Whether the frame is still to be put where the program asked.
bool Placing(const HostPlacement& p)
{
    switch (p.stage) {
    case PlaceStage::Hidden: return p.placeOnShow;
    case PlaceStage::AwaitingFrame:
    case PlaceStage::AskedQt:
    case PlaceStage::AskedManager: return true;
    case PlaceStage::Settled: return false;
    }
    return false;
}

// A new place to check the frame against once framed, or none; the requests start again.
void AskPlace(HostPlacement& p, bool check)
{
    if (p.stage == PlaceStage::Hidden) {
        p.placeOnShow = check;
        return;
    }
    p.stage = check ? PlaceStage::AwaitingFrame : PlaceStage::Settled;
    p.asks = 0;
}

void Hide(HostPlacement& p)
{
    if (p.stage != PlaceStage::Hidden) p.placeOnShow = Placing(p);
    p.stage = PlaceStage::Hidden;
    p.pushedSinceShown = false;
}

void Show(HostPlacement& p)
{
    p.stage = p.placeOnShow ? PlaceStage::AwaitingFrame : PlaceStage::Settled;
    p.asks = 0;
    p.shownAt = Now();
    // A manager that frames nothing (weston's and sway's) sends nothing more: a round of events
    // once the wait is over pushes the window's bare geometry all the same. Elsewhere the frame's
    // events come, however late, and a bare geometry pushed meanwhile would dock the tool windows by it.
    if (!QtCanPlaceWindows()) QTimer::singleShot(kFramingWaitMs + 1, [] {});
}

// Whether Qt has the window where the X server does; true where the server cannot be asked.
bool ClientSeen(HostTopLevel* top)
{
    QPoint server;
    return !QtServerCorner(top, &server) || server == top->geometry().topLeft() - QtPlaneShift(top->screen());
}

// Wherever the window manager framed it, its frame goes where the program put it before the
// program hears of a move. Qt's idea of the frame may still be an earlier frame's, so the X
// server's counts. Qt is asked first; a window manager that put the frame elsewhere all the
// same is asked directly. True while the window is being moved there.
bool PlaceAsAsked(HostTopLevel* top, const RECT& qtFrame)
{
    HostPlacement& p = top->placement;
    QPoint asked(p.pushedFrame.left, p.pushedFrame.top), real;
    if (!QtFrameCorner(top, &real)) {
        if (QtWindowManagerPresent() && Now() - p.shownAt < kFramingWaitMs) return true;
        p.stage = PlaceStage::Settled;
        if (qtFrame.left == asked.x() && qtFrame.top == asked.y()) return false;
        top->move(QtFromPlane(QRect(asked, top->frameGeometry().size()), top->screen()));
        return true;
    }
    // From here on each move of its frame reaches Qt, the moves asked for here included.
    p.wmFrame = QtWatchFrame(top, p.wmFrame);
    if (real == asked || p.asks >= kPlaceTries) {
        p.stage = PlaceStage::Settled;
        p.asks = 0;
        return false;
    }
    if (p.asks > 0 && real == p.seenAt && Now() - p.askedAt < kFramingWaitMs)
        return true;  // the window manager has not acted on the last request yet
    // Qt first, which knows the frame by now; then the window manager asked directly.
    if (p.asks == 0) {
        top->move(QtFromPlane(QRect(asked, top->frameGeometry().size()), top->screen()));
        p.stage = PlaceStage::AskedQt;
    } else {
        QtMoveFrame(top, asked);
        p.stage = PlaceStage::AskedManager;
    }
    p.asks++;
    p.seenAt = real;
    p.askedAt = Now();
    return true;
}

// A window in the frame the runtime draws is that frame: nothing waits for a window manager's
// extents. A window manager that put it elsewhere when it mapped it is asked again for the place.
void SyncOwnFrame(HostTopLevel* top)
{
    HostPlacement& p = top->placement;
    QPoint asked(p.pushedFrame.left, p.pushedFrame.top);
    if (Placing(p) && p.geometryKnown) {
        // A window manager still letting the window go from its last showing may put it back
        // where it was then (kwin): the place counts once the manager has taken it in again,
        // by the X server, for Qt may not have heard of that move yet.
        QPoint real = QtCornerOf(top);
        if (!top->inside && QtWindowManagerPresent()) {
            if (!QtInFrame(top) && Now() - p.shownAt < kFramingWaitMs) return;
            QtServerCorner(top, &real);
        }
        if (real != asked && p.asks < kPlaceTries) {
            if (p.asks > 0 && real == p.seenAt && Now() - p.askedAt < kFramingWaitMs) return;
            if (QtCornerOf(top) != asked) PlaceOwnFrame(top, asked);
            else QtMoveFrame(top, asked);
            p.stage = PlaceStage::AskedQt;
            p.asks++;
            p.seenAt = real;
            p.askedAt = Now();
            return;
        }
        p.stage = PlaceStage::Settled;
        p.asks = 0;
        // Qt may have taken the corner while the manager's new frame was still at its origin;
        // the manager's own report of the place comes only with a later configure (openbox).
        if (!top->inside) QtTellServerCorner(top);
    }
    RECT frame = QtRectOf(QRect(QtCornerOf(top), top->size()));
    RECT client = QtRectOf(QRect(QtOnPlane(top->client->mapToGlobal(QPoint(0, 0)), top), top->client->size()));
    if (!p.pushedSinceShown) {
        p.pushedSinceShown = true;
        if (!top->inside) p.wmFrame = QtWatchFrame(top, p.wmFrame);
        QtRaiseOverOwner(top);
        top->raiseOwned();
    }
    if (p.geometryKnown && SameRect(frame, p.pushedFrame) && SameRect(client, p.pushedClient)) return;
    if (top->pixels.size() != top->client->size()) top->pixels = QImage();
    p.pushedFrame = frame;
    p.pushedClient = client;
    p.geometryKnown = true;
    UserPushFrameChanged(top->hwnd, &frame, &client);
}

}  // namespace

// Only the corners count: while a window is mapped again Qt may hold frame margins of no
// window manager's making, whose only change is in the frame's size.
bool QtFramed(QWidget* top)
{
    QRect f = top->frameGeometry(), g = top->geometry();
    return f.left() < g.left() || f.top() < g.top();
}

// Wherever the window manager first frames it, its frame goes where the program put it.
void QtPlacementShowing(HostTopLevel* top)
{
    HostPlacement& p = top->placement;
    AskPlace(p, p.geometryKnown);
    p.shownBefore = true;
    p.askedRestore = false;
}

void QtPlaceWindow(HostTopLevel* top, const RECT& frame, const RECT& client)
{
    HostPlacement& p = top->placement;
    // The frame's corner is placed (Qt positions a top-level by its outer frame); the size
    // that matters is the client area's, whatever frame the window manager draws around it.
    p.pushedFrame = frame;
    p.pushedClient = client;
    p.geometryKnown = true;
    top->setClientSize(client.right - client.left, client.bottom - client.top);
    // The windows of a minimised owner are about to go with it: moving one now would have the
    // window manager put it back on the screen (xfwm4). It is placed when it shows again.
    auto* owner = qobject_cast<HostTopLevel*>(top->parentWidget());
    if (owner && owner->isMinimized() && !top->inside) {
        AskPlace(p, true);
        return;
    }
    if (top->ownFrame) {
        PlaceOwnFrame(top, QPoint(frame.left, frame.top));
        AskPlace(p, true);
        return;
    }
    bool framed = top->isVisible() && (!QtWindowManagerPresent() || QtFramed(top));
    if (framed || !p.shownBefore) {
        // Qt places a shown, framed window, or one never shown, by its outer frame; Qt may not
        // know the frame of a window just shown, so where it went is checked once framed.
        QPoint corner(frame.left, frame.top);
        if (top->frameGeometry().topLeft() - QtPlaneShift(top->screen()) != corner)
            top->move(QtFromPlane(QRect(corner, top->frameGeometry().size()), top->screen()));
        AskPlace(p, top->isVisible() || Placing(p));
        return;
    }
    // A hidden window has lost its frame, and Qt would put its client area where the frame
    // belongs; the runtime's client rectangle holds the extents this window was last framed with.
    QRect plane(QPoint(client.left, client.top - top->menuBarHeight()), top->size());
    top->setGeometry(QRect(QtFromPlane(plane, top->screen()), top->size()));
    AskPlace(p, true);
}

void QtSyncPlacement(HostTopLevel* top)
{
    if (!top->hwnd) return;
    HostPlacement& p = top->placement;
    bool minimized = top->isMinimized();
    // A window manager iconifies owned windows along with their owner. That is the owner's
    // minimise, which hides them in the runtime; taken as their own, it would have them shown
    // minimised again later, and the window manager would take the owner down with them.
    bool owned = qobject_cast<HostTopLevel*>(top->parentWidget()) != nullptr;
    if (!owned && minimized != p.pushedMinimized) {
        p.pushedMinimized = minimized;
        UserPushMinimized(top->hwnd, minimized);
    }
    if (!top->isVisible() || minimized) {
        Hide(p);
        return;
    }
    if (p.stage == PlaceStage::Hidden) Show(p);
    if (top->ownFrame) {
        SyncOwnFrame(top);
        return;
    }
    // A window manager frames a window some time after it shows; until then Qt's frame is the
    // bare client, and just after, the manager's margins around the client's place before the
    // frame (kwin: Qt hears the extents before the move). Neither must reach the runtime: it
    // would dock the tool windows, and place a dialog opened meanwhile, by a frame that never was.
    bool framed = QtFramed(top) && (!Placing(p) || QtInFrame(top)) && (p.pushedSinceShown || ClientSeen(top));
    if (QtWindowManagerPresent() && !framed && Now() - p.shownAt < kFramingWaitMs) return;
    RECT frame = QtRectOf(top->frameGeometry().translated(-QtPlaneShift(top->screen())));
    if (Placing(p) && PlaceAsAsked(top, frame)) return;
    QPoint origin = QtOnPlane(top->client->mapToGlobal(QPoint(0, 0)), top);
    RECT client = QtRectOf(QRect(origin, top->client->size()));
    if (p.geometryKnown && SameRect(frame, p.pushedFrame) && SameRect(client, p.pushedClient)) return;
    if (top->pixels.size() != top->client->size()) top->pixels = QImage();
    // A window manager may stack a window that just appeared over the windows it owns.
    if (!p.pushedSinceShown) {
        p.pushedSinceShown = true;
        p.wmFrame = QtWatchFrame(top, p.wmFrame);
        if (qobject_cast<HostTopLevel*>(top->parentWidget())) QtRaiseOverOwner(top);
        top->raiseOwned();
    }
    p.pushedFrame = frame;
    p.pushedClient = client;
    p.geometryKnown = true;
    UserPushFrameChanged(top->hwnd, &frame, &client);
}
