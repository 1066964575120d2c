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
    auto* data = new QMimeData;
    // Programs that take no BMP get PNG and the other formats Qt makes from an image. The image
    // is listed first: a clipboard manager that drops the first format it copied then drops
    // only Qt's own image type, not the BMP bytes.
    QImage image = QImage::fromData(bytes, "BMP");
    if (!image.isNull()) data->setImageData(image);
    data->setData(kClipboardBmpType, bytes);
    QGuiApplication::clipboard()->setMimeData(data);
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
    auto* data = new QMimeData;
    // Only the program's own content is carried over; another program's stays its own.
    if (QtClipboardOurs()) {
        if (const QMimeData* current = clipboard->mimeData()) {
            // The image keeps its place first in the list (see QtClipboardSetDib).
            if (current->hasImage()) data->setImageData(current->imageData());
            const QString qtImage = QStringLiteral("application/x-qt-image");
            for (const QString& format : current->formats())
                if (format != qtImage) data->setData(format, current->data(format));
        }
    }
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
