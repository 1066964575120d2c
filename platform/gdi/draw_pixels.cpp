// Pixels, rectangles of one operation, focus rectangles, and the span plumbing of the figures.
#include "platform/gdi/draw.h"
#include "platform/gdi/surface.h"

#include <algorithm>

// Turns pens, brushes and raster ops into clipped writes on a DC's target pixels. Figures feed
// spans to SpanSink, which writes each at once or holds them until Flush; rectangle calls build an
// op and go row by row to ApplySpan, and the pixel calls use the raw pixel helpers. Coordinates
// stay 64-bit until the clip has bounded them, so the narrowing casts to int come last. Spans are
// half-open: x1 is the first column not touched.
void FillDeviceSpan(const DeviceContext& dc, int64_t y, int64_t x0, int64_t x1, RasterOp op)
{
    if (y < dc.clip.top || y >= dc.clip.bottom) return;
    x0 = std::max<int64_t>(x0, dc.clip.left);
    x1 = std::min<int64_t>(x1, dc.clip.right);
    if (x0 < x1) ApplySpan(dc.target, static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1), op);
}

// Clips once for the whole rectangle, so the rows go straight to ApplySpan without a test per row.
// A NONE op ends here, which lets callers such as PatBlt pass one and still report success.
void FillDeviceRect(const DeviceContext& dc, DeviceRect r, RasterOp op)
{
    r = ClipBox(dc, r);
    if (r.Empty() || op.kind == RasterOp::NONE) return;
    for (int64_t y = r.top; y < r.bottom; ++y) {
        ApplySpan(dc.target, static_cast<int>(y), static_cast<int>(r.left), static_cast<int>(r.right), op);
    }
}

// The DC's rop2 mode and the pen color together give the op. A null pen gives NONE, which LineTo
// and the shapes test to skip the outline.
RasterOp PenOp(const DeviceContext& dc)
{
    if (dc.penData->style == PS_NULL) return {RasterOp::NONE, 0};
    return MakeRasterOp(*dc.target.format, dc.rop2, XrgbFromColor(dc.penData->color));
}

// A brush of any style other than BS_SOLID counts as no brush, so a figure's inside is left alone.
RasterOp BrushOp(const DeviceContext& dc)
{
    if (dc.brushData->style != BS_SOLID) return {RasterOp::NONE, 0};
    return MakeRasterOp(*dc.target.format, dc.rop2, XrgbFromColor(dc.brushData->color));
}

// Spans are gathered only when they may overlap and the op is XOR: flipping a pixel twice would
// restore it, while setting it twice does no harm. PenStroke passes mayOverlap for pens wider than
// 1, whose round stamps cover each other.
SpanSink::SpanSink(const DeviceContext& dc, RasterOp op, bool mayOverlap)
    : dc_(dc), op_(op), insideOp_{RasterOp::NONE, 0}, gather_(mayOverlap && op.kind == RasterOp::XOR)
{
}

// Flushes what is still held. After an explicit Flush the list is empty, so nothing is flipped a
// second time.
SpanSink::~SpanSink() { Flush(); }

void SpanSink::Span(int64_t y, int64_t x0, int64_t x1)
{
    if (op_.kind == RasterOp::NONE || y < dc_.clip.top || y >= dc_.clip.bottom) return;
    x0 = std::max<int64_t>(x0, dc_.clip.left);
    x1 = std::min<int64_t>(x1, dc_.clip.right);
    if (x0 >= x1) return;
    if (gather_) {
        // Runs are stored already clipped, so parts outside the clip take no memory and Flush
        // needs no clip test.
        runs_.push_back({y, false, x0, x1});
    } else {
        ApplySpan(dc_.target, static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1), op_);
    }
}

void SpanSink::Inside(int64_t y, int64_t x0, int64_t x1, RasterOp op)
{
    if (!gather_) {
        FillDeviceSpan(dc_, y, x0, x1, op);
        return;
    }
    if (op.kind == RasterOp::NONE || y < dc_.clip.top || y >= dc_.clip.bottom) return;
    x0 = std::max<int64_t>(x0, dc_.clip.left);
    x1 = std::min<int64_t>(x1, dc_.clip.right);
    if (x0 >= x1) return;
    // One op serves all gathered inside runs, the last one given; a figure must therefore use the
    // same op for its whole inside.
    insideOp_ = op;
    runs_.push_back({y, true, x0, x1});
}

void SpanSink::Flush()
{
    if (runs_.empty()) return;
    // Per row the outline's runs come first, merged; the inside's runs then fill the gaps between them.
    std::sort(runs_.begin(), runs_.end(), [](const Run& a, const Run& b) {
        if (a.y != b.y) return a.y < b.y;
        if (a.inside != b.inside) return b.inside;
        return a.x0 < b.x0;
    });
    std::vector<Run> outline;
    auto apply = [&](int64_t y, int64_t x0, int64_t x1, RasterOp op) {
        ApplySpan(dc_.target, static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1), op);
    };
    size_t i = 0;
    while (i < runs_.size()) {
        int64_t y = runs_[i].y;
        outline.clear();
        while (i < runs_.size() && runs_[i].y == y && !runs_[i].inside) {
            Run merged = runs_[i++];
            // The end is exclusive, so <= also joins runs that merely touch: [2, 5) and [4, 9)
            // become [2, 9), flipped once.
            while (i < runs_.size() && runs_[i].y == y && !runs_[i].inside && runs_[i].x0 <= merged.x1) {
                merged.x1 = std::max(merged.x1, runs_[i].x1);
                ++i;
            }
            apply(y, merged.x0, merged.x1, op_);
            outline.push_back(merged);
        }
        // Only inside runs of this row remain here. With the outline [2, 9), an inside run [0, 12)
        // is applied as [0, 2) and [9, 12). Inside runs are not merged with each other, so callers
        // give spans that do not overlap.
        for (; i < runs_.size() && runs_[i].y == y; ++i) {
            int64_t x = runs_[i].x0, end = runs_[i].x1;
            for (const Run& o : outline) {
                if (o.x1 <= x) continue;
                // The merged outline is sorted by column, so no later run can cut this one either.
                if (o.x0 >= end) break;
                if (o.x0 > x) apply(y, x, o.x0, insideOp_);
                x = std::max(x, o.x1);
            }
            if (x < end) apply(y, x, end, insideOp_);
        }
    }
    // Must be emptied, since Flush may run again, from Finish or the destructor, and would flip
    // the same pixels back.
    runs_.clear();
}

namespace {

// Maps a logical point to the target and tests it against the clip. tx and ty are set only when it
// returns true.
bool DevicePoint(const DeviceContext& dc, int x, int y, int* tx, int* ty)
{
    int64_t X = static_cast<int64_t>(x) + dc.origin.x, Y = static_cast<int64_t>(y) + dc.origin.y;
    if (X < dc.clip.left || X >= dc.clip.right || Y < dc.clip.top || Y >= dc.clip.bottom) return false;
    *tx = static_cast<int>(X);
    *ty = static_cast<int>(Y);
    return true;
}

// Widens before adding the origin, so extreme RECT values cannot overflow. The corners keep the
// order given.
DeviceRect RectBox(const DeviceContext& dc, const RECT& r)
{
    return {static_cast<int64_t>(r.left) + dc.origin.x, static_cast<int64_t>(r.top) + dc.origin.y,
            static_cast<int64_t>(r.right) + dc.origin.x, static_cast<int64_t>(r.bottom) + dc.origin.y};
}

}  // namespace

// Stores the encoded color directly; the DC's rop2 mode plays no part. A point outside the clip
// returns FALSE.
BOOL SetPixelV(HDC handle, int x, int y, COLORREF color)
{
    DeviceContext* dc = LookupDC(handle);
    int tx, ty;
    if (!dc || !DevicePoint(*dc, x, y, &tx, &ty)) return FALSE;
    const PixelFormat& f = *dc->target.format;
    WriteRaw(dc->target.Row(ty), tx, f.bpp, EncodeXrgb(f, XrgbFromColor(color)));
    return TRUE;
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF color)
{
    if (!SetPixelV(handle, x, y, color)) return CLR_INVALID;
    // Reads the pixel back, so the result is the color the format could hold, which may differ
    // from the one asked for.
    return GetPixel(handle, x, y);
}

// The clip limits reading too: a point outside it gives CLR_INVALID, even if the target has a
// pixel there.
COLORREF GetPixel(HDC handle, int x, int y)
{
    DeviceContext* dc = LookupDC(handle);
    int tx, ty;
    if (!dc || !DevicePoint(*dc, x, y, &tx, &ty)) return CLR_INVALID;
    const PixelFormat& f = *dc->target.format;
    return ColorFromXrgb(DecodeRaw(f, ReadRaw(dc->target.Row(ty), tx, f.bpp)));
}

BOOL PatBlt(HDC handle, int x, int y, int w, int h, DWORD rop)
{
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return FALSE;
    const PixelFormat& f = *dc->target.format;
    bool solid = dc->brushData->style == BS_SOLID;
    uint32_t brush = XrgbFromColor(dc->brushData->color);
    RasterOp op;
    switch (rop) {
    // Without a solid brush the two pattern operations become NONE: nothing is drawn, yet the call
    // returns TRUE. The other three operations never use the brush.
    case PATCOPY: op = solid ? RasterOp{RasterOp::SET, EncodeXrgb(f, brush)} : RasterOp{RasterOp::NONE, 0}; break;
    case PATINVERT: op = solid ? RasterOp{RasterOp::XOR, EncodeXrgb(f, brush)} : RasterOp{RasterOp::NONE, 0}; break;
    case DSTINVERT: op = InvertOp(f); break;
    case BLACKNESS: op = {RasterOp::SET, EncodeXrgb(f, 0)}; break;
    case WHITENESS: op = {RasterOp::SET, EncodeXrgb(f, 0xFFFFFF)}; break;
    default: return FALSE;
    }
    // A negative extent reaches from x + w up to x, as a drag in any direction would.
    int64_t x0 = x, x1 = static_cast<int64_t>(x) + w, y0 = y, y1 = static_cast<int64_t>(y) + h;
    FillDeviceRect(*dc, DeviceBox(*dc, x0, y0, x1, y1), op);
    return TRUE;
}

// Uses the brush passed in, not the DC's, and sets pixels whatever the rop2 mode. Returns 1 even
// when the rectangle lies wholly outside the clip.
int FillRect(HDC handle, const RECT* rect, HBRUSH brush)
{
    DeviceContext* dc = LookupDC(handle);
    COLORREF color;
    if (!dc || !rect || !ResolveBrushColor(brush, &color)) return 0;
    const PixelFormat& f = *dc->target.format;
    FillDeviceRect(*dc, RectBox(*dc, *rect), {RasterOp::SET, EncodeXrgb(f, XrgbFromColor(color))});
    return 1;
}

// Draws a frame one pixel thick inside the rectangle: for (0, 0, 10, 5), rows 0 and 4 in full,
// then columns 0 and 9 on rows 1 to 3.
int FrameRect(HDC handle, const RECT* rect, HBRUSH brush)
{
    DeviceContext* dc = LookupDC(handle);
    COLORREF color;
    if (!dc || !rect || !ResolveBrushColor(brush, &color)) return 0;
    RasterOp op{RasterOp::SET, EncodeXrgb(*dc->target.format, XrgbFromColor(color))};
    DeviceRect r = RectBox(*dc, *rect);
    // Side columns are drawn only over the clipped rows, so a huge rectangle costs its visible part.
    DeviceRect visible = ClipBox(*dc, {r.left, r.top + 1, r.right, r.bottom - 1});
    if (r.Empty()) return 1;
    FillDeviceSpan(*dc, r.top, r.left, r.right, op);
    if (r.bottom - 1 > r.top) FillDeviceSpan(*dc, r.bottom - 1, r.left, r.right, op);
    for (int64_t y = visible.top; y < visible.bottom; ++y) {
        FillDeviceSpan(*dc, y, r.left, r.left + 1, op);
        if (r.right - 1 > r.left) FillDeviceSpan(*dc, y, r.right - 1, r.right, op);
    }
    return 1;
}

BOOL DrawFocusRect(HDC handle, const RECT* rect)
{
    DeviceContext* dc = LookupDC(handle);
    if (!dc || !rect) return FALSE;
    RasterOp op = InvertOp(*dc->target.format);
    DeviceRect r = RectBox(*dc, *rect);
    DeviceRect visible = ClipBox(*dc, r);
    if (r.Empty() || visible.Empty()) return TRUE;
    // Every other pixel of the frame, by the parity of its logical coordinates, so that the
    // dots alternate along each edge and a second call flips exactly the same pixels back.
    auto dots = [&](int64_t y, int64_t x0, int64_t x1) {
        if (y < visible.top || y >= visible.bottom) return;
        x0 = std::max(x0, visible.left);
        x1 = std::min(x1, visible.right);
        // Taken from the clipped x0 with the origin removed, so neither clipping nor a moved
        // origin shifts the dots. At logical y 3 and x 4 the sum 7 is odd, so dots start at x 5.
        int64_t parity = (y - dc->origin.y) + (x0 - dc->origin.x);
        for (int64_t x = x0 + (parity & 1); x < x1; x += 2) {
            ApplyPixel(dc->target, static_cast<int>(x), static_cast<int>(y), op);
        }
    };
    dots(r.top, r.left, r.right);
    // A rectangle one row high has a single edge; drawing it twice would flip its dots back and
    // leave nothing. The test on the right column below guards one-column rectangles likewise.
    if (r.bottom - 1 > r.top) dots(r.bottom - 1, r.left, r.right);
    // The sides skip the top and bottom rows, whose corner pixels have already had their turn.
    for (int64_t y = std::max(r.top + 1, visible.top); y < std::min(r.bottom - 1, visible.bottom); ++y) {
        dots(y, r.left, r.left + 1);
        if (r.right - 1 > r.left) dots(y, r.right - 1, r.right);
    }
    return TRUE;
}

BOOL InvertRect(HDC handle, const RECT* rect)
{
    DeviceContext* dc = LookupDC(handle);
    if (!dc || !rect) return FALSE;
    FillDeviceRect(*dc, RectBox(*dc, *rect), InvertOp(*dc->target.format));
    return TRUE;
}
