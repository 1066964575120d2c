// The entry routine: the three window classes, the main window and the one message loop.
#include "app/app.h"
#include "resources/resource_ids.h"
#include "toolwindows/toolwindows.h"

namespace {

const char* const MAIN_WINDOW_CLASS = "TavrolinClass";
const char* const MAIN_WINDOW_TITLE = "Tavrolin";

bool RegisterOneClass(const char* name, WNDPROC procedure, HICON icon, HBRUSH background)
{
    WNDCLASSEXA wc = {};
    wc.cbSize = WNDCLASSEXA_SIZE32;
    wc.style = 0;
    wc.lpfnWndProc = procedure;
    wc.hInstance = hInstance;
    wc.hIcon = icon;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    return LOWORD(RegisterClassExA(&wc)) != 0;
}

// The three classes in this order; false at the first one refused.
bool RegisterWindowClasses()
{
    // Class brushes given as a system color index plus one, as the classic API allows.
    return RegisterOneClass("ToolboxClass", ToolboxProc, nullptr, (HBRUSH)GetStockObject(LTGRAY_BRUSH)) &&
           RegisterOneClass("ToolBtnClass", ToolButtonProc, nullptr, (HBRUSH)(UINT_PTR)(COLOR_WINDOW + 1)) &&
           RegisterOneClass(MAIN_WINDOW_CLASS, MainWindowProc, LoadIconA(hInstance, MAKEINTRESOURCEA(IDI_APP)),
                            (HBRUSH)(UINT_PTR)(COLOR_MENU + 1));
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    hInstance = instance;
    if (!RegisterWindowClasses()) return 0;
    HMENU menu = LoadMenuA(hInstance, MAKEINTRESOURCEA(IDR_MAIN_MENU));
    CreateWindowExA(WS_EX_CLIENTEDGE | WS_EX_ACCEPTFILES, MAIN_WINDOW_CLASS, MAIN_WINDOW_TITLE,
                    WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                    nullptr, menu, hInstance, nullptr);
    MSG msg = {};
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        if (activeToolWindow && IsDialogMessageA(activeToolWindow, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return (int)msg.wParam;
}
