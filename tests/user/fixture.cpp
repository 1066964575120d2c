/*
 * Gives each test a fresh headless host and a window class whose procedure logs a message, offers
 * it to the handler the test installed for it, and otherwise passes it to DefWindowProcA. The log
 * and the handlers are globals shared by the procedure and the test body, so SetUp empties both.
 * The log queries filter that log without changing its order.
 */
#include "fixture.h"

std::vector<LoggedMessage> messageLog;
std::map<UINT, std::function<LRESULT(HWND, WPARAM, LPARAM)>> handlers;

LRESULT LogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Logged before the handler runs, so messages the handler sends itself appear after the one
    // that caused them.
    messageLog.push_back(LoggedMessage{hwnd, message, wParam, lParam});
    auto it = handlers.find(message);
    if (it != handlers.end()) {
        LRESULT r = it->second(hwnd, wParam, lParam);
        if (r != PASS_ON) return r;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void UserTest::SetUp()
{
    // A test that expects a host failure must install its own handler, as this one fails the test.
    HeadlessSetFailureHandler([this](const std::string& message) {
        failures.push_back(message);
        ADD_FAILURE() << message;
    });
    HeadlessStart();
    messageLog.clear();
    handlers.clear();
    WNDCLASSEXA wc{};
    wc.cbSize = WNDCLASSEXA_SIZE32;
    wc.lpfnWndProc = LogWindowProc;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = "LogClass";
    ASSERT_NE(RegisterClassExA(&wc), 0);
    // Baselines taken before the test creates anything, so tests can compare against them.
    liveWindowsAtStart = UserLiveObjectCount(USER_KIND_WINDOW);
    liveGlobalsAtStart = UserLiveObjectCount(USER_KIND_GLOBAL);
}

void UserTest::TearDown()
{
    // The clipboard outlives a program, as on the desktop; emptying it frees what a test copied.
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    HeadlessFinish();
    handlers.clear();
}

HWND UserTest::MakeWindow(int x, int y, int w, int h, DWORD exStyle, HWND owner, DWORD style)
{
    // A zero style picks the default: a captioned pop-up for an owned window, else an overlapped
    // one.
    if (!style) style = owner ? (WS_POPUP | WS_CAPTION | WS_SYSMENU) : WS_OVERLAPPEDWINDOW;
    RECT r{x, y, x + w, y + h};
    // Grows the client rectangle to the frame CreateWindowExA expects, which puts the client
    // origin at (x, y).
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    HWND hwnd = CreateWindowExA(exStyle, "LogClass", "test", style | WS_VISIBLE, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, owner, nullptr, nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr);
    return hwnd;
}

std::vector<LoggedMessage> UserTest::Logged(HWND hwnd, UINT message) const
{
    std::vector<LoggedMessage> out;
    for (const LoggedMessage& m : messageLog)
        if (m.hwnd == hwnd && m.message == message) out.push_back(m);
    return out;
}

std::vector<UINT> UserTest::LoggedKinds(HWND hwnd, std::initializer_list<UINT> kinds) const
{
    std::vector<UINT> out;
    for (const LoggedMessage& m : messageLog)
        if (m.hwnd == hwnd && std::find(kinds.begin(), kinds.end(), m.message) != kinds.end()) out.push_back(m.message);
    return out;
}

POINT At(HWND hwnd, int x, int y) { return HeadlessClientPoint(hwnd, x, y); }
