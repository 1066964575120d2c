// The shell's process-global state.
#include "app/app.h"
#include "document/slots.h"

// Zero-initialized state the whole shell shares; handles stay null until startup code fills them.
HINSTANCE hInstance;
HWND activeToolWindow;
HWND mainWindow;
HWND colorBoxWindow;
HWND alphaBoxWindow;
RECT selection;

void ResetSelection() { SetRect(&selection, 0, 0, canvas.width, canvas.height); }
