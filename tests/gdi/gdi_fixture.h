// Small fixtures for the raster core tests: sections of every format on a memory DC, pixel access.
// Tests only; nothing here is used by the core.
#pragma once

#include "platform/gdi/dib.h"
#include "platform/gdi/surface.h"
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// One pixel format a section can have.
struct Format {
    const char* name;
    int bpp;
    DWORD compression;
    DWORD masks[3];
    int colors;  // color-table entries; 0 for none
};

// Every depth the editor may meet, with a bit-field layout for 16 and 32 bits.
inline const std::vector<Format>& AllFormats()
{
    static const std::vector<Format> formats = {
        {"1bit", 1, BI_RGB, {0, 0, 0}, 2},
        {"4bit", 4, BI_RGB, {0, 0, 0}, 16},
        {"8bit", 8, BI_RGB, {0, 0, 0}, 256},
        {"16bit555", 16, BI_RGB, {0, 0, 0}, 0},
        {"16bit565", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, 0},
        {"24bit", 24, BI_RGB, {0, 0, 0}, 0},
        {"32bit", 32, BI_RGB, {0, 0, 0}, 0},
        {"32bitfields", 32, BI_BITFIELDS, {0x000000FF, 0x0000FF00, 0x00FF0000}, 0},
    };
    return formats;
}

// A BITMAPINFO with room for masks and a 256-entry table.
struct Info {
    BITMAPINFOHEADER header;
    DWORD extra[3 + 256];
    BITMAPINFO* get() { return reinterpret_cast<BITMAPINFO*>(this); }
};

inline Info MakeInfo(int width, int height, int bpp, DWORD compression = BI_RGB, int colors = 0)
{
    Info info;
    std::memset(&info, 0, sizeof info);
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(bpp);
    info.header.biCompression = compression;
    info.header.biClrUsed = static_cast<DWORD>(colors);
    return info;
}

// A gray ramp with pure black first and white last, so that black and white are exact.
inline Info MakeFormatInfo(const Format& f, int width, int height)
{
    Info info = MakeInfo(width, height, f.bpp, f.compression, f.bpp <= 8 && f.colors == (1 << f.bpp) ? 0 : f.colors);
    RGBQUAD* table = reinterpret_cast<RGBQUAD*>(info.extra);
    if (f.compression == BI_BITFIELDS) {
        std::memcpy(info.extra, f.masks, sizeof f.masks);
        table = reinterpret_cast<RGBQUAD*>(info.extra + 3);
    }
    for (int i = 0; i < f.colors; ++i) {
        BYTE v = static_cast<BYTE>(f.colors == 1 ? 0 : i * 255 / (f.colors - 1));
        table[i] = {v, v, v, 0};
    }
    return info;
}

// A section selected into its own memory DC, released at the end of the test.
struct Canvas {
    HBITMAP bitmap = nullptr;
    HDC dc = nullptr;
    HGDIOBJ previous = nullptr;
    BYTE* bits = nullptr;
    int width = 0, height = 0, stride = 0;

    Canvas(const Format& f, int w, int h)
    {
        Info info = MakeFormatInfo(f, w, h);
        Init(info.get());
    }
    explicit Canvas(BITMAPINFO* info) { Init(info); }
    void Init(BITMAPINFO* info)
    {
        void* p = nullptr;
        bitmap = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<BYTE*>(p);
        dc = CreateCompatibleDC(nullptr);
        previous = SelectObject(dc, bitmap);
        width = info->bmiHeader.biWidth;
        height = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
        stride = ((width * info->bmiHeader.biBitCount + 31) / 32) * 4;
    }
    ~Canvas()
    {
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    std::vector<BYTE> Bytes() const { return std::vector<BYTE>(bits, bits + static_cast<size_t>(stride) * height); }
    void Fill(COLORREF c)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) SetPixelV(dc, x, y, c);
    }
    // Rows of '#' for pixels whose color differs from background, '.' otherwise.
    std::string Picture(COLORREF background) const
    {
        std::string s;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) s += GetPixel(dc, x, y) == background ? '.' : '#';
            s += '\n';
        }
        return s;
    }
};

// Picture rows joined with newlines, for readable expected shapes.
inline std::string Rows(std::initializer_list<const char*> rows)
{
    std::string s;
    for (const char* r : rows) {
        s += r;
        s += '\n';
    }
    return s;
}

// Counts of live objects, compared at the end of a test to show nothing leaked.
struct LiveCounts {
    int counts[GDI_KIND_COUNT];
    LiveCounts()
    {
        for (int k = 0; k < GDI_KIND_COUNT; ++k) counts[k] = GdiLiveObjectCount(static_cast<GdiObjectKind>(k));
    }
    void ExpectSame() const
    {
        for (int k = 0; k < GDI_KIND_COUNT; ++k) {
            EXPECT_EQ(counts[k], GdiLiveObjectCount(static_cast<GdiObjectKind>(k))) << "object kind " << k;
        }
    }
};

// Flips the stored bits of pixel (x, y) of a copy of a canvas's rows (bottom-up or top-down).
inline void FlipStoredPixel(std::vector<BYTE>& bytes, int bpp, int stride, int height, bool topDown, int x, int y)
{
    int row = topDown ? y : height - 1 - y;
    BYTE* p = bytes.data() + static_cast<size_t>(row) * stride;
    if (bpp >= 8) {
        for (int k = 0; k < bpp / 8; ++k) p[x * bpp / 8 + k] ^= 0xFF;
    } else {
        int bit = x * bpp;
        p[bit / 8] ^= static_cast<BYTE>(((1 << bpp) - 1) << (8 - bpp - bit % 8));
    }
}

// Deterministic pseudo-random colors, so fixtures differ pixel to pixel.
inline COLORREF NoiseColor(int i)
{
    uint32_t v = static_cast<uint32_t>(i) * 2654435761u;
    return (v ^ (v >> 13)) & 0xFFFFFFu;
}
