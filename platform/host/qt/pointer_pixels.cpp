// Where the pointer really was, in device pixels. Qt rounds each pointer position from the X
// server to the nearest logical pixel, so at a display scale of n the right half of a logical
// pixel would count as the next one; the X events' own positions are kept for a while, so that
// the event Qt delivers finds its device pixel again and maps to the logical pixel it lies in.
#include "platform/host/qt/qt_internal.h"
#include "platform/host/qt/qt_state.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>

#include <cmath>
#include <cstring>

#ifdef TAVROLIN_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace {

#ifdef TAVROLIN_HAVE_XCB
void Keep(uint32_t window, double x, double y)
{
    QtSeenPointers& seen = QtState().seenPointers;
    seen.kept[seen.next] = QtSeenPointer{window, x, y};
    seen.next = (seen.next + 1) % kQtSeenPointers;
    if (seen.count < kQtSeenPointers) seen.count++;
}

// XInput 2 device events carry 16.16 fixed-point positions: the window at byte 24 and its
// position at bytes 44 and 48 as xcb hands them (after the full sequence number it adds).
double Fixed(const uint8_t* at)
{
    int32_t v;
    std::memcpy(&v, at, 4);
    return v / 65536.0;
}

class PointerWatch : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t") return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        switch (event->response_type & ~0x80) {
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE:
        case XCB_MOTION_NOTIFY: {
            // Press, release and motion events share this layout.
            auto* e = reinterpret_cast<xcb_button_press_event_t*>(event);
            Keep(e->event, e->event_x, e->event_y);
            break;
        }
        case XCB_GE_GENERIC: {
            auto* bytes = reinterpret_cast<const uint8_t*>(event);
            constexpr uint16_t kButtonPress = 4, kButtonRelease = 5, kMotion = 6;
            uint16_t kind;
            std::memcpy(&kind, bytes + 8, 2);
            uint8_t opcode = QtState().seenPointers.xinputOpcode;
            if (!opcode || bytes[1] != opcode || (kind != kButtonPress && kind != kButtonRelease && kind != kMotion))
                break;
            uint32_t window;
            std::memcpy(&window, bytes + 24, 4);
            Keep(window, Fixed(bytes + 44), Fixed(bytes + 48));
            break;
        }
        default: break;
        }
        return false;
    }
};
#endif

}  // namespace

void QtWatchPointer()
{
#ifdef TAVROLIN_HAVE_XCB
    QtSeenPointers& seen = QtState().seenPointers;
    if (seen.watch || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    static const char name[] = "XInputExtension";
    xcb_connection_t* c = x11->connection();
    xcb_query_extension_reply_t* reply =
        xcb_query_extension_reply(c, xcb_query_extension(c, sizeof name - 1, name), nullptr);
    if (reply && reply->present) seen.xinputOpcode = reply->major_opcode;
    std::free(reply);
    seen.watch = new PointerWatch;
    qGuiApp->installNativeEventFilter(seen.watch);
#endif
}

QPoint QtPointerPixel(QWidget* widget, const QPointF& position)
{
    int n = QtScaleOf(widget);
    QPoint rounded = position.toPoint();
#ifdef TAVROLIN_HAVE_XCB
    // The events' positions are those in the widget's own X window where it has one.
    QWidget* top = widget->internalWinId() ? widget : widget->nativeParentWidget();
    if (!top) return rounded;
    uint32_t window = static_cast<uint32_t>(top->internalWinId());
    QPoint inTop = widget->mapTo(top, rounded);
    const QtSeenPointers& seen = QtState().seenPointers;
    for (int i = 1; i <= seen.count && n > 1; ++i) {
        const QtSeenPointer& s = seen.kept[(seen.next - i + kQtSeenPointers) % kQtSeenPointers];
        if (s.window != window) continue;
        // Qt's own rounding of this device position.
        QPoint qt(qRound(s.x / n), qRound(s.y / n));
        if (qt != inTop) continue;
        QPoint exact(static_cast<int>(std::floor(s.x / n)), static_cast<int>(std::floor(s.y / n)));
        return rounded + (exact - inTop);
    }
#endif
    return rounded;
}
