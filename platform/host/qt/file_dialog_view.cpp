// How Qt's file dialog shows a folder: dates and sizes in the program's locale, and columns
// and a sidebar wide enough for what they show.
#include "platform/host/qt/qt_internal.h"

#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLayout>
#include <QListView>
#include <QMimeDatabase>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>

namespace {

// The columns of Qt's file system model.
constexpr int kNameColumn = 0;
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;
// Room left beside the widest sidebar entry for the list's frame and a vertical scroll bar.
constexpr int kSidebarSlack = 24;
// Wide samples for the columns whose contents are not known before a folder is read.
constexpr qint64 kWideSize = 1023LL * 1024 * 1024;
const QDateTime kWideDate(QDate(2000, 12, 28), QTime(20, 58));
// Types a bitmap editor's folders show most.
const char* const kSampleTypes[] = {"image/bmp", "inode/directory"};

// Qt's model formats dates and sizes in the system's locale, which may not be the program's;
// this gives them in the locale of the dialog the view belongs to.
class LocalFileColumns : public QIdentityProxyModel {
public:
    LocalFileColumns(const QLocale& locale, QObject* parent) : QIdentityProxyModel(parent), locale(locale) {}

    QVariant data(const QModelIndex& index, int role) const override
    {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid()) return QIdentityProxyModel::data(index, role);
        QModelIndex source = mapToSource(index);
        if (index.column() == kSizeColumn)
            return files->isDir(source) ? QString() : locale.formattedDataSize(files->size(source));
        if (index.column() == kDateColumn) return locale.toString(files->lastModified(source), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }

private:
    QLocale locale;
};

int TextWidth(const QWidget* w, const QString& text) { return w->fontMetrics().horizontalAdvance(text); }

// The width a column of the details view needs for its title and for sample.
int ColumnWidth(QTreeView* view, int column, const QString& sample)
{
    // A cell pads its text as much as a header section does.
    int padding = 2 * view->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, view->header());
    return qMax(view->header()->sectionSizeHint(column), TextWidth(view, sample) + padding);
}

// Makes the columns other than the name fit what the shown folder holds; the name takes the
// width that remains.
void FitContents(QTreeView* view)
{
    for (int column : {kSizeColumn, kTypeColumn, kDateColumn}) view->resizeColumnToContents(column);
}

// Fits the details view's columns to each folder it lists. Measuring lays out every row, which a
// hidden view (the dialog showing the list instead) does not need until it is shown.
class ColumnFitter : public QObject {
public:
    explicit ColumnFitter(QTreeView* view) : QObject(view), view(view) { view->installEventFilter(this); }

    void Fit()
    {
        pending = !view->isVisible();
        if (!pending) FitContents(view);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == view && event->type() == QEvent::Show && pending) QTimer::singleShot(0, this, [this] { Fit(); });
        return false;
    }

private:
    QTreeView* view;
    bool pending = false;
};

}  // namespace

void QtFitFileDialogView(QFileDialog* d)
{
    d->setProxyModel(new LocalFileColumns(d->locale(), d));
    auto* view = d->findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* sidebar = d->findChild<QListView*>(QStringLiteral("sidebar"));
    auto* splitter = d->findChild<QSplitter*>(QStringLiteral("splitter"));
    auto* files = d->findChild<QFileSystemModel*>();
    if (!view || !sidebar || !splitter || !files) return;
    // Every row is one line of text and one small icon; without this a name typed in a big folder
    // measures each row above the one it selects. The list mode lays a big folder out in parts.
    view->setUniformRowHeights(true);
    if (auto* list = d->findChild<QListView*>(QStringLiteral("listView"))) {
        list->setUniformItemSizes(true);
        list->setLayoutMode(QListView::Batched);
    }
    QHeaderView* header = view->header();
    int nameWidth = header->sectionSize(kNameColumn);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    QString wideType;
    QMimeDatabase types;
    for (const char* name : kSampleTypes) {
        QString comment = types.mimeTypeForName(QString::fromLatin1(name)).comment();
        if (TextWidth(view, comment) > TextWidth(view, wideType)) wideType = comment;
    }
    const QLocale locale = d->locale();
    const struct {
        int column;
        QString sample;
    } samples[] = {{kSizeColumn, locale.formattedDataSize(kWideSize)},
                   {kTypeColumn, wideType},
                   {kDateColumn, locale.toString(kWideDate, QLocale::ShortFormat)}};
    int wanted = nameWidth;
    for (const auto& s : samples) {
        int width = ColumnWidth(view, s.column, s.sample);
        header->resizeSection(s.column, width);
        wanted += width;
    }
    int sidebarWidth = static_cast<QAbstractItemView*>(sidebar)->sizeHintForColumn(0) + kSidebarSlack;
    // Laid out at its own size hint first, the dialog then grows by what the list and the
    // sidebar lack.
    d->resize(d->sizeHint());
    d->layout()->activate();
    QList<int> sizes = splitter->sizes();
    int grow = qMax(0, wanted - view->viewport()->width());
    if (sizes.size() == 2 && sizes[0] < sidebarWidth) {
        grow += sidebarWidth - sizes[0];
        sizes[1] += sizes[0] - sidebarWidth;
        sizes[0] = sidebarWidth;
    }
    // Never wider than the screen: there the name column gives way first.
    if (QScreen* screen = d->parentWidget() ? d->parentWidget()->screen() : d->screen())
        grow = qMin(grow, qMax(0, screen->availableGeometry().width() - d->width()));
    d->resize(d->width() + grow, d->height());
    d->layout()->activate();
    if (sizes.size() == 2) {
        sizes[1] += grow;
        splitter->setSizes(sizes);
    }
    // Measuring lays out every row; that waits for the events that brought the folder (on a timer:
    // a queued call would run among them), so that they do not hold the thread as long as all take.
    auto* fitter = new ColumnFitter(view);
    QObject::connect(files, &QFileSystemModel::directoryLoaded, fitter, [d, fitter](const QString& folder) {
        if (QDir(folder) == d->directory()) QTimer::singleShot(1, fitter, [fitter] { fitter->Fit(); });
    });
}
