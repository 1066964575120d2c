// The color box: two swatches for the drawing colors over a sixteen-color palette.
#include "toolwindows/toolwindows.h"

#include "state/state.h"
#include "resources/resource_ids.h"

// The dark intensities are 127 and light gray 191, as the palette has always shown them.
const COLORREF basicColors[BASIC_COLOR_COUNT] = {
    0x00000000, 0x00FFFFFF, 0x007F7F7F, 0x00BFBFBF, 0x007F0000, 0x00FF0000, 0x007F7F00, 0x00FFFF00,
    0x00007F00, 0x0000FF00, 0x00007F7F, 0x0000FFFF, 0x0000007F, 0x000000FF, 0x007F007F, 0x00FF00FF,
};

// Works through screen coordinates because GetWindowRect reports those, while painting and mouse
// messages use the dialog's client area.
RECT ControlClientRect(HWND dialog, HWND control)
{
    // Starts empty so that a control that was not found gives a zero-sized rectangle, which paints
    // nothing and catches no click.
    RECT window = {};
    GetWindowRect(control, &window);
    POINT corner = {window.left, window.top};
    ScreenToClient(dialog, &corner);
    RECT result = {corner.x, corner.y, corner.x + (window.right - window.left),
                   corner.y + (window.bottom - window.top)};
    return result;
}

static COLORREF SwatchColor(int index)
{
    if (index == 0) return primaryColor;
    if (index == 1) return secondaryColor;
    // Control indexes count the two swatches first: index 4 is basicColors[2], 0x007F7F7F.
    return basicColors[index - SWATCH_COUNT];
}

static void OnColorBoxInit(HWND dialog)
{
    // Relies on the control ids being consecutive, in the order swatches then palette; SwatchColor
    // and ColorBoxClick use the same index.
    for (int i = 0; i < COLOR_BOX_CONTROL_COUNT; i++) colorBoxControls[i] = GetDlgItem(dialog, IDC_PRIMARY_SWATCH + i);
}

// The dialog fills the controls' places on its own surface, so a color change shows only after
// that area is invalidated.
static void OnColorBoxPaint(HWND dialog)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    for (int i = 0; i < COLOR_BOX_CONTROL_COUNT; i++) {
        RECT r = ControlClientRect(dialog, colorBoxControls[i]);
        HBRUSH brush = CreateSolidBrush(SwatchColor(i));
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    EndPaint(dialog, &ps);
}

void ChooseSwatchColor(HWND owner, bool primary)
{
    CHOOSECOLORA chooser = {};
    chooser.lStructSize = CHOOSECOLORA_SIZE32;
    chooser.hwndOwner = owner;
    chooser.rgbResult = primary ? primaryColor : secondaryColor;
    chooser.lpCustColors = customColors;
    // CC_RGBINIT makes the chooser open on the color in rgbResult.
    chooser.Flags = CC_RGBINIT;
    // Cancel or failure leaves the current color as it was.
    if (!ChooseColorA(&chooser)) return;
    if (primary) primaryColor = chooser.rgbResult;
    else secondaryColor = chooser.rgbResult;
}

// A swatch opens the chooser with either button. On the palette the button picks the target: a
// left click on control 7 puts basicColors[5] into the primary color, a right click puts it into
// the secondary.
void ColorBoxClick(HWND dialog, LPARAM lParam, bool leftButton)
{
    POINT point = {LOWORD(lParam), HIWORD(lParam)};
    for (int i = 0; i < COLOR_BOX_CONTROL_COUNT; i++) {
        RECT r = ControlClientRect(dialog, colorBoxControls[i]);
        if (!PtInRect(&r, point)) continue;
        if (i < SWATCH_COUNT) {
            ChooseSwatchColor(dialog, i == 0);
            InvalidateRect(dialog, &r, TRUE);
        } else if (leftButton) {
            primaryColor = basicColors[i - SWATCH_COUNT];
            // The changed swatch must be repainted, not the palette cell that was clicked.
            RECT swatch = ControlClientRect(dialog, colorBoxControls[0]);
            InvalidateRect(dialog, &swatch, TRUE);
        } else {
            secondaryColor = basicColors[i - SWATCH_COUNT];
            RECT swatch = ControlClientRect(dialog, colorBoxControls[1]);
            InvalidateRect(dialog, &swatch, TRUE);
        }
    }
}

// When activation moves between two tool windows, the one losing it is told first, so its null is
// then overwritten by the new window's handle.
static void OnColorBoxActivate(HWND dialog, WPARAM wParam) { activeToolWindow = wParam ? dialog : nullptr; }

// The close box only hides the color box.
static void OnColorBoxClose() { ShowWindow(colorBoxWindow, SW_HIDE); }

// ArrangeToolWindows and CheckViewItem test this handle for null, so it must not outlive the
// window.
static void OnColorBoxDestroy() { colorBoxWindow = nullptr; }

// TRUE tells the dialog manager that the message was handled; FALSE leaves it to the default
// processing.
INT_PTR ColorBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: OnColorBoxInit(dialog); return TRUE;
    case WM_PAINT: OnColorBoxPaint(dialog); return TRUE;
    case WM_LBUTTONUP: ColorBoxClick(dialog, lParam, true); return TRUE;
    case WM_RBUTTONUP: ColorBoxClick(dialog, lParam, false); return TRUE;
    case WM_ACTIVATE: OnColorBoxActivate(dialog, wParam); return TRUE;
    case WM_CLOSE: OnColorBoxClose(); return TRUE;
    case WM_DESTROY: OnColorBoxDestroy(); return TRUE;
    }
    return FALSE;
}
