/*
 * Gives each control test its own headless host and a parent window, and turns control coordinates
 * into host input and pixel reads. ParentProc is a plain function without access to the test
 * object, so it reaches the test through globals: noticeLog points at the fixture's notices, while
 * probe and the two callbacks let a test act during a message. SetUp resets them before the parent
 * exists. The input helpers run the host until idle before returning, so a test's next check sees
 * the handled input.
 */
#include "fixture.h"

UINT probe = 0;
std::function<void(const Notice&)> onNotice;
std::function<void(HDC)> onParentPaint;
std::vector<ParentPointer> parentPointer;

namespace {

// Set only between SetUp and TearDown; while it is null, notifications go unlogged instead of into
// a fixture that is gone.
std::vector<Notice>* noticeLog = nullptr;

LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
    case WM_VSCROLL:
    case WM_HSCROLL: {
        HWND control = reinterpret_cast<HWND>(lParam);
        Notice n{message, LOWORD(wParam), HIWORD(wParam), control, 0};
        // Asked before onNotice runs, since that callback may destroy the control.
        if (probe) n.stateThen = SendMessageA(control, probe, 0, 0);
        if (noticeLog) noticeLog->push_back(n);
        if (onNotice) onNotice(n);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        parentPointer.push_back(ParentPointer{message, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint are needed even without a callback: they validate the window,
        // which would otherwise keep asking for WM_PAINT.
        HDC dc = BeginPaint(hwnd, &ps);
        if (onParentPaint) onParentPaint(dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

}  // namespace

void ControlsTest::SetUp()
{
    // Installed before the host starts, so a failure reported during the start also fails the
    // test.
    HeadlessSetFailureHandler([this](const std::string& message) {
        failures.push_back(message);
        ADD_FAILURE() << message;
    });
    HeadlessStart();
    probe = 0;
    onNotice = nullptr;
    onParentPaint = nullptr;
    parentPointer.clear();
    noticeLog = &notices;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = ParentProc;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // A system color index plus one serves as a class brush, so no brush object has to be created
    // or freed.
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = "ControlsParent";
    ASSERT_NE(RegisterClassExA(&wc), 0);
    parent = CreateWindowExA(0, "ControlsParent", "controls", WS_POPUP | WS_VISIBLE, 100, 100, 320, 240, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    Run();
    // Counted once the parent is created and idle, so that its own objects belong to the baseline.
    for (int k = 0; k < GDI_KIND_COUNT; ++k) gdiAtStart[k] = GdiLiveObjectCount(static_cast<GdiObjectKind>(k));
}

// The counts are compared while the parent still stands, as it did for the baseline. The host is
// finished last because the window calls before it need it.
void ControlsTest::TearDown()
{
    // Painting and destroying controls leaves no GDI object behind.
    for (int k = 0; k < GDI_KIND_COUNT; ++k)
        EXPECT_EQ(GdiLiveObjectCount(static_cast<GdiObjectKind>(k)), gdiAtStart[k]) << "GDI objects of kind " << k;
    if (IsWindow(parent)) DestroyWindow(parent);
    Run();
    noticeLog = nullptr;
    onNotice = nullptr;
    onParentPaint = nullptr;
    HeadlessFinish();
}

HWND ControlsTest::Make(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id)
{
    // For a child window the menu argument carries the control id, which comes back in the low
    // word of WM_COMMAND.
    HWND control = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                                   reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    EXPECT_NE(control, nullptr) << cls;
    Run();
    return control;
}

void ControlsTest::Press(HWND control, int x, int y)
{
    POINT p = HeadlessClientPoint(control, x, y);
    HeadlessPress(p.x, p.y);
    Run();
}

void ControlsTest::Move(HWND control, int x, int y)
{
    POINT p = HeadlessClientPoint(control, x, y);
    HeadlessMove(p.x, p.y);
    Run();
}

void ControlsTest::Release(HWND control, int x, int y)
{
    POINT p = HeadlessClientPoint(control, x, y);
    HeadlessRelease(p.x, p.y);
    Run();
}

void ControlsTest::Click(HWND control, int x, int y)
{
    Press(control, x, y);
    Release(control, x, y);
}

void ControlsTest::Key(UINT key, bool shift)
{
    HeadlessKey(key, shift);
    Run();
}

void ControlsTest::Type(const char* text)
{
    HeadlessType(text);
    Run();
}

void ControlsTest::Run() { HeadlessRunUntilIdle(); }

// The pixel is read from the parent's picture, so the point goes from the control's client area
// through the screen to the parent's.
COLORREF ControlsTest::Pixel(HWND control, int x, int y)
{
    POINT p{x, y};
    ClientToScreen(control, &p);
    ScreenToClient(parent, &p);
    return HeadlessScreenPixel(parent, p.x, p.y);
}

std::vector<int> ControlsTest::ColumnsWith(HWND control, int top, int bottom, COLORREF color)
{
    RECT r;
    GetClientRect(control, &r);
    std::vector<int> columns;
    for (int x = 0; x < r.right; ++x) {
        for (int y = top; y < bottom; ++y) {
            if (Pixel(control, x, y) == color) {
                columns.push_back(x);
                // One match is enough, so a column is listed once, in ascending order.
                break;
            }
        }
    }
    return columns;
}

std::string ControlsTest::Text(HWND control)
{
    char buffer[256] = "";
    GetWindowTextA(control, buffer, sizeof buffer);
    return buffer;
}

std::vector<Notice> ControlsTest::Notices(UINT message) const
{
    std::vector<Notice> out;
    for (const Notice& n : notices)
        if (n.message == message) out.push_back(n);
    return out;
}
