// Copy and Paste through the system clipboard, and the transparency box.
// Fills copyBuffer, floating or canvas only; compositing is the floating picture's own.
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
