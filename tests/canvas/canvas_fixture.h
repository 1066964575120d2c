// Fixtures for the canvas tests: image slots of every depth filled as the document creators fill
// them, a canvas DC on them, and pixel grids to compare. Tests only.
#pragma once

#include "document/dib_header.h"
#include "document/slots.h"
#include "platform/win32.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The colors the tests draw with; every table below holds them exactly.
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kGreen = RGB(0, 255, 0);
inline constexpr COLORREF kBlue = RGB(0, 0, 255);

// Fills slot as the creators do (malloc'd info block, DIB section, stride, sizes, bounds) with
// every pixel white. The color tables end in white so that all-ones bits are white at each depth.
inline void FillSlot(DibImage* slot, int width, int height, int bpp = 24)
{
    BITMAPINFOHEADER header = {};
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bpp);
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(DibStride(header) * height);
    uint32_t infoSize = DibInfoSize(header);
    auto* info = static_cast<BITMAPINFOHEADER*>(calloc(1, infoSize));
    *info = header;
    auto* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(info) + 40);
    int count = DibColorCount(header);
    for (int i = 0; i < count; i++) {
        BYTE g = static_cast<BYTE>(count == 1 ? 0 : i * 255 / (count - 1));
        table[i] = {g, g, g, 0};
    }
    if (count >= 16) {
        table[1] = {0, 0, 255, 0};  // red
        table[2] = {0, 255, 0, 0};  // green
        table[3] = {255, 0, 0, 0};  // blue
    }
    *slot = DibImage{};
    slot->info = info;
    slot->infoSize = infoSize;
    void* bits = nullptr;
    slot->hBitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info), DIB_RGB_COLORS, &bits, nullptr, 0);
    slot->bits = static_cast<BYTE*>(bits);
    slot->stride = DibStride(header);
    slot->bitsSize = static_cast<uint32_t>(slot->stride) * static_cast<uint32_t>(height);
    slot->width = width;
    slot->height = height;
    SetRect(&slot->bounds, 0, 0, width, height);
    if (slot->bits) memset(slot->bits, 0xFF, slot->bitsSize);
}

// A memory DC holding a slot's bitmap for as long as it lives, as a canvas DC does.
struct SlotDc {
    HDC dc;
    HGDIOBJ kept;
    explicit SlotDc(const DibImage& slot) : dc(CreateCompatibleDC(nullptr)), kept(SelectObject(dc, slot.hBitmap)) {}
    ~SlotDc()
    {
        SelectObject(dc, kept);
        DeleteDC(dc);
    }
    operator HDC() const { return dc; }
};

// Every pixel of a slot as COLORREF, row by row from the top.
struct Grid {
    int width = 0, height = 0;
    std::vector<COLORREF> colors;
    COLORREF at(int x, int y) const { return colors[static_cast<size_t>(y) * width + x]; }
};

inline Grid ReadGrid(const DibImage& slot)
{
    Grid g;
    g.width = slot.width;
    g.height = slot.height;
    SlotDc dc(slot);
    for (int y = 0; y < slot.height; y++)
        for (int x = 0; x < slot.width; x++) g.colors.push_back(GetPixel(dc, x, y));
    return g;
}

typedef std::set<std::pair<int, int>> PointSet;

// The pixels whose color differs between two grids of one size.
inline PointSet Changed(const Grid& before, const Grid& after)
{
    PointSet out;
    for (int y = 0; y < before.height; y++)
        for (int x = 0; x < before.width; x++)
            if (before.at(x, y) != after.at(x, y)) out.insert({x, y});
    return out;
}

// The pixels of a grid that have the given color.
inline PointSet WithColor(const Grid& g, COLORREF color)
{
    PointSet out;
    for (int y = 0; y < g.height; y++)
        for (int x = 0; x < g.width; x++)
            if (g.at(x, y) == color) out.insert({x, y});
    return out;
}

// Every pixel of the box columns x0..x1-1, rows y0..y1-1.
inline PointSet Box(int x0, int y0, int x1, int y1)
{
    PointSet out;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) out.insert({x, y});
    return out;
}

// The 1-pixel outline of the box columns x0..x1-1, rows y0..y1-1.
inline PointSet Outline(int x0, int y0, int x1, int y1)
{
    PointSet out;
    for (const auto& p : Box(x0, y0, x1, y1))
        if (p.first == x0 || p.first == x1 - 1 || p.second == y0 || p.second == y1 - 1) out.insert(p);
    return out;
}

inline PointSet operator-(const PointSet& a, const PointSet& b)
{
    PointSet out;
    for (const auto& p : a)
        if (!b.count(p)) out.insert(p);
    return out;
}

inline PointSet operator|(const PointSet& a, const PointSet& b)
{
    PointSet out = a;
    out.insert(b.begin(), b.end());
    return out;
}

inline PointSet operator&(const PointSet& a, const PointSet& b)
{
    PointSet out;
    for (const auto& p : a)
        if (b.count(p)) out.insert(p);
    return out;
}

inline std::string Describe(const PointSet& points)
{
    std::string s;
    for (const auto& p : points) s += "(" + std::to_string(p.first) + "," + std::to_string(p.second) + ") ";
    return s.empty() ? "none" : s;
}

inline std::vector<BYTE> Bytes(const DibImage& slot) { return std::vector<BYTE>(slot.bits, slot.bits + slot.bitsSize); }

// The worked results of the midpoint line walk: both ends plotted, ties moving the minor
// coordinate. Shared by the rasterizer's own test and the pencil scenarios.
struct LineCase {
    int x0, y0, x1, y1;
    std::vector<std::pair<int, int>> points;
};

inline const std::vector<LineCase>& LineWorkedResults()
{
    static const std::vector<LineCase> cases = {
        {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
        {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {0, 2, 5, 0, {{0, 2}, {1, 2}, {2, 1}, {3, 1}, {4, 0}, {5, 0}}},
        {0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {3, 3, 3, 3, {{3, 3}}},
        {5, 3, 1, 3, {{1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}}},
    };
    return cases;
}
