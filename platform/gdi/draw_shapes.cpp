// Rectangle and Ellipse: outline with the pen, inside with the brush, box corners in any order.
#include "platform/gdi/draw.h"

#include <algorithm>
#include <cmath>

namespace {

__extension__ typedef unsigned __int128 UInt128;

// The outline path of box, clockwise from the top-left pixel, numbered from 0.
void StrokeBox(PenStroke& stroke, DeviceRect box)
{
    int64_t w = box.right - box.left, h = box.bottom - box.top;
    struct Edge {
        int64_t x, y;
        int sx, sy;
        int64_t count;
    };
    Edge edges[4];
    int n = 0;
    if (w == 1 || h == 1) {
        edges[n++] = {box.left, box.top, w == 1 ? 0 : 1, w == 1 ? 1 : 0, w == 1 ? h : w};
    } else {
        edges[n++] = {box.left, box.top, 1, 0, w - 1};
        edges[n++] = {box.right - 1, box.top, 0, 1, h - 1};
        edges[n++] = {box.right - 1, box.bottom - 1, -1, 0, w - 1};
        edges[n++] = {box.left, box.bottom - 1, 0, -1, h - 1};
    }
    int64_t first = 0;
    for (int i = 0; i < n; ++i) {
        const Edge& e = edges[i];
        stroke.Run(first, e.x, e.y, e.sx, e.sy, 0, e.count);
        first += e.count;
    }
    stroke.Finish();
}

uint64_t Isqrt(UInt128 q)
{
    uint64_t s = static_cast<uint64_t>(std::sqrt(static_cast<long double>(q)));
    while (static_cast<UInt128>(s) * s > q) --s;
    while (static_cast<UInt128>(s + 1) * (s + 1) <= q) ++s;
    return s;
}

// Row j of the ellipse inscribed in a w x h box covers the pixels whose centers lie inside it:
// columns (w - 1 - s) / 2 .. (w - 1 + s) / 2 from the box's left edge. The middle rows reach
// both sides and every row keeps its middle pixels, so the figure touches all four sides.
int64_t RowReach(int64_t j, int64_t w, int64_t h)
{
    int64_t smallest = (w & 1) ? 0 : 1;
    if (j == (h - 1) / 2 || j == h / 2) return w - 1;
    int64_t v = 2 * j + 1 - h;
    UInt128 hh = static_cast<UInt128>(h) * static_cast<uint64_t>(h);
    UInt128 rest = hh - static_cast<UInt128>(v < 0 ? -v : v) * static_cast<uint64_t>(v < 0 ? -v : v);
    UInt128 q = static_cast<UInt128>(w) * static_cast<uint64_t>(w) * rest / hh;
    int64_t s = static_cast<int64_t>(Isqrt(q));
    if (((s + w + 1) & 1) != 0) --s;
    return std::max(s, smallest);
}

struct RowSpan {
    int64_t left, right;  // inclusive
};

RowSpan EllipseRow(const DeviceRect& box, int64_t j)
{
    int64_t w = box.right - box.left, h = box.bottom - box.top;
    int64_t s = RowReach(j, w, h);
    return {box.left + (w - 1 - s) / 2, box.left + (w - 1 + s) / 2};
}

}  // namespace

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom)
{
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return FALSE;
    DeviceRect box = DeviceBox(*dc, left, top, right, bottom);
    if (box.Empty()) return TRUE;
    RasterOp brush = BrushOp(*dc), pen = PenOp(*dc);
    PenStroke stroke(*dc, *dc->penData, pen);
    DeviceRect inside = ClipBox(*dc, {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1});
    if (brush.kind != RasterOp::NONE && !inside.Empty()) {
        for (int64_t y = inside.top; y < inside.bottom; ++y) stroke.Inside(y, inside.left, inside.right, brush);
    }
    if (pen.kind != RasterOp::NONE) StrokeBox(stroke, box);
    stroke.Finish();
    return TRUE;
}

BOOL Ellipse(HDC handle, int left, int top, int right, int bottom)
{
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return FALSE;
    DeviceRect box = DeviceBox(*dc, left, top, right, bottom);
    if (box.Empty()) return TRUE;
    RasterOp brush = BrushOp(*dc), pen = PenOp(*dc);
    PenStroke stroke(*dc, *dc->penData, pen);
    int64_t h = box.bottom - box.top;
    // The inside of row j is what the rows above and below also cover; the rest of the row is outline.
    auto insideOf = [&](int64_t j, RowSpan row) -> RowSpan {
        if (j == 0 || j == h - 1) return {row.right + 1, row.right};
        RowSpan up = EllipseRow(box, j - 1), down = EllipseRow(box, j + 1);
        return {std::max({row.left + 1, up.left, down.left}), std::min({row.right - 1, up.right, down.right})};
    };
    // The whole inside goes first: a wide outline reaches into the rows below its own.
    if (brush.kind != RasterOp::NONE) {
        int64_t j0 = std::max<int64_t>(0, dc->clip.top - box.top), j1 = std::min<int64_t>(h, dc->clip.bottom - box.top);
        for (int64_t j = j0; j < j1; ++j) {
            RowSpan in = insideOf(j, EllipseRow(box, j));
            if (in.left <= in.right) stroke.Inside(box.top + j, in.left, in.right + 1, brush);
        }
    }
    if (pen.kind != RasterOp::NONE) {
        int64_t reach = dc->penData->width;
        int64_t j0 = std::max<int64_t>(0, dc->clip.top - reach - box.top);
        int64_t j1 = std::min<int64_t>(h, dc->clip.bottom + reach - box.top);
        for (int64_t j = j0; j < j1; ++j) {
            int64_t y = box.top + j;
            RowSpan row = EllipseRow(box, j), in = insideOf(j, row);
            if (in.left > in.right) {
                stroke.Run(0, row.left, y, 1, 0, 0, row.right - row.left + 1);
                continue;
            }
            stroke.Run(0, row.left, y, 1, 0, 0, in.left - row.left);
            stroke.Run(0, in.right + 1, y, 1, 0, 0, row.right - in.right);
        }
    }
    stroke.Finish();
    return TRUE;
}
