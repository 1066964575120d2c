// Another program's clipboard on X11, followed and read on a connection of our own with every
// wait bounded. A change the connection sees while a read waits reaches the runtime from the
// event loop, not from inside the host call that read.
#include "platform/host/qt/clipboard_source.h"
#include "platform/host/qt/qt_internal.h"
#include "platform/host/qt/qt_state.h"
#include "platform/host/qt/x11_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <string>

namespace {

// Names other programs give BMP bytes; they are read by the same parser as files.
const char* const kBmpTypes[] = {"image/bmp", "image/x-bmp", "image/x-MS-bmp"};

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

bool IsBmpType(const std::string& type)
{
    for (const char* bmp : kBmpTypes)
        if (type == bmp) return true;
    return false;
}

// Whether the runtime is told of a new owner now. While Qt still serves the program's copy, the
// owner seen may be one from before that copy, and the runtime, which that copy is read from,
// keeps it: Qt reports its own loss of the clipboard after any real new owner.
bool TellRuntime()
{
    QtClipboardStale();
    QtState().x11ChangeHeld = QtClipboardOurs();
    return !QtState().x11ChangeHeld;
}

void PassOnChange()
{
    if (X11ClipboardTakeChange() && TellRuntime()) QTimer::singleShot(0, qApp, [] { UserPushClipboardChanged(); });
}

void OnReadable()
{
    if (!X11ClipboardDispatch()) QtState().x11Socket->setEnabled(false);
    if (X11ClipboardTakeChange() && TellRuntime()) UserPushClipboardChanged();
}

void OnQtChanged()
{
    if (!QtState().x11ChangeHeld || QtClipboardOurs()) return;
    QtState().x11ChangeHeld = false;
    QtClipboardStale();
    UserPushClipboardChanged();
}

bool ListsImage()
{
    X11ClipboardBeginCall();
    const std::vector<std::string>& types = QtState().x11ImageTypes;
    bool listed = std::any_of(types.begin(), types.end(),
                              [](const std::string& type) { return X11ClipboardLists(type.c_str()); });
    PassOnChange();
    return listed;
}

bool ListsText()
{
    X11ClipboardBeginCall();
    bool listed = std::any_of(std::begin(kTextTypes), std::end(kTextTypes),
                              [](const TextType& type) { return X11ClipboardLists(type.name); });
    PassOnChange();
    return listed;
}

QImage DecodeImage(const std::vector<uint8_t>& bytes, const char* format = nullptr)
{
    return QImage::fromData(
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())),
        format);
}

// The type that carries the picture whole: a PNG with transparent pixels (the BMP other programs
// list beside it shows their hidden colors), else the BMP bytes, which keep depth and color
// table, else the PNG, else any other type Qt reads. After a wait ran out nothing is listed.
QtClipboardPicture ReadPicture()
{
    std::vector<uint8_t> bytes;
    QImage png;
    if (X11ClipboardRead(kClipboardPngType, &bytes)) {
        png = DecodeImage(bytes, "PNG");
        if (QtImageHasTransparency(png)) return QtPictureFromImage(png);
    }
    for (const char* bmp : kBmpTypes) {
        if (!X11ClipboardRead(bmp, &bytes)) continue;
        QtClipboardPicture picture = QtPictureFromBmp(std::move(bytes));
        if (picture.Size()) return picture;
    }
    if (!png.isNull()) return QtPictureFromImage(png);
    for (const std::string& type : QtState().x11OtherImageTypes) {
        if (!X11ClipboardRead(type.c_str(), &bytes)) continue;
        QtClipboardPicture picture = QtPictureFromImage(DecodeImage(bytes));
        if (picture.Size()) return picture;
    }
    return {};
}

QtClipboardPicture ReadImage()
{
    X11ClipboardBeginCall();
    QtClipboardPicture picture = ReadPicture();
    PassOnChange();
    return picture;
}

// Another program's bytes come back as valid UTF-8, whatever they held.
QByteArray ReadText()
{
    X11ClipboardBeginCall();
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
    QtHostState& state = QtState();
    state.x11Socket = new QSocketNotifier(X11ClipboardSocket(), QSocketNotifier::Read, qApp);
    QObject::connect(state.x11Socket, &QSocketNotifier::activated, OnReadable);
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, qApp, OnQtChanged);
    std::vector<std::string>& types = state.x11ImageTypes;
    std::vector<std::string>& others = state.x11OtherImageTypes;
    types.emplace_back(kClipboardPngType);
    for (const char* bmp : kBmpTypes) types.emplace_back(bmp);
    for (const QByteArray& type : QImageReader::supportedMimeTypes())
        if (!IsBmpType(type.toStdString()) && type != kClipboardPngType) others.push_back(type.toStdString());
    types.insert(types.end(), others.begin(), others.end());
    return &kX11;
#else
    return nullptr;
#endif
}

unsigned long QtHostClipboardChanges() { return X11Clipboard().owner.generation; }

bool QtHostClipboardListing() { return X11Clipboard().owner.listPending; }
