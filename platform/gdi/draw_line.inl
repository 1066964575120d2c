// Template body of TraceLine; included by draw.h only.
#pragma once

#include <algorithm>

namespace line_detail {

// Step i of the line lies on the minor axis floor((2 i a + M) / 2M) from the start, a being the
// minor extent and M the major one: the pixel nearest to the exact line, halves rounding away.
inline int64_t MinorOffset(int64_t i, int64_t a, int64_t major)
{
    return static_cast<int64_t>((Int128(2) * i * a + major) / (Int128(2) * major));
}

// Steps [first, last) whose coordinate start + s * step lies in [lo, hi).
inline void LinearRange(int64_t start, int s, int64_t lo, int64_t hi, int64_t* first, int64_t* last)
{
    if (s > 0) {
        *first = lo - start;
        *last = hi - start;
    } else {
        *first = start - hi + 1;
        *last = start - lo + 1;
    }
}

}  // namespace line_detail

template <class Fn>
void TraceLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, bool includeEnd, DeviceRect window, Fn visit)
{
    int64_t dx = x1 - x0, dy = y1 - y0;
    int64_t ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
    int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    bool xMajor = ax >= ay;
    int64_t major = xMajor ? ax : ay, minor = xMajor ? ay : ax;
    int64_t steps = major + (includeEnd ? 1 : 0);
    if (steps == 0) return;
    if (major == 0) {
        if (x0 >= window.left && x0 < window.right && y0 >= window.top && y0 < window.bottom) visit(0, x0, y0);
        return;
    }
    int64_t m0 = xMajor ? x0 : y0, q0 = xMajor ? y0 : x0;
    int sm = xMajor ? sx : sy, sq = xMajor ? sy : sx;
    int64_t mlo = xMajor ? window.left : window.top, mhi = xMajor ? window.right : window.bottom;
    int64_t qlo = xMajor ? window.top : window.left, qhi = xMajor ? window.bottom : window.right;
    int64_t i0, i1;
    line_detail::LinearRange(m0, sm, mlo, mhi, &i0, &i1);
    i0 = std::max<int64_t>(i0, 0);
    i1 = std::min<int64_t>(i1, steps);
    if (i0 >= i1) return;
    // The minor offset never decreases along the line; bisect for the steps inside the window.
    int64_t f0, f1;
    line_detail::LinearRange(q0, sq, qlo, qhi, &f0, &f1);
    auto firstAtLeast = [&](int64_t bound) {
        int64_t a = i0, b = i1;
        while (a < b) {
            int64_t m = a + (b - a) / 2;
            if (line_detail::MinorOffset(m, minor, major) >= bound) b = m;
            else a = m + 1;
        }
        return a;
    };
    int64_t start = firstAtLeast(f0), end = firstAtLeast(f1);
    if (start >= end) return;
    Int128 num = Int128(2) * start * minor + major;
    int64_t twoMajor = 2 * major, twoMinor = 2 * minor;
    int64_t f = static_cast<int64_t>(num / twoMajor);
    int64_t rem = static_cast<int64_t>(num % twoMajor);
    for (int64_t i = start; i < end; ++i) {
        int64_t m = m0 + sm * i, q = q0 + sq * f;
        if (xMajor) visit(i, m, q);
        else visit(i, q, m);
        rem += twoMinor;
        if (rem >= twoMajor) {
            rem -= twoMajor;
            ++f;
        }
    }
}
