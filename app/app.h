// The application shell: entry routine state, the main window and its command dispatch.
// Owns mainWindow, selection and the modeless boxes' handles; draws nothing and reads no file itself.
#pragma once

#include "platform/win32.h"
#include "resources/messages.h"

#define WM_TOOL_CHANGING (WM_USER + 1000)
// Posted by WM_CREATE when the command-line file could not be loaded, so that the message
// shows over the shown main window; wParam is the loader's BmpStatus.
#define WM_STARTUP_LOAD_FAILED (WM_USER + 1001)

extern HINSTANCE hInstance;    // the module handle; every resource load uses it
extern HWND activeToolWindow;  // the modeless window now active, for IsDialogMessageA
extern HWND mainWindow;        // the document window
extern HWND colorBoxWindow;    // the color box dialog
extern HWND alphaBoxWindow;    // the transparency box dialog
extern RECT selection;         // the rectangle Copy copies

// selection = the whole canvas.
void ResetSelection();
LRESULT MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Runs one command of the menu; false for a number that is not one of the editor's.
bool RunMainCommand(UINT command);
void UpdateMenuState(HMENU popup, int position);
// Shows one message of the message table, modal over owner, with subject in its text.
void ShowMessage(HWND owner, MessageId id, const char* subject);
