// Paste: a picture from the clipboard floats over the canvas, or becomes the canvas.
#include "clipboard/clipboard.h"

#include <cstdlib>
#include <cstring>

#include "state/state.h"
#include "canvas/canvas.h"
#include "canvas/floating.h"
#include "document/bmp_file.h"
#include "document/dib_header.h"
#include "document/undo.h"
#include "toolwindows/toolwindows.h"

// Puts a freshly read picture into its slot, replacing what the slot held only now that
// the read has succeeded, so a failed paste never loses a floating picture.
static void PlaceInSlot(DibImage* slot, const DibImage& picture)
{
    if (slot == &canvas) {
        ReleaseCanvas();
    } else {
        ReleaseFloating();
    }
    *slot = picture;
    slot->bounds = {0, 0, slot->width, slot->height};
    if (slot == &floating) {
        if (currentTool == TOOL_SELECT) RestoreSnapshot();
        TakeSnapshot();
    }
}

// The block is outside input: it is checked against its real size and the file rules.
bool ReadClipboardDib(DibImage* slot)
{
    OpenClipboard(nullptr);
    HGLOBAL handle = GetClipboardData(CF_DIB);
    if (!handle) {
        CloseClipboard();
        return false;
    }
    const BYTE* p = (const BYTE*)GlobalLock(handle);
    if (!p) {
        CloseClipboard();
        return false;
    }
    DibImage picture = {};
    BmpStatus status = ReadPackedDib(p, GlobalSize(handle), &picture);
    GlobalUnlock(handle);
    CloseClipboard();
    if (status != BMP_OK) return false;
    PlaceInSlot(slot, picture);
    return true;
}

bool ReadClipboardBitmap(DibImage* slot)
{
    OpenClipboard(nullptr);
    HBITMAP bitmap = (HBITMAP)GetClipboardData(CF_BITMAP);
    BITMAP bm = {};
    // A row's bits must fit the signed 32-bit stride arithmetic of the header operations.
    if (!bitmap || !GetObjectA(bitmap, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0 ||
        (uint64_t)bm.bmWidth * 24 > (uint64_t)INT32_MAX - 31) {
        CloseClipboard();
        return false;
    }

    DibImage picture = {};
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = bm.bmWidth;
    header.biHeight = bm.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    picture.stride = DibStride(header);
    picture.bitsSize = (uint32_t)((uint64_t)picture.stride * (uint64_t)bm.bmHeight);
    header.biSizeImage = picture.bitsSize;
    picture.infoSize = DibInfoSize(header);
    picture.info = (BITMAPINFOHEADER*)calloc(1, picture.infoSize);
    if (picture.info) {
        *picture.info = header;
        void* bits = nullptr;
        picture.hBitmap = CreateDIBSection(nullptr, (BITMAPINFO*)picture.info, DIB_RGB_COLORS, &bits, nullptr, 0);
        picture.bits = (BYTE*)bits;
    }
    bool converted = false;
    if (picture.bits) {
        HDC dc = GetDC(mainWindow);
        converted = GetDIBits(dc, bitmap, 0, (UINT)bm.bmHeight, picture.bits, (BITMAPINFO*)picture.info,
                              DIB_RGB_COLORS) == bm.bmHeight;
        ReleaseDC(mainWindow, dc);
    }
    CloseClipboard();
    if (!converted) {
        ReleaseDibImage(&picture);
        return false;
    }
    picture.width = header.biWidth;
    picture.height = header.biHeight;
    PlaceInSlot(slot, picture);
    return true;
}

void PasteFromClipboard()
{
    UINT priority[2] = {CF_DIB, CF_BITMAP};
    int format = GetPriorityClipboardFormat(priority, 2);
    if (format != CF_DIB && format != CF_BITMAP) return;

    // A picture whose paste mode has ended waits for the next paint to merge; merge it now
    // so the new paste does not discard it.
    if (SlotPresent(floating) && !pasteMode) MergePendingFloating();

    DibImage* target = SlotPresent(canvas) ? &floating : &canvas;
    bool read = false;
    if (format == CF_DIB) read = ReadClipboardDib(target) || ReadClipboardBitmap(target);
    else read = ReadClipboardBitmap(target);
    if (!read) {
        ShowMessage(mainWindow, MSG_PASTE_UNREADABLE, "");
        return;
    }

    if (target == &floating) {
        SetPasteMode(true);
        SelectTool(TOOL_SELECT);
        SaveUndo();
        InvalidateFloating();
        return;
    }
    InvalidateRect(mainWindow, nullptr, FALSE);
}
