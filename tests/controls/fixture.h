// Shared set-up of the control tests: a fresh headless host per test, a parent window that logs
// the notifications its controls send, and helpers to click, type and read pixels of a control.
#pragma once

#include "platform/host/headless/headless.h"
#include "platform/user/controls.h"
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// A notification the parent received, with what the sender reported at that moment.
struct Notice {
    UINT message;  // WM_COMMAND, WM_VSCROLL, WM_HSCROLL
    WORD low;      // control id (WM_COMMAND) or scroll code
    WORD high;     // notification code (WM_COMMAND) or position
    HWND control;
    LRESULT stateThen;  // the answer of ControlsTest::probe sent to the control, when set
};

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A child control of the parent window, at (x, y) of its client area.
    HWND Make(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id);
    // Pointer input at a control's client point, then everything queued is run.
    void Press(HWND control, int x, int y);
    void Move(HWND control, int x, int y);
    void Release(HWND control, int x, int y);
    void Click(HWND control, int x, int y);
    void Key(UINT key, bool shift = false);
    void Type(const char* text);
    void Run();
    // The presented color at a control's client point, as a COLORREF.
    COLORREF Pixel(HWND control, int x, int y);
    // Columns of a control's row band [top, bottom) holding pixels of the given color.
    std::vector<int> ColumnsWith(HWND control, int top, int bottom, COLORREF color);
    std::string Text(HWND control);
    std::vector<Notice> Notices(UINT message) const;

    HWND parent = nullptr;
    int gdiAtStart[GDI_KIND_COUNT] = {};
    std::vector<Notice> notices;
    std::vector<std::string> failures;
};

// What the parent does on each notification: asked for the control's state, and an action.
extern UINT probe;  // message sent to the notifying control; 0 for none
extern std::function<void(const Notice&)> onNotice;
// The parent's paint, after its background; none by default.
extern std::function<void(HDC)> onParentPaint;
// Pointer messages the parent received itself (client coordinates).
struct ParentPointer {
    UINT message;
    int x, y;
};
extern std::vector<ParentPointer> parentPointer;
