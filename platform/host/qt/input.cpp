// Pointer and key events turned into the runtime's push-in calls. The pointer always travels
// at screen coordinates: Qt keeps delivering a pressed widget's moves and release wherever the
// pointer goes, and the runtime's hit testing then gives what a program without capture sees.
#include "platform/host/qt/qt_internal.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <cstdio>
#include <cstdlib>

UINT QtModifiers(Qt::KeyboardModifiers modifiers)
{
    UINT out = 0;
    if (modifiers & Qt::ShiftModifier) out |= HOST_MOD_SHIFT;
    if (modifiers & Qt::ControlModifier) out |= HOST_MOD_CONTROL;
    if (modifiers & Qt::AltModifier) out |= HOST_MOD_ALT;
    return out;
}

static int ButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return HOST_BUTTON_LEFT;
    case Qt::RightButton: return HOST_BUTTON_RIGHT;
    case Qt::MiddleButton: return HOST_BUTTON_MIDDLE;
    default: return -1;
    }
}

void QtPushMouse(QWidget* widget, QMouseEvent* event, QtMouseAction action)
{
    QPoint at = event->globalPosition().toPoint();
    // At a display scale each of the N x N device pixels of a logical pixel gives that pixel.
    if (QtScaleOf(widget) > 1) at = widget->mapToGlobal(QtPointerPixel(widget, event->position()));
    at = QtOnPlane(at, widget);
    POINT screen{at.x(), at.y()};
    UINT modifiers = QtModifiers(event->modifiers());
    if (action == QT_MOUSE_MOVE) {
        UserPushPointerMove(screen, modifiers);
        return;
    }
    int button = ButtonOf(event->button());
    if (button < 0) return;
    UserPushPointerButton(screen, button, action == QT_MOUSE_PRESS ? TRUE : FALSE, modifiers);
}

// The virtual-key code of a Qt key; 0 for keys the program has no use for.
static UINT VirtualKeyOf(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
    }
}

// The character a key types, as WM_CHAR carries it: control keys type their control codes.
static UINT CharacterOf(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return '\r';
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return '\t';
    case Qt::Key_Backspace: return '\b';
    default: break;
    }
    QString text = event->text();
    if (text.isEmpty()) return 0;
    char32_t c = text.toUcs4().value(0);
    return c == 0x7F ? 0 : static_cast<UINT>(c);
}

void QtPushKey(QKeyEvent* event, bool down)
{
    if (!down && event->isAutoRepeat()) return;
    UINT vk = VirtualKeyOf(event->key());
    UINT character = down ? CharacterOf(event) : 0;
    if (vk == 0 && character == 0) {
        event->ignore();
        return;
    }
    UINT modifiers = QtModifiers(event->modifiers());
    if (event->key() == Qt::Key_Backtab) modifiers |= HOST_MOD_SHIFT;
    UserPushKey(vk, down ? TRUE : FALSE, character, modifiers);
}
