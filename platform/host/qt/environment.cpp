// What the Qt host needs of the process environment, set before Qt reads it, so that a start from
// the desktop menu or a file manager behaves as a start from a terminal, and the display scale
// the program shows itself at.
#include "platform/host/qt/display_scale.h"
#include "platform/host/qt/qt_host.h"
#include "platform/host/qt/qt_state.h"

#include <cstdlib>
#include <string>

#ifdef TAVROLIN_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace {

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

const char* Value(const char* name) { return IsSet(name) ? std::getenv(name) : nullptr; }

// Xft.dpi of the X server's resources, which is also what Qt takes a screen's device pixel ratio
// from on X11; 0 when it is not set or there is no X server to ask. The connection stays open:
// an X server whose last client leaves resets itself, and Qt would find it resetting.
double DesktopXftDpi()
{
#ifdef TAVROLIN_HAVE_XCB
    const char* platform = Value("QT_QPA_PLATFORM");
    if (!IsSet("DISPLAY") || (platform && std::string(platform).rfind("xcb", 0) != 0)) return 0;
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    double dpi = 0;
    if (!xcb_connection_has_error(c)) {
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
        for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
        if (it.rem) {
            constexpr uint32_t kMaxResourceWords = 1 << 18;
            xcb_get_property_reply_t* reply = xcb_get_property_reply(
                c,
                xcb_get_property(c, 0, it.data->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, kMaxResourceWords),
                nullptr);
            if (reply && reply->format == 8)
                dpi = XftDpiOf(static_cast<const char*>(xcb_get_property_value(reply)),
                               static_cast<size_t>(xcb_get_property_value_length(reply)));
            std::free(reply);
        }
    }
    return dpi;
#else
    return 0;
#endif
}

}  // namespace

QtPlatformChoice QtPrepareEnvironment(const char* scaleOption)
{
    QtPlatformChoice choice = IsSet("QT_QPA_PLATFORM") ? QT_PLATFORM_AS_SET : QtChoosePlatform();
    if (choice == QT_PLATFORM_X11) setenv("QT_QPA_PLATFORM", "xcb", 1);
    else if (choice == QT_PLATFORM_WAYLAND) setenv("QT_QPA_PLATFORM", "wayland", 1);
    else if (choice != QT_PLATFORM_AS_SET) return choice;
    // Without a session bus Qt's D-Bus clients would have libdbus start one (dbus-launch
    // --autolaunch), which outlives the program; nothing the editor does needs the session bus.
    if (!IsSet("DBUS_SESSION_BUS_ADDRESS")) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    ScaleSources sources{scaleOption,
                         Value("TAVROLIN_SCALE"),
                         Value("QT_SCALE_FACTOR"),
                         Value("QT_SCREEN_SCALE_FACTORS"),
                         Value("GDK_SCALE"),
                         DesktopXftDpi};
    int scale = ChooseDisplayScale(sources);
    QtState().displayScale = scale;
    const char* perScreen = ScreenScaleList(sources);
    QtState().screenScales = perScreen ? perScreen : "";
    // Qt scales the whole program by exactly this whole number, and nothing else: no factor of
    // its own per screen (the host follows the main window's screen itself, screen_scale.cpp),
    // and fonts at the 96 dpi that the scale then enlarges.
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    setenv("QT_SCALE_FACTOR", std::to_string(scale).c_str(), 1);
    setenv("QT_FONT_DPI", "96", 1);
    unsetenv("QT_SCREEN_SCALE_FACTORS");
    unsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
    return choice;
}
