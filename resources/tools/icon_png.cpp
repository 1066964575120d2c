// Build-time tool: writes the program icon (resource 101) as a PNG of a given size, for the
// desktop's icon theme. Usage: icon-png SIZE OUT.png
// The icon is drawn by the window runtime, so the desktop shows what the window class loads.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "resources/resource_ids.h"

namespace {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

// The icon's pixels, top row first: drawn once on black and once on white, a pixel that is the
// same on both is the icon's own, one that follows the ground is transparent.
std::vector<Rgba> IconPixels(HICON icon, int side)
{
    std::vector<Rgba> pixels(static_cast<size_t>(side) * side);
    HDC dc[2];
    HBITMAP bitmap[2];
    HGDIOBJ old[2];
    for (int i = 0; i < 2; ++i) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = side;
        info.bmiHeader.biHeight = side;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        dc[i] = CreateCompatibleDC(nullptr);
        bitmap[i] = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        old[i] = SelectObject(dc[i], bitmap[i]);
        RECT all = {0, 0, side, side};
        FillRect(dc[i], &all, (HBRUSH)GetStockObject(i == 0 ? BLACK_BRUSH : WHITE_BRUSH));
        DrawIcon(dc[i], 0, 0, icon);
    }
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            COLORREF onBlack = GetPixel(dc[0], x, y), onWhite = GetPixel(dc[1], x, y);
            if (onBlack != onWhite) continue;
            pixels[static_cast<size_t>(y) * side + x] = {GetRValue(onBlack), GetGValue(onBlack), GetBValue(onBlack),
                                                         255};
        }
    }
    for (int i = 0; i < 2; ++i) {
        SelectObject(dc[i], old[i]);
        DeleteObject(bitmap[i]);
        DeleteDC(dc[i]);
    }
    return pixels;
}

// Larger sizes repeat pixels (nearest neighbour), so the drawing stays crisp; a size that divides
// the icon's takes the mean of each block, weighted by opacity.
std::vector<Rgba> Scale(const std::vector<Rgba>& source, int from, int to)
{
    std::vector<Rgba> out(static_cast<size_t>(to) * to);
    for (int y = 0; y < to; ++y) {
        for (int x = 0; x < to; ++x) {
            Rgba& target = out[static_cast<size_t>(y) * to + x];
            if (to >= from) {
                target = source[static_cast<size_t>(y * from / to) * from + x * from / to];
                continue;
            }
            int block = from / to;
            unsigned r = 0, g = 0, b = 0, a = 0;
            for (int dy = 0; dy < block; ++dy) {
                for (int dx = 0; dx < block; ++dx) {
                    const Rgba& p = source[static_cast<size_t>(y * block + dy) * from + x * block + dx];
                    r += p.r * p.a, g += p.g * p.a, b += p.b * p.a, a += p.a;
                }
            }
            if (a == 0) continue;
            target = {static_cast<uint8_t>(r / a), static_cast<uint8_t>(g / a), static_cast<uint8_t>(b / a),
                      static_cast<uint8_t>(a / (block * block))};
        }
    }
    return out;
}

uint32_t Crc32(const std::vector<uint8_t>& bytes, size_t from)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = from; i < bytes.size(); ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data)
{
    Put32(png, static_cast<uint32_t>(data.size()));
    size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    Put32(png, Crc32(png, start));
}

// An RGBA PNG whose zlib stream holds stored blocks: the icons are small, and no library is needed.
std::vector<uint8_t> EncodePng(const std::vector<Rgba>& pixels, int side)
{
    std::vector<uint8_t> raw;
    for (int y = 0; y < side; ++y) {
        raw.push_back(0);  // no row filter
        for (int x = 0; x < side; ++x) {
            const Rgba& p = pixels[static_cast<size_t>(y) * side + x];
            raw.insert(raw.end(), {p.r, p.g, p.b, p.a});
        }
    }
    std::vector<uint8_t> zlib = {0x78, 0x01};
    for (size_t at = 0; at < raw.size(); at += 65535) {
        size_t length = std::min<size_t>(65535, raw.size() - at);
        zlib.push_back(at + length == raw.size() ? 1 : 0);
        zlib.insert(zlib.end(), {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                                 static_cast<uint8_t>(~length), static_cast<uint8_t>(~length >> 8)});
        zlib.insert(zlib.end(), raw.begin() + at, raw.begin() + at + length);
    }
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) a = (a + byte) % 65521, b = (b + a) % 65521;
    Put32(zlib, (b << 16) | a);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    Put32(header, static_cast<uint32_t>(side));
    Put32(header, static_cast<uint32_t>(side));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", zlib);
    Chunk(png, "IEND", {});
    return png;
}

}  // namespace

int main(int argc, char** argv)
{
    int side = argc == 3 ? std::atoi(argv[1]) : 0;
    if (side <= 0 || side > 1024) {
        std::fprintf(stderr, "usage: icon-png SIZE OUT.png\n");
        return 2;
    }
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(const_cast<RES_SET*>(&moduleResources));
    HICON icon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_APP));
    SIZE size = {};
    if (!icon || !UserGetIconSize(icon, &size) || size.cx != size.cy || (side < size.cx && size.cx % side != 0)) {
        std::fprintf(stderr, "icon-png: the program icon cannot be made %d pixels square\n", side);
        return 1;
    }
    std::vector<uint8_t> png = EncodePng(Scale(IconPixels(icon, size.cx), size.cx, side), side);
    FILE* out = std::fopen(argv[2], "wb");
    bool written = out && std::fwrite(png.data(), 1, png.size(), out) == png.size();
    if (out && std::fclose(out) != 0) written = false;
    if (!written) {
        std::fprintf(stderr, "icon-png: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
