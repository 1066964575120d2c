// A clipboard manager as the ICCCM and freedesktop conventions describe one: it owns
// CLIPBOARD_MANAGER; asked for SAVE_TARGETS by the program leaving, it reads the CLIPBOARD's list
// and every format on it from the owner, answers, and once the owner has gone offers the copy
// itself.   clipboard_manager FOLDER
// FOLDER gets "log" ("ready", then "saved N" with the number of formats kept), and one file per
// format kept, named after the format with '/' as '_'.
#include "x11_atoms.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// SelectionNotify reaches us through SendEvent, which sets the top bit of response_type: 31
// arrives as 159, and 159 & 0x7f gives 31 again. Every comparison of an event type needs this
// mask.
constexpr uint8_t kEventType = 0x7f;
// The limit for one WaitFor call, not for a whole transfer: each INCR chunk starts a new three
// seconds.
constexpr auto kWait = std::chrono::seconds(3);

xcb_connection_t* c;
xcb_window_t window;
// The main loop empties this list, oldest first, before it blocks for new events, so a request or
// owner change that arrives during a Convert is handled late rather than lost.
std::vector<xcb_generic_event_t*> held;  // events that came while waiting for something else

xcb_atom_t Intern(const char* name) { return X11Intern(c, name); }

std::string NameOf(xcb_atom_t atom) { return X11NameOf(c, atom, ""); }

// The next event matching, waited for at most kWait; others are held for later.
template <typename Match> xcb_generic_event_t* WaitFor(Match match)
{
    // The caller owns the event returned and must free it. Null means the time ran out or the
    // connection failed. Events already in held are not searched, only those still to be read.
    auto deadline = Clock::now() + kWait;
    while (Clock::now() < deadline && !xcb_connection_has_error(c)) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            if (match(e)) return e;
            held.push_back(e);
        }
        pollfd socket{xcb_get_file_descriptor(c), POLLIN, 0};
        // Sleeps until the socket has data, but at most 50 ms, so that the deadline and the
        // connection state are looked at again even when the server stays quiet.
        poll(&socket, 1, 50);
    }
    return nullptr;
}

struct Property {
    xcb_atom_t type = XCB_NONE;
    // Bits per unit, 8, 16 or 32. It is never 0 here, because the answer in main divides by format
    // / 8.
    uint8_t format = 8;
    std::vector<uint8_t> bytes;
};

// Reads and deletes the property in one request. In an INCR transfer the deletion is what tells
// the owner to write the next chunk. A failed request gives an empty Property of type XCB_NONE.
Property TakeProperty(xcb_atom_t property)
{
    Property p;
    // The length is counted in 32-bit units, so 1 << 28 allows 1 GiB and the value comes whole in
    // one reply.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 28), nullptr);
    if (!reply) return p;
    p.type = reply->type;
    // A property that does not exist is reported with format 0.
    p.format = reply->format ? reply->format : 8;
    const auto* value = static_cast<const uint8_t*>(xcb_get_property_value(reply));
    p.bytes.assign(value, value + xcb_get_property_value_length(reply));
    std::free(reply);
    xcb_flush(c);
    return p;
}

// One format of the CLIPBOARD, in one reply or in INCR chunks; false when refused or late.
bool Convert(xcb_atom_t clipboard, xcb_atom_t target, xcb_atom_t property, xcb_atom_t incr, Property* out)
{
    // Clears what an earlier conversion may have left, since all of them share one property and an
    // old value could be taken for the new one.
    xcb_delete_property(c, window, property);
    xcb_convert_selection(c, window, clipboard, target, property, XCB_CURRENT_TIME);
    xcb_flush(c);
    xcb_generic_event_t* e = WaitFor([&](xcb_generic_event_t* e) {
        auto* n = reinterpret_cast<xcb_selection_notify_event_t*>(e);
        return (e->response_type & kEventType) == XCB_SELECTION_NOTIFY && n->target == target;
    });
    // A null event, after a timeout, counts as a refusal too; freeing null below does nothing.
    bool refused = !e || reinterpret_cast<xcb_selection_notify_event_t*>(e)->property == XCB_NONE;
    std::free(e);
    if (refused) return false;
    *out = TakeProperty(property);
    // For an INCR answer, TakeProperty has by now deleted the marker, which starts the chunks. The
    // PropertyNotify for the marker itself came before the SelectionNotify, so it went to held and
    // is not mistaken for the first chunk.
    if (out->type != incr) return true;
    Property whole;
    for (;;) {
        xcb_generic_event_t* chunk = WaitFor([&](xcb_generic_event_t* e) {
            auto* n = reinterpret_cast<xcb_property_notify_event_t*>(e);
            return (e->response_type & kEventType) == XCB_PROPERTY_NOTIFY && n->atom == property &&
                   n->state == XCB_PROPERTY_NEW_VALUE;
        });
        if (!chunk) return false;
        std::free(chunk);
        Property part = TakeProperty(property);
        // A zero-length property ends the transfer. The type and format come from the chunks with
        // data, not from this last one or from the marker.
        if (part.bytes.empty()) break;
        whole.type = part.type;
        whole.format = part.format;
        whole.bytes.insert(whole.bytes.end(), part.bytes.begin(), part.bytes.end());
    }
    *out = whole;
    return true;
}

// Tells the requestor that its conversion is done. The data must already be in the property, as
// the requestor reads it on this event; XCB_NONE means refused.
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

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    std::string folder = argv[1];
    FILE* log = std::fopen((folder + "/log").c_str(), "w");
    c = xcb_connect(nullptr, nullptr);
    if (!log || xcb_connection_has_error(c)) return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    window = xcb_generate_id(c);
    // Convert learns of INCR chunks through PropertyNotify on our own window, which the server
    // sends only if this mask is selected.
    uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, 0, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_EVENT_MASK, &events);
    xcb_atom_t manager = Intern("CLIPBOARD_MANAGER"), clipboard = Intern("CLIPBOARD");
    xcb_atom_t saveTargets = Intern("SAVE_TARGETS"), targets = Intern("TARGETS"), incr = Intern("INCR");
    xcb_atom_t property = Intern("MANAGER_COPY");
    // Targets that describe or act on the selection instead of holding its data; asking for DELETE
    // would even have the owner remove its content.
    const std::vector<xcb_atom_t> skipped = {targets, saveTargets, Intern("MULTIPLE"), Intern("TIMESTAMP"),
                                             Intern("DELETE")};
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present) return 1;
    // XFIXES expects the client to state its version before it makes other requests; the answer
    // itself is not needed.
    std::free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 1, 0), nullptr));
    xcb_xfixes_select_selection_input(c, window, clipboard,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_set_selection_owner(c, window, manager, XCB_CURRENT_TIME);
    // Setting an owner has no reply of its own, so the owner is read back to see whether the claim
    // took effect.
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, manager), 0);
    bool owned = owner && owner->owner == window;
    std::free(owner);
    if (!owned) return 1;
    std::fputs("ready\n", log);
    std::fflush(log);

    // The copy lasts until the next SAVE_TARGETS. Being keyed by atom, it holds a format listed
    // twice only once, and "saved N" counts it once.
    std::map<xcb_atom_t, Property> kept;
    bool offering = false;
    for (;;) {
        xcb_generic_event_t* e = nullptr;
        if (!held.empty()) {
            e = held.front();
            held.erase(held.begin());
        } else {
            e = xcb_wait_for_event(c);
        }
        if (!e) return 0;
        uint8_t type = e->response_type & kEventType;
        if (type == XCB_SELECTION_REQUEST) {
            auto* request = reinterpret_cast<xcb_selection_request_event_t*>(e);
            if (request->selection == manager && request->target == saveTargets) {
                kept.clear();
                Property list;
                if (Convert(clipboard, targets, property, incr, &list)) {
                    const auto* atoms = reinterpret_cast<const xcb_atom_t*>(list.bytes.data());
                    // Atoms are 4 bytes each, so a 12-byte list gives 3 of them.
                    std::vector<xcb_atom_t> listed(atoms, atoms + list.bytes.size() / 4);
                    for (xcb_atom_t target : listed) {
                        bool skip = false;
                        for (xcb_atom_t s : skipped) skip = skip || s == target;
                        Property data;
                        // A format that is refused or late is left out, and the others are still
                        // saved.
                        if (!skip && Convert(clipboard, target, property, incr, &data)) kept[target] = data;
                    }
                }
                for (const auto& [target, data] : kept) {
                    std::string name = NameOf(target);
                    // A '/' would be read as a folder: image/png is written to image_png.
                    for (char& ch : name)
                        if (ch == '/') ch = '_';
                    std::ofstream(folder + "/" + name, std::ios::binary)
                        .write(reinterpret_cast<const char*>(data.bytes.data()),
                               static_cast<std::streamsize>(data.bytes.size()));
                }
                std::fprintf(log, "saved %zu\n", kept.size());
                std::fflush(log);
                // Sent only after the files and the log line are written, because the program
                // leaving may exit as soon as it hears this. A request without a property is
                // answered with its target as the property name.
                Notify(request, request->property == XCB_NONE ? request->target : request->property);
            } else if (request->selection == clipboard && offering) {
                // Stays XCB_NONE, a refusal, for a format that was not kept.
                xcb_atom_t answer = XCB_NONE;
                if (request->target == targets) {
                    std::vector<xcb_atom_t> listed{targets};
                    for (const auto& entry : kept) listed.push_back(entry.first);
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, request->property, XCB_ATOM_ATOM,
                                        32, static_cast<uint32_t>(listed.size()), listed.data());
                    answer = request->property;
                } else if (auto found = kept.find(request->target); found != kept.end()) {
                    const Property& data = found->second;
                    // The length is in units of the format, not bytes: 12 bytes of format 32 are 3
                    // units.
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, request->property, data.type,
                                        data.format, static_cast<uint32_t>(data.bytes.size() / (data.format / 8)),
                                        data.bytes.data());
                    answer = request->property;
                }
                Notify(request, answer);
            } else {
                Notify(request, XCB_NONE);
            }
        } else if (type == xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY) {
            auto* n = reinterpret_cast<xcb_xfixes_selection_notify_event_t*>(e);
            // The owner can leave by giving up the selection, which reports XCB_NONE as owner, or
            // by losing its window or its connection, which have subtypes of their own.
            bool gone = n->subtype != XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER || n->owner == XCB_NONE;
            // With nothing kept the CLIPBOARD is left without an owner, and while already offering
            // it is not claimed again.
            if (gone && !kept.empty() && !offering) {
                xcb_set_selection_owner(c, window, clipboard, XCB_CURRENT_TIME);
                xcb_flush(c);
                offering = true;
                std::fputs("offering\n", log);
                std::fflush(log);
            } else if (!gone && n->owner != window) {
                // Another program has taken the CLIPBOARD. Our own claim is reported here as well,
                // which is why the owner is compared with window. The copy stays in kept.
                offering = false;
            }
        }
        // request and n point into this event, so it can be freed only after the branches above
        // are done with them.
        std::free(e);
    }
}
