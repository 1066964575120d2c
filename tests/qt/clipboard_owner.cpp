// A program that takes the X11 CLIPBOARD, as another program would:
//   clipboard_owner silent LOG                never reads a request, so none is answered
//   clipboard_owner list-only LOG [TYPE...]   answers the list of formats (image/bmp unless
//                                             types are given) but never sends data
//   clipboard_owner serve LOG TYPE[=/FILE]... lists exactly these types, in this order, as
//                                             another program did, and sends the bytes of each
//                                             one's file, given by its absolute path (refusing
//                                             types given without one)
//   clipboard_owner churn LOG [TYPE...]       list-only, taking the clipboard again every
//                                             300 ms, as two managers fighting over it do
//   clipboard_owner churn-silent LOG          silent, taking the clipboard again every 300 ms
// LOG gets "owned" once the clipboard is ours, then the name of every format asked for.
#include "x11_atoms.h"

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint8_t kEventType = 0x7f;  // the top bit marks events another client sent
xcb_connection_t* c;

struct Offered {
    xcb_atom_t type;
    bool hasFile;
    std::vector<char> bytes;
};

xcb_atom_t Intern(const char* name) { return X11Intern(c, name); }

std::string NameOf(xcb_atom_t atom) { return X11NameOf(c, atom, "?"); }

void Notify(const xcb_selection_request_event_t* request, xcb_atom_t property)
{
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request->time;
    notify.requestor = request->requestor;
    notify.selection = request->selection;
    notify.target = request->target;
    notify.property = property;
    xcb_send_event(c, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
    xcb_flush(c);
}

// The list, or the data of a listed type in one property (the fixtures are small); a list-only
// owner sends nothing at all for data.
void Answer(const xcb_selection_request_event_t* request, xcb_atom_t targets, const std::vector<Offered>& offered,
            bool sendData)
{
    if (request->target == targets) {
        // A list given in full names TARGETS itself where its program did.
        bool full = false;
        for (const Offered& o : offered) full = full || o.type == targets;
        std::vector<xcb_atom_t> listed;
        if (!full) listed.push_back(targets);
        for (const Offered& o : offered) listed.push_back(o.type);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, request->property, XCB_ATOM_ATOM, 32,
                            static_cast<uint32_t>(listed.size()), listed.data());
        Notify(request, request->property);
        return;
    }
    if (!sendData) return;
    for (const Offered& o : offered) {
        if (o.type != request->target || !o.hasFile) continue;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, request->property, o.type, 8,
                            static_cast<uint32_t>(o.bytes.size()), o.bytes.data());
        Notify(request, request->property);
        return;
    }
    Notify(request, XCB_NONE);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return 2;
    std::string mode = argv[1];
    FILE* log = std::fopen(argv[2], "w");
    c = xcb_connect(nullptr, nullptr);
    if (!log || xcb_connection_has_error(c)) return 1;
    std::vector<Offered> offered;
    for (int i = 3; i < argc; ++i) {
        std::string arg = argv[i];
        // Type names hold '=' of their own (LibreOffice's do); a file follows "=/".
        size_t equals = arg.find("=/");
        Offered o{Intern(arg.substr(0, equals).c_str()), equals != std::string::npos, {}};
        if (mode == "serve" && o.hasFile) {
            std::ifstream file(arg.substr(equals + 1), std::ios::binary);
            if (!file) return 2;
            o.bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
        offered.push_back(std::move(o));
    }
    if ((mode == "list-only" || mode == "churn") && offered.empty())
        offered.push_back({Intern("image/bmp"), false, {}});
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, 0, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0,
                      nullptr);
    xcb_atom_t clipboard = Intern("CLIPBOARD");
    xcb_atom_t targets = Intern("TARGETS");
    xcb_set_selection_owner(c, window, clipboard, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
    bool owned = owner && owner->owner == window;
    std::free(owner);
    if (!owned) return 1;
    std::fputs("owned\n", log);
    std::fflush(log);
    if (mode == "silent") {
        for (;;) pause();
    }
    if (mode == "churn-silent") {
        for (;;) {
            usleep(300 * 1000);
            xcb_set_selection_owner(c, window, clipboard, XCB_CURRENT_TIME);
            xcb_flush(c);
        }
    }
    bool churn = mode == "churn" || mode == "churn-silent";
    pollfd socket{xcb_get_file_descriptor(c), POLLIN, 0};
    for (;;) {
        if (churn && poll(&socket, 1, 300) == 0) {
            xcb_set_selection_owner(c, window, clipboard, XCB_CURRENT_TIME);
            xcb_flush(c);
            continue;
        }
        xcb_generic_event_t* event = churn ? xcb_poll_for_event(c) : xcb_wait_for_event(c);
        if (xcb_connection_has_error(c)) return 0;
        if (!event) continue;
        if ((event->response_type & kEventType) == XCB_SELECTION_REQUEST) {
            auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
            std::fprintf(log, "%s\n", NameOf(request->target).c_str());
            std::fflush(log);
            Answer(request, targets, offered, mode == "serve");
        }
        std::free(event);
    }
}
