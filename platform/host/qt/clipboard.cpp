// The system clipboard: what the program copies travels as BMP bytes and as an ordinary image;
// another program's image comes back as a DIB. On X11 another program's clipboard is followed and
// read on a connection of our own, every wait on it bounded; elsewhere through QClipboard, whose
// list of formats is kept up to date on every change. Either way asking whether an image is there
// waits at most once per change.
#include "platform/host/qt/bmp_bytes.h"
#include "platform/host/qt/qt_internal.h"
#include "platform/host/qt/x11_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QSocketNotifier>
#include <QTimer>

#include <cstring>
#include <string>

namespace {

const QString kBmpType = QStringLiteral("image/bmp");
// Names other programs give BMP bytes; they are read by the same parser as files.
const char* const kBmpTypes[] = {"image/bmp", "image/x-bmp", "image/x-MS-bmp"};
// After BMP the lossless picture most programs offer, then whatever else Qt reads.
const char* const kPngType = "image/png";

bool watching = false;
bool followingX11 = false;     // another program's clipboard is read on our own connection
bool hasImage = false;         // QClipboard only: the cached answer for clipboardHasImage
unsigned long generation = 0;  // bumped on every change of the system clipboard
unsigned long cachedGeneration = ~0ul;
std::vector<uint8_t> cachedDib;       // the converted image of that generation
std::vector<std::string> imageTypes;  // X11: the picture types asked for, BMP first
QSocketNotifier* x11Socket = nullptr;

bool Offers(const QMimeData* data) { return data && (data->hasFormat(kBmpType) || data->hasImage()); }

bool Ours() { return QGuiApplication::clipboard()->ownsClipboard(); }

void OnChanged()
{
    ++generation;
    QClipboard* clipboard = QGuiApplication::clipboard();
    bool ours = clipboard->ownsClipboard();
    hasImage = Offers(clipboard->mimeData());
    if (!ours) {
        UserPushClipboardChanged();
    }
}

bool IsBmpType(const std::string& type)
{
    for (const char* bmp : kBmpTypes)
        if (type == bmp) return true;
    return false;
}

void OnX11Readable()
{
    if (!X11ClipboardDispatch()) x11Socket->setEnabled(false);
    if (!X11ClipboardTakeChange()) return;
    ++generation;
    UserPushClipboardChanged();
}

bool FollowX11()
{
#ifdef TAVROLIN_HAVE_XCB
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !X11ClipboardStart(x11->connection())) return false;
    x11Socket = new QSocketNotifier(X11ClipboardSocket(), QSocketNotifier::Read, qApp);
    QObject::connect(x11Socket, &QSocketNotifier::activated, OnX11Readable);
    for (const char* bmp : kBmpTypes) imageTypes.emplace_back(bmp);
    imageTypes.emplace_back(kPngType);
    for (const QByteArray& type : QImageReader::supportedMimeTypes())
        if (!IsBmpType(type.toStdString()) && type != kPngType) imageTypes.push_back(type.toStdString());
    return true;
#else
    return false;
#endif
}

bool X11ListsImage()
{
    for (const std::string& type : imageTypes)
        if (X11ClipboardLists(type.c_str())) return true;
    return false;
}

}  // namespace

bool QtClipboardFollowsX11() { return followingX11; }

// A change the X11 connection saw while a host call waited reaches the runtime from the event
// loop, not from inside that call.
void QtPassOnX11Change()
{
    if (!X11ClipboardTakeChange()) return;
    ++generation;
    QTimer::singleShot(0, qApp, [] { UserPushClipboardChanged(); });
}

// Connecting and the first look at the clipboard happen when the host is installed, so the
// first opening of the Edit menu does not wait on the program that owns the clipboard. On X11
// that look only asks the owner for its list; nothing waits for the answer.
void QtClipboardWatch()
{
    if (watching) return;
    watching = true;
    followingX11 = FollowX11();
    if (followingX11) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, OnChanged);
    hasImage = Offers(clipboard->mimeData());
}

namespace {

std::vector<uint8_t> DibFromImage(QImage image)
{
    if (image.isNull()) return {};
    image = image.convertToFormat(QImage::Format_ARGB32);
    return PackedDibFromArgb(reinterpret_cast<const uint32_t*>(image.constBits()), image.width(), image.height(),
                             static_cast<int>(image.bytesPerLine() / 4));
}

std::vector<uint8_t> DibFromBmpBytes(const QByteArray& bytes)
{
    return PackedDibFromBmpFile(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size());
}

std::vector<uint8_t> ConvertQtData(const QMimeData* data)
{
    if (!data) return {};
    // BMP bytes keep depth and color table; that is how the program's own copies come back.
    if (data->hasFormat(kBmpType)) {
        std::vector<uint8_t> dib = DibFromBmpBytes(data->data(kBmpType));
        if (!dib.empty()) return dib;
    }
    if (!data->hasImage()) return {};
    return DibFromImage(qvariant_cast<QImage>(data->imageData()));
}

// Each listed picture type in turn until one converts; after a wait ran out nothing is listed.
std::vector<uint8_t> ConvertX11Data()
{
    std::vector<uint8_t> bytes;
    for (const std::string& type : imageTypes) {
        if (!X11ClipboardRead(type.c_str(), &bytes)) continue;
        QByteArray encoded =
            QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
        std::vector<uint8_t> dib = IsBmpType(type) ? DibFromBmpBytes(encoded) : DibFromImage(QImage::fromData(encoded));
        if (!dib.empty()) return dib;
    }
    return {};
}

std::vector<uint8_t> ConvertCurrent()
{
    if (!followingX11 || Ours()) return ConvertQtData(QGuiApplication::clipboard()->mimeData());
    X11ClipboardBeginCall();
    std::vector<uint8_t> dib = ConvertX11Data();
    QtPassOnX11Change();
    return dib;
}

}  // namespace

BOOL QtClipboardSetDib(const BYTE* packedDib, size_t size)
{
    QtClipboardWatch();
    std::vector<uint8_t> file = BmpFileFromPackedDib(packedDib, size);
    if (file.empty()) return FALSE;
    QByteArray bytes(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size()));
    auto* data = new QMimeData;
    // Programs that take no BMP get PNG and the other formats Qt makes from an image. The image
    // is listed first: a clipboard manager that drops the first format it copied then drops
    // only Qt's own image type, not the BMP bytes.
    QImage image = QImage::fromData(bytes, "BMP");
    if (!image.isNull()) data->setImageData(image);
    data->setData(kBmpType, bytes);
    QGuiApplication::clipboard()->setMimeData(data);
    ++generation;
    return TRUE;
}

void QtClipboardClear()
{
    QtClipboardWatch();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->ownsClipboard()) clipboard->clear();
    ++generation;
}

BOOL QtClipboardHasImage()
{
    QtClipboardWatch();
    if (!followingX11) return hasImage;
    if (Ours()) return Offers(QGuiApplication::clipboard()->mimeData());
    X11ClipboardBeginCall();
    bool listed = X11ListsImage();
    QtPassOnX11Change();
    return listed;
}

size_t QtClipboardGetDib(BYTE* buffer, size_t capacity)
{
    QtClipboardWatch();
    if (cachedGeneration != generation) {
        // A change seen while converting makes the result that of the generation before.
        unsigned long converted = generation;
        cachedDib = ConvertCurrent();
        cachedGeneration = converted;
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
