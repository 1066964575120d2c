// Another program's clipboard on X11, followed and read on a connection of our own with every
// wait bounded. A change the connection sees while a read waits reaches the runtime from the
// event loop, not from inside the host call that read.
#include "platform/host/qt/clipboard_source.h"
#include "platform/host/qt/qt_internal.h"
#include "platform/host/qt/x11_clipboard.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <string>

namespace {

// Names other programs give BMP bytes; they are read by the same parser as files.
const char* const kBmpTypes[] = {"image/bmp", "image/x-bmp", "image/x-MS-bmp"};
// After BMP the lossless picture most programs offer, then whatever else Qt reads.
const char* const kPngType = "image/png";

struct TextType {
    const char* name;
    bool latin1;  // ICCCM's STRING is Latin-1; the others are UTF-8
};

const TextType kTextTypes[] = {
    {"UTF8_STRING", false},
    {"text/plain;charset=utf-8", false},
    {"text/plain", false},
    {"STRING", true},
};

std::vector<std::string> imageTypes;  // the picture types asked for, BMP first
QSocketNotifier* x11Socket = nullptr;

bool IsBmpType(const std::string& type)
{
    for (const char* bmp : kBmpTypes)
        if (type == bmp) return true;
    return false;
}

void PassOnChange()
{
    if (!X11ClipboardTakeChange()) return;
    QtClipboardStale();
    QTimer::singleShot(0, qApp, [] { UserPushClipboardChanged(); });
}

void OnReadable()
{
    if (!X11ClipboardDispatch()) x11Socket->setEnabled(false);
    if (!X11ClipboardTakeChange()) return;
    QtClipboardStale();
    UserPushClipboardChanged();
}

bool ListsImage()
{
    bool listed = std::any_of(imageTypes.begin(), imageTypes.end(),
                              [](const std::string& type) { return X11ClipboardLists(type.c_str()); });
    PassOnChange();
    return listed;
}

bool ListsText()
{
    bool listed = std::any_of(std::begin(kTextTypes), std::end(kTextTypes),
                              [](const TextType& type) { return X11ClipboardLists(type.name); });
    PassOnChange();
    return listed;
}

// Each listed picture type in turn until one converts; after a wait ran out nothing is listed.
QtClipboardPicture ReadImage()
{
    QtClipboardPicture picture;
    std::vector<uint8_t> bytes;
    for (const std::string& type : imageTypes) {
        if (!X11ClipboardRead(type.c_str(), &bytes)) continue;
        if (IsBmpType(type)) {
            picture = QtPictureFromBmp(std::move(bytes));
        } else {
            QByteArray encoded = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                         static_cast<qsizetype>(bytes.size()));
            picture = QtPictureFromImage(QImage::fromData(encoded));
        }
        if (picture.Size()) break;
    }
    PassOnChange();
    return picture;
}

// Another program's bytes come back as valid UTF-8, whatever they held.
QByteArray ReadText()
{
    QByteArray text;
    std::vector<uint8_t> bytes;
    for (const TextType& type : kTextTypes) {
        if (!X11ClipboardRead(type.name, &bytes)) continue;
        const char* p = reinterpret_cast<const char*>(bytes.data());
        auto length = static_cast<qsizetype>(bytes.size());
        text = (type.latin1 ? QString::fromLatin1(p, length) : QString::fromUtf8(p, length)).toUtf8();
        break;
    }
    PassOnChange();
    return text;
}

const QtClipboardSource kX11 = {ListsImage, ListsText, ReadImage, ReadText};

}  // namespace

const QtClipboardSource* QtFollowX11Clipboard()
{
#ifdef TAVROLIN_HAVE_XCB
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !X11ClipboardStart(x11->connection())) return nullptr;
    x11Socket = new QSocketNotifier(X11ClipboardSocket(), QSocketNotifier::Read, qApp);
    QObject::connect(x11Socket, &QSocketNotifier::activated, OnReadable);
    for (const char* bmp : kBmpTypes) imageTypes.emplace_back(bmp);
    imageTypes.emplace_back(kPngType);
    for (const QByteArray& type : QImageReader::supportedMimeTypes())
        if (!IsBmpType(type.toStdString()) && type != kPngType) imageTypes.push_back(type.toStdString());
    return &kX11;
#else
    return nullptr;
#endif
}
