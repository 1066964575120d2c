// The headless host's own state, shared by its table and its test API. Nothing of the runtime's.
#pragma once

#include "platform/host/headless/headless.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct HeadlessWindow {
    HostWindowKind kind = HOST_WINDOW_MAIN;
    HWND owner = nullptr;
    std::string title;
    RECT frame{0, 0, 0, 0};
    RECT client{0, 0, 0, 0};
    HMENU menu = nullptr;
    bool shown = false;
    bool minimized = false;
    bool enabled = true;
    std::vector<uint32_t> screen;  // what was presented of the client area
    int screenWidth = 0;
    int screenHeight = 0;
    std::vector<uint32_t> nonClient;  // what was presented of a frame the runtime draws
    int nonClientWidth = 0;
    int nonClientHeight = 0;
};

enum HeadlessAnswerKind {
    HEADLESS_ANSWER_FILE,
    HEADLESS_ANSWER_CANCEL,
    HEADLESS_ANSWER_COLOR,
    HEADLESS_ANSWER_MESSAGE,
    HEADLESS_ANSWER_STAY_OPEN,
};

struct HeadlessAnswer {
    HeadlessAnswerKind kind;
    std::string path;
    int filterIndex = 0;
    COLORREF color = 0;
    bool customGiven = false;
    COLORREF custom[16] = {};
    int button = 0;
};

struct HeadlessCompletion {
    int id;
    BOOL accepted;
    int button;
    std::string path;
    int filterIndex;
    COLORREF color;
    BOOL customGiven;
    COLORREF custom[16];
};

struct HeadlessState {
    std::map<HWND, HeadlessWindow> windows;
    HeadlessCounters counters{};
    std::string dumpFolder;
    long dumpSerial = 0;
    unsigned cursorSerial = 0;
    int cursorShape = -1;
    std::deque<HeadlessAnswer> answers;
    std::deque<std::function<void()>> actions;
    std::deque<HeadlessCompletion> completions;
    std::vector<HeadlessDialogRecord> asked;
    std::vector<BYTE> clipboard;    // the system clipboard's image as a packed DIB
    bool clipboardOffered = false;  // the image is the program's, read from the runtime when asked
    std::string clipboardText;      // its text, UTF-8
    bool clipboardHasText = false;
    bool clipboardForeign = false;
    std::function<void(const std::string&)> failure;
    bool failed = false;
    bool unframed = false;      // no window manager: no frames but those the runtime draws
    bool leftDown = false;      // the left button, as the test pressed it
    HWND moving = nullptr;      // the window being moved by its caption while the button is held
    POINT moveGrab{0, 0};       // where the pointer holds it, from its frame's corner
    HWND menuWindow = nullptr;  // the window whose pop-up is open
    int menuBarPosition = -1;
};

HeadlessState& Headless();
void HeadlessFail(const std::string& message);
void HeadlessDumpWindow(HWND window, const HeadlessWindow& w);
const HostTable* HeadlessHostTable();
