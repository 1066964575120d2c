// The main window procedure: one handler per message, each calling the module that owns the behaviour.
#include "app/app.h"
#include "canvas/canvas.h"
#include "clipboard/clipboard.h"
#include "canvas/floating.h"
#include "app/open_save.h"
#include "document/slots.h"
#include "resources/resource_ids.h"
#include "toolwindows/toolwindows.h"

namespace {

// A point of a non-client message: two signed 16-bit screen coordinates, made client ones.
POINT ClientPointOfScreenLParam(LPARAM lParam)
{
    // The macros keep the sign, which LOWORD would lose: on a monitor left of the primary one, a
    // low word of 0xFFF6 is -10, not 65526.
    POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ScreenToClient(mainWindow, &point);
    return point;
}

LRESULT OnMainCreate(HWND hwnd)
{
    // Set before anything else, because the dialogs below take it as owner and CreateWindowExA has
    // not returned yet.
    mainWindow = hwnd;
    CreateToolbox();
    colorBoxWindow = CreateDialogParamA(hInstance, MAKEINTRESOURCEA(IDD_COLOR_BOX), mainWindow, ColorBoxProc, 0);
    alphaBoxWindow = CreateDialogParamA(hInstance, MAKEINTRESOURCEA(IDD_ALPHA_BOX), mainWindow, AlphaBoxProc, 0);
    ShowWindow(colorBoxWindow, SW_SHOW);
    LoadToolCursors();
    InitCommonControls();
    // Argument 0 is the program itself, so one file name makes __argc 2.
    if (__argc > 1) {
        BmpStatus status = LoadCommandLineFile();
        ResetSelection();
        if (status != BMP_OK) PostMessageA(mainWindow, WM_STARTUP_LOAD_FAILED, (WPARAM)status, 0);
    }
    return 0;
}

LRESULT OnMainMoveOrSize()
{
    ArrangeToolWindows();
    return 0;
}

LRESULT OnMainPaint(HWND hwnd)
{
    // BeginPaint also validates the update region; without it Windows would keep sending WM_PAINT.
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    PaintCanvas(dc);
    EndPaint(hwnd, &paint);
    return 0;
}

LRESULT OnMainClose()
{
    ReleaseAllImages();
    DestroyWindow(mainWindow);
    // No WM_DESTROY case posts the quit message, so the loop in WinMain ends through this line.
    // File Exit sends WM_CLOSE and takes the same path.
    PostQuitMessage(0);
    return 0;
}

LRESULT OnMainCommand(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    if (RunMainCommand(LOWORD(wParam))) return 0;
    return DefWindowProcA(hwnd, WM_COMMAND, wParam, lParam);
}

LRESULT OnMainInitMenuPopup(LPARAM lParam)
{
    // The low word is the popup's zero-based place in the menu bar.
    int position = LOWORD(lParam);
    UpdateMenuState(GetSubMenu(GetMenu(mainWindow), position), position);
    // Opening a menu ends paste mode, but only after UpdateMenuState has run.
    SetPasteMode(false);
    return 0;
}

LRESULT OnMainMouseMove(LPARAM lParam)
{
    if (canvas.info) OnCanvasPointerMove(buttonDown, LOWORD(lParam), HIWORD(lParam));
    return 0;
}

// Over the frame, moves arrive in screen coordinates, so they are converted before going the way
// of OnMainMouseMove.
LRESULT OnMainNcMouseMove(LPARAM lParam)
{
    if (canvas.info) {
        POINT point = ClientPointOfScreenLParam(lParam);
        OnCanvasPointerMove(buttonDown, point.x, point.y);
    }
    return 0;
}

LRESULT OnMainButtonDown(COLORREF color, LPARAM lParam)
{
    strokeColor = color;
    OnCanvasButtonDown(LOWORD(lParam), HIWORD(lParam));
    return 0;
}

// One flag serves both buttons: with left and right held, the first release ends the action and
// the second is ignored, as is a release without a press. The flag is cleared before the call, so
// the canvas code already sees the button as up.
LRESULT OnMainButtonUp(LPARAM lParam)
{
    if (buttonDown) {
        buttonDown = false;
        OnCanvasButtonUp(LOWORD(lParam), HIWORD(lParam));
    }
    return 0;
}

// Without this, a button let go over the frame would leave buttonDown true and later moves would
// still count as dragging.
LRESULT OnMainNcButtonUp(LPARAM lParam)
{
    if (buttonDown) {
        buttonDown = false;
        POINT point = ClientPointOfScreenLParam(lParam);
        OnCanvasButtonUp(point.x, point.y);
    }
    return 0;
}

LRESULT OnMainDropFiles(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    bool othersLeft = LoadDroppedFile((HDROP)wParam);
    // Runs whether or not the load succeeded.
    ResetSelection();
    InvalidateRect(mainWindow, nullptr, TRUE);
    // Said over the picture just opened, so the person sees which one it was.
    if (othersLeft) ReportDroppedOthersNotOpened();
    return DefWindowProcA(hwnd, WM_DROPFILES, wParam, lParam);
}

LRESULT OnMainToolChanging(WPARAM wParam)
{
    if ((ToolId)wParam == TOOL_SELECT) {
        RestoreSnapshot();
        ResetSelection();
    }
    // Applies to every tool, not just TOOL_SELECT.
    SetPasteMode(false);
    return 0;
}

LRESULT OnMainStartupLoadFailed(WPARAM wParam)
{
    // Paint first, so that the message stands over the window the person sees.
    UpdateWindow(mainWindow);
    // The path is read again from __argv[1], which exists because the message is posted only when
    // __argc is above 1.
    ReportLoadFailure(__argv[1], (BmpStatus)wParam);
    return 0;
}

}  // namespace

// Messages that arrive before WM_CREATE find mainWindow not yet set by OnMainCreate, so the
// default branch must pass on hwnd.
LRESULT MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: return OnMainCreate(hwnd);
    case WM_MOVE:
    case WM_SIZE: return OnMainMoveOrSize();
    case WM_PAINT: return OnMainPaint(hwnd);
    case WM_CLOSE: return OnMainClose();
    case WM_COMMAND: return OnMainCommand(hwnd, wParam, lParam);
    case WM_INITMENUPOPUP: return OnMainInitMenuPopup(lParam);
    case WM_MOUSEMOVE: return OnMainMouseMove(lParam);
    case WM_NCMOUSEMOVE: return OnMainNcMouseMove(lParam);
    // The color is read at the press and kept in strokeColor.
    case WM_LBUTTONDOWN: return OnMainButtonDown(primaryColor, lParam);
    case WM_RBUTTONDOWN: return OnMainButtonDown(secondaryColor, lParam);
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: return OnMainButtonUp(lParam);
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONUP: return OnMainNcButtonUp(lParam);
    case WM_DROPFILES: return OnMainDropFiles(hwnd, wParam, lParam);
    case WM_TOOL_CHANGING: return OnMainToolChanging(wParam);
    case WM_STARTUP_LOAD_FAILED: return OnMainStartupLoadFailed(wParam);
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
