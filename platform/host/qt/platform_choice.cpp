// Which of Qt's platforms can show the windows: X11 first (docking needs window positions, which
// Wayland keeps from programs), then Wayland; each tried before Qt is, since Qt aborts on a
// platform it cannot open.
#include "platform/host/qt/qt_host.h"

#include <QByteArray>
#include <QFileInfo>
#include <QLibraryInfo>

#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#ifdef TAVROLIN_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace {

const char* Env(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

bool XServerAnswers(const char* display)
{
#ifdef TAVROLIN_HAVE_XCB
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
#else
    (void)display;
    return true;
#endif
}

// The socket a Wayland client connects to: WAYLAND_DISPLAY is a name in XDG_RUNTIME_DIR, or a path.
bool WaylandCompositorAnswers(const char* name)
{
    QByteArray path(name);
    if (!path.startsWith('/')) {
        const char* runtime = Env("XDG_RUNTIME_DIR");
        if (!runtime) return false;
        path = QByteArray(runtime) + '/' + path;
    }
    sockaddr_un address{};
    if (path.size() >= static_cast<qsizetype>(sizeof address.sun_path)) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool answers = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return answers;
}

bool QtHasWaylandPlugin()
{
    QString platforms = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QLatin1String("/platforms/");
    return QFileInfo::exists(platforms + QLatin1String("libqwayland-generic.so"));
}

}  // namespace

QtPlatformChoice QtChoosePlatform()
{
    const char* x11 = Env("DISPLAY");
    const char* wayland = Env("WAYLAND_DISPLAY");
    if (x11 && XServerAnswers(x11)) return QT_PLATFORM_X11;
    if (wayland && WaylandCompositorAnswers(wayland))
        return QtHasWaylandPlugin() ? QT_PLATFORM_WAYLAND : QT_PLATFORM_NO_WAYLAND_PLUGIN;
    if (x11) return QT_PLATFORM_X11_REFUSED;
    return QT_PLATFORM_NONE;
}
