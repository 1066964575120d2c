// The Image size dialog and the blank white 24-bit image it creates.
// Fills the canvas slot and currentFileName on OK; never touches the selection or the tools.
#pragma once

#include "platform/win32.h"

// The values the dialog opens with, and the arrows' range.
#define NEW_IMAGE_DEFAULT_SIDE 256
#define NEW_IMAGE_SPIN_MAX 4096
#define NEW_IMAGE_MAX_DIGITS 4

INT_PTR ImageSizeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Builds the image from the dialog's two fields. A size of 0, or one whose pixels cannot be
// had, is refused with a message over the dialog; the document then stays as it was.
bool CreateNewImage(HWND dialog);
