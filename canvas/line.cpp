// The pencil and brush rasterizer: integer midpoint lines stamped point by point.
#include "canvas/canvas.h"

#include <cstdlib>
#include <utility>

void FillBox(HDC dc, int x, int y, int w, int h, COLORREF color, bool invert)
{
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ keptBrush = SelectObject(dc, brush);
    PatBlt(dc, x, y, w, h, invert ? DSTINVERT : PATCOPY);
    SelectObject(dc, keptBrush);
    DeleteObject(brush);
}

// The brush square starts size/2 rows above the point but only size/2 - 2 columns to its left.
static POINT SquareCorner(int x, int y, unsigned size)
{
    int half = static_cast<int>(size / 2);
    return {x - half + 2, y - half};
}

RECT StampBox(POINT point, unsigned size)
{
    if (size == 1) return {point.x, point.y, point.x + 1, point.y + 1};
    POINT corner = SquareCorner(point.x, point.y, size);
    int side = static_cast<int>(size);
    return {corner.x, corner.y, corner.x + side, corner.y + side};
}

void PlotPoint(HDC dc, int x, int y, COLORREF color, unsigned size)
{
    if (size == 1) {
        SetPixelV(dc, x, y, color);
        return;
    }
    POINT corner = SquareCorner(x, y, size);
    FillBox(dc, corner.x, corner.y, static_cast<int>(size), static_cast<int>(size), color, false);
}

// The squares of a stroke are stamped with one brush selected for the whole segment: making and
// deleting a brush per point would cost more than the stamp itself. The pixels are those of
// PlotPoint at every point.
static void StampPoint(HDC dc, int64_t x, int64_t y, COLORREF color, unsigned size)
{
    if (size == 1) {
        PlotPoint(dc, static_cast<int>(x), static_cast<int>(y), color, size);
        return;
    }
    POINT corner = SquareCorner(static_cast<int>(x), static_cast<int>(y), size);
    PatBlt(dc, corner.x, corner.y, static_cast<int>(size), static_cast<int>(size), PATCOPY);
}

void DrawLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF color, unsigned size)
{
    // 64-bit arithmetic keeps distances between far-apart signed coordinates exact.
    int64_t dx = std::llabs(static_cast<int64_t>(x1) - x0);
    int64_t dy = std::llabs(static_cast<int64_t>(y1) - y0);
    bool majorX = dx > dy;
    int64_t a = majorX ? dy : dx;
    int64_t b = majorX ? dx : dy;

    int64_t major0 = majorX ? x0 : y0, minor0 = majorX ? y0 : x0;
    int64_t major1 = majorX ? x1 : y1, minor1 = majorX ? y1 : x1;
    if (major1 < major0) {
        std::swap(major0, major1);
        std::swap(minor0, minor1);
    }
    int64_t step = minor1 >= minor0 ? 1 : -1;
    int64_t d = 2 * a - b;

    HBRUSH brush = nullptr;
    HGDIOBJ keptBrush = nullptr;
    if (size != 1) {
        brush = CreateSolidBrush(color);
        keptBrush = SelectObject(dc, brush);
    }
    int64_t major = major0, minor = minor0;
    for (;;) {
        if (majorX) StampPoint(dc, major, minor, color, size);
        else StampPoint(dc, minor, major, color, size);
        if (major >= major1) break;
        ++major;
        if (d >= 0) {
            minor += step;
            d += 2 * (a - b);
        } else {
            d += 2 * a;
        }
    }
    if (brush) {
        SelectObject(dc, keptBrush);
        DeleteObject(brush);
    }
}
