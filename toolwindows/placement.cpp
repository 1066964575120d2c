// Docking of the three tool windows at the main window's right edge, and the View menu.
#include "toolwindows/toolwindows.h"

#include "state/state.h"

// The tool windows are placed in screen coordinates, so the client point is converted first.
static void MoveToClientPoint(HWND window, int x, int y, int width, int height)
{
    POINT corner = {x, y};
    ClientToScreen(mainWindow, &corner);
    MoveWindow(window, corner.x, corner.y, width, height, TRUE);
}

// A tool window that could not be created is left out; the others still dock.
void ArrangeToolWindows()
{
    RECT client;
    GetClientRect(mainWindow, &client);
    int right = client.right;
    int top = client.top;

    // Stays empty without a toolbox, which makes its height 0 and moves the row below up to the
    // top edge.
    RECT toolbox = {};
    if (toolboxWindow) {
        GetWindowRect(toolboxWindow, &toolbox);
        MoveToClientPoint(toolboxWindow, right - (toolbox.right - toolbox.left), top, toolbox.right - toolbox.left,
                          toolbox.bottom - toolbox.top);
    }
    int below = top + (toolbox.bottom - toolbox.top);

    RECT colorBox = {};
    if (colorBoxWindow) {
        GetWindowRect(colorBoxWindow, &colorBox);
        MoveToClientPoint(colorBoxWindow, right - (colorBox.right - colorBox.left), below,
                          colorBox.right - colorBox.left, colorBox.bottom - colorBox.top);
    }
    int colorWidth = colorBox.right - colorBox.left;

    if (alphaBoxWindow) {
        RECT alphaBox;
        GetWindowRect(alphaBoxWindow, &alphaBox);
        // The offset is two color box widths, whatever this window's own width. With a client
        // width of 800 and a color box 50 wide, the color box starts at 750 and this one at 700.
        MoveToClientPoint(alphaBoxWindow, right - 2 * colorWidth, below, alphaBox.right - alphaBox.left,
                          alphaBox.bottom - alphaBox.top);
    }
}

void ToggleWindow(HWND window) { ShowWindow(window, IsWindowVisible(window) ? SW_HIDE : SW_SHOW); }

// Finds the item by command id, not position. MIIM_STATE writes the whole state, so an item that
// was grayed also becomes enabled.
BOOL SetMenuCheck(HMENU menu, UINT command, bool mark)
{
    MENUITEMINFOA info = {};
    info.cbSize = MENUITEMINFOA_SIZE32;
    info.fMask = MIIM_STATE;
    info.fState = mark ? MFS_CHECKED : 0;
    return SetMenuItemInfoA(menu, command, FALSE, &info);
}

// A window that does not exist counts as hidden and clears the mark.
void CheckViewItem(HWND window, HMENU menu, UINT command)
{
    SetMenuCheck(menu, command, window && IsWindowVisible(window));
}

void RestoreInitialLayout(bool pasting)
{
    // Docking comes before showing, so hidden windows appear in their final place.
    ArrangeToolWindows();
    ShowWindow(toolboxWindow, SW_SHOW);
    ShowWindow(colorBoxWindow, SW_SHOW);
    ShowWindow(alphaBoxWindow, pasting ? SW_SHOW : SW_HIDE);
}
