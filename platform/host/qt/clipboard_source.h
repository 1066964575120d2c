// Where the Qt host reads the system clipboard: the program's own copy from Qt, another
// program's from the source chosen once when the host starts (an X11 connection of our own, or
// QClipboard), and the picture of one change as it is read and handed to the runtime.
#pragma once

#include "platform/host/qt/bmp_bytes.h"

#include <QByteArray>
#include <QImage>

class QMimeData;

// The picture of one clipboard change: checked once when it is read, written out when the
// runtime has a block for it. Moved, never copied: dib points into the bytes held here.
struct QtClipboardPicture {
    QByteArray qtBmp;             // BMP bytes Qt holds, shared rather than copied
    std::vector<uint8_t> x11Bmp;  // or BMP bytes read from the X11 owner
    BmpFileDib dib;               // where the packed DIB lies in either
    QImage image;                 // or another format, decoded to ARGB32

    QtClipboardPicture() = default;
    QtClipboardPicture(QtClipboardPicture&&) = default;
    QtClipboardPicture& operator=(QtClipboardPicture&&) = default;

    // The size of the packed DIB; 0 when nothing there converts.
    size_t Size() const;
    void Write(uint8_t* out) const;
};

// Pictures in each form the clipboard hands over; none of them convert when the bytes do not.
QtClipboardPicture QtPictureFromBmp(QByteArray bytes);
QtClipboardPicture QtPictureFromBmp(std::vector<uint8_t> bytes);
QtClipboardPicture QtPictureFromImage(const QImage& image);
// Qt's data: BMP bytes first, which keep depth and color table, then an ordinary image.
QtClipboardPicture QtPictureOf(const QMimeData* data);
// Whether some pixel of the image is not opaque: a BMP other programs make of it then shows the
// hidden colors of its transparent pixels, and only the image carries the picture whole.
bool QtImageHasTransparency(const QImage& image);
// Another program's picture from Qt's data: a PNG with transparent pixels, else BMP bytes, else
// an ordinary image.
QtClipboardPicture QtForeignPictureOf(const QMimeData* data);

// The PNG type other programs give the picture whole in.
inline constexpr char kClipboardPngType[] = "image/png";

// What the host asks of a clipboard.
struct QtClipboardSource {
    bool (*listsImage)();
    bool (*listsText)();
    QtClipboardPicture (*readImage)();
    QByteArray (*readText)();  // UTF-8
};

// The BMP type the program's own copy travels in.
inline constexpr char kClipboardBmpType[] = "image/bmp";

// Whether the clipboard holds what this program put.
bool QtClipboardOurs();
// Whether Qt's data is the program's latest picture, which the runtime alone holds: where Qt
// cannot tell who owns the clipboard (its offscreen platform), the program's own change.
bool QtIsOwnPicture(const QMimeData* data);
// The program's own copy, read from Qt.
const QtClipboardSource* QtOwnClipboard();
// Another program's clipboard followed on an X11 connection of our own, every wait bounded, from
// now on; null without an X server or XFixes.
const QtClipboardSource* QtFollowX11Clipboard();
// Another program's clipboard read through QClipboard, whose answer about an image is kept up to
// date on every change from now on.
const QtClipboardSource* QtFollowQtClipboard();
// The clipboard changed: a picture read before is not the one there now.
void QtClipboardStale();
