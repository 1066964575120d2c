// What the window manager tells: whether one runs (_NET_SUPPORTING_WM_CHECK on the root), the
// frame it draws around a window (_NET_FRAME_EXTENTS),
// each move of a frame while it is dragged, and its stacking. Without xcb only Qt's view counts.
#include "platform/host/qt/qt_internal.h"
#include "platform/host/qt/qt_state.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

#ifdef TAVROLIN_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#endif

namespace {

#ifdef TAVROLIN_HAVE_XCB
xcb_connection_t* Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t Root(xcb_connection_t* c)
{
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    return screen ? screen->root : xcb_window_t{XCB_WINDOW_NONE};
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    std::map<std::string, uint32_t>& atoms = QtState().atoms;
    auto it = atoms.find(name);
    if (it != atoms.end()) return it->second;
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    atoms[name] = atom;
    return atom;
}

// The first count 32-bit values of a property, or false when it is not set.
bool ReadCardinals(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type, uint32_t* out,
                   int count)
{
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, count), nullptr);
    bool got = reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4 * count;
    if (got) std::memcpy(out, xcb_get_property_value(reply), 4 * count);
    std::free(reply);
    return got;
}

xcb_window_t XidOf(HostTopLevel* top) { return static_cast<xcb_window_t>(top->winId()); }

// The X server counts device pixels; Qt and the runtime count logical ones, n times fewer.
int ToLogical(int device, int n) { return static_cast<int>(std::lround(static_cast<double>(device) / n)); }
QPoint ToLogical(QPoint device, int n) { return QPoint(ToLogical(device.x(), n), ToLogical(device.y(), n)); }

// The outermost window around ours below the root: the frame the window manager moves.
xcb_window_t FrameOf(xcb_connection_t* c, xcb_window_t window)
{
    xcb_window_t root = Root(c);
    for (;;) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        xcb_window_t parent = tree ? tree->parent : xcb_window_t{XCB_WINDOW_NONE};
        std::free(tree);
        if (parent == XCB_WINDOW_NONE || parent == root) return window;
        window = parent;
    }
}

// Where the X server has a window's top-left corner on the root, in device pixels.
bool RootOrigin(xcb_connection_t* c, xcb_window_t window, QPoint* device)
{
    xcb_translate_coordinates_reply_t* at =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, Root(c), 0, 0), nullptr);
    if (!at) return false;
    *device = QPoint(at->dst_x, at->dst_y);
    std::free(at);
    return true;
}

void AddEvents(xcb_connection_t* c, xcb_window_t window, uint32_t mask)
{
    // Our event mask on a window is one value: keep what Qt selected there.
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    uint32_t events = (a ? a->your_event_mask : 0) | mask;
    std::free(a);
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &events);
}

HostTopLevel* FindByFrame(xcb_window_t frame)
{
    HostTopLevel* found = nullptr;
    QtForEachWindow([&](HostTopLevel* top) {
        if (top->hwnd && top->placement.wmFrame == frame) found = top;
    });
    return found;
}

// A window manager that moves a frame while it is dragged need not tell the window inside
// (openbox tells at the release): each move of a frame is passed on as the synthetic
// ConfigureNotify at root coordinates that Qt takes a move from.
void TellMoved(xcb_connection_t* c, HostTopLevel* top)
{
    xcb_window_t window = XidOf(top);
    QPoint origin;
    if (!RootOrigin(c, window, &origin)) return;
    int n = QtScaleOf(top);
    if (ToLogical(origin, n) == top->geometry().topLeft() - QtPlaneShift(top->screen())) return;
    xcb_configure_notify_event_t moved{};
    moved.response_type = XCB_CONFIGURE_NOTIFY;
    moved.event = moved.window = window;
    moved.x = static_cast<int16_t>(origin.x());
    moved.y = static_cast<int16_t>(origin.y());
    moved.width = static_cast<uint16_t>(top->width() * n);
    moved.height = static_cast<uint16_t>(top->height() * n);
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&moved));
    xcb_flush(c);
}

// The managed windows from the bottom up, as the window manager stacks them.
std::vector<uint32_t> Stacking(xcb_connection_t* c)
{
    std::vector<uint32_t> stack(1024);
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, Root(c), Atom(c, "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, 0, 1024), nullptr);
    int n = r && r->format == 32 ? xcb_get_property_value_length(r) / 4 : 0;
    if (n > 0) std::memcpy(stack.data(), xcb_get_property_value(r), 4 * n);
    std::free(r);
    stack.resize(n);
    return stack;
}

// Owned windows lie above their owner; a window manager that restacks the owner alone (openbox
// when a menu of the owner closes) has them raised back at once.
void KeepOwnedAbove(xcb_connection_t* c)
{
    std::vector<uint32_t> stack = Stacking(c);
    QtForEachWindow([&](HostTopLevel* top) {
        auto* owner = qobject_cast<HostTopLevel*>(top->parentWidget());
        if (!top->hwnd || !owner || top->inside || !top->isVisible() || !owner->isVisible()) return;
        auto mine = std::find(stack.begin(), stack.end(), XidOf(top));
        auto theirs = std::find(stack.begin(), stack.end(), XidOf(owner));
        if (mine != stack.end() && theirs != stack.end() && mine < theirs) owner->raiseOwned();
    });
}

// The name the window manager gives itself on its check window, empty without one.
QString ManagerName(xcb_connection_t* c)
{
    uint32_t check = 0;
    if (!ReadCardinals(c, Root(c), Atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, &check, 1) || !check)
        return QString();
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, check, Atom(c, "_NET_WM_NAME"), Atom(c, "UTF8_STRING"), 0, 64), nullptr);
    QString name =
        r ? QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r))
          : QString();
    std::free(r);
    return name;
}

// Neither openbox nor kwin takes minimise away for Motif hints. openbox offers it on every window
// but menus and toolbars, kwin on every dialog and on no utility window whose owner is shown: a
// window the program cannot minimise on its own is named that first, then what it is.
void NameUnminimisable(xcb_connection_t* c, xcb_window_t window)
{
    QString manager = ManagerName(c);
    const char* first = manager == QLatin1String("Openbox") ? "_NET_WM_WINDOW_TYPE_MENU"
                        : manager == QLatin1String("KWin")  ? "_NET_WM_WINDOW_TYPE_UTILITY"
                                                            : nullptr;
    if (!first) return;
    xcb_atom_t type = Atom(c, "_NET_WM_WINDOW_TYPE");
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, type, XCB_ATOM_ATOM, 0, 16), nullptr);
    std::vector<uint32_t> types{Atom(c, first)};
    if (r && r->format == 32) {
        auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
        for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i)
            if (v[i] != types[0]) types.push_back(v[i]);
    }
    std::free(r);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, type, XCB_ATOM_ATOM, 32, static_cast<uint32_t>(types.size()),
                        types.data());
}

bool Iconic(xcb_connection_t* c, xcb_window_t window)
{
    uint32_t state = 0;
    return ReadCardinals(c, window, Atom(c, "WM_STATE"), Atom(c, "WM_STATE"), &state, 1) && state == 3;
}

// Asks the window manager to activate a window, as a pager does.
void AskActive(xcb_connection_t* c, xcb_window_t window)
{
    xcb_client_message_event_t ask{};
    ask.response_type = XCB_CLIENT_MESSAGE;
    ask.format = 32;
    ask.window = window;
    ask.type = Atom(c, "_NET_ACTIVE_WINDOW");
    ask.data.data32[0] = 2;
    xcb_send_event(c, 0, Root(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ask));
}

// kwin leaves an owned window iconified when its owner comes back from a minimise without an
// activation (a map of the owner), whether the window was withdrawn meanwhile or not, and
// neither a map nor a new show brings it back; an activation does. The owner is activated again
// right after. Only once per show, and only once the manager is done with the owner, whose
// minimise iconifies its owned windows too.
void RestoreLeftIconic(HWND hwnd)
{
    xcb_connection_t* c = Connection();
    HostTopLevel* top = QtFindWindow(hwnd);
    auto* owner = top ? qobject_cast<HostTopLevel*>(top->parentWidget()) : nullptr;
    if (!c || !owner || top->inside || top->placement.askedRestore || !top->isVisible() || !owner->isVisible() ||
        owner->isMinimized() || !Iconic(c, XidOf(top)) || Iconic(c, XidOf(owner)))
        return;
    top->placement.askedRestore = true;
    AskActive(c, XidOf(top));
    AskActive(c, XidOf(owner));
    xcb_flush(c);
}

void WatchIconic(xcb_window_t window)
{
    constexpr int kSettleMs = 250;
    QtForEachWindow([&](HostTopLevel* top) {
        if (!top->hwnd || top->internalWinId() != window || !qobject_cast<HostTopLevel*>(top->parentWidget())) return;
        HWND hwnd = top->hwnd;
        QTimer::singleShot(kSettleMs, qGuiApp, [hwnd] { RestoreLeftIconic(hwnd); });
    });
}

class FrameWatch : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t") return false;
        xcb_connection_t* c = Connection();
        auto* event = static_cast<xcb_generic_event_t*>(message);
        switch (event->response_type & ~0x80) {
        case XCB_CONFIGURE_NOTIFY: {
            auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
            if (HostTopLevel* top = configure->window == configure->event ? FindByFrame(configure->window) : nullptr)
                if (XidOf(top) != configure->window) TellMoved(c, top);
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            auto* property = reinterpret_cast<xcb_property_notify_event_t*>(event);
            if (property->window == Root(c) && property->atom == Atom(c, "_NET_CLIENT_LIST_STACKING"))
                KeepOwnedAbove(c);
            else if (property->atom == Atom(c, "WM_STATE")) WatchIconic(property->window);
            break;
        }
        default: break;
        }
        return false;
    }
};
#endif

// The window's corner on the root in device pixels, less the frame's left and top when frame is
// set; false without a window manager, or while it tells no frame.
bool ServerCorner(HostTopLevel* top, bool frame, QPoint* out)
{
#ifdef TAVROLIN_HAVE_XCB
    xcb_connection_t* c = Connection();
    if (!c || !QtWindowManagerPresent()) return false;
    uint32_t e[4] = {0, 0, 0, 0};
    // kwin tells no frame at all before it has made the real one.
    if (frame && (!ReadCardinals(c, XidOf(top), Atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, e, 4) ||
                  !(e[0] | e[1] | e[2] | e[3])))
        return false;
    QPoint at;
    if (!RootOrigin(c, XidOf(top), &at)) return false;
    *out = ToLogical(at - QPoint(static_cast<int>(e[0]), static_cast<int>(e[2])), QtScaleOf(top));
    return true;
#else
    (void)top;
    (void)frame;
    (void)out;
    return false;
#endif
}

}  // namespace

bool QtFrameCorner(HostTopLevel* top, QPoint* out) { return ServerCorner(top, true, out); }
bool QtServerCorner(HostTopLevel* top, QPoint* out) { return ServerCorner(top, false, out); }

bool QtMoveFrame(HostTopLevel* top, QPoint corner)
{
#ifdef TAVROLIN_HAVE_XCB
    xcb_connection_t* c = Connection();
    if (!c || !QtWindowManagerPresent()) return false;
    // _NET_MOVERESIZE_WINDOW names its gravity itself: north-west places the frame's corner,
    // whatever gravity Qt gave the window when it made it.
    constexpr uint32_t kNorthWest = 1, kXGiven = 1u << 8, kYGiven = 1u << 9, kFromApplication = 1u << 12;
    xcb_client_message_event_t move{};
    move.response_type = XCB_CLIENT_MESSAGE;
    move.format = 32;
    move.window = XidOf(top);
    move.type = Atom(c, "_NET_MOVERESIZE_WINDOW");
    move.data.data32[0] = kNorthWest | kXGiven | kYGiven | kFromApplication;
    int n = QtScaleOf(top);
    move.data.data32[1] = static_cast<uint32_t>(corner.x() * n);
    move.data.data32[2] = static_cast<uint32_t>(corner.y() * n);
    xcb_send_event(c, 0, Root(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&move));
    xcb_flush(c);
    return true;
#else
    (void)top;
    (void)corner;
    return false;
#endif
}

void QtTellServerCorner(HostTopLevel* top)
{
#ifdef TAVROLIN_HAVE_XCB
    xcb_connection_t* c = Connection();
    if (c && QtWindowManagerPresent()) TellMoved(c, top);
#else
    (void)top;
#endif
}

bool QtNeedsRaiseOver(HostTopLevel* top, HostTopLevel* other)
{
#ifdef TAVROLIN_HAVE_XCB
    xcb_connection_t* c = Connection();
    if (!c || !QtWindowManagerPresent() || top->inside || other->inside) return true;
    std::vector<uint32_t> stack = Stacking(c);
    auto mine = std::find(stack.begin(), stack.end(), XidOf(top));
    auto theirs = std::find(stack.begin(), stack.end(), XidOf(other));
    // One the manager has not taken in yet goes on top when it does; should it not, the change
    // of the stacking has it raised then.
    return mine != stack.end() && theirs != stack.end() && mine < theirs;
#else
    (void)top;
    (void)other;
    return true;
#endif
}

bool QtInFrame(HostTopLevel* top)
{
#ifdef TAVROLIN_HAVE_XCB
    xcb_connection_t* c = Connection();
    if (!c || !QtWindowManagerPresent()) return true;
    return FrameOf(c, XidOf(top)) != XidOf(top);
#else
    (void)top;
    return true;
#endif
}

unsigned QtWatchFrame(HostTopLevel* top, unsigned watched)
{
#ifdef TAVROLIN_HAVE_XCB
    xcb_connection_t* c = Connection();
    if (!c || !QtWindowManagerPresent()) return watched;
    QAbstractNativeEventFilter*& watch = QtState().frameWatch;
    if (!watch) {
        watch = new FrameWatch;
        qGuiApp->installNativeEventFilter(watch);
        AddEvents(c, Root(c), XCB_EVENT_MASK_PROPERTY_CHANGE);
    }
    xcb_window_t frame = FrameOf(c, XidOf(top));
    if (frame == watched) return watched;
    if (frame != XidOf(top)) AddEvents(c, frame, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    // weston's manager puts the frame where its shell wants and tells the window nothing: Qt
    // would keep the place it asked for, and map the pointer and its menus by it.
    if (!QtCanPlaceWindows()) TellMoved(c, top);
    xcb_flush(c);
    return frame;
#else
    (void)top;
    return watched;
#endif
}

bool QtPointerHeld()
{
#ifdef TAVROLIN_HAVE_XCB
    // A press on a window manager's frame is the manager's, and Qt hears nothing of it.
    if (xcb_connection_t* c = Connection()) {
        xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, Root(c)), nullptr);
        const uint16_t buttons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3;
        bool held = reply && (reply->mask & buttons);
        std::free(reply);
        return held;
    }
#endif
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

bool QtWindowManagerPresent()
{
    int& present = QtState().windowManager;
    if (present >= 0) return present == 1;
    present = QGuiApplication::platformName() == QLatin1String("offscreen") ? 0 : 1;
#ifdef TAVROLIN_HAVE_XCB
    if (xcb_connection_t* c = Connection()) {
        uint32_t check = 0;
        present = ReadCardinals(c, Root(c), Atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, &check, 1) && check;
    }
#endif
    return present == 1;
}

bool QtCanPlaceWindows()
{
    int& can = QtState().placesWindows;
    if (can >= 0) return can == 1;
    QString platform = QGuiApplication::platformName();
    can = platform.startsWith(QLatin1String("wayland")) ? 0 : 1;
#ifdef TAVROLIN_HAVE_XCB
    if (xcb_connection_t* c = Connection()) {
        // weston's and sway's managers keep every mapped X11 window where their shell puts it
        // and tell no frame extents.
        QString name = ManagerName(c);
        if (name == QLatin1String("Weston WM") || name == QLatin1String("wlroots wm")) can = 0;
    }
#endif
    return can == 1;
}

void QtAskFrame(QWidget* window, bool drawnByProgram)
{
#ifdef TAVROLIN_HAVE_XCB
    xcb_connection_t* c = Connection();
    if (!c || !window) return;
    // The Motif hints: flags, functions, decorations, input mode, status.
    constexpr uint32_t kFunctions = 1u << 0, kDecorations = 1u << 1;
    constexpr uint32_t kMove = 1u << 2, kClose = 1u << 5;
    constexpr uint32_t kBorder = 1u << 1, kTitle = 1u << 3, kMenu = 1u << 4;
    uint32_t hints[5] = {kFunctions | kDecorations, kMove | kClose, drawnByProgram ? 0u : kBorder | kTitle | kMenu, 0,
                         0};
    auto id = static_cast<xcb_window_t>(window->winId());
    xcb_atom_t motif = Atom(c, "_MOTIF_WM_HINTS");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, motif, motif, 32, 5, hints);
    NameUnminimisable(c, id);
    if (drawnByProgram) {
        // A frame drawn by the program itself, with no shadow around it: a compositing manager
        // (mutter) would otherwise cast one over the tool window docked beside it.
        uint32_t extents[4] = {0, 0, 0, 0};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, Atom(c, "_GTK_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 32, 4,
                            extents);
    }
    xcb_flush(c);
#else
    (void)window;
    (void)drawnByProgram;
#endif
}
