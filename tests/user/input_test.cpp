// Pointer and key input while the program changes its windows: hit testing, key state, capture.
#include "fixture.h"

#include <vector>

namespace {

using Input = UserTest;

HWND MakeChild(HWND parent, int x, int y, int w, int h)
{
    HWND c = CreateWindowExA(0, "LogClass", "", WS_CHILD | WS_VISIBLE, x, y, w, h, parent, nullptr, nullptr, nullptr);
    EXPECT_NE(c, nullptr);
    return c;
}

// A transparent child that changes its siblings while it is hit-tested: the pointer still goes
// to the next child beneath it (a walk over the live list skipped it, or read freed memory).
TEST_F(Input, HitTestingGoesOnBeneathAChildThatChangesItsSiblings)
{
    struct Case {
        const char* name;
        bool destroySelf;     // shrinks the list under the walk
        int siblingsCreated;  // grows it past its capacity
    } cases[] = {
        {"DestroysItself", true, 0},
        {"CreatesSiblings", false, 64},
    };
    for (const Case& c : cases) {
        HWND main = MakeWindow(100, 100, 300, 200);
        HWND top = MakeChild(main, 10, 10, 100, 100);
        HWND middle = MakeChild(main, 10, 10, 100, 100);
        HWND bottom = MakeChild(main, 10, 10, 100, 100);
        HeadlessRunUntilIdle();
        handlers[WM_NCHITTEST] = [&](HWND hwnd, WPARAM, LPARAM) -> LRESULT {
            if (hwnd != top) return PASS_ON;
            for (int i = 0; i < c.siblingsCreated; ++i) MakeChild(main, 200, 150, 5, 5);
            if (c.destroySelf) DestroyWindow(hwnd);
            return HTTRANSPARENT;
        };
        messageLog.clear();
        HeadlessMove(150, 150);
        HeadlessRunUntilIdle();
        handlers.erase(WM_NCHITTEST);
        EXPECT_EQ(Logged(middle, WM_MOUSEMOVE).size(), 1u) << c.name;
        EXPECT_EQ(Logged(bottom, WM_MOUSEMOVE).size(), 0u) << c.name;
        DestroyWindow(main);
    }
}

// A child of a window that is disabled or hidden kept the capture, so every click went to it
// and was dropped: a box opened over the disabled owner could not be clicked.
TEST_F(Input, DisablingOrHidingAWindowReleasesTheCaptureOfItsDescendants)
{
    struct Case {
        const char* name;
        bool hide;
    } cases[] = {{"Disabled", false}, {"Hidden", true}};
    for (const Case& c : cases) {
        HWND main = MakeWindow(100, 100, 400, 300);
        HWND child = MakeChild(main, 10, 10, 100, 100);
        HWND inner = MakeChild(child, 0, 0, 50, 50);
        SetCapture(inner);
        HWND box = MakeWindow(600, 100, 100, 100, 0, main);
        messageLog.clear();
        if (c.hide) ShowWindow(main, SW_HIDE);
        else EnableWindow(main, FALSE);
        EXPECT_EQ(GetCapture(), nullptr) << c.name;
        EXPECT_EQ(Logged(inner, WM_CAPTURECHANGED).size(), 1u) << c.name << ": the holder learns it lost the capture";
        HeadlessClick(650, 150);
        HeadlessRunUntilIdle();
        EXPECT_EQ(Logged(box, WM_LBUTTONDOWN).size(), 1u) << c.name;
        DestroyWindow(main);
    }
}

}  // namespace
