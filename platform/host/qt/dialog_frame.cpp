// The frame of a system dialog where no window manager frames windows: the one the runtime draws
// around its own dialogs (a raised border, a caption with the title and a close box), laid around
// the dialog's contents. The caption moves the dialog with the pointer; the close box closes it as
// a window manager's close box would, which each dialog takes as its Cancel.
#include "platform/host/qt/qt_internal.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

#include <algorithm>

namespace {

// Room around the close box inside the caption, and between the title and the caption's ends.
constexpr int kCloseBoxMargin = 2;
constexpr int kTitleMargin = 4;
const QString kName = QStringLiteral("drawnDialogFrame");

QColor Sys(int index)
{
    COLORREF c = GetSysColor(index);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

void Bevel(QPainter& p, const QRect& r, int topLeft, int bottomRight)
{
    p.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), Sys(topLeft));
    p.fillRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), Sys(topLeft));
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), Sys(bottomRight));
    p.fillRect(QRect(r.left(), r.bottom(), r.width() - 1, 1), Sys(bottomRight));
}

void RaisedEdge(QPainter& p, const QRect& r)
{
    Bevel(p, r, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
    Bevel(p, r.adjusted(1, 1, -1, -1), COLOR_3DLIGHT, COLOR_BTNSHADOW);
}

void SunkenEdge(QPainter& p, const QRect& r)
{
    Bevel(p, r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    Bevel(p, r.adjusted(1, 1, -1, -1), COLOR_3DDKSHADOW, COLOR_3DLIGHT);
}

// Covers the whole dialog beneath its contents, which its layout keeps inside the frame.
class DialogFrame : public QWidget {
public:
    explicit DialogFrame(QWidget* dialog) : QWidget(dialog), dialog(dialog)
    {
        setObjectName(kName);
        setMouseTracking(true);
        dialog->installEventFilter(this);
        setGeometry(dialog->rect());
        lower();
    }

    QRect caption() const
    {
        return QRect(kDialogFrame, kDialogFrame, std::max(0, width() - 2 * kDialogFrame), QtDialogCaptionHeight());
    }

    QRect closeBox() const
    {
        QRect c = caption();
        int side = std::max(0, c.height() - 2 * kCloseBoxMargin);
        return QRect(c.right() + 1 - kCloseBoxMargin - side, c.top() + kCloseBoxMargin, side, side);
    }

    // The part of the caption that answers as the close box: from the box to the caption's end.
    QRect closeHit() const
    {
        QRect c = caption(), box = closeBox();
        return QRect(QPoint(box.left(), c.top()), c.bottomRight());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != dialog) return false;
        switch (event->type()) {
        case QEvent::Resize: setGeometry(dialog->rect()); break;
        case QEvent::WindowTitleChange:
        case QEvent::ActivationChange: update(); break;
        case QEvent::ChildAdded: lower(); break;
        default: break;
        }
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QRect all = rect();
        QRegion edges = QRegion(all) - QRegion(all.adjusted(kDialogFrame, kDialogFrame + caption().height(),
                                                            -kDialogFrame, -kDialogFrame));
        for (const QRect& r : edges) p.fillRect(r, Sys(COLOR_BTNFACE));
        RaisedEdge(p, all);
        bool active = dialog->isActiveWindow();
        QRect c = caption();
        p.fillRect(c, Sys(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        QRect box = closeBox();
        bool pushed = pressedOnClose && shownPressed;
        p.fillRect(box, Sys(COLOR_BTNFACE));
        if (pushed) SunkenEdge(p, box);
        else RaisedEdge(p, box);
        // The classic close glyph: two diagonals two pixels thick, centred inside the box's edges.
        int span = box.width() - 6;
        if (span >= 2) {
            int x = box.left() + (box.width() - span - 1) / 2 + (pushed ? 1 : 0);
            int y = box.top() + (box.width() - span) / 2 + (pushed ? 1 : 0);
            for (int i = 0; i < span; ++i) {
                p.fillRect(QRect(x + i, y + i, 2, 1), Sys(COLOR_BTNTEXT));
                p.fillRect(QRect(x + span - 1 - i, y + i, 2, 1), Sys(COLOR_BTNTEXT));
            }
        }
        QRect title(c.left() + kTitleMargin, c.top(),
                    std::max(0, box.left() - kCloseBoxMargin - c.left() - kTitleMargin), c.height());
        p.setFont(QtDialogFont());
        p.setPen(Sys(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        QString text = QFontMetrics(QtDialogFont()).elidedText(dialog->windowTitle(), Qt::ElideRight, title.width());
        p.drawText(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        QPoint at = event->position().toPoint();
        if (event->button() != Qt::LeftButton || !caption().contains(at)) return event->ignore();
        if (closeHit().contains(at)) {
            pressedOnClose = shownPressed = true;
            update();
            return;
        }
        moving = true;
        grab = event->globalPosition().toPoint() - dialog->pos();
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (moving && (event->buttons() & Qt::LeftButton)) {
            dialog->move(event->globalPosition().toPoint() - grab);
        } else if (pressedOnClose) {
            bool over = closeHit().contains(event->position().toPoint());
            if (over != shownPressed) {
                shownPressed = over;
                update();
            }
        }
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton) return;
        moving = false;
        if (!pressedOnClose) return;
        bool close = closeHit().contains(event->position().toPoint());
        pressedOnClose = shownPressed = false;
        update();
        if (close) dialog->close();
    }

private:
    QWidget* dialog;
    bool moving = false;
    QPoint grab;  // where the pointer holds the dialog, from its corner
    bool pressedOnClose = false;
    bool shownPressed = false;
};

}  // namespace

void QtFrameSystemDialog(QWidget* dialog)
{
    if (!dialog || QtWindowManagerPresent() || dialog->findChild<QWidget*>(kName, Qt::FindDirectChildrenOnly)) return;
    new DialogFrame(dialog);
    QMargins room(kDialogFrame, kDialogFrame + QtDialogCaptionHeight(), kDialogFrame, kDialogFrame);
    QMargins grown = room;
    // The sides of the frame come out of the layout's own margins, so that the dialog keeps its
    // width: a message box wraps its text at the width it would have in a window manager's frame.
    if (QLayout* layout = dialog->layout()) {
        QMargins m = layout->contentsMargins();
        int side = std::min({kDialogFrame, m.left(), m.right()});
        QMargins sides(side, 0, side, 0);
        layout->setContentsMargins(m - sides);
        grown -= sides;
    }
    // A dialog of a fixed size grows by its frame; the others' layouts take it into their sizes.
    bool fixed = dialog->minimumSize() == dialog->maximumSize();
    QSize size = dialog->size();
    dialog->setContentsMargins(dialog->contentsMargins() + room);
    if (fixed) dialog->setFixedSize(size.grownBy(grown));
}
