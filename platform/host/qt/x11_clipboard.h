// Another program's X11 CLIPBOARD, followed and read on a connection of our own so that every
// wait on that program is bounded. No Qt, no runtime state; this program's own copy is Qt's.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct xcb_connection_t;

// What is known of the clipboard's current owner; everything is forgotten when it changes.
// Windows, atoms and times are X11's 32-bit ids.
struct X11ClipboardOwner {
    unsigned long generation = 0;
    uint32_t time = 0;  // of the change, 0 for the current time; every request to this owner carries it
    bool ours = false;
    bool listPending = false;
    std::chrono::steady_clock::time_point listDeadline;  // a list that comes later is not taken
    std::chrono::steady_clock::time_point waitDeadline;  // nobody waits for the list past this
    std::vector<uint32_t> types;
    bool silent = false;  // it let a wait run out: it is asked nothing more
};

// The connection and what it has learnt, kept by the host with the rest of its state.
struct X11ClipboardState {
    xcb_connection_t* connection = nullptr;
    uint32_t window = 0;  // ours, input-only: the requestor of every conversion
    uint8_t xfixesFirstEvent = 0;
    uint32_t qtIdBase = 0;  // ids of windows Qt's connection makes
    uint32_t qtIdMask = 0;
    uint32_t clipboardAtom = 0;
    uint32_t targetsAtom = 0;
    uint32_t incrAtom = 0;
    uint32_t listProperty = 0;  // where owners put their list of formats for us
    uint32_t dataProperty = 0;  // where they put the data
    uint32_t managerAtom = 0;
    uint32_t saveTargetsAtom = 0;
    std::map<std::string, uint32_t> atoms;
    X11ClipboardOwner owner;
    bool changeSeen = false;
    std::chrono::steady_clock::time_point callStart;  // of the host call under way
    bool managerAnswered = false;
    // The one data request in flight.
    uint32_t awaitedType = 0;
    bool answered = false;
    uint32_t answerProperty = 0;  // 0: refused
    int newChunks = 0;            // writes to dataProperty since the answer came
};

// Where the host keeps that state.
X11ClipboardState& X11Clipboard();

// Starts following the clipboard: one format list is asked of each new owner, without waiting.
// An owner window made on qtConnection is this program's, and is asked nothing. False without
// an X server or XFixes; the caller then keeps to QClipboard.
bool X11ClipboardStart(xcb_connection_t* qtConnection);
// The connection's socket, to be watched for reading; -1 before a successful start.
int X11ClipboardSocket();
// Handles what arrived on the connection; never blocks. False once the connection is broken:
// its socket then stays readable and is not worth watching.
bool X11ClipboardDispatch();
// True once after another program took the clipboard, or its owner left it empty.
bool X11ClipboardTakeChange();
// Starts one host call: all its waits for lists and answers end within one budget together,
// however often the owner changes meanwhile (programs fighting over the clipboard renew it
// faster than any single wait runs out). Call it before the Lists and Reads of each call.
void X11ClipboardBeginCall();
// Whether the current owner's one format list names this type. A list still on its way is
// waited for until its deadline; a list that never came names nothing until the next change.
// False while this program owns the clipboard.
bool X11ClipboardLists(const char* type);
// The owner's data in that type, each step of the transfer waited for a bounded time. False when
// the owner refuses, the data is larger than a picture can be, or the owner changes meanwhile; an
// owner that does not answer in time is asked nothing more until the next change.
bool X11ClipboardRead(const char* type, std::vector<uint8_t>* bytes);
// Asks the clipboard manager, when one runs, to keep a copy of what this program owns (ICCCM
// SAVE_TARGETS); the manager then reads it from this program. False when none runs.
bool X11ClipboardAskManagerToSave();
// True once the manager has answered that request, whether it kept the copy or refused.
bool X11ClipboardManagerAnswered();
