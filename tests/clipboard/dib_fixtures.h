// Small packed DIBs and .bmp files built inline for the clipboard scenarios.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win32.h"

// A packed DIB: header, optional masks and color table, then rows of `stride` bytes, bottom row
// first; pixel(x, y) gives each pixel's stored value (an index below 8 bits), y counted from the top.
template <typename PixelFn>
std::vector<BYTE> PackedDib(int width, int height, int bpp, const std::vector<RGBQUAD>& palette, PixelFn pixel)
{
    int stride = ((width * bpp + 31) >> 5) * 4;
    BITMAPINFOHEADER h = {};
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = (WORD)bpp;
    h.biCompression = BI_RGB;
    h.biSizeImage = (DWORD)(stride * height);
    h.biClrUsed = (DWORD)palette.size();
    size_t info = 40 + palette.size() * 4;
    std::vector<BYTE> dib(info + (size_t)stride * height, 0);
    memcpy(dib.data(), &h, 40);
    if (!palette.empty()) memcpy(dib.data() + 40, palette.data(), palette.size() * 4);
    for (int y = 0; y < height; y++) {
        BYTE* row = dib.data() + info + (size_t)(height - 1 - y) * stride;
        for (int x = 0; x < width; x++) {
            uint32_t v = pixel(x, y);
            if (bpp >= 8) {
                for (int b = 0; b < bpp / 8; b++) row[x * (bpp / 8) + b] = (BYTE)(v >> (8 * b));
            } else {
                int bit = x * bpp;
                row[bit / 8] |= (BYTE)(v << (8 - bpp - bit % 8));
            }
        }
    }
    return dib;
}

// The same picture as a .bmp file.
inline std::vector<BYTE> BmpFile(const std::vector<BYTE>& dib)
{
    const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)dib.data();
    size_t info = 40 + (h->biBitCount <= 8 ? (h->biClrUsed ? h->biClrUsed : 1u << h->biBitCount) * 4 : 0);
    BITMAPFILEHEADER f = {};
    f.bfType = 0x4D42;
    f.bfSize = (DWORD)(14 + dib.size());
    f.bfOffBits = (DWORD)(14 + info);
    std::vector<BYTE> file(14 + dib.size());
    memcpy(file.data(), &f, 14);
    std::copy(dib.begin(), dib.end(), file.begin() + 14);
    return file;
}

// A 24-bit pixel value (B, G, R bytes) that differs at every place.
inline uint32_t Distinct24(int x, int y) { return (uint32_t)(x & 0xFF) | ((uint32_t)(y & 0xFF) << 8) | 0x500000u; }

inline std::vector<RGBQUAD> GrayPalette(int count)
{
    std::vector<RGBQUAD> p(count);
    for (int i = 0; i < count; i++) {
        BYTE v = (BYTE)(i * 255 / (count - 1));
        p[i] = RGBQUAD{v, v, v, 0};
    }
    return p;
}
