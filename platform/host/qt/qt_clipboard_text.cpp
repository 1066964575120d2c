// Text on the system clipboard: what the program copies joins the image it put just before in the
// same round; another program's text is read when the program asks for it.
#include "platform/host/qt/qt_internal.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstring>

BOOL QtClipboardSetText(const char* utf8) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    auto* data = new QMimeData;
    // Only the program's own content is carried over; another program's stays its own.
    if (clipboard->ownsClipboard()) {
        if (const QMimeData* current = clipboard->mimeData()) {
            const QString qtImage = QStringLiteral("application/x-qt-image");
            for (const QString& format : current->formats())
                if (format != qtImage) data->setData(format, current->data(format));
            if (current->hasImage()) data->setImageData(current->imageData());
        }
    }
    data->setText(QString::fromUtf8(utf8 ? utf8 : ""));
    clipboard->setMimeData(data);
    return TRUE;
}

size_t QtClipboardGetText(char* buffer, size_t size) {
    QByteArray text = QGuiApplication::clipboard()->text().toUtf8();
    size_t length = static_cast<size_t>(text.size());
    if (buffer && size > length) {
        std::memcpy(buffer, text.constData(), length);
        buffer[length] = '\0';
    }
    return length;
}
