// GradientFill with rectangles: each row (RECT_V) or column (RECT_H) takes a color interpolated
// linearly between the two vertices, from the first vertex's row or column.
#include "platform/gdi/blit.h"

#include <algorithm>

namespace {

// 16-bit channel at position p between a (at pa) and b (at pb), truncated towards a's value;
// the 8-bit result is its high byte.
uint32_t Channel(COLOR16 a, COLOR16 b, int64_t p, int64_t pa, int64_t pb)
{
    int64_t v = a + (static_cast<int64_t>(b) - a) * (p - pa) / (pb - pa);
    return static_cast<uint32_t>(v >> 8) & 0xFFu;
}

uint32_t Interpolate(const TRIVERTEX& a, const TRIVERTEX& b, int64_t p, int64_t pa, int64_t pb)
{
    return (Channel(a.Red, b.Red, p, pa, pb) << 16) | (Channel(a.Green, b.Green, p, pa, pb) << 8) |
           Channel(a.Blue, b.Blue, p, pa, pb);
}

}  // namespace

BOOL GradientFill(HDC handle, TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount, ULONG mode)
{
    DeviceContext* dc = LookupDC(handle);
    if (!dc || !vertices || !mesh || (mode != GRADIENT_FILL_RECT_V && mode != GRADIENT_FILL_RECT_H)) return FALSE;
    const GRADIENT_RECT* rects = static_cast<const GRADIENT_RECT*>(mesh);
    const PixelFormat& f = *dc->target.format;
    for (ULONG m = 0; m < meshCount; ++m) {
        if (rects[m].UpperLeft >= vertexCount || rects[m].LowerRight >= vertexCount) return FALSE;
        const TRIVERTEX& a = vertices[rects[m].UpperLeft];
        const TRIVERTEX& b = vertices[rects[m].LowerRight];
        DeviceRect box = ClipBox(*dc, DeviceBox(*dc, a.x, a.y, b.x, b.y));
        if (box.Empty()) continue;
        int x0 = static_cast<int>(box.left), n = static_cast<int>(box.right - box.left);
        if (mode == GRADIENT_FILL_RECT_V) {
            int64_t ya = static_cast<int64_t>(a.y) + dc->origin.y, yb = static_cast<int64_t>(b.y) + dc->origin.y;
            for (int64_t y = box.top; y < box.bottom; ++y) {
                RasterOp op{RasterOp::SET, EncodeXrgb(f, Interpolate(a, b, y, ya, yb))};
                ApplySpan(dc->target, static_cast<int>(y), x0, x0 + n, op);
            }
        } else {
            int64_t xa = static_cast<int64_t>(a.x) + dc->origin.x, xb = static_cast<int64_t>(b.x) + dc->origin.x;
            uint32_t* colors = ScratchRow(2, n);
            for (int i = 0; i < n; ++i) colors[i] = Interpolate(a, b, box.left + i, xa, xb);
            for (int64_t y = box.top; y < box.bottom; ++y) {
                EncodeRow(f, colors, dc->target.Row(static_cast<int>(y)), x0, n);
            }
        }
    }
    return TRUE;
}
