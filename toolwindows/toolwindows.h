// The tool windows: the toolbox and its tool table, the color box, docking and the View menu.
// Owns currentTool, the two colors and the tool cursors; never touches the image slots.
#pragma once

#include "platform/win32.h"

// Sent by a tool button to the main window before the tool changes; wParam is the tool leaving.
#define WM_TOOL_CHANGING (WM_USER + 1000)

typedef int ToolId;
enum {
    TOOL_PENCIL = 0,
    TOOL_BRUSH = 1,
    TOOL_SELECT = 2,
    TOOL_LINE = 3,
    TOOL_RECT = 4,
    TOOL_FILLED_RECT = 5,
    TOOL_ELLIPSE = 6,
    TOOL_FILLED_ELLIPSE = 7,
    TOOL_FILL = 8,
    TOOL_PICKER = 9,
    TOOL_GRADIENT = 10,
    TOOL_COUNT = 11
};

struct ToolEntry {
    HCURSOR cursor;
    int32_t bitmapId;
    HBITMAP bitmap;
    int32_t selectedBitmapId;
    HBITMAP selectedBitmap;
};

extern ToolEntry toolTable[TOOL_COUNT];
extern ToolId currentTool;  // -1 before the toolbox exists
extern HWND toolboxWindow;
extern int toolButtonWidth, toolButtonHeight;
extern int toolboxMarginX, toolboxMarginY;
extern HCURSOR busyCursor, moveCursor, handleCursor;

extern COLORREF primaryColor;    // left button
extern COLORREF secondaryColor;  // right button
// The color box's controls: the primary and the secondary swatch, then the palette.
constexpr int SWATCH_COUNT = 2;
constexpr int BASIC_COLOR_COUNT = 16;
constexpr int COLOR_BOX_CONTROL_COUNT = SWATCH_COUNT + BASIC_COLOR_COUNT;
constexpr int CUSTOM_COLOR_COUNT = 16;  // what the color chooser keeps

extern const COLORREF basicColors[BASIC_COLOR_COUNT];
extern COLORREF customColors[CUSTOM_COLOR_COUNT];
extern HWND colorBoxControls[COLOR_BOX_CONTROL_COUNT];

bool CreateToolbox();
void SelectTool(ToolId tool);
void LoadToolCursors();
LRESULT ToolboxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ToolButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PaintToolboxFrame(HWND window, HDC dc);
void PaintToolButton(HDC dc, ToolId tool);

INT_PTR ColorBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
RECT ControlClientRect(HWND dialog, HWND control);
void ColorBoxClick(HWND dialog, LPARAM lParam, bool leftButton);
void ChooseSwatchColor(HWND owner, bool primary);

void ArrangeToolWindows();
void ToggleWindow(HWND window);
void CheckViewItem(HWND window, HMENU menu, UINT command);
BOOL SetMenuCheck(HMENU menu, UINT command, bool mark);
// The initial-layout command: dock all three, show toolbox and color box, the
// transparency box exactly when pasting (paste mode is on).
void RestoreInitialLayout(bool pasting);
