/*
 * Moves blocks of pixels between targets, converting formats row by row. BitBlt cuts the block to
 * both clips with ClipBlock and hands it to CopyPixels, which settles row order and storing method
 * once, then has CopyRow handle each row as a raw move, a direct conversion or a pass through a
 * buffer. StretchBlt encodes the nearest source colors that ForEachMappedRow delivers. Temporary
 * rows come from ScratchRow: CopyRow uses row 3 and the exclusive-or path of BitBlt row 0, so the
 * two stay apart.
 */
#include "platform/gdi/blit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int SCRATCH_ROWS = 4;
// Conversions of at least this many destination bytes bypass the caches.
constexpr uint64_t STREAM_BYTES = 8u << 20;

// Tells whether stored pixels can move without conversion. Indexed formats need equal palettes,
// because the same index could otherwise stand for another color.
bool SameLayout(const PixelFormat& d, const PixelFormat& s)
{
    if (d.kind != s.kind || d.bpp != s.bpp) return false;
    switch (d.kind) {
    case PK_INDEXED:
        return d.paletteCount == s.paletteCount &&
               std::memcmp(d.palette, s.palette, sizeof(uint32_t) * static_cast<size_t>(d.paletteCount)) == 0;
    case PK_MASKED:
        return d.channel[0].mask == s.channel[0].mask && d.channel[1].mask == s.channel[1].mask &&
               d.channel[2].mask == s.channel[2].mask;
    case PK_XRGB32:
        // A window surface keeps its unused byte zero, so a bitmap's own fourth byte stays out.
        return !(d.invertMask != 0xFFFFFFFFu && s.invertMask == 0xFFFFFFFFu);
    default: return true;
    }
}

bool Aligned4(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 3u) == 0; }

// Converts a row into 0x00RRGGBB pixels stored past the caches: a whole-canvas copy into a window
// surface is far larger than the caches, and reading the destination's lines in first would
// double its cost. 24-bit rows convert four pixels per store; others go through a small buffer.
void StreamDecodeRow(const PixelFormat& sf, const uint8_t* sRow, int sx, int n, uint32_t* to)
{
    int i = 0;
#if defined(__SSE2__)
    constexpr int CHUNK = 256;
    uint32_t buffer[CHUNK];
    // Pixels to decode before the stores reach the 16-byte boundary that _mm_stream_si128
    // requires. An address ending in hex 4 gives (16 - 4) / 4 = 3 pixels; one already on the
    // boundary gives 0.
    int head = static_cast<int>(((16u - (reinterpret_cast<uintptr_t>(to) & 15u)) & 15u) / 4);
    // Whole pixels never reach that boundary from an address that is not a multiple of four, so
    // DecodeRow takes the complete row and the loops below find nothing left.
    if ((reinterpret_cast<uintptr_t>(to) & 3u) != 0) head = n;
    head = std::min(head, n);
    DecodeRow(sf, sRow, sx, head, to);
    i = head;
    if (sf.kind == PK_BGR24) {
        const uint8_t* p = sRow + 3 * (static_cast<ptrdiff_t>(sx) + i);
        // Twelve bytes hold four pixels in B, G, R order, read as three little-endian words. Pixel
        // 1 straddles two of them: its blue is the top byte of w0, its green and red the low half
        // of w1.
        for (; i + 4 <= n; i += 4, p += 12) {
            uint32_t w0, w1, w2;
            std::memcpy(&w0, p, 4);
            std::memcpy(&w1, p + 4, 4);
            std::memcpy(&w2, p + 8, 4);
            __m128i v =
                _mm_set_epi32(static_cast<int>(w2 >> 8), static_cast<int>((w1 >> 16) | ((w2 & 0xFFu) << 16)),
                              static_cast<int>((w0 >> 24) | ((w1 & 0xFFFFu) << 8)), static_cast<int>(w0 & 0xFFFFFFu));
            _mm_stream_si128(reinterpret_cast<__m128i*>(to + i), v);
        }
    } else if (sf.kind == PK_INDEXED && sf.bpp == 8) {
        const uint8_t* p = sRow + sx + i;
        const uint32_t* pal = sf.palette;
        for (; i + 4 <= n; i += 4, p += 4) {
            __m128i v = _mm_set_epi32(static_cast<int>(pal[p[3]]), static_cast<int>(pal[p[2]]),
                                      static_cast<int>(pal[p[1]]), static_cast<int>(pal[p[0]]));
            _mm_stream_si128(reinterpret_cast<__m128i*>(to + i), v);
        }
    } else if (sf.kind == PK_INDEXED && sf.bpp == 1 && ((sx + i) & 7) == 0) {
        // Eight pixels per source byte: each bit selects one of the two table colors.
        const uint8_t* p = sRow + ((sx + i) >> 3);
        // Lane 0 is stored first and tests bit 7, the leftmost pixel. The byte 0xA0 gives c1, c0,
        // c1, c0 in the first store and four times c0 in the second.
        const __m128i high = _mm_set_epi32(0x10, 0x20, 0x40, 0x80), low = _mm_set_epi32(0x1, 0x2, 0x4, 0x8);
        const __m128i c0 = _mm_set1_epi32(static_cast<int>(sf.palette[0]));
        const __m128i c1 = _mm_set1_epi32(static_cast<int>(sf.palette[1]));
        for (; i + 8 <= n; i += 8, ++p) {
            __m128i b = _mm_set1_epi32(*p);
            __m128i mh = _mm_cmpeq_epi32(_mm_and_si128(b, high), high);
            __m128i ml = _mm_cmpeq_epi32(_mm_and_si128(b, low), low);
            _mm_stream_si128(reinterpret_cast<__m128i*>(to + i),
                             _mm_or_si128(_mm_and_si128(mh, c1), _mm_andnot_si128(mh, c0)));
            _mm_stream_si128(reinterpret_cast<__m128i*>(to + i + 4),
                             _mm_or_si128(_mm_and_si128(ml, c1), _mm_andnot_si128(ml, c0)));
        }
    } else {
        while (i + 4 <= n) {
            // A multiple of four, so that each store is full. With 603 pixels left the chunks are
            // 256, 256 and 88, and the last 3 go to the DecodeRow at the end.
            int k = std::min(CHUNK, (n - i) & ~3);
            DecodeRow(sf, sRow, sx + i, k, buffer);
            for (int j = 0; j < k; j += 4) {
                _mm_stream_si128(reinterpret_cast<__m128i*>(to + i + j),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(buffer + j)));
            }
            i += k;
        }
    }
#endif
    DecodeRow(sf, sRow, sx + i, n - i, to + i);
}

void CopyRow(const PixelTarget& dst, int dx, uint8_t* dRow, const PixelTarget& src, int sx, const uint8_t* sRow, int w,
             bool same, bool stream)
{
    const PixelFormat& df = *dst.format;
    const PixelFormat& sf = *src.format;
    int bpp = df.bpp;
    if (same && bpp >= 8) {
        size_t bytes = static_cast<size_t>(bpp / 8);
        std::memmove(dRow + dx * bytes, sRow + sx * bytes, w * bytes);
        return;
    }
    if (same) {
        // Pixels smaller than a byte move as bytes only if both starts and the length fall on byte
        // borders: at 1 bpp, dx = 8, sx = 16, w = 24 moves 3 bytes from offset 2 to offset 1.
        if (((dx * bpp) & 7) == 0 && ((sx * bpp) & 7) == 0 && ((w * bpp) & 7) == 0) {
            std::memmove(dRow + dx * bpp / 8, sRow + sx * bpp / 8, static_cast<size_t>(w) * bpp / 8);
            return;
        }
        // A move to the right within one row runs from the last pixel back, or early writes would
        // destroy source pixels not yet read: with sx = 0 and dx = 1, a forward loop would spread
        // pixel 0 over the row.
        if (dRow == sRow && dx > sx) {
            for (int i = w - 1; i >= 0; --i) WriteRaw(dRow, dx + i, bpp, ReadRaw(sRow, sx + i, bpp));
        } else {
            for (int i = 0; i < w; ++i) WriteRaw(dRow, dx + i, bpp, ReadRaw(sRow, sx + i, bpp));
        }
        return;
    }
    // Conversions straight into or out of 0x00RRGGBB rows take one pass; others go through a buffer.
    if (df.kind == PK_XRGB32 && stream && dRow != sRow) {
        StreamDecodeRow(sf, sRow, sx, w, reinterpret_cast<uint32_t*>(dRow + static_cast<ptrdiff_t>(dx) * 4));
    } else if (df.kind == PK_XRGB32 && Aligned4(dRow) && dRow != sRow) {
        DecodeRow(sf, sRow, sx, w, reinterpret_cast<uint32_t*>(dRow + static_cast<ptrdiff_t>(dx) * 4));
    } else if (sf.kind == PK_XRGB32 && Aligned4(sRow) && dRow != sRow) {
        EncodeRow(df, reinterpret_cast<const uint32_t*>(sRow + static_cast<ptrdiff_t>(sx) * 4), dRow, dx, w);
    } else {
        // The complete row is decoded before any of it is encoded, so source and destination may
        // be the same row.
        uint32_t* tmp = ScratchRow(3, w);
        DecodeRow(sf, sRow, sx, w, tmp);
        EncodeRow(df, tmp, dRow, dx, w);
    }
}

}  // namespace

// Each thread has its own rows, which grow on demand and are not shrunk here. A pointer holds
// until a larger request for the same index on that thread; old contents are not cleared.
uint32_t* ScratchRow(int which, int64_t n)
{
    static thread_local std::vector<uint32_t> rows[SCRATCH_ROWS];
    std::vector<uint32_t>& row = rows[which];
    if (row.size() < static_cast<size_t>(n)) row.resize(static_cast<size_t>(n));
    return row.data();
}

void CopyPixels(const PixelTarget& dst, int dx, int dy, const PixelTarget& src, int sx, int sy, int w, int h)
{
    if (w <= 0 || h <= 0) return;
    bool same = SameLayout(*dst.format, *src.format);
    // Within one target a block moving down is copied last row first, so that rows are read before
    // they are overwritten. From sy = 0 to dy = 1, top first would repeat row 0.
    bool upward = dst.top == src.top && dy > sy;
    // Counted in 64 bits at four bytes a pixel: 1920 x 1080 gives 8294400 bytes, just under the
    // limit of 8388608, while 1920 x 1200 gives 9216000 and streams.
    bool stream = static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * 4 >= STREAM_BYTES;
    for (int k = 0; k < h; ++k) {
        int r = upward ? h - 1 - k : k;
        CopyRow(dst, dx, dst.Row(dy + r), src, sx, src.Row(sy + r), w, same, stream);
    }
#if defined(__SSE2__)
    // Streaming stores are weakly ordered; the fence makes them visible before any store that
    // follows.
    if (stream) _mm_sfence();
#endif
}

// Finds one range of offsets within the block that satisfies both clips, so source and destination
// stay in step. With zero origins, x = -5, w = 20 and only the destination clip's left edge at 0
// cutting, i0 is 5: the box starts at 0, reads from sx + 5 and is 15 wide. On false, *box is not
// written.
bool ClipBlock(const DeviceContext& dst, int x, int y, int w, int h, const DeviceContext& src, int sx, int sy,
               BlitBox* box)
{
    if (w <= 0 || h <= 0) return false;
    int64_t X = static_cast<int64_t>(x) + dst.origin.x, Y = static_cast<int64_t>(y) + dst.origin.y;
    int64_t SX = static_cast<int64_t>(sx) + src.origin.x, SY = static_cast<int64_t>(sy) + src.origin.y;
    int64_t i0 = std::max({int64_t{0}, dst.clip.left - X, src.clip.left - SX});
    int64_t i1 = std::min({int64_t{w}, dst.clip.right - X, src.clip.right - SX});
    int64_t j0 = std::max({int64_t{0}, dst.clip.top - Y, src.clip.top - SY});
    int64_t j1 = std::min({int64_t{h}, dst.clip.bottom - Y, src.clip.bottom - SY});
    if (i0 >= i1 || j0 >= j1) return false;
    *box = {static_cast<int>(X + i0),  static_cast<int>(Y + j0),  static_cast<int>(SX + i0),
            static_cast<int>(SY + j0), static_cast<int>(i1 - i0), static_cast<int>(j1 - j0)};
    return true;
}

void NearestAxis::Range(int64_t lo, int64_t hi, int64_t* first, int64_t* last) const
{
    // Map is non-decreasing, so both ends are found by bisection.
    auto lowest = [&](int64_t bound) {
        // The answer lies in 0..n, where n means that no pixel's source reaches bound. For s0 = 0,
        // sn = 2, n = 4 the sources are 0, 0, 1, 1, so Range(1, 2) gives first = 2 and last = 4.
        int64_t a = 0, b = n;
        while (a < b) {
            int64_t m = a + (b - a) / 2;
            if (Map(m) >= bound) b = m;
            else a = m + 1;
        }
        return a;
    };
    *first = lowest(lo);
    *last = lowest(hi);
}

BOOL BitBlt(HDC dstHandle, int x, int y, int w, int h, HDC srcHandle, int sx, int sy, DWORD rop)
{
    DeviceContext* dst = LookupDC(dstHandle);
    if (!dst) return FALSE;
    // These operations need no source, so they leave before srcHandle is looked up.
    if (rop == PATCOPY || rop == PATINVERT || rop == DSTINVERT || rop == BLACKNESS || rop == WHITENESS) {
        return PatBlt(dstHandle, x, y, w, h, rop);
    }
    DeviceContext* src = LookupDC(srcHandle);
    if (!src || (rop != SRCCOPY && rop != SRCINVERT)) return FALSE;
    BlitBox b;
    // A block that is clipped away or has no positive size counts as success with nothing drawn.
    if (!ClipBlock(*dst, x, y, w, h, *src, sx, sy, &b)) return TRUE;
    if (rop == SRCCOPY) {
        CopyPixels(dst->target, b.dx, b.dy, src->target, b.sx, b.sy, b.w, b.h);
        return TRUE;
    }
    // SRCINVERT: the stored bits of the destination take an exclusive-or with the source's
    // colors as the destination would store them.
    uint32_t* colors = ScratchRow(0, b.w);
    const PixelFormat& df = *dst->target.format;
    for (int j = 0; j < b.h; ++j) {
        DecodeRow(*src->target.format, src->target.Row(b.sy + j), b.sx, b.w, colors);
        uint8_t* row = dst->target.Row(b.dy + j);
        for (int i = 0; i < b.w; ++i) {
            WriteRaw(row, b.dx + i, df.bpp, ReadRaw(row, b.dx + i, df.bpp) ^ EncodeXrgb(df, colors[i]));
        }
    }
    return TRUE;
}

BOOL StretchBlt(HDC dstHandle, int x, int y, int w, int h, HDC srcHandle, int sx, int sy, int sw, int sh, DWORD rop)
{
    DeviceContext* dst = LookupDC(dstHandle);
    DeviceContext* src = LookupDC(srcHandle);
    if (!dst || !src || rop != SRCCOPY) return FALSE;
    // Equal sizes need no mapping, and CopyPixels behind BitBlt copes with overlapping blocks.
    if (w == sw && h == sh) return BitBlt(dstHandle, x, y, w, h, srcHandle, sx, sy, rop);
    return ForEachMappedRow(*dst, x, y, w, h, *src, sx, sy, sw, sh,
                            [](const PixelTarget& t, int tx, int ty, int n, const uint32_t* colors) {
                                EncodeRow(*t.format, colors, t.Row(ty), tx, n);
                            })
               ? TRUE
               : FALSE;
}
