// Device-independent bitmaps and DIB sections: header checks, row layout, creation, reading pixels.
// No windows, no host; drawing and copying live in the draw and blit modules.
#pragma once

#include "platform/gdi/pixels.h"
#include "platform/win32/gdi.h"

#include <memory>

// What the info block at the start of a DIB says, once checked. The known header layouts are
// the 12-byte core header, the 40-byte header and its 52, 56, 108 and 124-byte extensions; the
// masks of bit fields follow a 40-byte header and lie inside the longer ones; the color table
// follows both, and only 1, 4 and 8 bits per pixel have one.
struct DibHeader {
    uint32_t headerBytes;  // biSize
    int width;
    int height;    // rows, always positive
    bool topDown;  // a negative biHeight
    int bpp;
    uint32_t compression;  // as the header says; each reader takes the ones it handles
    int colorCount;
    int colorEntryBytes;  // 3 after the core header, else 4
    size_t colorsOffset;  // where the color table starts, counted from the header
    size_t infoBytes;     // header, masks and color table: where a packed DIB's rows start
    int64_t stride;
    uint64_t imageBytes;  // stride x height of uncompressed rows
};

// What a BITMAPINFO describes, once it has been checked: its header, its masks (the defaults of
// the depth when it has none) and where its colors are.
struct DibLayout : DibHeader {
    const RGBQUAD* colors;
    uint32_t masks[3];
};

// Bytes of one row: width x bpp bits rounded up to a multiple of 4 bytes.
int64_t GdiRowStride(int64_t width, int bpp);
// Fills out from the info block of which `available` bytes are at `block` (any alignment). Says
// no to a header of no known layout, a block shorter than its header, masks and color table,
// planes other than 1, a width below 1, a height of 0, a depth other than 1, 4, 8, 16, 24 or 32,
// more colors than the depth indexes, and rows beyond GDI_MAX_SECTION_BYTES.
bool ReadDibHeader(const void* block, size_t available, DibHeader* out);
// As ReadDibHeader, then says whether a bitmap of that layout may be made: a header with the
// 40-byte fields, uncompressed or bit-field rows. A BITMAPINFO in memory holds what its header
// says, so `available` may be SIZE_MAX for one.
bool ReadDibLayout(const void* info, size_t available, DibLayout* layout);
void InitLayoutFormat(PixelFormat& format, const DibLayout& layout);

struct Bitmap {
    int width = 0;
    int height = 0;
    int bpp = 0;
    int stride = 0;
    bool topDown = true;
    bool section = false;  // a DIB section hands its bits out; other bitmaps keep them inside
    uint8_t* bits = nullptr;
    int colorCount = 0;
    RGBQUAD colors[256] = {};
    uint32_t masks[3] = {};
    PixelFormat format;
    PixelTarget Target() const;
    ~Bitmap();
};

std::unique_ptr<Bitmap> MakeMonochromeBitmap(int width, int height);

// What the window runtime reads to draw a bitmap's pixels itself (icons, control images, cursors).
// Row y of the picture (0 = top) starts at bits + y * stride when topDown, else at
// bits + (height - 1 - y) * stride. colors has colorCount entries for 1, 4 and 8 bits; masks
// (red, green, blue) describe 16- and 32-bit pixels.
struct GdiBitmapPixels {
    int width;
    int height;
    int bitsPerPixel;
    int stride;
    bool topDown;
    const RGBQUAD* colors;
    int colorCount;
    uint32_t masks[3];
    const uint8_t* bits;
};
bool GdiGetBitmapPixels(HBITMAP bitmap, GdiBitmapPixels* out);
// Whether the bitmap shows exactly the colors of the packed DIB (size bytes, any depth), pixel for
// pixel: a bitmap made from the DIB again would then be the same picture.
bool GdiBitmapShowsPackedDib(HBITMAP bitmap, const void* dib, size_t size);
