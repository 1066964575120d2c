// Copy: the selection cut out of the canvas and placed on the clipboard as CF_DIB and CF_BITMAP.
#include "clipboard/clipboard.h"

#include <cstdlib>
#include <cstring>

#include "state/state.h"
#include "document/dib_header.h"

// Copies W pixels of a 1- or 4-bit row starting at column left, shifted so that the copy
// starts at the selected column; bits past the last pixel are zero.
static void CopyPackedRow(BYTE* dst, const BYTE* src, int32_t srcStride, int left, int width, int bpp)
{
    int bitOffset = left * bpp;
    int first = bitOffset / 8;
    int shift = bitOffset % 8;
    int bytes = (width * bpp + 7) / 8;
    for (int k = 0; k < bytes; k++) {
        unsigned value = (unsigned)src[first + k] << shift;
        if (shift && first + k + 1 < srcStride) value |= src[first + k + 1] >> (8 - shift);
        dst[k] = (BYTE)value;
    }
    int usedBits = (width * bpp) % 8;
    if (usedBits) dst[bytes - 1] &= (BYTE)(0xFF << (8 - usedBits));
}

void ExtractSelection(int left, int top, int right, int bottom)
{
    ReleaseCopyBuffer();
    int width = right - left;
    int height = bottom - top;
    BITMAPINFOHEADER header = *canvas.info;
    header.biWidth = width;
    header.biHeight = height;
    int32_t dstStride = DibStride(header);
    header.biSizeImage = (DWORD)dstStride * (DWORD)height;

    BITMAPINFOHEADER* info = (BITMAPINFOHEADER*)malloc(canvas.infoSize);
    // Calloc: the bytes that pad each row out to its stride go to the clipboard as zero.
    BYTE* bits = (BYTE*)calloc((size_t)dstStride * (size_t)height, 1);
    if (!info || !bits) {
        free(info);
        free(bits);
        return;
    }
    memcpy(info, canvas.info, canvas.infoSize);
    *info = header;

    int bpp = header.biBitCount;
    for (int r = 0; r < height; r++) {
        int s = r + (canvas.height - bottom);
        const BYTE* src = canvas.bits + (size_t)s * canvas.stride;
        BYTE* dst = bits + (size_t)r * dstStride;
        if (bpp >= 8) memcpy(dst, src + (size_t)left * (bpp / 8), (size_t)width * (bpp / 8));
        else CopyPackedRow(dst, src, canvas.stride, left, width, bpp);
    }

    copyBuffer.info = info;
    copyBuffer.bits = bits;
    copyBuffer.infoSize = canvas.infoSize;
    copyBuffer.bitsSize = (uint32_t)dstStride * (uint32_t)height;
}

// Places the copy buffer on the clipboard as CF_BITMAP and CF_DIB; false when the DIB is not there.
static bool PlaceCopyBuffer()
{
    HDC dc = GetDC(mainWindow);
    HBITMAP bitmap =
        CreateDIBitmap(dc, copyBuffer.info, CBM_INIT, copyBuffer.bits, (BITMAPINFO*)copyBuffer.info, DIB_RGB_COLORS);
    ReleaseDC(mainWindow, dc);

    OpenClipboard(nullptr);
    EmptyClipboard();
    if (bitmap && !SetClipboardData(CF_BITMAP, bitmap)) DeleteObject(bitmap);

    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (SIZE_T)copyBuffer.infoSize + copyBuffer.bitsSize);
    BYTE* p = block ? (BYTE*)GlobalLock(block) : nullptr;
    if (p) {
        memcpy(p, copyBuffer.info, copyBuffer.infoSize);
        memcpy(p + copyBuffer.infoSize, copyBuffer.bits, copyBuffer.bitsSize);
    }
    ReleaseCopyBuffer();
    bool placed = false;
    if (p) {
        GlobalUnlock(block);
        placed = SetClipboardData(CF_DIB, block) != nullptr;
    }
    if (block && !placed) GlobalFree(block);
    CloseClipboard();
    return placed;
}

void CopySelection(int left, int top, int right, int bottom)
{
    if (!SlotPresent(canvas)) return;
    // The selection comes from pointer points; keep the copy inside the canvas whatever they were.
    RECT wanted = {left, top, right, bottom};
    RECT inside;
    if (!IntersectRect(&inside, &wanted, &canvas.bounds)) return;
    ExtractSelection(inside.left, inside.top, inside.right, inside.bottom);
    if (!copyBuffer.info || !PlaceCopyBuffer()) ShowMessage(mainWindow, MSG_COPY_FAILED, "");
}
