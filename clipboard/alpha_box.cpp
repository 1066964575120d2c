// The transparency box: the floating picture's opacity slider and its key-color button.
#include "clipboard/clipboard.h"

#include <cstdio>

#include "state/state.h"
#include "canvas/floating.h"
#include "document/slots.h"
#include "resources/resource_ids.h"

// Turns slider and button input into the two globals that compositing reads, alpha and
// transparentKey. Each handler updates its setting and the dialog's display, then ends in a shared
// step that drops the skew and asks for a repaint. The new look reaches the canvas only at the
// next paint.
HICON transparentOnIcon;
HICON transparentOffIcon;

static void SetKeyButtonImage(HWND dialog, bool on)
{
    SendDlgItemMessageA(dialog, IDC_TRANSPARENT_CHECK, BM_SETIMAGE, IMAGE_ICON,
                        (LPARAM)(on ? transparentOnIcon : transparentOffIcon));
}

// Any change in the box takes the skew off and shows the new composite.
static void FinishAlphaBoxChange()
{
    ResetSkew();
    if (SlotPresent(floating)) InvalidateFloating();
}

static void OnAlphaBoxInit(HWND dialog)
{
    SendDlgItemMessageA(dialog, IDC_ALPHA_SLIDER, TBM_SETTICFREQ, 127, 0);
    SendDlgItemMessageA(dialog, IDC_ALPHA_SLIDER, TBM_SETRANGE, TRUE, MAKELPARAM(0, ALPHA_OPAQUE));
    SendDlgItemMessageA(dialog, IDC_ALPHA_SLIDER, TBM_SETPOS, TRUE, 0);
    transparentOnIcon = LoadIconA(hInstance, MAKEINTRESOURCEA(IDI_TRANSPARENT_ON));
    transparentOffIcon = LoadIconA(hInstance, MAKEINTRESOURCEA(IDI_TRANSPARENT_OFF));
    SetKeyButtonImage(dialog, false);
}

// The slider runs opposite to alpha: position 0 gives 255, fully opaque, and position 55 gives
// 200.
static void OnAlphaSliderScroll(HWND dialog, HWND slider)
{
    int position = (int)SendMessageA(slider, TBM_GETPOS, 0, 0);
    char text[16];
    snprintf(text, sizeof(text), "%d", position);
    SendDlgItemMessageA(dialog, IDC_ALPHA_VALUE, WM_SETTEXT, 0, (LPARAM)text);
    alpha = ALPHA_OPAQUE - position;
    // CompositeFloating tests the key before the opacity, so a key left on would hide the slider's
    // effect. CheckDlgButton sends no BN_CLICKED, hence the image and flag are set here too.
    if (IsDlgButtonChecked(dialog, IDC_TRANSPARENT_CHECK) == BST_CHECKED) {
        CheckDlgButton(dialog, IDC_TRANSPARENT_CHECK, BST_UNCHECKED);
        SetKeyButtonImage(dialog, false);
        transparentKey = false;
    }
    FinishAlphaBoxChange();
}

// Leaves alpha alone, so switching the key off brings back the slider's opacity.
static void OnKeyButtonClicked(HWND dialog)
{
    LRESULT state = SendDlgItemMessageA(dialog, IDC_TRANSPARENT_CHECK, BM_GETCHECK, 0, 0);
    transparentKey = state == BST_CHECKED;
    SetKeyButtonImage(dialog, transparentKey);
    FinishAlphaBoxChange();
}

static INT_PTR OnAlphaBoxCommand(HWND dialog, WPARAM wParam)
{
    if (LOWORD(wParam) != IDC_TRANSPARENT_CHECK) return FALSE;
    if (HIWORD(wParam) == BN_CLICKED) OnKeyButtonClicked(dialog);
    return TRUE;
}

static void OnAlphaBoxActivate(HWND dialog, WPARAM wParam) { activeToolWindow = wParam ? dialog : nullptr; }

// The box is hidden, not destroyed, so its settings last.
static void OnAlphaBoxClose() { ShowWindow(alphaBoxWindow, SW_HIDE); }

// Clears the handle so that SetPasteMode does not pass a destroyed window to ShowWindow.
static void OnAlphaBoxDestroy() { alphaBoxWindow = nullptr; }

INT_PTR AlphaBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: OnAlphaBoxInit(dialog); return TRUE;
    case WM_VSCROLL: OnAlphaSliderScroll(dialog, (HWND)lParam); return TRUE;
    case WM_COMMAND: return OnAlphaBoxCommand(dialog, wParam);
    case WM_ACTIVATE: OnAlphaBoxActivate(dialog, wParam); return TRUE;
    case WM_CLOSE: OnAlphaBoxClose(); return TRUE;
    case WM_DESTROY: OnAlphaBoxDestroy(); return TRUE;
    }
    return FALSE;
}
