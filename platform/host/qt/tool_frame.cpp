// The tool windows in the frame the runtime draws: its pixels shown around the client view, the
// pointer over it pushed as over any frame, and a caption drag handed to the window manager's
// own move (_NET_WM_MOVERESIZE on X11, the compositor's move on Wayland), or followed by the host
// where no window manager runs.
#include "platform/host/qt/qt_internal.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QWindow>

#include <algorithm>

void HostTopLevel::paintEvent(QPaintEvent* event)
{
    if (!ownFrame) {
        QWidget::paintEvent(event);
        return;
    }
    QPainter painter(this);
    int scale = QtScaleOf(this);
    for (const QRect& r : event->region()) {
        QRect shown = r & nonClient.rect();
        if (shown.isEmpty()) continue;
        if (scale > 1) {
            QtDrawScaled(painter, nonClient, shown, scale);
            continue;
        }
        painter.drawImage(shown.topLeft(), nonClient, shown);
        // The unused byte of the runtime's pixels is no alpha: opaque black beneath keeps the colors.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        painter.fillRect(shown, Qt::black);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
}

void HostTopLevel::mousePressEvent(QMouseEvent* event)
{
    if (!ownFrame || !hwnd) return QWidget::mousePressEvent(event);
    movingByHost = movedBySystem = false;
    raiseOwned();
    QtPushMouse(this, event, QT_MOUSE_PRESS);
}

void HostTopLevel::mouseMoveEvent(QMouseEvent* event)
{
    if (!ownFrame || !hwnd) return QWidget::mouseMoveEvent(event);
    if (movingByHost && (event->buttons() & Qt::LeftButton)) {
        PlaceOwnFrame(this, QtOnPlane(event->globalPosition().toPoint(), this) - moveGrab);
        return;
    }
    QtPushMouse(this, event, QT_MOUSE_MOVE);
}

void HostTopLevel::mouseReleaseEvent(QMouseEvent* event)
{
    if (!ownFrame || !hwnd) return QWidget::mouseReleaseEvent(event);
    movingByHost = false;
    // The runtime heard this button come up when the window manager took the drag over.
    if (movedBySystem && event->button() == Qt::LeftButton) {
        movedBySystem = false;
        return;
    }
    QtPushMouse(this, event, QT_MOUSE_RELEASE);
}

void QtPresentNonClient(HWND window, const HostSurface* frame)
{
    HostTopLevel* top = QtFindWindow(window);
    if (!top || !top->ownFrame || !frame || !frame->pixels || frame->width <= 0 || frame->height <= 0) return;
    top->nonClient = QImage(reinterpret_cast<const uchar*>(frame->pixels), frame->width, frame->height,
                            frame->strideBytes, QImage::Format_RGB32)
                         .copy();
    top->update();
}

void QtBeginMove(HWND window, POINT screen)
{
    HostTopLevel* top = QtFindWindow(window);
    // The press may have come up already while the program was busy: then there is nothing to drag.
    if (!top || !top->ownFrame || !top->isVisible() || !(QGuiApplication::mouseButtons() & Qt::LeftButton)) return;
    QWindow* native = top->windowHandle();
    if (QtWindowManagerPresent() && native && native->startSystemMove()) {
        // From here on the window manager holds the pointer, and the release goes to it.
        top->movedBySystem = true;
        UserPushPointerButton(screen, HOST_BUTTON_LEFT, FALSE, QtModifiers(QGuiApplication::keyboardModifiers()));
        return;
    }
    top->movingByHost = true;
    top->moveGrab = QPoint(screen.x, screen.y) - QtCornerOf(top);
}

QPoint QtCornerOf(const HostTopLevel* top)
{
    if (!top->inside) return top->geometry().topLeft() - QtPlaneShift(top->screen());
    // Qt's view of the owner is what the runtime was told of it, and what Qt maps the pointer by.
    return QtOnPlane(top->parentWidget()->mapToGlobal(top->pos()), top);
}

void PlaceOwnFrame(HostTopLevel* top, QPoint corner)
{
    if (!top->inside) {
        QRect plane(corner, top->size());
        if (QtCornerOf(top) != corner) top->setGeometry(QRect(QtFromPlane(plane, top->screen()), top->size()));
        return;
    }
    // Inside its owner's client the whole window stays in view: its caption can always be held again.
    QWidget* owner = top->parentWidget();
    QRect area = static_cast<HostTopLevel*>(owner)->client->geometry();
    QPoint at = owner->mapFromGlobal(QtFromPlane(QRect(corner, QSize(1, 1)), owner->screen()));
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - top->width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - top->height())));
    if (top->pos() != at) top->move(at);
}
