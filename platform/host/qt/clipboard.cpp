// The system clipboard's host entries: what the program copies travels as BMP bytes and as an
// ordinary image, both made from the runtime's copy when another program asks; its text joins
// the image put just before in the same round; and another program's picture is read once per
// change and written straight into the runtime's block.
#include "platform/host/qt/clipboard_source.h"
#include "platform/host/qt/qt_internal.h"
#include "platform/host/qt/qt_state.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstring>

namespace {

const QString kQtImageType = QStringLiteral("application/x-qt-image");

// The program's copy, held by the runtime alone: its BMP bytes are made each time another
// program asks for them, and the image Qt makes PNG and the other formats from is decoded from
// those only for the program that asks for one of them.
class CopiedPicture : public QMimeData {
public:
    CopiedPicture() { latest = this; }
    ~CopiedPicture() override
    {
        if (latest == this) latest = nullptr;
    }
    static const CopiedPicture* latest;

    // The image is listed first: a clipboard manager that drops the first format it copied then
    // drops only Qt's own image type, not the BMP bytes.
    QStringList formats() const override
    {
        return QStringList{kQtImageType, QString::fromLatin1(kClipboardBmpType)} + QMimeData::formats();
    }
    bool hasFormat(const QString& type) const override
    {
        return type == kQtImageType || type == QLatin1String(kClipboardBmpType) || QMimeData::hasFormat(type);
    }

protected:
    QVariant retrieveData(const QString& type, QMetaType as) const override
    {
        if (type == kQtImageType) return QImage::fromData(RuntimeBmp(), "BMP");
        if (type == QLatin1String(kClipboardBmpType)) return RuntimeBmp();
        return QMimeData::retrieveData(type, as);
    }

private:
    // Empty once the picture is no longer the program's.
    static QByteArray RuntimeBmp()
    {
        size_t size = UserClipboardOwnDib(nullptr, 0);
        if (size == 0 || size > size_t(INT32_MAX) - kBmpFileHeaderBytes) return {};
        QByteArray bytes(static_cast<qsizetype>(kBmpFileHeaderBytes + size), Qt::Uninitialized);
        auto* p = reinterpret_cast<uint8_t*>(bytes.data());
        if (UserClipboardOwnDib(p + kBmpFileHeaderBytes, size) != size ||
            !WriteBmpFileHeader(p + kBmpFileHeaderBytes, size, p))
            return {};
        return bytes;
    }
};

const CopiedPicture* CopiedPicture::latest = nullptr;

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

bool QtIsOwnPicture(const QMimeData* data) { return data && data == CopiedPicture::latest; }

void QtClipboardStale() { ++QtState().clipboardGeneration; }

BOOL QtClipboardSetDib(const BYTE* packedDib, size_t size)
{
    uint8_t header[kBmpFileHeaderBytes];
    if (!WriteBmpFileHeader(packedDib, size, header)) return FALSE;
    // Programs that take no BMP get PNG and the other formats Qt makes from an image.
    QGuiApplication::clipboard()->setMimeData(new CopiedPicture);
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
            data = dynamic_cast<const CopiedPicture*>(current) ? new CopiedPicture : new QMimeData;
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
