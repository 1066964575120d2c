// AlphaBlend with a constant source alpha and TransparentBlt with a key color.
#include "platform/gdi/blit.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// (v * a + w * (255 - a)) / 255 for 8-bit v, w: x / 255 as (x + 1 + (x >> 8)) >> 8, exact for
// every x up to 255 * 255, and cheap for the compiler to vectorise.
inline uint8_t Mix(uint32_t v, uint32_t w, uint32_t a)
{
    uint32_t x = v * a + w * (255u - a);
    return static_cast<uint8_t>((x + 1u + (x >> 8)) >> 8);
}

// Mixes n bytes of pixels; with clearFourth, the fourth byte of each 4-byte pixel becomes zero.
void MixBytes(uint8_t* dst, const uint8_t* src, size_t n, uint32_t a, bool clearFourth)
{
    size_t i = 0;
#if defined(__SSE2__)
    // Sixteen channels at a time in 16-bit lanes; the sums stay below 65281, so nothing wraps.
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    const __m128i va = _mm_set1_epi16(static_cast<short>(a)), vb = _mm_set1_epi16(static_cast<short>(255 - a));
    const __m128i keep = _mm_set1_epi32(clearFourth ? 0x00FFFFFF : -1);
    auto mix = [&](__m128i s, __m128i d) {
        __m128i x = _mm_add_epi16(_mm_mullo_epi16(s, va), _mm_mullo_epi16(d, vb));
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
    };
    for (; i + 16 <= n; i += 16) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i lo = mix(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        __m128i hi = mix(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_and_si128(_mm_packus_epi16(lo, hi), keep));
    }
#endif
    for (; i < n; ++i) dst[i] = clearFourth && (i & 3) == 3 ? 0 : Mix(src[i], dst[i], a);
}

bool SameByteLayout(const PixelFormat& d, const PixelFormat& s)
{
    return (d.kind == PK_BGR24 && s.kind == PK_BGR24) || (d.kind == PK_XRGB32 && s.kind == PK_XRGB32);
}

}  // namespace

BOOL AlphaBlend(HDC dstHandle, int x, int y, int w, int h, HDC srcHandle, int sx, int sy, int sw, int sh,
                BLENDFUNCTION blend)
{
    DeviceContext* dst = LookupDC(dstHandle);
    DeviceContext* src = LookupDC(srcHandle);
    // Per-pixel source alpha is not drawn by this layer; the editor blends with a constant.
    if (!dst || !src || blend.BlendOp != AC_SRC_OVER || blend.AlphaFormat != 0) return FALSE;
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return FALSE;
    uint32_t a = blend.SourceConstantAlpha;
    const PixelFormat& df = *dst->target.format;
    if (w == sw && h == sh && SameByteLayout(df, *src->target.format)) {
        BlitBox b;
        if (!ClipBlock(*dst, x, y, w, h, *src, sx, sy, &b)) return TRUE;
        size_t bytes = static_cast<size_t>(df.bpp / 8);
        // A window surface keeps its unused byte zero, whatever a section's fourth byte holds.
        bool clearFourth = df.kind == PK_XRGB32 && df.invertMask != 0xFFFFFFFFu;
        for (int j = 0; j < b.h; ++j) {
            MixBytes(dst->target.Row(b.dy + j) + b.dx * bytes, src->target.Row(b.sy + j) + b.sx * bytes,
                     static_cast<size_t>(b.w) * bytes, a, clearFourth);
        }
        return TRUE;
    }
    ForEachMappedRow(*dst, x, y, w, h, *src, sx, sy, sw, sh,
                     [a](const PixelTarget& t, int tx, int ty, int n, const uint32_t* colors) {
                         uint32_t* under = ScratchRow(2, n);
                         uint8_t* row = t.Row(ty);
                         DecodeRow(*t.format, row, tx, n, under);
                         for (int i = 0; i < n; ++i) {
                             uint32_t s = colors[i], d = under[i];
                             under[i] = (static_cast<uint32_t>(Mix(s >> 16 & 0xFF, d >> 16 & 0xFF, a)) << 16) |
                                        (static_cast<uint32_t>(Mix(s >> 8 & 0xFF, d >> 8 & 0xFF, a)) << 8) |
                                        Mix(s & 0xFF, d & 0xFF, a);
                         }
                         EncodeRow(*t.format, under, row, tx, n);
                     });
    return TRUE;
}

BOOL TransparentBlt(HDC dstHandle, int x, int y, int w, int h, HDC srcHandle, int sx, int sy, int sw, int sh, UINT key)
{
    DeviceContext* dst = LookupDC(dstHandle);
    DeviceContext* src = LookupDC(srcHandle);
    if (!dst || !src) return FALSE;
    // The key is compared as the source stores it: a pixel set to the key on a 16-bit or
    // color-table source holds the nearest color the source has, not the key itself.
    const PixelFormat& sf = *src->target.format;
    uint32_t keyColor = DecodeRaw(sf, EncodeXrgb(sf, XrgbFromColor(key)));
    // Source pixels of the key color are left out; the runs between them are converted at once.
    return ForEachMappedRow(*dst, x, y, w, h, *src, sx, sy, sw, sh,
                            [keyColor](const PixelTarget& t, int tx, int ty, int n, const uint32_t* colors) {
                                uint8_t* row = t.Row(ty);
                                int i = 0;
                                while (i < n) {
                                    while (i < n && colors[i] == keyColor) ++i;
                                    int start = i;
                                    while (i < n && colors[i] != keyColor) ++i;
                                    if (i > start) EncodeRow(*t.format, colors + start, row, tx + start, i - start);
                                }
                            })
               ? TRUE
               : FALSE;
}
