// ExtFloodFill with FLOODFILLSURFACE: the classic seed-segment fill (no recursion). Each stack
// entry is a run of the row above or below a filled run that may still hold region pixels.
#include "platform/gdi/floodfill.h"

#include "platform/gdi/dc.h"

#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

size_t peakBytes = 0;

struct Segment {
    int y, x1, x2, dy;  // run x1..x2 of row y; scan row y + dy
};

// 24-bit rows compare and write three bytes per pixel, sixteen pixels (48 bytes, three vectors)
// at a time where they can: the seed repeated over 48 bytes lines up with any 16 pixels.
struct Bgr24Region {
    uint8_t seed[48], fill[48];
    Bgr24Region(uint32_t seedRaw, uint32_t fillRaw) {
        for (int i = 0; i < 48; ++i) {
            seed[i] = static_cast<uint8_t>(seedRaw >> (8 * (i % 3)));
            fill[i] = static_cast<uint8_t>(fillRaw >> (8 * (i % 3)));
        }
    }
    bool Match(const uint8_t* row, int x) const { return std::memcmp(row + 3 * static_cast<ptrdiff_t>(x), seed, 3) == 0; }
#if defined(__SSE2__)
    // Bit 3j of the result is set when pixel j of the 16 at x matches the seed.
    uint64_t Matches16(const uint8_t* row, int x) const {
        const uint8_t* p = row + 3 * static_cast<ptrdiff_t>(x);
        uint64_t m = 0;
        for (int k = 0; k < 3; ++k) {
            __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
            __m128i e = _mm_cmpeq_epi8(d, _mm_loadu_si128(reinterpret_cast<const __m128i*>(seed + 16 * k)));
            m |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(e))) << (16 * k);
        }
        constexpr uint64_t FIRST_BYTES = 0x249249249249ull;
        return m & (m >> 1) & (m >> 2) & FIRST_BYTES;
    }
#endif
    int ScanRight(const uint8_t* row, int x, int end) const {
#if defined(__SSE2__)
        while (x + 16 <= end && Matches16(row, x) == 0x249249249249ull) x += 16;
#endif
        while (x < end && Match(row, x)) ++x;
        return x;
    }
    // The first pixel left of x, down to begin - 1, that is outside the region.
    int ScanLeft(const uint8_t* row, int x, int begin) const {
#if defined(__SSE2__)
        while (x - 15 >= begin && Matches16(row, x - 15) == 0x249249249249ull) x -= 16;
#endif
        while (x >= begin && Match(row, x)) --x;
        return x;
    }
    // Skips pixels outside the region, sixteen at a time while none of them belongs to it.
    int SkipOthers(const uint8_t* row, int x, int end) const {
#if defined(__SSE2__)
        while (x + 16 <= end && Matches16(row, x) == 0) x += 16;
#endif
        while (x < end && !Match(row, x)) ++x;
        return x;
    }
    void Fill(uint8_t* row, int x0, int x1) const {
        uint8_t* p = row + 3 * static_cast<ptrdiff_t>(x0);
        int n = x1 - x0;
        for (; n >= 16; n -= 16, p += 48) std::memcpy(p, fill, 48);
        for (; n > 0; --n, p += 3) std::memcpy(p, fill, 3);
    }
};

// The pixel-by-pixel scans of a region that has only Match: right over the region, right past
// other pixels, and left to the first pixel outside it.
template <class Region>
struct PixelScans {
    int ScanRight(const uint8_t* row, int x, int end) const {
        while (x < end && Self().Match(row, x)) ++x;
        return x;
    }
    int SkipOthers(const uint8_t* row, int x, int end) const {
        while (x < end && !Self().Match(row, x)) ++x;
        return x;
    }
    int ScanLeft(const uint8_t* row, int x, int begin) const {
        while (x >= begin && Self().Match(row, x)) --x;
        return x;
    }

private:
    const Region& Self() const { return static_cast<const Region&>(*this); }
};

struct Xrgb32Region : PixelScans<Xrgb32Region> {
    uint32_t seed, fill;
    bool Match(const uint8_t* row, int x) const {
        uint32_t v;
        std::memcpy(&v, row + 4 * static_cast<ptrdiff_t>(x), 4);
        return (v & 0xFFFFFFu) == seed;
    }
    void Fill(uint8_t* row, int x0, int x1) const {
        uint32_t* p = reinterpret_cast<uint32_t*>(row);
        for (int x = x0; x < x1; ++x) p[x] = fill;
    }
};

// Any other format: a pixel belongs to the region when its color is the seed color, so two
// table entries of one color both belong.
struct AnyRegion : PixelScans<AnyRegion> {
    const PixelFormat* format;
    uint32_t seed, fill;
    bool Match(const uint8_t* row, int x) const {
        return DecodeRaw(*format, ReadRaw(row, x, format->bpp)) == seed;
    }
    void Fill(uint8_t* row, int x0, int x1) const {
        for (int x = x0; x < x1; ++x) WriteRaw(row, x, format->bpp, fill);
    }
};

template <class Region>
void SpanFill(const PixelTarget& t, const RECT& clip, int x, int y, const Region& region) {
    std::vector<Segment> stack;
    stack.reserve(256);
    size_t peak = 0;
    auto push = [&](int row, int x1, int x2, int dy) {
        int next = row + dy;
        if (next >= clip.top && next < clip.bottom) {
            stack.push_back({row, x1, x2, dy});
            if (stack.size() > peak) peak = stack.size();
        }
    };
    push(y, x, x, 1);
    push(y + 1, x, x, -1);
    while (!stack.empty()) {
        Segment s = stack.back();
        stack.pop_back();
        int row = s.y + s.dy;
        uint8_t* p = t.Row(row);
        int cx = region.ScanLeft(p, s.x1, clip.left);
        int left;
        if (cx < s.x1) {
            region.Fill(p, cx + 1, s.x1 + 1);
            left = cx + 1;
            if (left < s.x1) push(row, left, s.x1 - 1, -s.dy);
            cx = s.x1 + 1;
        } else {
            cx = region.SkipOthers(p, s.x1 + 1, s.x2 + 1);
            if (cx > s.x2) continue;
            left = cx;
        }
        for (;;) {
            int start = cx;
            cx = region.ScanRight(p, cx, clip.right);
            region.Fill(p, start, cx);
            push(row, left, cx - 1, s.dy);
            if (cx > s.x2 + 1) push(row, s.x2 + 1, cx - 1, -s.dy);
            cx = region.SkipOthers(p, cx + 1, s.x2 + 1);
            if (cx > s.x2) break;
            left = cx;
        }
    }
    peakBytes = peak * sizeof(Segment);
}

}  // namespace

size_t GdiFloodFillPeakBytes() {
    return peakBytes;
}

BOOL ExtFloodFill(HDC handle, int x, int y, COLORREF color, UINT type) {
    DeviceContext* dc = LookupDC(handle);
    peakBytes = 0;
    if (!dc || type != FLOODFILLSURFACE || dc->brushData->style != BS_SOLID) return FALSE;
    int64_t X = static_cast<int64_t>(x) + dc->origin.x, Y = static_cast<int64_t>(y) + dc->origin.y;
    const RECT& clip = dc->clip;
    if (X < clip.left || X >= clip.right || Y < clip.top || Y >= clip.bottom) return FALSE;
    int tx = static_cast<int>(X), ty = static_cast<int>(Y);
    const PixelTarget& t = dc->target;
    const PixelFormat& f = *t.format;
    uint32_t seed = XrgbFromColor(color);
    uint32_t fill = EncodeXrgb(f, XrgbFromColor(dc->brushData->color));
    AnyRegion any{{}, &f, seed, fill};
    if (!any.Match(t.Row(ty), tx)) return FALSE;
    // A fill in the region's own color changes nothing, and would never end.
    if (DecodeRaw(f, fill) == seed) return TRUE;
    if (f.kind == PK_BGR24) {
        SpanFill(t, clip, tx, ty, Bgr24Region(seed, fill));
    } else if (f.kind == PK_XRGB32) {
        SpanFill(t, clip, tx, ty, Xrgb32Region{{}, seed, fill});
    } else {
        SpanFill(t, clip, tx, ty, any);
    }
    return TRUE;
}
