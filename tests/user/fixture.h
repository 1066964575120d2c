// Shared set-up of the window runtime tests: a fresh headless host per test, a logging window
// class whose procedure each test can extend, and a small resource set built inline.
#pragma once

#include "platform/host/headless/headless.h"
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

struct LoggedMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Every message the "LogClass" windows receive, in order.
extern std::vector<LoggedMessage> messageLog;
// Per-message handlers a test installs; a handler returns the result, or -2 to go on to
// DefWindowProcA.
extern std::map<UINT, std::function<LRESULT(HWND, WPARAM, LPARAM)>> handlers;
#define PASS_ON (-2)

LRESULT LogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

class UserTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A visible overlapped window of "LogClass" with its client area at (x, y), w x h.
    HWND MakeWindow(int x, int y, int w, int h, DWORD exStyle = 0, HWND owner = nullptr, DWORD style = 0);
    // Messages of one kind the log holds for a window.
    std::vector<LoggedMessage> Logged(HWND hwnd, UINT message) const;
    std::vector<UINT> LoggedKinds(HWND hwnd, std::initializer_list<UINT> kinds) const;
    int liveWindowsAtStart = 0;
    int liveGlobalsAtStart = 0;
    std::vector<std::string> failures;
};

// Screen point of a client point.
POINT At(HWND hwnd, int x, int y);
