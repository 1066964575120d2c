// System dialogs: the open and save choosers, the color chooser and message boxes. Each is
// shown without a modal loop of Qt's own; the runtime's loop runs until the answer is pushed.
#include "platform/host/qt/qt_internal.h"
#include "platform/host/qt/qt_state.h"

#include <QApplication>
#include <QChildEvent>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QMutex>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

#include <climits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Centres dialog on the window it belongs to, its frame taken as wide as the owner's, and keeps
// it on the owner's screen.
void CentreOnOwner(QWidget* dialog)
{
    QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    if (!owner) return;
    const QRect ownerFrame = owner->frameGeometry();
    const QRect ownerClient = owner->geometry();
    const QSize frame =
        dialog->size() + QSize(ownerFrame.width() - ownerClient.width(), ownerFrame.height() - ownerClient.height());
    QRect placed(QPoint(0, 0), frame);
    placed.moveCenter(ownerFrame.center());
    if (QScreen* screen = owner->screen()) {
        const QRect room = screen->availableGeometry();
        placed.moveLeft(qBound(room.left(), placed.left(), qMax(room.left(), room.right() - frame.width() + 1)));
        placed.moveTop(qBound(room.top(), placed.top(), qMax(room.top(), room.bottom() - frame.height() + 1)));
    }
    dialog->move(placed.topLeft());
}

// A system dialog as the runtime shows it. Qt centres a dialog on its parent before a message
// box has taken its final size, and without a window manager nothing corrects that, so each is
// centred again once it has it. When a box of Qt's own closes (the file dialog asking before it
// deletes), the keyboard goes nowhere without a window manager and to the waiting owner under
// some; either way the dialog takes it back.
template <typename Dialog> class SystemDialog : public Dialog {
public:
    using Dialog::Dialog;

protected:
    void showEvent(QShowEvent* event) override
    {
        Dialog::showEvent(event);
        if (event->spontaneous()) return;
        CentreOnOwner(this);
        if (watchingFocus) return;
        watchingFocus = true;
        // The owner waits on this dialog: activated, it hands the keyboard on to it.
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] {
            QWidget* owner = this->parentWidget() ? this->parentWidget()->window() : nullptr;
            if (owner && this->isVisible() && QApplication::activeWindow() == owner &&
                !QApplication::activeModalWidget())
                this->activateWindow();
        });
    }
    void childEvent(QChildEvent* event) override
    {
        Dialog::childEvent(event);
        auto* child = qobject_cast<QWidget*>(event->child());
        if (event->polished() && child && child->isWindow()) {
            child->installEventFilter(this);
            if (qobject_cast<QDialog*>(child)) QtFrameSystemDialog(child);
        }
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt forgets the active window as the box goes; a box of this dialog's closes only when
        // answered, so no other program had the keyboard.
        QWidget* active = QApplication::activeWindow();
        if (event->type() == QEvent::Hide && (!active || active == watched) && this->isVisible())
            this->activateWindow();
        return Dialog::eventFilter(watched, event);
    }

private:
    bool watchingFocus = false;
};

// Icons and types from names and the kind of entry only. Qt's own provider reads a file's first
// bytes to tell its type, and a listing of /proc or a folder with a pipe in it then waits for ever.
// The model asks for both for every file it lists, on the user-interface thread, so each
// extension is looked up once: the type of a file is that of its extension.
class NameOnlyIcons : public QFileIconProvider {
public:
    QIcon icon(const QFileInfo& info) const override { return Lookup(info).icon; }
    QString type(const QFileInfo& info) const override { return Lookup(info).type; }
    using QFileIconProvider::icon;

private:
    struct Kind {
        QIcon icon;
        QString type;
    };
    // Enough for any folder's extensions; one with more is looked up again name by name.
    static constexpr qsizetype kKnownLimit = 4096;

    Kind Lookup(const QFileInfo& info) const
    {
        // The name is read in place: a folder's entries come one after another, most with the
        // extension the one before had, and then nothing is made for any of them.
        const QString path = info.filePath();
        const QStringView name = QStringView(path).sliced(path.lastIndexOf(QLatin1Char('/')) + 1);
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        // A slash is in no name: it keys folders; a name without a dot is a file without an extension.
        const QStringView key = info.isDir() ? QStringView(u"/") : dot < 0 ? QStringView() : name.sliced(dot);
        QMutexLocker lock(&mutex);
        if (lastKnown && key == lastKey) return *lastKnown;
        lastKey = key.toString();
        if (auto it = known.constFind(lastKey); it != known.constEnd()) {
            lastKnown = *it;
            return *it;
        }
        Kind kind;
        if (info.isDir()) {
            kind = {QFileIconProvider::icon(Folder),
                    types.mimeTypeForName(QStringLiteral("inode/directory")).comment()};
        } else {
            const QMimeType type = types.mimeTypeForFile(QLatin1Char('x') + lastKey, QMimeDatabase::MatchExtension);
            kind = {QIcon::fromTheme(type.iconName(), QFileIconProvider::icon(File)), type.comment()};
        }
        if (known.size() >= kKnownLimit) known.clear();
        known.insert(lastKey, kind);
        lastKnown = kind;
        return kind;
    }

    QMimeDatabase types;
    mutable QMutex mutex;
    mutable QHash<QString, Kind> known;
    // The extension looked up last, and what it gave.
    mutable QString lastKey;
    mutable std::optional<Kind> lastKnown;
};

// The longest name in bytes that `folder` takes; NAME_MAX where it is not there.
long NameLimit(const QString& folder)
{
    const long limit = pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return limit > 0 ? limit : NAME_MAX;
}

// The file chooser. Qt's own check that an opened file is there knows no default extension, so a
// bare name typed in Open is given it first when only the name with it is there; a name longer
// than the folder takes, which Qt refuses without a word, is explained and stays to be changed.
class FileChooser : public SystemDialog<QFileDialog> {
public:
    FileChooser(QWidget* parent, const char* extension)
        : SystemDialog<QFileDialog>(parent), extension(QString::fromUtf8(extension ? extension : ""))
    {
    }

protected:
    void accept() override
    {
        auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString typed = edit ? edit->text() : QString();
        const bool bare = !typed.isEmpty() && !QFileInfo(typed).fileName().contains(QLatin1Char('.'));
        const QDir folder = directory();
        if (acceptMode() == AcceptOpen && !extension.isEmpty() && bare) {
            const QString withExtension = typed + QLatin1Char('.') + extension;
            if (!QFileInfo::exists(folder.filePath(typed)) && QFileInfo::exists(folder.filePath(withExtension)))
                edit->setText(withExtension);
        }
        const QFileInfo named(folder.filePath(typed));
        qsizetype bytes = QFile::encodeName(named.fileName()).size();
        if (acceptMode() == AcceptSave && bare && !extension.isEmpty()) bytes += 1 + extension.toUtf8().size();
        const long limit = NameLimit(named.absolutePath());
        if (!typed.isEmpty() && bytes > limit) {
            auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(),
                                        QString::fromUtf8("ファイル名が長すぎます。\n名前は %1 バイトまでです (いまは "
                                                          "%2 バイト)。短い名前にしてください。")
                                            .arg(limit)
                                            .arg(bytes),
                                        QMessageBox::Ok, this);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
            return;
        }
        QFileDialog::accept();
    }

private:
    QString extension;
};

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF ToColorRef(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

// Finishes dialog id: forgets it and hands the answer to the runtime.
void Finish(int id, const HostDialogAnswer& answer)
{
    auto& dialogs = QtState().dialogs;
    auto it = dialogs.find(id);
    if (it == dialogs.end()) return;
    if (it->second) it->second->deleteLater();
    dialogs.erase(it);
    UserPushDialogDone(id, &answer);
}

// Linux names are case-sensitive, so each letter of a pattern becomes a set of both cases;
// "*.*" is every name, as the program's users expect, dot or not.
QString QtPattern(const QString& pattern)
{
    QString p = pattern.trimmed();
    if (p == QLatin1String("*.*")) return QStringLiteral("*");
    QString out;
    for (QChar c : p) {
        if (c.isLetter() && c.toLower() != c.toUpper())
            out += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        else out += c;
    }
    return out;
}

QStringList QtFilters(const HostDialogRequest& r)
{
    QStringList filters;
    for (int i = 0; i < r.filterCount; ++i) {
        QStringList patterns;
        for (const QString& p : QString::fromUtf8(r.filters[i].pattern ? r.filters[i].pattern : "")
                                    .split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns << QtPattern(p);
        // The pattern list in the last parentheses is what Qt matches; it hides that part.
        filters << QString::fromUtf8(r.filters[i].description ? r.filters[i].description : "") + QStringLiteral(" (") +
                       patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

// The 1-based index of the filter in use; Qt names it as shown, without the hidden patterns.
int FilterIndexOf(const QStringList& filters, const QString& shown)
{
    for (int i = 0; i < filters.size(); ++i) {
        if (filters[i] == shown) return i + 1;
    }
    for (int i = 0; i < filters.size(); ++i) {
        if (filters[i].startsWith(shown.trimmed() + QStringLiteral(" ("))) return i + 1;
    }
    return 0;
}

// The parts of a path in bytes, "." and ".." taken away as a clean absolute path has them.
std::vector<std::string> PathParts(const std::string& path)
{
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= path.size()) {
        size_t slash = path.find('/', at);
        if (slash == std::string::npos) slash = path.size();
        std::string part = path.substr(at, slash - at);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = slash + 1;
    }
    return parts;
}

std::string AbsoluteBytes(const char* path)
{
    if (!path || !*path) return std::string();
    if (*path == '/') return path;
    std::string cwd(PATH_MAX, '\0');
    if (!getcwd(cwd.data(), cwd.size())) return path;
    return std::string(cwd.c_str()) + "/" + path;
}

// The bytes of the path the person chose. Qt holds names as text: a name that is not UTF-8 comes
// back from it with replacement characters (and its folder listings leave such names out), so
// each part that does is given back the bytes it has in the proposed path.
std::string ChosenPathBytes(const QString& chosen, const std::string& proposed)
{
    const std::vector<std::string> proposedParts = PathParts(proposed);
    const QStringList parts = chosen.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    std::string bytes;
    for (int i = 0; i < parts.size(); ++i) {
        const bool asProposed = parts[i].contains(QChar::ReplacementCharacter) && size_t(i) < proposedParts.size() &&
                                QFile::decodeName(proposedParts[i].c_str()) == parts[i];
        bytes += "/" + (asProposed ? proposedParts[i] : QFile::encodeName(parts[i]).toStdString());
    }
    return bytes.empty() ? "/" : bytes;
}

// A line under the dialog's controls saying that the proposed folder has gone and which is shown.
void NoteMissingFolder(QFileDialog* d, const QString& missing, const QString& shown)
{
    auto* grid = qobject_cast<QGridLayout*>(d->layout());
    if (!grid) return;
    auto* note = new QLabel(QString::fromUtf8("フォルダー「%1」はもうありません。代わりに「%2」を表示しています。")
                                .arg(QDir::toNativeSeparators(missing), QDir::toNativeSeparators(shown)),
                            d);
    note->setObjectName(QStringLiteral("missingFolderNote"));
    note->setWordWrap(true);
    grid->addWidget(note, grid->rowCount(), 0, 1, grid->columnCount());
}

QDialog* FileDialog(const HostDialogRequest& r, QWidget* parent)
{
    bool save = r.kind == HOST_DIALOG_SAVE;
    auto* d = new FileChooser(parent, r.defaultExtension);
    d->setOption(QFileDialog::DontUseNativeDialog);
    // Nothing in a folder is read to list it: no folder's own icon, no file's first bytes. The
    // provider serves every dialog, and the model's thread may use it until the program ends.
    d->setOption(QFileDialog::DontUseCustomDirectoryIcons);
    static NameOnlyIcons* const icons = new NameOnlyIcons;
    d->setIconProvider(icons);
    // The runtime asks before replacing a file and adds the default extension itself.
    d->setOption(QFileDialog::DontConfirmOverwrite);
    d->setOption(QFileDialog::HideNameFilterDetails);
    // Before any name is selected: the view's selection goes with its model.
    QtFitFileDialogView(d);
    d->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    d->setWindowTitle(r.title && *r.title ? QString::fromUtf8(r.title)
                                          : QString::fromUtf8(save ? "名前を付けて保存" : "開く"));
    QStringList filters = QtFilters(r);
    if (!filters.isEmpty()) {
        d->setNameFilters(filters);
        if (r.filterIndex >= 1 && r.filterIndex <= filters.size()) d->selectNameFilter(filters[r.filterIndex - 1]);
    }
    QString initial = r.initialPath ? QFile::decodeName(r.initialPath) : QString();
    if (!initial.isEmpty()) {
        QFileInfo info(initial);
        // Qt shows the working folder for one that has gone; the nearest one left is shown, and said.
        if (r.shownFolder) {
            d->setDirectory(QFile::decodeName(r.shownFolder));
            NoteMissingFolder(d, info.absolutePath(), QFile::decodeName(r.shownFolder));
        } else if (info.isAbsolute()) {
            d->setDirectory(info.absolutePath());
        }
        d->selectFile(info.fileName());
    }
    int id = r.id;
    std::string proposed = AbsoluteBytes(r.initialPath);
    QObject::connect(d, &QDialog::finished, d, [d, id, filters, proposed](int result) {
        HostDialogAnswer answer{};
        std::string path;
        QStringList chosen = d->selectedFiles();
        if (result == QDialog::Accepted && !chosen.isEmpty()) {
            path = ChosenPathBytes(QFileInfo(chosen.first()).absoluteFilePath(), proposed);
            answer.accepted = TRUE;
            answer.button = IDOK;
            answer.path = path.c_str();
            answer.filterIndex = FilterIndexOf(filters, d->selectedNameFilter());
        } else {
            answer.button = IDCANCEL;
        }
        Finish(id, answer);
    });
    // At the size it opens with, as the other dialogs: kwin offers to maximise any dialog that
    // can be resized, whatever it is asked (openbox and xfwm4 keep it at its size already).
    d->setFixedSize(d->size());
    d->setSizeGripEnabled(false);
    return d;
}

QDialog* ColorDialog(const HostDialogRequest& r, QWidget* parent)
{
    if (r.customColors) {
        for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i)
            QColorDialog::setCustomColor(i, ToQColor(r.customColors[i]));
    }
    auto* d = new SystemDialog<QColorDialog>(ToQColor(r.color), parent);
    d->setOption(QColorDialog::DontUseNativeDialog);
    if (r.title && *r.title) d->setWindowTitle(QString::fromUtf8(r.title));
    int id = r.id;
    QObject::connect(d, &QDialog::finished, d, [d, id](int result) {
        HostDialogAnswer answer{};
        answer.accepted = result == QDialog::Accepted;
        answer.button = answer.accepted ? IDOK : IDCANCEL;
        answer.color = ToColorRef(d->selectedColor());
        answer.customColorsGiven = TRUE;
        for (int i = 0; i < 16; ++i) answer.customColors[i] = ToColorRef(QColorDialog::customColor(i));
        Finish(id, answer);
    });
    return d;
}

QDialog* AskMessage(const HostDialogRequest& r, QWidget* parent)
{
    auto* box = new SystemDialog<QMessageBox>(parent);
    box->setWindowTitle(QString::fromUtf8(r.title ? r.title : ""));
    box->setText(QString::fromUtf8(r.text ? r.text : ""));
    switch (r.messageType & 0xF0) {
    case MB_ICONERROR: box->setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box->setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box->setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box->setIcon(QMessageBox::Information); break;
    default: break;
    }
    std::map<QAbstractButton*, int> codes;
    auto add = [&](const char* text, QMessageBox::ButtonRole role, int code) {
        QPushButton* b = box->addButton(QString::fromUtf8(text), role);
        codes[b] = code;
        return b;
    };
    int closed = IDOK;  // what Esc or the close box answers
    switch (r.messageType & 0x0F) {
    case MB_OKCANCEL:
        box->setDefaultButton(add("OK", QMessageBox::AcceptRole, IDOK));
        box->setEscapeButton(add("キャンセル", QMessageBox::RejectRole, IDCANCEL));
        closed = IDCANCEL;
        break;
    case MB_YESNO:
        box->setDefaultButton(add("はい(&Y)", QMessageBox::YesRole, IDYES));
        add("いいえ(&N)", QMessageBox::NoRole, IDNO);
        closed = IDNO;
        break;
    default: box->setEscapeButton(add("OK", QMessageBox::AcceptRole, IDOK)); break;
    }
    int id = r.id;
    QObject::connect(box, &QDialog::finished, box, [box, id, codes, closed](int) {
        HostDialogAnswer answer{};
        auto it = codes.find(box->clickedButton());
        answer.accepted = TRUE;
        answer.button = it == codes.end() ? closed : it->second;
        Finish(id, answer);
    });
    return box;
}

}  // namespace

BOOL QtStartDialog(const HostDialogRequest* request)
{
    if (!request || QtState().dialogs.count(request->id)) return FALSE;
    QWidget* parent = QtDialogParent(request->owner);
    QDialog* dialog = nullptr;
    switch (request->kind) {
    case HOST_DIALOG_OPEN:
    case HOST_DIALOG_SAVE: dialog = FileDialog(*request, parent); break;
    case HOST_DIALOG_COLOR: dialog = ColorDialog(*request, parent); break;
    case HOST_DIALOG_MESSAGE: dialog = AskMessage(*request, parent); break;
    }
    if (!dialog) return FALSE;
    // Modality is the runtime's: it has disabled the owner, and Qt must not block more.
    dialog->setModal(false);
    dialog->setWindowModality(Qt::NonModal);
    QtState().dialogs[request->id] = dialog;
    dialog->winId();
    QtAskFrame(dialog, false);
    QtFrameSystemDialog(dialog);
    dialog->show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) dialog->raise();
    dialog->activateWindow();
    return TRUE;
}

void QtCancelDialog(int id)
{
    auto& dialogs = QtState().dialogs;
    auto it = dialogs.find(id);
    if (it == dialogs.end()) return;
    QPointer<QDialog> dialog = it->second;
    dialogs.erase(it);
    if (!dialog) return;
    QObject::disconnect(dialog, &QDialog::finished, nullptr, nullptr);
    dialog->hide();
    dialog->deleteLater();
}
