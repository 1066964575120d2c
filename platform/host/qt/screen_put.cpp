// On X11 a client view shows the runtime's surface without a copy of its own: each painted
// rectangle goes from the surface to the view's X window, a band of rows at a time. Qt's backing
// store would hold a second window-sized copy of the same pixels.
#include "platform/host/qt/enlarge.h"
#include "platform/host/qt/qt_internal.h"
#include "platform/host/qt/qt_state.h"

#include <QGuiApplication>
#include <QPalette>
#include <QRegion>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <vector>

#ifdef TAVROLIN_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace {

#ifdef TAVROLIN_HAVE_XCB
// A band stays small enough to sit in the cache between its copy and the write to the socket.
constexpr size_t kBandBytes = 256 * 1024;

struct Screen {
    xcb_connection_t* connection = nullptr;
    xcb_gcontext_t gc = 0;
    uint8_t depth = 0;
    size_t maxRequestBytes = 0;
};

// The server takes the surface's pixels as they are: depth 24 in 32 bits, low byte first. Where
// tool windows are shown inside their owner, they are drawn in the owner's backing store, which
// an X window of the owner's client view would cover.
const Screen* ScreenForPut()
{
    static const Screen screen = [] {
        Screen s;
        if (QGuiApplication::platformName() != QLatin1String("xcb") || !QtCanPlaceWindows()) return s;
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* c = x11 ? x11->connection() : nullptr;
        if (!c) return s;
        const xcb_setup_t* setup = xcb_get_setup(c);
        xcb_screen_t* root = xcb_setup_roots_iterator(setup).data;
        if (!root || root->root_depth != 24 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return s;
        bool thirtyTwoBits = false;
        for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
            if (it.data->depth == 24) thirtyTwoBits = it.data->bits_per_pixel == 32;
        if (!thirtyTwoBits) return s;
        s.gc = xcb_generate_id(c);
        xcb_create_gc(c, s.gc, root->root, 0, nullptr);
        s.connection = c;
        s.depth = root->root_depth;
        s.maxRequestBytes = static_cast<size_t>(xcb_get_maximum_request_length(c)) * 4;
        return s;
    }();
    return screen.connection ? &screen : nullptr;
}

// Puts the device rectangle band by band: fill(band, y, rows) writes its rows from device row y
// on. Each band holds a whole number of unit rows (the display scale's rows of one logical row).
template <class Fill> void PutBands(const Screen& s, xcb_window_t window, const QRect& device, int unit, Fill fill)
{
    static std::vector<uint32_t> band;
    const size_t rowBytes = static_cast<size_t>(device.width()) * 4;
    const size_t limit = std::min(kBandBytes, s.maxRequestBytes - 64);
    const int rows = static_cast<int>(std::max<size_t>(1, limit / rowBytes / unit)) * unit;
    band.resize(static_cast<size_t>(device.width()) * static_cast<size_t>(std::min(rows, device.height())));
    for (int y = device.top(); y <= device.bottom(); y += rows) {
        int count = std::min(rows, device.bottom() + 1 - y);
        fill(band.data(), y, count);
        xcb_put_image(s.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, s.gc, static_cast<uint16_t>(device.width()),
                      static_cast<uint16_t>(count), static_cast<int16_t>(device.x()), static_cast<int16_t>(y), 0,
                      s.depth, static_cast<uint32_t>(rowBytes * static_cast<size_t>(count)),
                      reinterpret_cast<const uint8_t*>(band.data()));
    }
}
#endif

}  // namespace

bool QtPutsOnScreen()
{
#ifdef TAVROLIN_HAVE_XCB
    return ScreenForPut() != nullptr;
#else
    return false;
#endif
}

void QtPutOnScreen(HostClientView* view, const QRegion& region)
{
#ifdef TAVROLIN_HAVE_XCB
    const Screen* s = ScreenForPut();
    xcb_window_t window = static_cast<xcb_window_t>(view->internalWinId());
    if (!s || !window) return;
    const QImage& pixels = view->top->pixels;
    const int n = QtScaleOf(view);
    const int stride = static_cast<int>(pixels.bytesPerLine());
    const uint32_t background = view->palette().window().color().rgb() & 0xFFFFFFu;
    for (const QRect& r : region) {
        QRect shown = r & pixels.rect();
        if (!shown.isEmpty()) {
            QRect device(shown.topLeft() * n, shown.size() * n);
            PutBands(*s, window, device, n, [&](uint32_t* out, int y, int rows) {
                const auto* in = reinterpret_cast<const uint32_t*>(pixels.constScanLine(y / n)) + shown.x();
                EnlargePixels(in, stride, shown.width(), rows / n, n, 0, out, device.width() * 4);
            });
        }
        for (const QRect& e : QRegion(r) - QRegion(pixels.rect())) {
            QRect device(e.topLeft() * n, e.size() * n);
            PutBands(*s, window, device, n, [&](uint32_t* out, int, int rows) {
                std::fill(out, out + static_cast<size_t>(rows) * device.width(), background);
            });
        }
    }
    xcb_flush(s->connection);
#else
    (void)view;
    (void)region;
#endif
}

bool QtOnScreenNow(HostClientView* view)
{
#ifdef TAVROLIN_HAVE_XCB
    const Screen* s = ScreenForPut();
    xcb_window_t window = static_cast<xcb_window_t>(view->internalWinId());
    if (!s || !window) return false;
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(s->connection, xcb_get_window_attributes(s->connection, window), nullptr);
    bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    return viewable;
#else
    (void)view;
    return false;
#endif
}

void QtReleaseSurfacesSoon()
{
    // Long enough that a stroke in progress keeps its pages, short enough to count as at rest.
    constexpr int kRestMs = 500;
    static QTimer* timer = [] {
        auto* t = new QTimer(qApp);
        t->setSingleShot(true);
        t->setInterval(kRestMs);
        QObject::connect(t, &QTimer::timeout, [] {
            std::vector<HWND> windows;
            for (const auto& [hwnd, top] : QtState().windows) windows.push_back(hwnd);
            for (HWND hwnd : windows) UserReleaseSurface(hwnd);
        });
        return t;
    }();
    timer->start();
}
