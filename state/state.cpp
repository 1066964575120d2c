// The editor's process-global state.
#include "state/state.h"

HINSTANCE hInstance;
HWND activeToolWindow;
HWND mainWindow;
HWND colorBoxWindow;
HWND alphaBoxWindow;
RECT selection;
