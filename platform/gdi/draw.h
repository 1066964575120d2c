// Drawing on a DC's target: clipped spans and pixels, pen and brush operations, pen strokes.
// Shared by the draw_*.cpp files; no object bookkeeping beyond reading the selected pen and brush.
#pragma once

#include "platform/gdi/dc.h"

#include <vector>

__extension__ typedef __int128 Int128;

// op on device row y, columns x0..x1-1, clipped to the DC.
void FillDeviceSpan(const DeviceContext& dc, int64_t y, int64_t x0, int64_t x1, RasterOp op);
void FillDeviceRect(const DeviceContext& dc, DeviceRect r, RasterOp op);

RasterOp PenOp(const DeviceContext& dc);
// NONE under the null brush.
RasterOp BrushOp(const DeviceContext& dc);

// Receives the spans of a figure. Operations that set a value apply each span at once;
// operations that flip bits gather overlapping spans first, so that a pixel covered twice flips once.
class SpanSink {
public:
    SpanSink(const DeviceContext& dc, RasterOp op, bool mayOverlap);
    ~SpanSink();
    void Span(int64_t y, int64_t x0, int64_t x1);
    // A span of the figure's inside, given before the outline that may overlap it. While spans
    // are gathered it takes only the pixels the outline leaves, so each pixel of the figure flips
    // once; otherwise it is applied at once and the outline is drawn over it.
    void Inside(int64_t y, int64_t x0, int64_t x1, RasterOp op);
    void Flush();

private:
    struct Run {
        int64_t y;
        bool inside;
        int64_t x0, x1;
    };
    const DeviceContext& dc_;
    RasterOp op_, insideOp_;
    bool gather_;
    std::vector<Run> runs_;
};

// Outline of a pen: one pixel per path point for a thin pen, a round stamp of the pen's
// width for a wide one, with the pen's dash pattern counted along the path.
class PenStroke {
public:
    PenStroke(const DeviceContext& dc, const PenData& pen, RasterOp op);
    bool Wide() const { return width_ > 1; }
    // The device area in which path points can touch the clip.
    DeviceRect Window() const;
    // Path point number `index` along the path, at (x, y).
    void Point(int64_t index, int64_t x, int64_t y);
    // The straight run of path points (x, y) + t (sx, sy) for t in [from, to), numbered first + t.
    void Run(int64_t first, int64_t x, int64_t y, int sx, int sy, int64_t from, int64_t to);
    // A span of the figure's inside under this outline (see SpanSink::Inside).
    void Inside(int64_t y, int64_t x0, int64_t x1, RasterOp op) { sink_.Inside(y, x0, x1, op); }
    void Finish() { sink_.Flush(); }

private:
    bool On(int64_t index) const;
    void Stamp(int64_t x, int64_t y);
    const DeviceContext& dc_;
    SpanSink sink_;
    int width_;
    int64_t dashOn_, dashPeriod_;
    std::vector<int> stampLeft_, stampRight_;  // per stamp row: column offsets
    int stampTop_;
};

// Points of the line from (x0, y0) towards (x1, y1), the end included or not, that lie in
// window; visit(index, x, y) in path order. Coordinates are target pixels.
template <class Fn>
void TraceLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, bool includeEnd, DeviceRect window, Fn visit);

#include "platform/gdi/draw_line.inl"
