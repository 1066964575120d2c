// The application shell: entry routine state, the main window and its command dispatch.
// Owns mainWindow, selection and the handles of the two modeless boxes.
#pragma once

#include "platform/win32.h"

#define WM_TOOL_CHANGING (WM_USER + 1000)

extern HINSTANCE hInstance;        // the module handle; every resource load uses it
extern HWND activeToolWindow;      // the modeless window now active, for IsDialogMessageA
extern HWND mainWindow;            // the document window
extern HWND colorBoxWindow;        // the color box dialog
extern HWND alphaBoxWindow;        // the transparency box dialog
extern RECT selection;             // the rectangle Copy copies

// selection = the whole canvas.
void ResetSelection();
LRESULT MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void UpdateMenuState(HMENU popup, int position);
