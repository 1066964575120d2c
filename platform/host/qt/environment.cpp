// What the Qt host needs of the process environment, set before Qt reads it, so that a start from
// the desktop menu or a file manager behaves as a start from a terminal.
#include "platform/host/qt/qt_host.h"

#include <cstdlib>

namespace {

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

bool QtPrepareEnvironment()
{
    if (!IsSet("QT_QPA_PLATFORM") && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) return false;
    // Wayland refuses to let a program place its own windows, and the tool windows dock by
    // position; XWayland lets them.
    if (!IsSet("QT_QPA_PLATFORM") && IsSet("WAYLAND_DISPLAY") && IsSet("DISPLAY")) setenv("QT_QPA_PLATFORM", "xcb", 1);
    // The canvas is shown pixel for pixel, whatever scale the desktop asks for.
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    setenv("QT_SCALE_FACTOR", "1", 1);
    unsetenv("QT_SCREEN_SCALE_FACTORS");
    unsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
    return true;
}
