// The toolbox window: one picture button per tool, the current tool and the tool cursors.
#include "toolwindows/toolwindows.h"

#include "state/state.h"
#include "resources/resource_ids.h"

static const char toolboxTitle[] = "ﾂｰﾙ";
// Used both to compute the outer size and to create the window; the two must agree or the client
// area will not fit the buttons.
static const DWORD toolboxStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU;

// Stops at the first missing picture and leaves the earlier ones loaded; the caller must then call
// ReleaseToolBitmaps.
static bool LoadToolBitmaps()
{
    for (ToolId tool = 0; tool < TOOL_COUNT; tool++) {
        ToolEntry& entry = toolTable[tool];
        entry.bitmap = LoadBitmapA(hInstance, MAKEINTRESOURCEA(entry.bitmapId));
        if (!entry.bitmap) return false;
        entry.selectedBitmap = LoadBitmapA(hInstance, MAKEINTRESOURCEA(entry.selectedBitmapId));
        if (!entry.selectedBitmap) return false;
    }
    return true;
}

// Pictures loaded before a failure are released at once, so a failed start leaks nothing.
static void ReleaseToolBitmaps()
{
    // Entries not yet loaded are null, and each handle is cleared after deletion, so a partial
    // load or a second call does no harm.
    for (ToolId tool = 0; tool < TOOL_COUNT; tool++) {
        DeleteObject(toolTable[tool].bitmap);
        toolTable[tool].bitmap = nullptr;
        DeleteObject(toolTable[tool].selectedBitmap);
        toolTable[tool].selectedBitmap = nullptr;
    }
}

// Pictures are loaded first because the button size, and from it the window size, comes from them.
// On failure it returns false with the pictures released.
bool CreateToolbox()
{
    if (!LoadToolBitmaps()) {
        ReleaseToolBitmaps();
        return false;
    }

    BITMAP bm = {};
    GetObjectA(toolTable[TOOL_PENCIL].bitmap, sizeof(bm), &bm);
    toolButtonWidth = bm.bmWidth;
    toolButtonHeight = bm.bmHeight;

    // Two columns and six rows hold the 11 tools, with neighbors sharing a one-pixel edge. For 24
    // x 24 pictures and margins of 2, the client area is 4 + 48 - 1 = 51 wide and 4 + 6 * 23 + 1 =
    // 143 high.
    RECT rect = {0, 0, 2 * toolboxMarginX + 2 * toolButtonWidth - 1,
                 2 * toolboxMarginY + 6 * (toolButtonHeight - 1) + 1};
    // Grows the client size to the outer size; left and top may turn negative, so the size is
    // taken from differences.
    AdjustWindowRectEx(&rect, toolboxStyle, FALSE, WS_EX_TOOLWINDOW);
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;

    RECT client;
    GetClientRect(mainWindow, &client);
    POINT corner = {client.right - width, client.top};
    ClientToScreen(mainWindow, &corner);

    toolboxWindow = CreateWindowExA(WS_EX_TOOLWINDOW, "ToolboxClass", toolboxTitle, toolboxStyle, corner.x, corner.y,
                                    width, height, mainWindow, nullptr, hInstance, nullptr);
    if (!toolboxWindow) {
        ReleaseToolBitmaps();
        return false;
    }

    int x = toolboxMarginX;
    int y = toolboxMarginY;
    for (ToolId tool = 0; tool < TOOL_COUNT; tool++) {
        // The tool number doubles as the child id, which InvalidateButton looks up and the button
        // reads back when painting or pressed.
        CreateWindowExA(0, "ToolBtnClass", nullptr, WS_CHILD | WS_VISIBLE, x, y, toolButtonWidth, toolButtonHeight,
                        toolboxWindow, (HMENU)(intptr_t)tool, hInstance, nullptr);
        // Left column goes to the right one; right column wraps to the next row. With 24-pixel
        // buttons, x alternates between 2 and 25, and tool 10 stands alone in the sixth row.
        if (x == toolboxMarginX) {
            x += toolButtonWidth - 1;
        } else {
            x = toolboxMarginX;
            y += toolButtonHeight - 1;
        }
    }

    SelectTool(TOOL_PENCIL);
    ShowWindow(toolboxWindow, SW_SHOW);
    return true;
}

// A button that could not be created is skipped: a null handle would repaint every window.
static void InvalidateButton(ToolId tool)
{
    HWND button = GetDlgItem(toolboxWindow, tool);
    if (button) InvalidateRect(button, nullptr, FALSE);
}

// Changes the current tool and repaints just the two buttons affected. It also works without a
// toolbox, when only the number changes.
void SelectTool(ToolId tool)
{
    if (tool == currentTool) return;
    if (toolboxWindow) {
        // Invalidating only marks the button; its WM_PAINT comes later and then sees the new
        // currentTool. A value of -1 means there is no old button.
        if (currentTool >= 0) InvalidateButton(currentTool);
        InvalidateButton(tool);
    }
    currentTool = tool;
}

// LoadCursorA returns shared cursors, so none of these handles has to be destroyed.
void LoadToolCursors()
{
    busyCursor = LoadCursorA(nullptr, IDC_WAIT);
    moveCursor = LoadCursorA(hInstance, MAKEINTRESOURCEA(IDC_CURSOR_MOVE));
    handleCursor = LoadCursorA(hInstance, MAKEINTRESOURCEA(IDC_CURSOR_SKEW));
    toolTable[TOOL_PENCIL].cursor = LoadCursorA(hInstance, MAKEINTRESOURCEA(IDC_CURSOR_PENCIL));
    toolTable[TOOL_BRUSH].cursor = LoadCursorA(hInstance, MAKEINTRESOURCEA(IDC_CURSOR_BRUSH));
    HCURSOR crosshair = LoadCursorA(hInstance, MAKEINTRESOURCEA(IDC_CURSOR_CROSSHAIR));
    // These seven and the four tools set singly cover the whole table; a new tool needs a cursor
    // here too.
    const ToolId crosshairTools[] = {TOOL_SELECT,  TOOL_LINE,           TOOL_RECT,    TOOL_FILLED_RECT,
                                     TOOL_ELLIPSE, TOOL_FILLED_ELLIPSE, TOOL_GRADIENT};
    for (ToolId tool : crosshairTools) toolTable[tool].cursor = crosshair;
    toolTable[TOOL_FILL].cursor = LoadCursorA(hInstance, MAKEINTRESOURCEA(IDC_CURSOR_BUCKET));
    toolTable[TOOL_PICKER].cursor = LoadCursorA(hInstance, MAKEINTRESOURCEA(IDC_CURSOR_DROPPER));
}

void PaintToolboxFrame(HWND window, HDC dc)
{
    RECT client;
    GetClientRect(window, &client);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    // The outline encloses the button grid exactly: with a 51-pixel client width it spans 2 to 49.
    // The null brush leaves the inside unpainted.
    Rectangle(dc, toolboxMarginX, toolboxMarginY, client.right - toolboxMarginX, client.bottom - toolboxMarginY);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
}

void PaintToolButton(HDC dc, ToolId tool)
{
    // The number comes from a window id, so it is checked before it indexes the table.
    if (tool < 0 || tool >= TOOL_COUNT) return;
    HDC memory = CreateCompatibleDC(dc);
    // Selection is decided at paint time, so a button needs no state of its own.
    HBITMAP picture = tool == currentTool ? toolTable[tool].selectedBitmap : toolTable[tool].bitmap;
    HGDIOBJ old = SelectObject(memory, picture);
    BitBlt(dc, 0, 0, toolButtonWidth, toolButtonHeight, memory, 0, 0, SRCCOPY);
    // The picture must leave the memory DC first, as a bitmap still selected into a DC cannot be
    // deleted later.
    SelectObject(memory, old);
    DeleteDC(memory);
}

static void OnToolboxPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    // BeginPaint also validates the area; without it WM_PAINT would keep coming.
    HDC dc = BeginPaint(hwnd, &ps);
    PaintToolboxFrame(hwnd, dc);
    EndPaint(hwnd, &ps);
}

static void OnToolboxActivate(HWND hwnd, WPARAM wParam) { activeToolWindow = wParam ? hwnd : nullptr; }

// The close box only hides the toolbox; the tool stays.
static void OnToolboxClose() { ShowWindow(toolboxWindow, SW_HIDE); }

// Hiding keeps the pictures; they are freed only here, when the window really goes.
static void OnToolboxDestroy()
{
    ReleaseToolBitmaps();
    toolboxWindow = nullptr;
}

LRESULT ToolboxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: return 0;
    case WM_PAINT: OnToolboxPaint(hwnd); return 0;
    case WM_ACTIVATE: OnToolboxActivate(hwnd, wParam); return 0;
    case WM_CLOSE: OnToolboxClose(); return 0;
    case WM_DESTROY: OnToolboxDestroy(); return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

static void OnToolButtonPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    PaintToolButton(dc, GetWindowLongA(hwnd, GWL_ID));
    EndPaint(hwnd, &ps);
}

static void OnToolButtonPress(HWND hwnd)
{
    // SendMessageA returns only after the main window has handled the message, so it runs while
    // the old tool is still current. Pressing the current tool sends it too, though SelectTool
    // then does nothing.
    SendMessageA(mainWindow, WM_TOOL_CHANGING, (WPARAM)(intptr_t)currentTool, 0);
    SelectTool(GetWindowLongA(hwnd, GWL_ID));
}

LRESULT ToolButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: OnToolButtonPaint(hwnd); return 0;
    case WM_LBUTTONDOWN: OnToolButtonPress(hwnd); return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
