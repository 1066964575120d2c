// Window geometry at the ends of int: positions and sizes kept to the runtime's limits, points
// mapped without wrapping, and a surface that never grows past its cap.
#include "fixture.h"
#include "platform/user/runtime.h"

#include <climits>

namespace {

using Geometry = UserTest;

long long Width(const RECT& r) { return static_cast<long long>(r.right) - r.left; }
long long Height(const RECT& r) { return static_cast<long long>(r.bottom) - r.top; }

// Rectangles of windows placed at huge coordinates used to wrap (right < left), and a huge
// MoveWindow asked for a surface of gigabytes.
TEST_F(Geometry, HugePositionsAndSizesAreKeptToTheLimits)
{
    struct Case {
        const char* name;
        int x, y, width, height;
    } cases[] = {
        {"AllMaximal", INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {"FarNegative", INT_MIN + 1, INT_MIN + 1, INT_MAX, INT_MAX},
        {"NegativeSize", 10, 10, INT_MIN, -1},
    };
    for (const Case& c : cases) {
        HWND main = MakeWindow(100, 100, 300, 200);
        HWND child = CreateWindowExA(0, "LogClass", "", WS_CHILD | WS_VISIBLE, c.x, c.y, c.width, c.height, main,
                                     nullptr, nullptr, nullptr);
        ASSERT_NE(child, nullptr) << c.name;
        MoveWindow(main, c.x, c.y, c.width, c.height, TRUE);
        MoveWindow(child, c.x, c.y, c.width, c.height, TRUE);
        for (HWND w : {main, child}) {
            RECT frame, client;
            GetWindowRect(w, &frame);
            GetClientRect(w, &client);
            EXPECT_GE(Width(frame), 0) << c.name;
            EXPECT_GE(Height(frame), 0) << c.name;
            EXPECT_LE(Width(frame), USER_MAX_WINDOW_SIZE) << c.name;
            EXPECT_LE(client.right, Width(frame)) << c.name;
            EXPECT_LE(client.bottom, Height(frame)) << c.name;
        }
        POINT far{INT_MAX, INT_MIN};
        ClientToScreen(child, &far);
        EXPECT_EQ(far.x == INT_MAX, c.x > 0) << c.name << ": " << far.x << " saturates instead of wrapping";
        handlers[WM_PAINT] = [](HWND hwnd, WPARAM, LPARAM) -> LRESULT {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            RECT text{INT_MAX - 10, INT_MAX - 10, INT_MAX, INT_MAX};
            DrawTextA(dc, "ab", -1, &text, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
            DrawTextA(dc, "ab", -1, &text, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
            EndPaint(hwnd, &ps);
            return 0;
        };
        InvalidateRect(child, nullptr, TRUE);
        HeadlessRunUntilIdle();
        handlers.erase(WM_PAINT);
        HostSurface surface{};
        ASSERT_TRUE(HeadlessReadSurface(main, &surface)) << c.name;
        EXPECT_LE(static_cast<long long>(surface.width) * surface.height, USER_MAX_SURFACE_PIXELS) << c.name;
        EXPECT_LE(surface.width, USER_MAX_SURFACE_SIDE) << c.name;
        DestroyWindow(main);
    }
}

}  // namespace
