// The standard controls: button, edit, static, up-down and trackbar, run and drawn here in a plain
// classic look on every host. Uses only the layer's public calls; no runtime internals, no host.
#pragma once

#include "platform/win32.h"

#include <map>
#include <memory>
#include <string>

// Registers the five control classes ("button", "edit", "static", "msctls_updown32",
// "msctls_trackbar32"). The runtime calls it at start-up and after a reset.
void RegisterControlClasses();

// Default text limit of an edit, and the largest one EM_LIMITTEXT can set (wParam 0).
#define EDIT_DEFAULT_LIMIT 30000
#define EDIT_MAX_LIMIT 0x7FFFFFFE

// Geometry shared by the controls' drawing and input (client pixels).
#define UPDOWN_BUDDY_OVERLAP 2  // an up-down aligned to a bordered buddy covers its right edge
#define TRACKBAR_MARGIN 8       // ends of the channel from the ends of the control
#define TRACKBAR_THUMB_LENGTH 11

// Each control's state, one record per window, created at WM_NCCREATE and freed at WM_NCDESTROY.
// Kept by handle rather than in the window's user data, so that a foreign window is never taken
// for a control and a program's own use of GWLP_USERDATA cannot break one.
template <typename State> struct ControlStates {
    std::map<HWND, std::unique_ptr<State>> records;

    State* Create(HWND hwnd)
    {
        std::unique_ptr<State>& slot = records[hwnd];
        slot = std::make_unique<State>();
        return slot.get();
    }
    State* Find(HWND hwnd) const
    {
        auto it = records.find(hwnd);
        return it == records.end() ? nullptr : it->second.get();
    }
    void Destroy(HWND hwnd) { records.erase(hwnd); }
};

// Class procedures.
LRESULT ButtonWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT UpDownWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TrackbarWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Between the up-down and its buddy edit: the edit hands the Up and Down keys to its up-down and
// leaves the edge under it to the up-down's drawing. Null detaches.
void EditAttachUpDown(HWND edit, HWND upDown);

// Shared pieces (controls_draw.cpp).
// The control's text as CreateWindowExA gave it; an ordinal name is no text.
std::string ControlCreateText(LPARAM createStruct);
// WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH on a control's own copy of its text. The runtime's
// copy is kept equal, so GetWindowTextA gives the same text either way.
LRESULT ControlSetText(HWND hwnd, std::string* text, LPARAM newText);
LRESULT ControlGetText(const std::string& text, WPARAM size, LPARAM buffer);
void ControlSyncText(HWND hwnd, const std::string& text);
// Notifications to the parent. Nothing of the control may be touched after them: the parent
// may destroy it.
void ControlNotifyCommand(HWND control, WORD code);
void ControlNotifyScroll(HWND control, UINT message, WORD code, int position);

DWORD ControlStyle(HWND hwnd);
RECT ControlRect(HWND hwnd);
void ControlFill(HDC dc, const RECT& rect, int colorIndex);
// One-pixel frame: top and left rows in one system color, bottom and right in another.
void ControlBevel(HDC dc, const RECT& rect, int topLeft, int bottomRight);
// The classic two-pixel edges: a raised button, a sunken field, a pushed-in button.
void ControlRaisedEdge(HDC dc, RECT rect);
void ControlSunkenEdge(HDC dc, RECT rect);
void ControlFrame(HDC dc, const RECT& rect, int colorIndex);
// The face of a button that stays down: a checkerboard of the highlight and the face.
void ControlCheckedFace(HDC dc, const RECT& rect);
// Text in a system color; disabled text is drawn embossed, as the classic look does.
void DrawControlText(HDC dc, const std::string& text, RECT rect, UINT format, int colorIndex, bool enabled);
int ControlTextWidth(HDC dc, const char* text, int length);
int ControlLineHeight(HDC dc);
