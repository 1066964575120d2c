// The picture of one clipboard change, from BMP bytes or an image, written straight into the
// runtime's block: the bytes read are the only copy until then.
#include "platform/host/qt/clipboard_source.h"

#include <QMimeData>

// A decoded image takes precedence over dib; a default-made picture has neither and gives 0, which
// callers read as "try the next format".
size_t QtClipboardPicture::Size() const
{
    if (!image.isNull()) return ArgbDibSize(image.width(), image.height());
    return dib.Size();
}

// Needs Size() bytes at out, and a Size() that was not 0.
void QtClipboardPicture::Write(uint8_t* out) const
{
    if (image.isNull()) {
        WritePackedDib(dib, out);
        return;
    }
    // The stride is passed in pixels: ARGB32 takes four bytes each, so 400 bytes per line become
    // 100.
    WriteArgbDib(reinterpret_cast<const uint32_t*>(image.constBits()), image.width(), image.height(),
                 static_cast<int>(image.bytesPerLine() / 4), out);
}

QtClipboardPicture QtPictureFromBmp(QByteArray bytes)
{
    QtClipboardPicture picture;
    // dib now points into the buffer of bytes; the move below hands over that same buffer, so the
    // pointers stay valid.
    if (FindPackedDib(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()),
                      &picture.dib))
        picture.qtBmp = std::move(bytes);
    return picture;
}

QtClipboardPicture QtPictureFromBmp(std::vector<uint8_t> bytes)
{
    QtClipboardPicture picture;
    // Moving the vector keeps its heap block, and so dib's pointers. Empty or malformed bytes
    // leave Size() at 0.
    if (FindPackedDib(bytes.data(), bytes.size(), &picture.dib)) picture.x11Bmp = std::move(bytes);
    return picture;
}

QtClipboardPicture QtPictureFromImage(const QImage& image)
{
    QtClipboardPicture picture;
    // The size is checked before converting, so an image 40000 pixels wide is refused without a
    // second full-size buffer.
    if (!image.isNull() && ArgbDibSize(image.width(), image.height()))
        picture.image = image.convertToFormat(QImage::Format_ARGB32);
    return picture;
}

bool QtImageHasTransparency(const QImage& image)
{
    if (image.isNull() || !image.hasAlphaChannel()) return false;
    // One 32-bit format lets the loop read each pixel as a QRgb, whatever the source depth.
    QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(row[x]) != 255) return true;
    }
    return false;
}

QtClipboardPicture QtForeignPictureOf(const QMimeData* data)
{
    if (!data) return {};
    if (data->hasFormat(kClipboardPngType)) {
        QImage png = QImage::fromData(data->data(kClipboardPngType), "PNG");
        if (QtImageHasTransparency(png)) return QtPictureFromImage(png);
    }
    return QtPictureOf(data);
}

QtClipboardPicture QtPictureOf(const QMimeData* data)
{
    if (!data) return {};
    if (data->hasFormat(kClipboardBmpType)) {
        QtClipboardPicture picture = QtPictureFromBmp(data->data(kClipboardBmpType));
        // Bytes that do not parse fall through to the image.
        if (picture.Size()) return picture;
    }
    if (!data->hasImage()) return {};
    return QtPictureFromImage(qvariant_cast<QImage>(data->imageData()));
}
