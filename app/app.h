// The application shell: the entry routine, the main window and its command dispatch.
// Builds on the editor's state (state/state.h); draws nothing and reads no file itself.
#pragma once

#include "platform/win32.h"
#include "state/state.h"

// Posted by WM_CREATE when the command-line file could not be loaded, so that the message
// shows over the shown main window; wParam is the loader's BmpStatus.
#define WM_STARTUP_LOAD_FAILED (WM_USER + 1001)

LRESULT MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Runs one command of the menu; false for a number that is not one of the editor's.
bool RunMainCommand(UINT command);
void UpdateMenuState(HMENU popup, int position);
