// A program that takes the X11 CLIPBOARD and then lets its askers down:
//   clipboard_owner silent LOG     never reads a request, so none is answered
//   clipboard_owner list-only LOG  answers the list of formats (image/bmp) but never sends data
// LOG gets "owned" once the clipboard is ours, then the name of every format asked for.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

constexpr uint8_t kEventType = 0x7f;  // the top bit marks events another client sent
xcb_connection_t* c;

xcb_atom_t Intern(const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
}

std::string NameOf(xcb_atom_t atom)
{
    xcb_get_atom_name_reply_t* reply = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr);
    std::string name = reply ? std::string(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply)) : "?";
    std::free(reply);
    return name;
}

void AnswerList(const xcb_selection_request_event_t* request, xcb_atom_t targets, xcb_atom_t bmp)
{
    const xcb_atom_t listed[] = {targets, bmp};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, request->property, XCB_ATOM_ATOM, 32, 2, listed);
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request->time;
    notify.requestor = request->requestor;
    notify.selection = request->selection;
    notify.target = request->target;
    notify.property = request->property;
    xcb_send_event(c, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
    xcb_flush(c);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) return 2;
    bool silent = std::strcmp(argv[1], "silent") == 0;
    FILE* log = std::fopen(argv[2], "w");
    c = xcb_connect(nullptr, nullptr);
    if (!log || xcb_connection_has_error(c)) return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, 0, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0,
                      nullptr);
    xcb_atom_t clipboard = Intern("CLIPBOARD");
    xcb_atom_t targets = Intern("TARGETS");
    xcb_atom_t bmp = Intern("image/bmp");
    xcb_set_selection_owner(c, window, clipboard, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
    bool owned = owner && owner->owner == window;
    std::free(owner);
    if (!owned) return 1;
    std::fputs("owned\n", log);
    std::fflush(log);
    if (silent) {
        for (;;) pause();
    }
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        if ((event->response_type & kEventType) == XCB_SELECTION_REQUEST) {
            auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
            std::fprintf(log, "%s\n", NameOf(request->target).c_str());
            std::fflush(log);
            if (request->target == targets) AnswerList(request, targets, bmp);
        }
        std::free(event);
    }
    return 0;
}
