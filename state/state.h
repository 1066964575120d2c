// The editor's process-global state that every floor names: the module handle, the windows, the
// selection, and ShowMessage for a failure to report. Declares no behaviour of any floor above it.
#pragma once

#include "platform/win32.h"
#include "resources/messages.h"

extern HINSTANCE hInstance;    // the module handle; every resource load uses it
extern HWND activeToolWindow;  // the modeless window now active, for IsDialogMessageA
extern HWND mainWindow;        // the document window
extern HWND colorBoxWindow;    // the color box dialog
extern HWND alphaBoxWindow;    // the transparency box dialog
extern RECT selection;         // the rectangle Copy copies

// Shows one message of the message table, modal over owner, with subject in its text.
void ShowMessage(HWND owner, MessageId id, const char* subject);
