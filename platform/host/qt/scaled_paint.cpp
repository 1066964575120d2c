// The runtime's logical pixels shown at a whole display scale n: every pixel as n x n device
// pixels of its own color, written straight into the window's backing store where the painter
// draws on one, else enlarged a few rows at a time and drawn without any further scaling.
#include "platform/host/qt/enlarge.h"
#include "platform/host/qt/qt_internal.h"

#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Rows enlarged at a time on the way through a scratch image: a few hundred kilobytes, which
// stay in the cache between the enlargement and the copy.
constexpr int kStripRows = 8;

bool WholeNumber(qreal v) { return std::abs(v - std::round(v)) < 1e-9; }

// The backing store image the painter writes to, and where the logical rectangle lands in it;
// null when the painter draws elsewhere or through a transform that is not n times plus a shift.
QImage* BackingStoreTarget(QPainter& painter, const QRect& logical, int n, QRect* device)
{
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* target = engine ? engine->paintDevice() : nullptr;
    if (!target || target->devType() != QInternal::Image) return nullptr;
    auto* image = static_cast<QImage*>(target);
    QImage::Format f = image->format();
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxScale || t.m11() != n || t.m22() != n || !WholeNumber(t.dx()) || !WholeNumber(t.dy()))
        return nullptr;
    *device = QRect(static_cast<int>(std::lround(t.dx())) + logical.x() * n,
                    static_cast<int>(std::lround(t.dy())) + logical.y() * n, logical.width() * n, logical.height() * n);
    if (!image->rect().contains(*device) || painter.hasClipping()) return nullptr;
    return image;
}

}  // namespace

void QtDrawScaled(QPainter& painter, const QImage& pixels, const QRect& logical, int n)
{
    const int stride = pixels.bytesPerLine();
    auto source = [&](int y) { return reinterpret_cast<const uint32_t*>(pixels.constScanLine(y)) + logical.x(); };
    QRect device;
    if (QImage* store = BackingStoreTarget(painter, logical, n, &device)) {
        auto* out = reinterpret_cast<uint32_t*>(store->scanLine(device.y())) + device.x();
        EnlargePixels(source(logical.y()), stride, logical.width(), logical.height(), n, 0xFF000000u, out,
                      store->bytesPerLine());
        return;
    }
    static QImage scratch;
    if (scratch.width() < logical.width() * n || scratch.height() < kStripRows * n)
        scratch = QImage(std::max(scratch.width(), logical.width() * n), kStripRows * n, QImage::Format_RGB32);
    painter.save();
    // Device pixels from here: the scratch rows are already enlarged.
    painter.setWorldTransform(QTransform::fromScale(1.0 / n, 1.0 / n), true);
    for (int y = logical.top(); y <= logical.bottom(); y += kStripRows) {
        int rows = std::min(kStripRows, logical.bottom() + 1 - y);
        EnlargePixels(source(y), stride, logical.width(), rows, n, 0xFF000000u,
                      reinterpret_cast<uint32_t*>(scratch.bits()), scratch.bytesPerLine());
        painter.drawImage(QPoint(logical.x() * n, y * n), scratch, QRect(0, 0, logical.width() * n, rows * n));
    }
    painter.restore();
}

int QtScaleOf(const QWidget* widget) { return std::max(1, static_cast<int>(std::lround(widget->devicePixelRatio()))); }
