// Copy and Paste through the system clipboard, and the transparency box.
// Builds CF_DIB and CF_BITMAP from the selection; reads them into the floating or canvas slot.
#pragma once

#include "platform/win32.h"
#include "document/slots.h"

extern HICON transparentOnIcon;
extern HICON transparentOffIcon;

void ExtractSelection(int left, int top, int right, int bottom);
void CopySelection(int left, int top, int right, int bottom);
void PasteFromClipboard();
bool ReadClipboardDib(DibImage* slot);
bool ReadClipboardBitmap(DibImage* slot);
INT_PTR AlphaBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
