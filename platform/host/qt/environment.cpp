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

QtPlatformChoice QtPrepareEnvironment()
{
    QtPlatformChoice choice = IsSet("QT_QPA_PLATFORM") ? QT_PLATFORM_AS_SET : QtChoosePlatform();
    if (choice == QT_PLATFORM_X11) setenv("QT_QPA_PLATFORM", "xcb", 1);
    else if (choice == QT_PLATFORM_WAYLAND) setenv("QT_QPA_PLATFORM", "wayland", 1);
    else if (choice != QT_PLATFORM_AS_SET) return choice;
    // The canvas is shown pixel for pixel, whatever scale the desktop asks for.
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    setenv("QT_SCALE_FACTOR", "1", 1);
    unsetenv("QT_SCREEN_SCALE_FACTORS");
    unsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
    return choice;
}
