// The system clipboard's host entries: what the program copies travels as BMP bytes and as an
// ordinary image, its text joins the image put just before in the same round, and another
// program's picture is read once per change and written straight into the runtime's block.
#include "platform/host/qt/clipboard_source.h"
#include "platform/host/qt/qt_internal.h"
#include "platform/host/qt/qt_state.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstring>

namespace {

const QString kQtImageType = QStringLiteral("application/x-qt-image");

// The program's copy: its BMP bytes, and the image Qt makes PNG and the other formats from,
// decoded only for the program that asks for one of those; held decoded as well, a copy would
// take as much memory again as its bytes.
class CopiedPicture : public QMimeData {
public:
    explicit CopiedPicture(const QByteArray& bmp) { setData(kClipboardBmpType, bmp); }

    // The image is listed first: a clipboard manager that drops the first format it copied then
    // drops only Qt's own image type, not the BMP bytes.
    QStringList formats() const override { return QStringList{kQtImageType} + QMimeData::formats(); }
    bool hasFormat(const QString& type) const override { return type == kQtImageType || QMimeData::hasFormat(type); }

protected:
    QVariant retrieveData(const QString& type, QMetaType as) const override
    {
        if (type == kQtImageType) return QImage::fromData(data(kClipboardBmpType), "BMP");
        return QMimeData::retrieveData(type, as);
    }
};

const QtClipboardSource& Source() { return QtClipboardOurs() ? *QtOwnClipboard() : *QtState().foreignClipboard; }

}  // namespace

// Connecting and the first look at the clipboard happen when the host starts, so the first
// opening of the Edit menu does not wait on the program that owns the clipboard. On X11 that
// look only asks the owner for its list; nothing waits for the answer.
void QtStartClipboard()
{
    const QtClipboardSource*& foreign = QtState().foreignClipboard;
    foreign = QtFollowX11Clipboard();
    if (!foreign) foreign = QtFollowQtClipboard();
}

void QtClipboardStale() { ++QtState().clipboardGeneration; }

BOOL QtClipboardSetDib(const BYTE* packedDib, size_t size)
{
    std::vector<uint8_t> file = BmpFileFromPackedDib(packedDib, size);
    if (file.empty()) return FALSE;
    QByteArray bytes(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size()));
    // Programs that take no BMP get PNG and the other formats Qt makes from an image.
    QGuiApplication::clipboard()->setMimeData(new CopiedPicture(bytes));
    ++QtState().clipboardGeneration;
    return TRUE;
}

void QtClipboardClear()
{
    if (QtClipboardOurs()) QGuiApplication::clipboard()->clear();
    ++QtState().clipboardGeneration;
}

BOOL QtClipboardHasImage() { return Source().listsImage(); }

size_t QtClipboardGetDib(BYTE* buffer, size_t capacity)
{
    QtHostState& clip = QtState();
    if (clip.pictureGeneration != clip.clipboardGeneration) {
        // A change seen while reading makes the picture that of the generation before.
        unsigned long reading = clip.clipboardGeneration;
        clip.picture = Source().readImage();
        clip.pictureGeneration = reading;
    }
    size_t size = clip.picture.Size();
    if (buffer && capacity >= size && size) {
        clip.picture.Write(buffer);
        // The runtime holds the picture now; one of up to a gigabyte is not kept here as well.
        clip.picture = QtClipboardPicture{};
        clip.pictureGeneration = ~0ul;
    }
    return size;
}

BOOL QtClipboardSetText(const char* utf8)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    QMimeData* data = nullptr;
    // Only the program's own content is carried over; another program's stays its own.
    if (QtClipboardOurs()) {
        if (const QMimeData* current = clipboard->mimeData()) {
            data = current->hasFormat(kClipboardBmpType) ? new CopiedPicture(current->data(kClipboardBmpType))
                                                         : new QMimeData;
            for (const QString& format : current->formats())
                if (!data->hasFormat(format)) data->setData(format, current->data(format));
        }
    }
    if (!data) data = new QMimeData;
    data->setText(QString::fromUtf8(utf8 ? utf8 : ""));
    clipboard->setMimeData(data);
    return TRUE;
}

BOOL QtClipboardHasText() { return Source().listsText(); }

size_t QtClipboardGetText(char* buffer, size_t size)
{
    QByteArray text = Source().readText();
    size_t length = static_cast<size_t>(text.size());
    if (buffer && size > length) {
        std::memcpy(buffer, text.constData(), length);
        buffer[length] = '\0';
    }
    return length;
}
