// ExtFloodFill with FLOODFILLSURFACE: the classic seed-segment fill (no recursion). Each stack
// entry is a run of the row above or below a filled run that may still hold region pixels. A
// region of many narrow runs, such as a maze of corridors down the picture, would make that walk
// go column-wise through the rows; past a budget of segments the rest of the region is found by
// labeling the runs of the seed color row by row instead, and filled in a second pass.
#include "platform/gdi/floodfill.h"

#include "platform/gdi/dc.h"
#include "platform/gdi/floodfill_kernels.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Segment {
    int y, x1, x2, dy;  // run x1..x2 of row y; scan row y + dy
};

// Past this many segments (at least LABEL_MIN_SEGMENTS, else one per LABEL_AREA_PER_SEGMENT
// pixels of the clip) the rest of the region is found by labeling.
constexpr size_t LABEL_MIN_SEGMENTS = 256;
constexpr size_t LABEL_AREA_PER_SEGMENT = 512;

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
// run of the rows that differ from the one above. Returns the most working memory it held, or 0,
// with nothing changed, without the memory.
template <class Region>
size_t LabelRest(const PixelTarget& t, const RECT& clip, const Region& region, const std::vector<Segment>& stack)
{
    const int width = clip.right - clip.left, height = clip.bottom - clip.top;
    const size_t words = static_cast<size_t>(width + MASK_BITS - 1) / MASK_BITS;
    uint64_t* masks = static_cast<uint64_t*>(std::malloc(words * static_cast<size_t>(height + 1) * sizeof(uint64_t)));
    if (!masks) return 0;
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
    return bytes;
}

// Returns the most working memory the fill held at once.
template <class Region> size_t SpanFill(const PixelTarget& t, const RECT& clip, int x, int y, const Region& region)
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
            if (size_t labelBytes = LabelRest(t, clip, region, stack))
                return std::max(peak * sizeof(Segment), labelBytes);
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
    return peak * sizeof(Segment);
}

}  // namespace

BOOL ExtFloodFill(HDC dc, int x, int y, COLORREF color, UINT type)
{
    return GdiFloodFill(dc, x, y, color, type, nullptr);
}

BOOL GdiFloodFill(HDC handle, int x, int y, COLORREF color, UINT type, size_t* peakBytes)
{
    DeviceContext* dc = LookupDC(handle);
    if (peakBytes) *peakBytes = 0;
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
    size_t bytes;
    if (f.kind == PK_BGR24) {
        bytes = SpanFill(t, clip, tx, ty, Bgr24Region(seed, fill));
    } else if (f.kind == PK_XRGB32) {
        bytes = SpanFill(t, clip, tx, ty, Xrgb32Region{{}, seed, fill});
    } else {
        bytes = SpanFill(t, clip, tx, ty, any);
    }
    if (peakBytes) *peakBytes = bytes;
    return TRUE;
}
