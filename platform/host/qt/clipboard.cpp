// The system clipboard: what the program copies travels as BMP bytes and as an ordinary image;
// another program's image comes back as a DIB. The list of what is offered is kept up to date
// on every change, so asking whether an image is there never waits on another program.
#include "platform/host/qt/bmp_bytes.h"
#include "platform/host/qt/qt_internal.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstring>

namespace {

const QString kBmpType = QStringLiteral("image/bmp");

bool watching = false;
bool hasImage = false;               // the cached answer for clipboardHasImage
unsigned long generation = 0;        // bumped on every change of the system clipboard
unsigned long cachedGeneration = ~0ul;
std::vector<uint8_t> cachedDib;      // the converted image of that generation

bool Offers(const QMimeData* data) { return data && (data->hasFormat(kBmpType) || data->hasImage()); }

void OnChanged() {
    ++generation;
    QClipboard* clipboard = QGuiApplication::clipboard();
    bool ours = clipboard->ownsClipboard();
    hasImage = Offers(clipboard->mimeData());
    if (!ours) {
        UserPushClipboardChanged();
    }
}

}  // namespace

// Connecting and the first look at the clipboard happen when the host is installed, so the
// first opening of the Edit menu does not wait on the program that owns the clipboard.
void QtClipboardWatch() {
    if (watching) return;
    watching = true;
    QClipboard* clipboard = QGuiApplication::clipboard();
    QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, OnChanged);
    hasImage = Offers(clipboard->mimeData());
}

namespace {

std::vector<uint8_t> ConvertCurrent() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return {};
    // BMP bytes keep depth and color table; that is how the program's own copies come back.
    if (data->hasFormat(kBmpType)) {
        QByteArray bytes = data->data(kBmpType);
        std::vector<uint8_t> dib = PackedDibFromBmpFile(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size());
        if (!dib.empty()) return dib;
    }
    if (!data->hasImage()) return {};
    QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull()) return {};
    image = image.convertToFormat(QImage::Format_ARGB32);
    return PackedDibFromArgb(reinterpret_cast<const uint32_t*>(image.constBits()), image.width(), image.height(),
                             static_cast<int>(image.bytesPerLine() / 4));
}

}  // namespace

BOOL QtClipboardSetDib(const BYTE* packedDib, size_t size) {
    QtClipboardWatch();
    std::vector<uint8_t> file = BmpFileFromPackedDib(packedDib, size);
    if (file.empty()) return FALSE;
    QByteArray bytes(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size()));
    auto* data = new QMimeData;
    data->setData(kBmpType, bytes);
    // Programs that take no BMP get PNG and the other formats Qt makes from an image.
    QImage image = QImage::fromData(bytes, "BMP");
    if (!image.isNull()) data->setImageData(image);
    QGuiApplication::clipboard()->setMimeData(data);
    return TRUE;
}

void QtClipboardClear() {
    QtClipboardWatch();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->ownsClipboard()) clipboard->clear();
}

BOOL QtClipboardHasImage() {
    QtClipboardWatch();
    return hasImage;
}

size_t QtClipboardGetDib(BYTE* buffer, size_t capacity) {
    QtClipboardWatch();
    if (cachedGeneration != generation) {
        cachedDib = ConvertCurrent();
        cachedGeneration = generation;
    }
    size_t size = cachedDib.size();
    if (buffer && capacity >= size && size) {
        std::memcpy(buffer, cachedDib.data(), size);
        // The runtime keeps its own copy now; a picture of up to a gigabyte is not held twice.
        std::vector<uint8_t>().swap(cachedDib);
        cachedGeneration = ~0ul;
    }
    return size;
}
