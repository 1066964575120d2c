// Pixel formats and pixel rows: how a stored value maps to a color, and span operations on rows.
// No objects, no handles, no clipping: callers pass coordinates already inside the target.
#pragma once

#include "platform/win32/base.h"

#include <cstddef>
#include <cstdint>

// Inside the core a color travels as 0x00RRGGBB, the window surface's own layout, so that
// conversions into a surface are plain stores.
inline uint32_t XrgbFromColor(COLORREF c) { return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu); }
inline COLORREF ColorFromXrgb(uint32_t x) { return ((x & 0xFFu) << 16) | (x & 0xFF00u) | ((x >> 16) & 0xFFu); }

enum PixelKind : uint8_t {
    PK_INDEXED,  // 1, 4 or 8 bits through a color table
    PK_BGR24,    // 24 bits: blue, green, red
    PK_XRGB32,   // 32 bits with masks 0xFF0000, 0xFF00, 0xFF
    PK_MASKED,   // 16 bits with any masks, 32 bits with other masks
};

struct PixelChannel {
    uint32_t mask;
    uint8_t shift;
    uint8_t bits;  // width from the lowest to the highest set bit; 0 for an empty mask
};

struct PixelFormat {
    PixelKind kind;
    int bpp;
    uint32_t invertMask;      // the stored bits that complementing flips
    PixelChannel channel[3];  // red, green, blue (PK_MASKED)
    uint8_t expand[3][256];   // channel value to 8 bits, for channels of at most 8 bits
    uint32_t palette[256];    // PK_INDEXED: every index's color; past the table, black
    int paletteCount;         // entries the table declares
    uint64_t id;              // unique per format, keys the nearest-color cache
};

void InitIndexedFormat(PixelFormat& f, int bpp, const RGBQUAD* colors, int count);
void InitBgr24Format(PixelFormat& f);
// 32-bit window surfaces keep their unused byte zero: complementing leaves it alone.
void InitXrgb32Format(PixelFormat& f, bool keepUnusedByte);
// 16 or 32 bits with the given masks; standard 32-bit masks give PK_XRGB32.
void InitMaskedFormat(PixelFormat& f, int bpp, uint32_t red, uint32_t green, uint32_t blue);

// A drawable area: row y starts at top + y * pitch (pitch is negative for bottom-up rows).
struct PixelTarget {
    uint8_t* top;
    ptrdiff_t pitch;
    int width;
    int height;
    const PixelFormat* format;
    uint8_t* Row(int y) const { return top + static_cast<ptrdiff_t>(y) * pitch; }
};

uint32_t ReadRaw(const uint8_t* row, int x, int bpp);
void WriteRaw(uint8_t* row, int x, int bpp, uint32_t raw);
uint32_t DecodeRaw(const PixelFormat& f, uint32_t raw);
uint32_t EncodeXrgb(const PixelFormat& f, uint32_t xrgb);

// n pixels from column x of a row to 0x00RRGGBB values, and back.
void DecodeRow(const PixelFormat& f, const uint8_t* row, int x, int n, uint32_t* out);
void EncodeRow(const PixelFormat& f, const uint32_t* in, uint8_t* row, int x, int n);

// What a pen, brush or inversion does to a stored value.
struct RasterOp {
    enum Kind : uint8_t { SET, XOR, NONE } kind;
    uint32_t raw;
};
// The operation of a binary raster mode (R2_*) with a 0x00RRGGBB color.
RasterOp MakeRasterOp(const PixelFormat& f, int rop2, uint32_t xrgb);
RasterOp InvertOp(const PixelFormat& f);

// Columns x0..x1-1 of row y; both inside the target.
void ApplySpan(const PixelTarget& t, int y, int x0, int x1, RasterOp op);
void ApplyPixel(const PixelTarget& t, int x, int y, RasterOp op);
