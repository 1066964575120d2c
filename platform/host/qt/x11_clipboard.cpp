// Another program's CLIPBOARD on a connection of our own: XFixes reports each new owner, its list
// of formats is asked once and answered from then on, and data comes in one reply or in INCR
// chunks. Every wait polls the socket against a deadline, so a program that keeps quiet costs at
// most that long; Qt's own requests wait far longer and ask again.
#include "platform/host/qt/x11_clipboard.h"
#include "platform/win32.h"

#ifdef TAVROLIN_HAVE_XCB_XFIXES

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// A new owner has this long to list its formats, and each step of a transfer (the answer, every
// INCR chunk) this long to come: past it the owner counts as having nothing, not as busy.
constexpr auto kListWait = std::chrono::milliseconds(1000);
constexpr auto kStepWait = std::chrono::milliseconds(1500);
// A transfer that trickles in is cut off here, however quick each of its steps.
constexpr auto kTransferWait = std::chrono::seconds(10);
// One host call waits for lists at most kListWait and for the first answer of a read at most
// kListWait + kStepWait after it began, whoever owns the clipboard by then.
// Nothing is taken that is larger than the largest packed picture the program takes.
constexpr size_t kMaxTransferBytes = GDI_MAX_PACKED_DIB_BYTES;
constexpr uint32_t kMaxListedTypes = 1024;
constexpr uint8_t kEventTypeMask = 0x7f;  // the top bit marks events sent by another client

struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t Intern(const char* name)
{
    X11ClipboardState& x = X11Clipboard();
    auto known = x.atoms.find(name);
    if (known != x.atoms.end()) return known->second;
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        x.connection, xcb_intern_atom(x.connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    x.atoms[name] = atom;
    return atom;
}

void AskForList(Clock::time_point waitDeadline)
{
    X11ClipboardState& x = X11Clipboard();
    x.owner.listPending = true;
    x.owner.listDeadline = Clock::now() + kListWait;
    x.owner.waitDeadline = std::min(x.owner.listDeadline, waitDeadline);
    xcb_delete_property(x.connection, x.window, x.listProperty);
    xcb_convert_selection(x.connection, x.window, x.clipboardAtom, x.targetsAtom, x.listProperty, x.owner.time);
    xcb_flush(x.connection);
}

// Owners that follow one another without ever listing (programs fighting over the clipboard) are
// waited for as one: the next one's list is still taken, but waited for no longer than the first's.
void FollowOwner(xcb_window_t ownerWindow, xcb_timestamp_t time)
{
    X11ClipboardState& x = X11Clipboard();
    unsigned long generation = x.owner.generation + 1;
    bool unlisted = !x.owner.ours && (x.owner.listPending || x.owner.silent) && x.owner.types.empty();
    Clock::time_point waitDeadline = unlisted ? x.owner.waitDeadline : Clock::time_point::max();
    x.owner = X11ClipboardOwner{};
    x.owner.generation = generation;
    x.owner.time = time;
    x.owner.ours = ownerWindow != XCB_NONE && (ownerWindow & ~x.qtIdMask) == x.qtIdBase;
    if (x.owner.ours) return;
    x.changeSeen = true;
    if (ownerWindow != XCB_NONE) AskForList(waitDeadline);
}

// A list that did not come in time counts as empty, and a late one is not taken.
void ExpireList()
{
    X11ClipboardState& x = X11Clipboard();
    if (x.owner.listPending && Clock::now() >= x.owner.listDeadline) {
        x.owner.listPending = false;
        x.owner.silent = true;
    }
}

void TakeList(xcb_atom_t property)
{
    X11ClipboardState& x = X11Clipboard();
    x.owner.listPending = false;
    if (property == XCB_NONE) return;
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        x.connection,
        xcb_get_property(x.connection, 1, x.window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxListedTypes), nullptr));
    if (!reply || reply->format != 32 || reply->type == x.incrAtom) return;
    const auto* listed = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    x.owner.types.assign(listed, listed + xcb_get_property_value_length(reply.get()) / 4);
}

void Handle(const xcb_generic_event_t* event)
{
    X11ClipboardState& x = X11Clipboard();
    uint8_t type = event->response_type & kEventTypeMask;
    if (type == x.xfixesFirstEvent + XCB_XFIXES_SELECTION_NOTIFY) {
        const auto* e = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        if (e->selection != x.clipboardAtom) return;
        bool owned = e->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER;
        FollowOwner(owned ? e->owner : XCB_NONE, e->timestamp);
    } else if (type == XCB_SELECTION_NOTIFY) {
        const auto* e = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
        if (e->requestor == x.window && e->selection == x.managerAtom && e->target == x.saveTargetsAtom) {
            x.managerAnswered = true;
            return;
        }
        // An answer carries the time of its request; one for an earlier owner is not this one's.
        if (e->requestor != x.window || e->selection != x.clipboardAtom) return;
        if (e->time != x.owner.time && e->time != XCB_CURRENT_TIME) return;
        ExpireList();
        if (e->target == x.targetsAtom && x.owner.listPending) {
            TakeList(e->property);
        } else if (e->target == x.awaitedType && !x.answered) {
            x.answered = true;
            x.answerProperty = e->property;
            x.newChunks = 0;
        }
    } else if (type == XCB_PROPERTY_NOTIFY) {
        const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (e->window == x.window && e->atom == x.dataProperty && e->state == XCB_PROPERTY_NEW_VALUE) ++x.newChunks;
    }
}

void Drain()
{
    X11ClipboardState& x = X11Clipboard();
    while (xcb_generic_event_t* event = xcb_poll_for_event(x.connection)) {
        Handle(event);
        std::free(event);
    }
}

// Sleeps until the socket has something or the deadline passes, then handles what came.
void WaitOnce(Clock::time_point deadline)
{
    X11ClipboardState& x = X11Clipboard();
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left > 0 && !xcb_connection_has_error(x.connection)) {
        pollfd socket{xcb_get_file_descriptor(x.connection), POLLIN, 0};
        poll(&socket, 1, static_cast<int>(left) + 1);
    }
    Drain();
}

// Handles events until done() or the deadline; false when the deadline came first or the owner
// changed meanwhile.
template <typename Done> bool WaitUntil(Done done, Clock::time_point deadline, unsigned long generation)
{
    X11ClipboardState& x = X11Clipboard();
    while (!done() && x.owner.generation == generation && Clock::now() < deadline &&
           !xcb_connection_has_error(x.connection))
        WaitOnce(deadline);
    return done() && x.owner.generation == generation;
}

// Reads and deletes the data property; deleting it is what asks an INCR owner for its next chunk.
Reply<xcb_get_property_reply_t> TakeData(size_t room)
{
    X11ClipboardState& x = X11Clipboard();
    uint32_t words = static_cast<uint32_t>((room + 3) / 4);
    return Reply<xcb_get_property_reply_t>(xcb_get_property_reply(
        x.connection, xcb_get_property(x.connection, 1, x.window, x.dataProperty, XCB_GET_PROPERTY_TYPE_ANY, 0, words),
        nullptr));
}

bool Append(const xcb_get_property_reply_t* reply, std::vector<uint8_t>* bytes)
{
    size_t length = static_cast<size_t>(xcb_get_property_value_length(reply));
    if (reply->bytes_after != 0 || length > kMaxTransferBytes - bytes->size()) return false;
    const auto* value = static_cast<const uint8_t*>(xcb_get_property_value(reply));
    bytes->insert(bytes->end(), value, value + length);
    return true;
}

// Each chunk is waited for a step at most and the whole for kTransferWait; an empty chunk ends it.
bool ReadChunks(Clock::time_point started, unsigned long generation, std::vector<uint8_t>* bytes)
{
    X11ClipboardState& x = X11Clipboard();
    Clock::time_point endOfTransfer = started + kTransferWait;
    for (;;) {
        Clock::time_point deadline = std::min(Clock::now() + kStepWait, endOfTransfer);
        if (!WaitUntil([&] { return x.newChunks > 0; }, deadline, generation)) {
            if (x.owner.generation == generation) x.owner.silent = true;
            return false;
        }
        x.newChunks = 0;
        Reply<xcb_get_property_reply_t> chunk = TakeData(kMaxTransferBytes - bytes->size());
        if (!chunk) return false;
        if (xcb_get_property_value_length(chunk.get()) == 0) return true;
        if (!Append(chunk.get(), bytes)) return false;
    }
}

bool Read(xcb_atom_t type, std::vector<uint8_t>* bytes)
{
    X11ClipboardState& x = X11Clipboard();
    unsigned long generation = x.owner.generation;
    Clock::time_point started = Clock::now();
    x.awaitedType = type;
    x.answered = false;
    xcb_delete_property(x.connection, x.window, x.dataProperty);
    xcb_convert_selection(x.connection, x.window, x.clipboardAtom, type, x.dataProperty, x.owner.time);
    xcb_flush(x.connection);
    Clock::time_point deadline = std::min(started + kStepWait, x.callStart + kListWait + kStepWait);
    bool came = WaitUntil([&] { return x.answered; }, deadline, generation);
    x.awaitedType = XCB_NONE;
    if (!came) {
        if (x.owner.generation == generation) x.owner.silent = true;
        return false;
    }
    if (x.answerProperty == XCB_NONE) return false;
    Reply<xcb_get_property_reply_t> reply = TakeData(kMaxTransferBytes);
    if (!reply) return false;
    if (reply->type != x.incrAtom) return Append(reply.get(), bytes);
    if (xcb_get_property_value_length(reply.get()) >= 4) {
        uint32_t announced = *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        if (announced > kMaxTransferBytes) return false;
        bytes->reserve(announced);
    }
    return ReadChunks(started, generation, bytes);
}

}  // namespace

bool X11ClipboardStart(xcb_connection_t* qtConnection)
{
    X11ClipboardState& x = X11Clipboard();
    if (x.connection) return true;
    if (!qtConnection) return false;
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    Reply<xcb_xfixes_query_version_reply_t> version(
        xfixes && xfixes->present ? xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 1, 0), nullptr)
                                  : nullptr);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    if (!version || !screens.rem) {
        xcb_disconnect(c);
        return false;
    }
    x.connection = c;
    x.xfixesFirstEvent = xfixes->first_event;
    const xcb_setup_t* qtSetup = xcb_get_setup(qtConnection);
    x.qtIdBase = qtSetup->resource_id_base;
    x.qtIdMask = qtSetup->resource_id_mask;
    x.window = xcb_generate_id(c);
    uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, 0, x.window, screens.data->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    x.clipboardAtom = Intern("CLIPBOARD");
    x.targetsAtom = Intern("TARGETS");
    x.incrAtom = Intern("INCR");
    x.listProperty = Intern("TAVROLIN_CLIPBOARD_TYPES");
    x.dataProperty = Intern("TAVROLIN_CLIPBOARD_DATA");
    x.managerAtom = Intern("CLIPBOARD_MANAGER");
    x.saveTargetsAtom = Intern("SAVE_TARGETS");
    xcb_xfixes_select_selection_input(c, x.window, x.clipboardAtom,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    Reply<xcb_get_selection_owner_reply_t> current(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, x.clipboardAtom), nullptr));
    FollowOwner(current ? current->owner : XCB_NONE, XCB_CURRENT_TIME);
    Drain();
    x.changeSeen = false;
    return true;
}

int X11ClipboardSocket()
{
    xcb_connection_t* connection = X11Clipboard().connection;
    return connection ? xcb_get_file_descriptor(connection) : -1;
}

bool X11ClipboardDispatch()
{
    X11ClipboardState& x = X11Clipboard();
    if (!x.connection) return false;
    Drain();
    return !xcb_connection_has_error(x.connection);
}

bool X11ClipboardTakeChange()
{
    X11ClipboardState& x = X11Clipboard();
    bool seen = x.changeSeen;
    x.changeSeen = false;
    return seen;
}

void X11ClipboardBeginCall() { X11Clipboard().callStart = Clock::now(); }

bool X11ClipboardLists(const char* type)
{
    X11ClipboardState& x = X11Clipboard();
    if (!x.connection) return false;
    Drain();
    for (ExpireList(); x.owner.listPending && !xcb_connection_has_error(x.connection); ExpireList()) {
        Clock::time_point deadline = std::min(x.owner.waitDeadline, x.callStart + kListWait);
        if (Clock::now() >= deadline) break;
        WaitOnce(deadline);
    }
    xcb_atom_t atom = x.owner.ours || x.owner.silent ? XCB_NONE : Intern(type);
    bool listed =
        atom != XCB_NONE && std::find(x.owner.types.begin(), x.owner.types.end(), atom) != x.owner.types.end();
    // A reply waited for above may have brought events along; the socket will not report them.
    Drain();
    return listed;
}

bool X11ClipboardRead(const char* type, std::vector<uint8_t>* bytes)
{
    bytes->clear();
    if (!X11ClipboardLists(type)) return false;
    bool read = Read(Intern(type), bytes);
    if (!read) std::vector<uint8_t>().swap(*bytes);
    Drain();
    return read;
}

bool X11ClipboardAskManagerToSave()
{
    X11ClipboardState& x = X11Clipboard();
    if (!x.connection) return false;
    Reply<xcb_get_selection_owner_reply_t> manager(
        xcb_get_selection_owner_reply(x.connection, xcb_get_selection_owner(x.connection, x.managerAtom), nullptr));
    if (!manager || manager->owner == XCB_NONE) return false;
    x.managerAnswered = false;
    xcb_convert_selection(x.connection, x.window, x.managerAtom, x.saveTargetsAtom, XCB_NONE, XCB_CURRENT_TIME);
    xcb_flush(x.connection);
    return true;
}

bool X11ClipboardManagerAnswered()
{
    X11ClipboardState& x = X11Clipboard();
    if (x.connection) Drain();
    return x.managerAnswered;
}

#else

bool X11ClipboardStart(xcb_connection_t*) { return false; }
int X11ClipboardSocket() { return -1; }
bool X11ClipboardDispatch() { return false; }
bool X11ClipboardTakeChange() { return false; }
void X11ClipboardBeginCall() {}
bool X11ClipboardLists(const char*) { return false; }
bool X11ClipboardRead(const char*, std::vector<uint8_t>* bytes)
{
    bytes->clear();
    return false;
}
bool X11ClipboardAskManagerToSave() { return false; }
bool X11ClipboardManagerAnswered() { return false; }

#endif
