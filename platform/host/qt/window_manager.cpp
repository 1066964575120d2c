// Whether a window manager frames this program's windows: on X11 the root window names one
// (_NET_SUPPORTING_WM_CHECK); elsewhere, or without xcb, the platform's own frames count.
#include "platform/host/qt/qt_internal.h"

#include <QGuiApplication>

#ifdef TAVROLIN_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

bool QtWindowManagerPresent() {
    static int present = -1;
    if (present >= 0) return present == 1;
    QString platform = QGuiApplication::platformName();
    present = platform == QLatin1String("offscreen") ? 0 : 1;
#ifdef TAVROLIN_HAVE_XCB
    if (platform == QLatin1String("xcb")) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* c = x11 ? x11->connection() : nullptr;
        if (c) {
            const char* name = "_NET_SUPPORTING_WM_CHECK";
            xcb_intern_atom_reply_t* atom =
                xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
            xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
            present = 0;
            if (atom && atom->atom != XCB_ATOM_NONE && screen) {
                xcb_get_property_reply_t* reply = xcb_get_property_reply(
                    c, xcb_get_property(c, 0, screen->root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
                present = reply && xcb_get_property_value_length(reply) >= 4 ? 1 : 0;
                std::free(reply);
            }
            std::free(atom);
        }
    }
#endif
    return present == 1;
}
