// Template body of ForEachMappedRow; included by blit.h only.
#pragma once

#include <algorithm>

template <class Fn>
bool ForEachMappedRow(DeviceContext& d, int x, int y, int w, int h, DeviceContext& s, int sx, int sy, int sw, int sh,
                      Fn fn)
{
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return false;
    int64_t X = static_cast<int64_t>(x) + d.origin.x, Y = static_cast<int64_t>(y) + d.origin.y;
    NearestAxis ax{static_cast<int64_t>(sx) + s.origin.x, sw, w};
    NearestAxis ay{static_cast<int64_t>(sy) + s.origin.y, sh, h};
    int64_t i0, i1, j0, j1;
    ax.Range(s.clip.left, s.clip.right, &i0, &i1);
    ay.Range(s.clip.top, s.clip.bottom, &j0, &j1);
    i0 = std::max(i0, d.clip.left - X);
    i1 = std::min(i1, d.clip.right - X);
    j0 = std::max(j0, d.clip.top - Y);
    j1 = std::min(j1, d.clip.bottom - Y);
    if (i0 >= i1 || j0 >= j1) return true;
    int n = static_cast<int>(i1 - i0);
    int64_t first = ax.Map(i0), span = ax.Map(i1 - 1) - first + 1;
    uint32_t* colors = ScratchRow(0, n);
    uint32_t* source = sw == w ? colors : ScratchRow(1, span);
    const PixelFormat& sf = *s.target.format;
    for (int64_t j = j0; j < j1; ++j) {
        const uint8_t* row = s.target.Row(static_cast<int>(ay.Map(j)));
        DecodeRow(sf, row, static_cast<int>(first), static_cast<int>(span), source);
        if (source != colors) {
            for (int k = 0; k < n; ++k) colors[k] = source[ax.Map(i0 + k) - first];
        }
        fn(d.target, static_cast<int>(X + i0), static_cast<int>(Y + j), n, colors);
    }
    return true;
}
