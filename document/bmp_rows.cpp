// Turning a validated layout into an image record, and completing rows copied from a source.
#include "document/bmp_layout.h"
#include "document/dib_header.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Allocates the info block and its DIB section from a checked layout, and completes rows copied
// into that section. The record gets its fields once both allocations have succeeded, and then
// owns them. FinishRawRows comes after the caller's copy; RLE rows skip it.
BmpStatus CreateLayoutImage(const BmpLayout& layout, DibImage* image)
{
    const BITMAPINFOHEADER& h = layout.header;
    const uint32_t infoSize = DibInfoSize(h);
    BYTE* info = static_cast<BYTE*>(std::calloc(infoSize, 1));
    if (!info) return BMP_ERR_NO_MEMORY;
    std::memcpy(info, &h, sizeof h);
    const uint32_t maskBytes = DibMaskBytes(h);
    std::memcpy(info + sizeof h, layout.masks, maskBytes);
    std::memcpy(info + sizeof h + maskBytes, layout.colors, DibPaletteBytes(h));

    void* bits = nullptr;
    HBITMAP bitmap =
        CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(info), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        DeleteObject(bitmap);
        std::free(info);
        return BMP_ERR_NO_MEMORY;
    }
    image->hBitmap = bitmap;
    image->info = reinterpret_cast<BITMAPINFOHEADER*>(info);
    image->bits = static_cast<BYTE*>(bits);
    image->infoSize = infoSize;
    image->stride = DibStride(h);
    image->width = h.biWidth;
    image->height = h.biHeight;
    image->bitsSize = static_cast<uint32_t>(image->stride) * static_cast<uint32_t>(h.biHeight);
    image->bounds = RECT{0, 0, h.biWidth, h.biHeight};
    return BMP_OK;
}

void FinishRawRows(const BmpLayout& layout, BYTE* bits, uint64_t bytesRead)
{
    // Filling comes before the flip because missing bytes lie at the end in source order. With
    // stride 4, height 3 and 8 bytes read, bytes 8 to 11 are cleared, and a top-down flip carries
    // them to the first row.
    if (bytesRead < layout.imageBytes) std::memset(bits + bytesRead, BMP_FILL_BYTE, layout.imageBytes - bytesRead);
    if (!layout.topDown) return;
    const size_t stride = static_cast<size_t>(layout.stride);
    BYTE* low = bits;
    BYTE* high = bits + stride * static_cast<size_t>(layout.header.biHeight - 1);
    // An odd height leaves the middle row where it is.
    for (; low < high; low += stride, high -= stride) std::swap_ranges(low, low + stride, high);
}
