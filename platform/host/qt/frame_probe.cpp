// The frame the window manager draws around a main window, read from a window made for the
// purpose and mapped minimised, so nothing shows. It is made on a connection of its own, on
// another thread, while Qt starts: a manager takes a few milliseconds to frame a window, and the
// first window cannot be placed before the answer. A request for the extents of an unmapped
// window (_NET_REQUEST_FRAME_EXTENTS) is not enough: kwin answers it with no frame and mutter
// with an ordinary window's frame for all.
#include "platform/host/qt/qt_host.h"
#include "platform/host/qt/qt_internal.h"
#include "platform/host/qt/qt_state.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <future>
#include <string>

#ifdef TAVROLIN_HAVE_XCB
#include <xcb/xcb.h>

#include <chrono>
#include <cstring>
#include <poll.h>
#include <unistd.h>
#endif

namespace {

struct ProbedFrame {
    bool known = false;
    int left = 0, right = 0, top = 0, bottom = 0;  // device pixels
};

std::future<ProbedFrame>& Probe()
{
    static std::future<ProbedFrame> probe;
    return probe;
}

#ifdef TAVROLIN_HAVE_XCB
// How long a window manager may take to frame a window and tell its extents.
constexpr int kExtentsWaitMs = 1000;

class Connection {
public:
    Connection() : c_(xcb_connect(nullptr, nullptr)) {}
    ~Connection() { xcb_disconnect(c_); }
    bool ok() const { return !xcb_connection_has_error(c_); }
    xcb_connection_t* get() const { return c_; }
    xcb_atom_t atom(const char* name) const
    {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(r);
        return a;
    }
    // The property's value as bytes, empty when it is not set.
    std::string property(xcb_window_t w, xcb_atom_t property, xcb_atom_t type) const
    {
        xcb_get_property_reply_t* r =
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, property, type, 0, 64), nullptr);
        std::string v = r ? std::string(static_cast<const char*>(xcb_get_property_value(r)),
                                        static_cast<size_t>(xcb_get_property_value_length(r)))
                          : std::string();
        std::free(r);
        return v;
    }
    void set(xcb_window_t w, const char* property, xcb_atom_t type, uint8_t format, const void* data,
             size_t count) const
    {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, atom(property), type, format, static_cast<uint32_t>(count),
                            data);
    }

private:
    xcb_connection_t* c_;
};

// The name the running window manager gives itself; empty without one.
std::string ManagerName(const Connection& c, xcb_window_t root)
{
    std::string check = c.property(root, c.atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    if (check.size() < 4) return std::string();
    xcb_window_t w;
    std::memcpy(&w, check.data(), 4);
    std::string name = c.property(w, c.atom("_NET_WM_NAME"), c.atom("UTF8_STRING"));
    return name.empty() ? std::string("?") : name;
}

// Waits for the extents to be set on the window, reading them as soon as they are.
bool AwaitExtents(const Connection& c, xcb_window_t window, xcb_atom_t extents, uint32_t v[4])
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kExtentsWaitMs);
    for (;;) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c.get())) {
            bool ours = (e->response_type & ~0x80) == XCB_PROPERTY_NOTIFY &&
                        reinterpret_cast<xcb_property_notify_event_t*>(e)->atom == extents;
            std::free(e);
            std::string value = ours ? c.property(window, extents, XCB_ATOM_CARDINAL) : std::string();
            if (value.size() >= 16) {
                std::memcpy(v, value.data(), 16);
                return true;
            }
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0 || xcb_connection_has_error(c.get())) return false;
        pollfd fd{xcb_get_file_descriptor(c.get()), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left.count()));
    }
}

// A window described as Qt describes a main window with every button, shown minimised.
ProbedFrame MeasureFrame(const std::string& programName, int scale)
{
    ProbedFrame f;
    Connection c;
    if (!c.ok()) return f;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c.get())).data;
    if (!screen) return f;
    // weston's and sway's managers tell no extents at all: nothing to wait for.
    std::string manager = ManagerName(c, screen->root);
    if (manager.empty() || manager == "Weston WM" || manager == "wlroots wm") return f;
    const uint16_t width = static_cast<uint16_t>(200 * scale), height = static_cast<uint16_t>(100 * scale);
    xcb_window_t w = xcb_generate_id(c.get());
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c.get(), XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, width, height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    // Position and size given, no smaller than 1 x 0, north-west gravity.
    uint32_t sizeHints[18] = {0x213, 0, 0, width, height, 1, 0};
    sizeHints[17] = 1;
    c.set(w, "WM_NORMAL_HINTS", XCB_ATOM_WM_SIZE_HINTS, 32, sizeHints, 18);
    xcb_atom_t protocols[3] = {c.atom("WM_DELETE_WINDOW"), c.atom("WM_TAKE_FOCUS"), c.atom("_NET_WM_PING")};
    c.set(w, "WM_PROTOCOLS", XCB_ATOM_ATOM, 32, protocols, 3);
    std::string wmClass = programName + '\0' + programName + '\0';
    c.set(w, "WM_CLASS", XCB_ATOM_STRING, 8, wmClass.data(), wmClass.size());
    c.set(w, "_NET_WM_NAME", c.atom("UTF8_STRING"), 8, programName.data(), programName.size());
    uint32_t pid = static_cast<uint32_t>(getpid());
    c.set(w, "_NET_WM_PID", XCB_ATOM_CARDINAL, 32, &pid, 1);
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0)
        c.set(w, "WM_CLIENT_MACHINE", XCB_ATOM_STRING, 8, host, std::strlen(host));
    // Input and initial state given: it takes the focus, and starts iconic.
    uint32_t wmHints[9] = {0x3, 1, 3};
    c.set(w, "WM_HINTS", XCB_ATOM_WM_HINTS, 32, wmHints, 9);
    xcb_atom_t normal = c.atom("_NET_WM_WINDOW_TYPE_NORMAL");
    c.set(w, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, 32, &normal, 1);
    // The Motif hints: every function and every decoration, each one named.
    uint32_t motif[5] = {0x3, 0x3e, 0x7e, 0, 0};
    xcb_atom_t motifAtom = c.atom("_MOTIF_WM_HINTS");
    c.set(w, "_MOTIF_WM_HINTS", motifAtom, 32, motif, 5);
    xcb_atom_t hidden = c.atom("_NET_WM_STATE_HIDDEN");
    c.set(w, "_NET_WM_STATE", XCB_ATOM_ATOM, 32, &hidden, 1);
    uint32_t noUserTime = 0;
    c.set(w, "_NET_WM_USER_TIME", XCB_ATOM_CARDINAL, 32, &noUserTime, 1);
    xcb_atom_t extents = c.atom("_NET_FRAME_EXTENTS");
    xcb_map_window(c.get(), w);
    xcb_flush(c.get());
    uint32_t v[4];
    if (AwaitExtents(c, w, extents, v)) {
        f.known = true;
        f.left = static_cast<int>(v[0]), f.right = static_cast<int>(v[1]);
        f.top = static_cast<int>(v[2]), f.bottom = static_cast<int>(v[3]);
    }
    xcb_destroy_window(c.get(), w);
    xcb_flush(c.get());
    return f;
}

bool OnX11()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return std::getenv("DISPLAY") && platform && std::string(platform).rfind("xcb", 0) == 0;
}
#endif

void StartProbe(const char* programPath)
{
#ifdef TAVROLIN_HAVE_XCB
    std::string name = programPath ? programPath : "";
    name = name.substr(name.find_last_of('/') + 1);
    int scale = std::max(1, QtState().displayScale);
    Probe() = std::async(std::launch::async, [name, scale] { return MeasureFrame(name, scale); });
#else
    (void)programPath;
#endif
}

}  // namespace

void QtStartFrameProbe(const char* programPath)
{
#ifdef TAVROLIN_HAVE_XCB
    if (OnX11()) StartProbe(programPath);
#else
    (void)programPath;
#endif
}

bool QtProbedMainFrame(QMargins* out)
{
    if (!Probe().valid()) StartProbe(QCoreApplication::arguments().value(0).toLocal8Bit().constData());
    if (!Probe().valid()) return false;
    ProbedFrame f = Probe().get();
    if (!f.known) return false;
    const double n = std::max(1, QtState().displayScale);
    auto logical = [n](int device) { return static_cast<int>(std::lround(device / n)); };
    *out = QMargins(logical(f.left), logical(f.top), logical(f.right), logical(f.bottom));
    return true;
}
