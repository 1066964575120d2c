// Pen strokes and LineTo: thin pens one pixel per path point, wide pens a round stamp per point.
#include "platform/gdi/draw.h"

#include <algorithm>

namespace {

// Cosmetic patterns in pixels; geometric patterns scale with the width so that dashes cover
// 3 widths and gaps 1 width once the round stamps are laid (dots: 1 width on, 1 off).
constexpr int COSMETIC_DASH_ON = 18, COSMETIC_DASH_OFF = 6;
constexpr int COSMETIC_DOT_ON = 3, COSMETIC_DOT_OFF = 3;

}  // namespace

PenStroke::PenStroke(const DeviceContext& dc, const PenData& pen, RasterOp op)
    : dc_(dc), sink_(dc, op, pen.width > 1), width_(pen.width), dashOn_(0), dashPeriod_(0), stampTop_(0)
{
    int w = width_;
    bool scaled = pen.geometric || w > 1;
    if (pen.style == PS_DASH) {
        dashOn_ = scaled ? 2 * w + 1 : COSMETIC_DASH_ON;
        dashPeriod_ = scaled ? 4 * w : COSMETIC_DASH_ON + COSMETIC_DASH_OFF;
    } else if (pen.style == PS_DOT) {
        dashOn_ = scaled ? 1 : COSMETIC_DOT_ON;
        dashPeriod_ = scaled ? 2 * w : COSMETIC_DOT_ON + COSMETIC_DOT_OFF;
    }
    if (w <= 1) return;
    // The stamp is the disk of diameter w around the pixel's center (odd w) or its top-left
    // corner (even w), in doubled coordinates so that both cases stay integral.
    bool odd = w & 1;
    stampTop_ = -(w / 2);
    const int64_t ww = static_cast<int64_t>(w) * w;
    for (int dy = -(w / 2); dy <= (w - 1) / 2; ++dy) {
        int64_t v = odd ? 2 * dy : 2 * dy + 1;
        int left = 1, right = 0;
        for (int dx = -(w / 2); dx <= (w - 1) / 2; ++dx) {
            int64_t u = odd ? 2 * dx : 2 * dx + 1;
            if (u * u + v * v <= ww) {
                if (left > right) left = dx;
                right = dx;
            }
        }
        stampLeft_.push_back(left);
        stampRight_.push_back(right);
    }
}

DeviceRect PenStroke::Window() const
{
    return {static_cast<int64_t>(dc_.clip.left) - width_, static_cast<int64_t>(dc_.clip.top) - width_,
            static_cast<int64_t>(dc_.clip.right) + width_, static_cast<int64_t>(dc_.clip.bottom) + width_};
}

bool PenStroke::On(int64_t index) const { return dashPeriod_ == 0 || index % dashPeriod_ < dashOn_; }

void PenStroke::Stamp(int64_t x, int64_t y)
{
    for (size_t k = 0; k < stampLeft_.size(); ++k) {
        if (stampLeft_[k] <= stampRight_[k]) {
            sink_.Span(y + stampTop_ + static_cast<int64_t>(k), x + stampLeft_[k], x + stampRight_[k] + 1);
        }
    }
}

void PenStroke::Point(int64_t index, int64_t x, int64_t y)
{
    if (!On(index)) return;
    if (width_ <= 1) {
        sink_.Span(y, x, x + 1);
    } else {
        Stamp(x, y);
    }
}

void PenStroke::Run(int64_t first, int64_t x, int64_t y, int sx, int sy, int64_t from, int64_t to)
{
    // Only the points whose stamp can reach the clip are visited, however long the run.
    DeviceRect w = Window();
    auto limit = [&](int64_t start, int s, int64_t lo, int64_t hi) {
        if (s == 0) {
            if (start < lo || start >= hi) to = from;
            return;
        }
        from = std::max(from, s > 0 ? lo - start : start - hi + 1);
        to = std::min(to, s > 0 ? hi - start : start - lo + 1);
    };
    limit(x, sx, w.left, w.right);
    limit(y, sy, w.top, w.bottom);
    if (from >= to) return;
    if (dashPeriod_ == 0 && sy == 0) {
        // A solid horizontal run is one span per stamp row.
        int64_t a = std::min(x + sx * from, x + sx * (to - 1)), b = std::max(x + sx * from, x + sx * (to - 1));
        if (width_ <= 1) {
            sink_.Span(y, a, b + 1);
            return;
        }
        for (size_t k = 0; k < stampLeft_.size(); ++k) {
            sink_.Span(y + stampTop_ + static_cast<int64_t>(k), a + stampLeft_[k], b + stampRight_[k] + 1);
        }
        return;
    }
    for (int64_t t = from; t < to; ++t) Point(first + t, x + sx * t, y + sy * t);
}

BOOL LineTo(HDC handle, int x, int y)
{
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return FALSE;
    int64_t x0 = static_cast<int64_t>(dc->position.x) + dc->origin.x;
    int64_t y0 = static_cast<int64_t>(dc->position.y) + dc->origin.y;
    int64_t x1 = static_cast<int64_t>(x) + dc->origin.x, y1 = static_cast<int64_t>(y) + dc->origin.y;
    dc->position = {x, y};
    RasterOp op = PenOp(*dc);
    if (op.kind == RasterOp::NONE) return TRUE;
    PenStroke stroke(*dc, *dc->penData, op);
    // A thin line stops short of its end point; a wide one ends in a round cap around it.
    TraceLine(x0, y0, x1, y1, stroke.Wide(), stroke.Window(),
              [&](int64_t i, int64_t px, int64_t py) { stroke.Point(i, px, py); });
    stroke.Finish();
    return TRUE;
}
