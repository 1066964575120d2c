// ExtFloodFill with FLOODFILLSURFACE: the classic seed-segment fill (no recursion). Each stack
// entry is a run of the row above or below a filled run that may still hold region pixels. A
// region of many narrow runs, such as a maze of corridors down the picture, would make that walk
// go column-wise through the rows; past a budget of segments the rest of the region is found by
// labeling the runs of the seed color row by row instead, and filled in a second pass.
#include "platform/gdi/floodfill.h"

#include "platform/gdi/dc.h"

#include <algorithm>
#include <cstdlib>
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
    Bgr24Region(uint32_t seedRaw, uint32_t fillRaw)
    {
        for (int i = 0; i < 48; ++i) {
            seed[i] = static_cast<uint8_t>(seedRaw >> (8 * (i % 3)));
            fill[i] = static_cast<uint8_t>(fillRaw >> (8 * (i % 3)));
        }
    }
    bool Match(const uint8_t* row, int x) const
    {
        return std::memcmp(row + 3 * static_cast<ptrdiff_t>(x), seed, 3) == 0;
    }
#if defined(__SSE2__)
    // Bit 3j of the result is set when pixel j of the 16 at x matches the seed.
    uint64_t Matches16(const uint8_t* row, int x) const
    {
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
    int ScanRight(const uint8_t* row, int x, int end) const
    {
#if defined(__SSE2__)
        while (x + 16 <= end && Matches16(row, x) == 0x249249249249ull) x += 16;
#endif
        while (x < end && Match(row, x)) ++x;
        return x;
    }
    // The first pixel left of x, down to begin - 1, that is outside the region.
    int ScanLeft(const uint8_t* row, int x, int begin) const
    {
#if defined(__SSE2__)
        while (x - 15 >= begin && Matches16(row, x - 15) == 0x249249249249ull) x -= 16;
#endif
        while (x >= begin && Match(row, x)) --x;
        return x;
    }
    // Skips pixels outside the region, sixteen at a time while none of them belongs to it.
    int SkipOthers(const uint8_t* row, int x, int end) const
    {
#if defined(__SSE2__)
        while (x + 16 <= end && Matches16(row, x) == 0) x += 16;
#endif
        while (x < end && !Match(row, x)) ++x;
        return x;
    }
    void Fill(uint8_t* row, int x0, int x1) const
    {
        uint8_t* p = row + 3 * static_cast<ptrdiff_t>(x0);
        int n = x1 - x0;
        for (; n >= 16; n -= 16, p += 48) std::memcpy(p, fill, 48);
        for (; n > 0; --n, p += 3) std::memcpy(p, fill, 3);
    }
    // Bit i of out (cleared first) is set when pixel x0 + i matches, for n pixels.
    void Mask(const uint8_t* row, int x0, int n, uint64_t* out) const;
    // Fills pixel x0 + i for every bit i set in bits, for n pixels.
    void FillMask(uint8_t* row, int x0, int n, const uint64_t* bits) const;
};

uint16_t Bits16(const uint64_t* bits, int i) { return static_cast<uint16_t>(bits[i / 64] >> (i % 64)); }

// Twelve match bits, one every third, become four pixel bits.
struct PackTable {
    uint8_t bits[1 << 12];
};

PackTable MakePackTable()
{
    PackTable t;
    for (int v = 0; v < (1 << 12); ++v)
        t.bits[v] = static_cast<uint8_t>((v & 1) | ((v >> 2) & 2) | ((v >> 4) & 4) | ((v >> 6) & 8));
    return t;
}

void Bgr24Region::Mask(const uint8_t* row, int x0, int n, uint64_t* out) const
{
    std::memset(out, 0, static_cast<size_t>((n + 63) / 64) * sizeof(uint64_t));
    int i = 0;
#if defined(__SSE2__)
    static const PackTable pack = MakePackTable();
    for (; i + 64 <= n; i += 64) {
        uint64_t word = 0;
        for (int g = 0; g < 4; ++g) {
            uint64_t m = Matches16(row, x0 + i + 16 * g);
            uint64_t bits = pack.bits[m & 0xFFF] | pack.bits[(m >> 12) & 0xFFF] << 4 |
                            pack.bits[(m >> 24) & 0xFFF] << 8 |
                            static_cast<uint64_t>(pack.bits[(m >> 36) & 0xFFF]) << 12;
            word |= bits << (16 * g);
        }
        out[i / 64] = word;
    }
#endif
    for (; i < n; ++i)
        if (Match(row, x0 + i)) out[i / 64] |= uint64_t(1) << (i % 64);
}

// The byte masks of sixteen pixels in three vectors: vector k covers pixels 5k to 5k + 5 (its
// first and last bytes may belong to pixels it shares with its neighbours), so it is indexed by
// those six pixel bits.
struct BlendTable {
    alignas(16) uint8_t bytes[3][64][16];
};

BlendTable MakeBlendTable()
{
    BlendTable t;
    for (int k = 0; k < 3; ++k)
        for (int v = 0; v < 64; ++v)
            for (int b = 0; b < 16; ++b) t.bytes[k][v][b] = (v >> ((16 * k + b) / 3 - 5 * k)) & 1 ? 0xFF : 0;
    return t;
}

void Bgr24Region::FillMask(uint8_t* row, int x0, int n, const uint64_t* bits) const
{
    int i = 0;
#if defined(__SSE2__)
    static const BlendTable blend = MakeBlendTable();
    for (; i + 16 <= n; i += 16) {
        uint16_t f = Bits16(bits, i);
        if (f == 0) continue;
        uint8_t* p = row + 3 * static_cast<ptrdiff_t>(x0 + i);
        if (f == 0xFFFF) {
            std::memcpy(p, fill, 48);
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            __m128i* at = reinterpret_cast<__m128i*>(p + 16 * k);
            __m128i m = _mm_load_si128(reinterpret_cast<const __m128i*>(blend.bytes[k][(f >> (5 * k)) & 63]));
            __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(fill + 16 * k));
            _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(m, c), _mm_andnot_si128(m, _mm_loadu_si128(at))));
        }
    }
#endif
    for (; i < n; ++i)
        if ((bits[i / 64] >> (i % 64)) & 1) std::memcpy(row + 3 * static_cast<ptrdiff_t>(x0 + i), fill, 3);
}

// The pixel-by-pixel scans of a region that has only Match: right over the region, right past
// other pixels, and left to the first pixel outside it.
template <class Region> struct PixelScans {
    int ScanRight(const uint8_t* row, int x, int end) const
    {
        while (x < end && Self().Match(row, x)) ++x;
        return x;
    }
    int SkipOthers(const uint8_t* row, int x, int end) const
    {
        while (x < end && !Self().Match(row, x)) ++x;
        return x;
    }
    int ScanLeft(const uint8_t* row, int x, int begin) const
    {
        while (x >= begin && Self().Match(row, x)) --x;
        return x;
    }
    void Mask(const uint8_t* row, int x0, int n, uint64_t* out) const
    {
        std::memset(out, 0, static_cast<size_t>((n + 63) / 64) * sizeof(uint64_t));
        for (int i = 0; i < n; ++i)
            if (Self().Match(row, x0 + i)) out[i / 64] |= uint64_t(1) << (i % 64);
    }
    void FillMask(uint8_t* row, int x0, int n, const uint64_t* bits) const
    {
        for (int i = 0; i < n; ++i)
            if ((bits[i / 64] >> (i % 64)) & 1) Self().Fill(row, x0 + i, x0 + i + 1);
    }

private:
    const Region& Self() const { return static_cast<const Region&>(*this); }
};

struct Xrgb32Region : PixelScans<Xrgb32Region> {
    uint32_t seed, fill;
    bool Match(const uint8_t* row, int x) const
    {
        uint32_t v;
        std::memcpy(&v, row + 4 * static_cast<ptrdiff_t>(x), 4);
        return (v & 0xFFFFFFu) == seed;
    }
    void Fill(uint8_t* row, int x0, int x1) const
    {
        uint32_t* p = reinterpret_cast<uint32_t*>(row);
        for (int x = x0; x < x1; ++x) p[x] = fill;
    }
};

// Any other format: a pixel belongs to the region when its color is the seed color, so two
// table entries of one color both belong.
struct AnyRegion : PixelScans<AnyRegion> {
    const PixelFormat* format;
    uint32_t seed, fill;
    bool Match(const uint8_t* row, int x) const { return DecodeRaw(*format, ReadRaw(row, x, format->bpp)) == seed; }
    void Fill(uint8_t* row, int x0, int x1) const
    {
        for (int x = x0; x < x1; ++x) WriteRaw(row, x, format->bpp, fill);
    }
};

// Past this many segments (at least LABEL_MIN_SEGMENTS, else one per LABEL_AREA_PER_SEGMENT
// pixels of the clip) the rest of the region is found by labeling.
constexpr size_t LABEL_MIN_SEGMENTS = 256;
constexpr size_t LABEL_AREA_PER_SEGMENT = 512;
constexpr int MASK_BITS = 64;

// The first position from x on, below width, whose bit is set (or clear); width if none.
int NextBit(const uint64_t* m, int x, int width, bool set)
{
    while (x < width) {
        uint64_t w = m[x / MASK_BITS];
        if (!set) w = ~w;
        w >>= x % MASK_BITS;
        if (w) return std::min(width, x + __builtin_ctzll(w));
        x = (x / MASK_BITS + 1) * MASK_BITS;
    }
    return width;
}

struct Run {
    int x1, x2;  // first and last pixel, relative to the clip's left edge
    uint32_t label;
};

// Labels of runs joined by union-find; label 0 stands for the part of the region already filled.
struct Labels {
    std::vector<uint32_t> parent{0};
    uint32_t Find(uint32_t a)
    {
        while (parent[a] != a) a = parent[a] = parent[parent[a]];
        return a;
    }
    void Join(uint32_t a, uint32_t b)
    {
        a = Find(a), b = Find(b);
        if (a != b) parent[std::max(a, b)] = std::min(a, b);
    }
};

// The runs of one row's mask, each with the next new label; both passes number them alike.
void RowRuns(const uint64_t* m, int width, Labels* labels, uint32_t* next, std::vector<Run>* runs)
{
    runs->clear();
    for (int x = NextBit(m, 0, width, true); x < width;) {
        int end = NextBit(m, x, width, false);
        uint32_t label = (*next)++;
        if (labels) labels->parent.push_back(label);
        runs->push_back({x, end - 1, label});
        x = NextBit(m, end, width, true);
    }
}

bool Overlap(int a1, int a2, int b1, int b2) { return a1 <= b2 && b1 <= a2; }

// A pending entry: the row still to scan and its pixel range, clip-relative.
struct Pending {
    int row, x1, x2;
};

// Fills the unfilled rest of the region: the runs of the seed color joined, through rows above
// and below, to the pending entries of the segment walk. A row whose mask equals the one above
// holds the same runs, each joined to its own above, so it keeps their labels at no cost: a
// corridor down the picture is one label. Costs a mask bit per pixel of the clip and a label per
// run of the rows that differ from the one above. False, with nothing changed, without the memory.
template <class Region>
bool LabelRest(const PixelTarget& t, const RECT& clip, const Region& region, const std::vector<Segment>& stack)
{
    const int width = clip.right - clip.left, height = clip.bottom - clip.top;
    const size_t words = static_cast<size_t>(width + MASK_BITS - 1) / MASK_BITS;
    uint64_t* masks = static_cast<uint64_t*>(std::malloc(words * static_cast<size_t>(height + 1) * sizeof(uint64_t)));
    if (!masks) return false;
    uint64_t* fillBits = masks + words * static_cast<size_t>(height);
    // A row whose bytes equal those of the row above has its mask and, once filled, its bytes.
    const int bpp = t.format->bpp;
    const size_t firstByte = static_cast<size_t>(clip.left) * bpp / 8;
    const size_t rowBytes = (static_cast<size_t>(clip.right) * bpp + 7) / 8 - firstByte;
    std::vector<uint8_t> repeats(static_cast<size_t>(height), 0);
    for (int r = 0; r < height; ++r) {
        uint64_t* m = masks + words * r;
        if (r > 0 && std::memcmp(t.Row(clip.top + r) + firstByte, t.Row(clip.top + r - 1) + firstByte, rowBytes) == 0) {
            repeats[r] = 1;
            std::memcpy(m, m - words, words * sizeof(uint64_t));
        } else {
            region.Mask(t.Row(clip.top + r), clip.left, width, m);
        }
    }

    std::vector<Pending> pending;
    for (const Segment& s : stack) pending.push_back({s.y + s.dy - clip.top, s.x1 - clip.left, s.x2 - clip.left});
    std::sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) { return a.row < b.row; });

    Labels labels;
    uint32_t next = 1;
    std::vector<Run> above, runs;
    size_t p = 0;
    for (int r = 0; r < height; ++r) {
        const uint64_t* m = masks + words * r;
        bool same = r > 0 && std::memcmp(m, m - words, words * sizeof(uint64_t)) == 0;
        if (!same) {
            RowRuns(m, width, &labels, &next, &runs);
            for (size_t i = 0, j = 0; i < above.size() && j < runs.size();) {
                if (Overlap(above[i].x1, above[i].x2, runs[j].x1, runs[j].x2))
                    labels.Join(above[i].label, runs[j].label);
                if (above[i].x2 < runs[j].x2) ++i;
                else ++j;
            }
            std::swap(above, runs);
        }
        for (; p < pending.size() && pending[p].row == r; ++p)
            for (const Run& run : above)
                if (Overlap(run.x1, run.x2, pending[p].x1, pending[p].x2)) labels.Join(run.label, 0);
    }

    next = 1;
    for (int r = 0; r < height; ++r) {
        const uint64_t* m = masks + words * r;
        if (r == 0 || std::memcmp(m, m - words, words * sizeof(uint64_t)) != 0) {
            RowRuns(m, width, nullptr, &next, &runs);
            std::memset(fillBits, 0, words * sizeof(uint64_t));
            for (const Run& run : runs)
                if (labels.Find(run.label) == 0)
                    for (int x = run.x1; x <= run.x2; ++x) fillBits[x / MASK_BITS] |= uint64_t(1) << (x % MASK_BITS);
        }
        if (repeats[r]) std::memcpy(t.Row(clip.top + r) + firstByte, t.Row(clip.top + r - 1) + firstByte, rowBytes);
        else region.FillMask(t.Row(clip.top + r), clip.left, width, fillBits);
    }
    size_t bytes = words * static_cast<size_t>(height + 1) * sizeof(uint64_t) +
                   labels.parent.size() * sizeof(uint32_t) + pending.size() * sizeof(Pending) + repeats.size();
    std::free(masks);
    peakBytes = std::max(peakBytes, bytes);
    return true;
}

template <class Region> void SpanFill(const PixelTarget& t, const RECT& clip, int x, int y, const Region& region)
{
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
    size_t area = static_cast<size_t>(clip.right - clip.left) * static_cast<size_t>(clip.bottom - clip.top);
    size_t budget = std::max(LABEL_MIN_SEGMENTS, area / LABEL_AREA_PER_SEGMENT), segments = 0;
    while (!stack.empty()) {
        if (++segments > budget) {
            peakBytes = peak * sizeof(Segment);
            if (LabelRest(t, clip, region, stack)) return;
            budget = SIZE_MAX;
        }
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

size_t GdiFloodFillPeakBytes() { return peakBytes; }

BOOL ExtFloodFill(HDC handle, int x, int y, COLORREF color, UINT type)
{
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
