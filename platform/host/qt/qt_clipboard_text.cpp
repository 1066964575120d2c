// Text on the system clipboard: what the program copies joins the image it put just before in the
// same round; another program's text is read when the program asks for it, on X11 with every
// wait bounded and from the owner's one list of formats.
#include "platform/host/qt/qt_internal.h"
#include "platform/host/qt/x11_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstring>

namespace {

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

bool OwnsClipboard() { return QGuiApplication::clipboard()->ownsClipboard(); }

bool X11ListsText()
{
    for (const TextType& type : kTextTypes)
        if (X11ClipboardLists(type.name)) return true;
    return false;
}

// Another program's bytes come back as valid UTF-8, whatever they held.
QByteArray ReadX11Text()
{
    std::vector<uint8_t> bytes;
    for (const TextType& type : kTextTypes) {
        if (!X11ClipboardRead(type.name, &bytes)) continue;
        const char* p = reinterpret_cast<const char*>(bytes.data());
        auto length = static_cast<qsizetype>(bytes.size());
        return (type.latin1 ? QString::fromLatin1(p, length) : QString::fromUtf8(p, length)).toUtf8();
    }
    return {};
}

}  // namespace

BOOL QtClipboardSetText(const char* utf8)
{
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

BOOL QtClipboardHasText()
{
    QtClipboardWatch();
    if (!QtClipboardFollowsX11() || OwnsClipboard()) {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data && data->hasText();
    }
    X11ClipboardBeginCall();
    bool listed = X11ListsText();
    QtPassOnX11Change();
    return listed;
}

size_t QtClipboardGetText(char* buffer, size_t size)
{
    QtClipboardWatch();
    QByteArray text;
    if (!QtClipboardFollowsX11() || OwnsClipboard()) {
        text = QGuiApplication::clipboard()->text().toUtf8();
    } else {
        X11ClipboardBeginCall();
        text = ReadX11Text();
        QtPassOnX11Change();
    }
    size_t length = static_cast<size_t>(text.size());
    if (buffer && size > length) {
        std::memcpy(buffer, text.constData(), length);
        buffer[length] = '\0';
    }
    return length;
}
