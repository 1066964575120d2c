// Device-independent bitmaps and DIB sections: header checks, row layout, creation, reading pixels.
// No windows, no host; drawing and copying live in the draw and blit modules.
#pragma once

#include "platform/gdi/pixels.h"
#include "platform/win32/gdi.h"

#include <memory>

// What a BITMAPINFO describes, once it has been checked. The masks follow the 40-byte header
// and the color table follows the masks, whatever biSize says, as in the editor's info blocks.
struct DibLayout {
    int width;
    int height;          // rows, always positive
    bool topDown;        // a negative biHeight
    int bpp;
    uint32_t compression;
    int64_t stride;
    uint64_t imageBytes; // stride x height
    int colorCount;
    const RGBQUAD* colors;
    uint32_t masks[3];
};

// Bytes of one row: width x bpp bits rounded up to a multiple of 4 bytes.
int64_t GdiRowStride(int64_t width, int bpp);
// Fills layout from info and says whether a bitmap of that layout may be made.
bool ReadDibLayout(const BITMAPINFO* info, DibLayout* layout);
void InitLayoutFormat(PixelFormat& format, const DibLayout& layout);

struct Bitmap {
    int width = 0;
    int height = 0;
    int bpp = 0;
    int stride = 0;
    bool topDown = true;
    bool section = false;   // a DIB section hands its bits out; other bitmaps keep them inside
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
