// Cursors and window icons: the runtime's cursor and icon images made into real ones.
#include "platform/host/qt/enlarge.h"
#include "platform/host/qt/qt_internal.h"
#include "platform/host/qt/qt_state.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>

#include <algorithm>
#include <cmath>

// X11 cursors cannot invert the screen beneath them, so inverting pixels are drawn black with
// a white outline, which stays visible on any background.
QImage QtImageOf(const HostCursor& c)
{
    QImage image(c.width, c.height, QImage::Format_ARGB32);
    auto inverts = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < c.width && y < c.height && c.invert && c.invert[y * c.width + x];
    };
    for (int y = 0; y < c.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < c.width; ++x) {
            uint32_t argb = c.argb ? c.argb[y * c.width + x] : 0;
            if (inverts(x, y)) {
                argb = 0xFF000000u;
            } else if ((argb >> 24) == 0) {
                bool edge = false;
                for (int dy = -1; dy <= 1 && !edge; ++dy)
                    for (int dx = -1; dx <= 1 && !edge; ++dx) edge = inverts(x + dx, y + dy);
                argb = edge ? 0xFFFFFFFFu : 0;
            }
            row[x] = argb;
        }
    }
    return image;
}

QIcon QtIconOf(const HostCursor& icon) { return QIcon(QPixmap::fromImage(QtImageOf(icon))); }

namespace {

// The cursor every client area shows now; made on first use, once Qt is running.
QCursor& Shown()
{
    static QCursor cursor(Qt::ArrowCursor);
    return cursor;
}

// At a display scale the cursor is enlarged with everything else, pixel for pixel.
QCursor FromImage(const HostCursor& c)
{
    int n = std::max(1, static_cast<int>(std::lround(qApp->devicePixelRatio())));
    QImage image = QtImageOf(c);
    if (n > 1) {
        QImage large(image.size() * n, image.format());
        EnlargePixels(reinterpret_cast<const uint32_t*>(image.constBits()), image.bytesPerLine(), image.width(),
                      image.height(), n, 0, reinterpret_cast<uint32_t*>(large.bits()), large.bytesPerLine());
        image = large;
    }
    return QCursor(QPixmap::fromImage(image), c.hotspot.x * n, c.hotspot.y * n);
}

QCursor FromShape(HostCursorShape shape)
{
    switch (shape) {
    case HOST_CURSOR_WAIT: return QCursor(Qt::WaitCursor);
    case HOST_CURSOR_IBEAM: return QCursor(Qt::IBeamCursor);
    case HOST_CURSOR_CROSS: return QCursor(Qt::CrossCursor);
    default: return QCursor(Qt::ArrowCursor);
    }
}

void Apply(HostTopLevel* top) { QtApplyCursor(top->client); }

}  // namespace

void QtApplyCursor(HostClientView* view) { view->setCursor(Shown()); }

void QtSetCursor(const HostCursor* cursor)
{
    unsigned& serial = QtState().shownCursor;
    if (!cursor) {
        if (serial == 0 && Shown().shape() == Qt::BlankCursor) return;
        Shown() = QCursor(Qt::BlankCursor);
        serial = 0;
    } else {
        if (cursor->serial != 0 && cursor->serial == serial) return;
        bool image = cursor->shape == HOST_CURSOR_IMAGE && cursor->width > 0 && cursor->height > 0 && cursor->argb;
        Shown() = image ? FromImage(*cursor) : FromShape(cursor->shape);
        serial = cursor->serial;
    }
    QtForEachWindow(Apply);
}
