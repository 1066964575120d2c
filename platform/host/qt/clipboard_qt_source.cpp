// The clipboard as QClipboard has it: the program's own copy, and another program's where X11 is
// not followed. QClipboard keeps its list of formats up to date on every change, and whether an
// image is there is kept with it, so asking waits at most once per change.
#include "platform/host/qt/clipboard_source.h"
#include "platform/host/qt/qt_internal.h"
#include "platform/host/qt/qt_state.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

bool Offers(const QMimeData* data) { return data && (data->hasFormat(kClipboardBmpType) || data->hasImage()); }

const QMimeData* Data() { return QGuiApplication::clipboard()->mimeData(); }

bool OwnListsImage() { return Offers(Data()); }

bool ListsText()
{
    const QMimeData* data = Data();
    return data && data->hasText();
}

QtClipboardPicture ReadOwnImage() { return QtPictureOf(Data()); }

QtClipboardPicture ReadImage() { return QtForeignPictureOf(Data()); }

QByteArray ReadText() { return QGuiApplication::clipboard()->text().toUtf8(); }

bool ListedImage() { return QtState().qtClipboardImage; }

void OnChanged()
{
    QtClipboardStale();
    bool ours = QtClipboardOurs() || QtIsOwnPicture(Data());
    QtState().qtClipboardImage = Offers(Data());
    if (!ours) UserPushClipboardChanged();
}

const QtClipboardSource kOwn = {OwnListsImage, ListsText, ReadOwnImage, ReadText};
const QtClipboardSource kQt = {ListedImage, ListsText, ReadImage, ReadText};

}  // namespace

bool QtClipboardOurs() { return QGuiApplication::clipboard()->ownsClipboard(); }

const QtClipboardSource* QtOwnClipboard() { return &kOwn; }

const QtClipboardSource* QtFollowQtClipboard()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, OnChanged);
    QtState().qtClipboardImage = Offers(clipboard->mimeData());
    return &kQt;
}
