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

xcb_connection_t* connection = nullptr;
xcb_window_t window = XCB_NONE;  // ours, input-only: the requestor of every conversion
uint8_t xfixesFirstEvent = 0;
uint32_t qtIdBase = 0;  // ids of windows Qt's connection makes
uint32_t qtIdMask = 0;
xcb_atom_t clipboardAtom = XCB_NONE;
xcb_atom_t targetsAtom = XCB_NONE;
xcb_atom_t incrAtom = XCB_NONE;
xcb_atom_t listProperty = XCB_NONE;  // where owners put their list of formats for us
xcb_atom_t dataProperty = XCB_NONE;  // where they put the data
xcb_atom_t managerAtom = XCB_NONE;
xcb_atom_t saveTargetsAtom = XCB_NONE;
std::map<std::string, xcb_atom_t> atoms;

// What is known of the current owner; everything is forgotten when it changes.
struct Owner {
    unsigned long generation = 0;
    xcb_timestamp_t time = XCB_CURRENT_TIME;  // of the change; every request to this owner carries it
    bool ours = false;
    bool listPending = false;
    Clock::time_point listDeadline;  // a list that comes later is not taken
    Clock::time_point waitDeadline;  // nobody waits for the list past this
    std::vector<xcb_atom_t> types;
    bool silent = false;  // it let a wait run out: it is asked nothing more
};
Owner owner;
bool changeSeen = false;
Clock::time_point callStart;  // of the host call under way
bool managerAnswered = false;

// The one data request in flight.
xcb_atom_t awaitedType = XCB_NONE;
bool answered = false;
xcb_atom_t answerProperty = XCB_NONE;  // XCB_NONE: refused
int newChunks = 0;                     // writes to dataProperty since the answer came

xcb_atom_t Intern(const char* name)
{
    auto known = atoms.find(name);
    if (known != atoms.end()) return known->second;
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    atoms[name] = atom;
    return atom;
}

void AskForList(Clock::time_point waitDeadline)
{
    owner.listPending = true;
    owner.listDeadline = Clock::now() + kListWait;
    owner.waitDeadline = std::min(owner.listDeadline, waitDeadline);
    xcb_delete_property(connection, window, listProperty);
    xcb_convert_selection(connection, window, clipboardAtom, targetsAtom, listProperty, owner.time);
    xcb_flush(connection);
}

// Owners that follow one another without ever listing (programs fighting over the clipboard) are
// waited for as one: the next one's list is still taken, but waited for no longer than the first's.
void FollowOwner(xcb_window_t ownerWindow, xcb_timestamp_t time)
{
    unsigned long generation = owner.generation + 1;
    bool unlisted = !owner.ours && (owner.listPending || owner.silent) && owner.types.empty();
    Clock::time_point waitDeadline = unlisted ? owner.waitDeadline : Clock::time_point::max();
    owner = Owner{};
    owner.generation = generation;
    owner.time = time;
    owner.ours = ownerWindow != XCB_NONE && (ownerWindow & ~qtIdMask) == qtIdBase;
    if (owner.ours) return;
    changeSeen = true;
    if (ownerWindow != XCB_NONE) AskForList(waitDeadline);
}

// A list that did not come in time counts as empty, and a late one is not taken.
void ExpireList()
{
    if (owner.listPending && Clock::now() >= owner.listDeadline) {
        owner.listPending = false;
        owner.silent = true;
    }
}

void TakeList(xcb_atom_t property)
{
    owner.listPending = false;
    if (property == XCB_NONE) return;
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxListedTypes),
        nullptr));
    if (!reply || reply->format != 32 || reply->type == incrAtom) return;
    const auto* listed = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    owner.types.assign(listed, listed + xcb_get_property_value_length(reply.get()) / 4);
}

void Handle(const xcb_generic_event_t* event)
{
    uint8_t type = event->response_type & kEventTypeMask;
    if (type == xfixesFirstEvent + XCB_XFIXES_SELECTION_NOTIFY) {
        const auto* e = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        if (e->selection != clipboardAtom) return;
        bool owned = e->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER;
        FollowOwner(owned ? e->owner : XCB_NONE, e->timestamp);
    } else if (type == XCB_SELECTION_NOTIFY) {
        const auto* e = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
        if (e->requestor == window && e->selection == managerAtom && e->target == saveTargetsAtom) {
            managerAnswered = true;
            return;
        }
        // An answer carries the time of its request; one for an earlier owner is not this one's.
        if (e->requestor != window || e->selection != clipboardAtom) return;
        if (e->time != owner.time && e->time != XCB_CURRENT_TIME) return;
        ExpireList();
        if (e->target == targetsAtom && owner.listPending) {
            TakeList(e->property);
        } else if (e->target == awaitedType && !answered) {
            answered = true;
            answerProperty = e->property;
            newChunks = 0;
        }
    } else if (type == XCB_PROPERTY_NOTIFY) {
        const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (e->window == window && e->atom == dataProperty && e->state == XCB_PROPERTY_NEW_VALUE) ++newChunks;
    }
}

void Drain()
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
        Handle(event);
        std::free(event);
    }
}

// Sleeps until the socket has something or the deadline passes, then handles what came.
void WaitOnce(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left > 0 && !xcb_connection_has_error(connection)) {
        pollfd socket{xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&socket, 1, static_cast<int>(left) + 1);
    }
    Drain();
}

// Handles events until done() or the deadline; false when the deadline came first or the owner
// changed meanwhile.
template <typename Done> bool WaitUntil(Done done, Clock::time_point deadline, unsigned long generation)
{
    while (!done() && owner.generation == generation && Clock::now() < deadline &&
           !xcb_connection_has_error(connection))
        WaitOnce(deadline);
    return done() && owner.generation == generation;
}

// Reads and deletes the data property; deleting it is what asks an INCR owner for its next chunk.
Reply<xcb_get_property_reply_t> TakeData(size_t room)
{
    uint32_t words = static_cast<uint32_t>((room + 3) / 4);
    return Reply<xcb_get_property_reply_t>(xcb_get_property_reply(
        connection, xcb_get_property(connection, 1, window, dataProperty, XCB_GET_PROPERTY_TYPE_ANY, 0, words),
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
    Clock::time_point endOfTransfer = started + kTransferWait;
    for (;;) {
        Clock::time_point deadline = std::min(Clock::now() + kStepWait, endOfTransfer);
        if (!WaitUntil([] { return newChunks > 0; }, deadline, generation)) {
            if (owner.generation == generation) owner.silent = true;
            return false;
        }
        newChunks = 0;
        Reply<xcb_get_property_reply_t> chunk = TakeData(kMaxTransferBytes - bytes->size());
        if (!chunk) return false;
        if (xcb_get_property_value_length(chunk.get()) == 0) return true;
        if (!Append(chunk.get(), bytes)) return false;
    }
}

bool Read(xcb_atom_t type, std::vector<uint8_t>* bytes)
{
    unsigned long generation = owner.generation;
    Clock::time_point started = Clock::now();
    awaitedType = type;
    answered = false;
    xcb_delete_property(connection, window, dataProperty);
    xcb_convert_selection(connection, window, clipboardAtom, type, dataProperty, owner.time);
    xcb_flush(connection);
    Clock::time_point deadline = std::min(started + kStepWait, callStart + kListWait + kStepWait);
    bool came = WaitUntil([] { return answered; }, deadline, generation);
    awaitedType = XCB_NONE;
    if (!came) {
        if (owner.generation == generation) owner.silent = true;
        return false;
    }
    if (answerProperty == XCB_NONE) return false;
    Reply<xcb_get_property_reply_t> reply = TakeData(kMaxTransferBytes);
    if (!reply) return false;
    if (reply->type != incrAtom) return Append(reply.get(), bytes);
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
    if (connection) return true;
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
    connection = c;
    xfixesFirstEvent = xfixes->first_event;
    const xcb_setup_t* qtSetup = xcb_get_setup(qtConnection);
    qtIdBase = qtSetup->resource_id_base;
    qtIdMask = qtSetup->resource_id_mask;
    window = xcb_generate_id(c);
    uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, 0, window, screens.data->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    clipboardAtom = Intern("CLIPBOARD");
    targetsAtom = Intern("TARGETS");
    incrAtom = Intern("INCR");
    listProperty = Intern("TAVROLIN_CLIPBOARD_TYPES");
    dataProperty = Intern("TAVROLIN_CLIPBOARD_DATA");
    managerAtom = Intern("CLIPBOARD_MANAGER");
    saveTargetsAtom = Intern("SAVE_TARGETS");
    xcb_xfixes_select_selection_input(c, window, clipboardAtom,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    Reply<xcb_get_selection_owner_reply_t> current(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboardAtom), nullptr));
    FollowOwner(current ? current->owner : XCB_NONE, XCB_CURRENT_TIME);
    Drain();
    changeSeen = false;
    return true;
}

int X11ClipboardSocket() { return connection ? xcb_get_file_descriptor(connection) : -1; }

bool X11ClipboardDispatch()
{
    if (!connection) return false;
    Drain();
    return !xcb_connection_has_error(connection);
}

bool X11ClipboardTakeChange()
{
    bool seen = changeSeen;
    changeSeen = false;
    return seen;
}

void X11ClipboardBeginCall() { callStart = Clock::now(); }

bool X11ClipboardLists(const char* type)
{
    if (!connection) return false;
    Drain();
    for (ExpireList(); owner.listPending && !xcb_connection_has_error(connection); ExpireList()) {
        Clock::time_point deadline = std::min(owner.waitDeadline, callStart + kListWait);
        if (Clock::now() >= deadline) break;
        WaitOnce(deadline);
    }
    xcb_atom_t atom = owner.ours || owner.silent ? XCB_NONE : Intern(type);
    bool listed = atom != XCB_NONE && std::find(owner.types.begin(), owner.types.end(), atom) != owner.types.end();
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
    if (!connection) return false;
    Reply<xcb_get_selection_owner_reply_t> manager(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, managerAtom), nullptr));
    if (!manager || manager->owner == XCB_NONE) return false;
    managerAnswered = false;
    xcb_convert_selection(connection, window, managerAtom, saveTargetsAtom, XCB_NONE, XCB_CURRENT_TIME);
    xcb_flush(connection);
    return true;
}

bool X11ClipboardManagerAnswered()
{
    if (connection) Drain();
    return managerAnswered;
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
