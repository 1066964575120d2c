// The flood fill's word kernels, one region type per pixel layout: whether a pixel has the seed
// color, scans along a row, fills of a run, and row masks of one bit a pixel. No DC, no stack.
#pragma once

#include "platform/gdi/pixels.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Pixels per word of a row mask: bit i of word w stands for pixel 64w + i.
constexpr int MASK_BITS = 64;

// 24-bit rows compare and write three bytes per pixel, sixteen pixels (48 bytes, three vectors)
// at a time where they can: the seed repeated over 48 bytes lines up with any 16 pixels.
struct Bgr24Region {
    // Bit 3j of a 48-byte match set for each of the 16 pixels j: all of them have the seed color.
    static constexpr uint64_t ALL_MATCH = 0x249249249249ull;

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
        return m & (m >> 1) & (m >> 2) & ALL_MATCH;
    }
#endif
    int ScanRight(const uint8_t* row, int x, int end) const
    {
#if defined(__SSE2__)
        while (x + 16 <= end && Matches16(row, x) == ALL_MATCH) x += 16;
#endif
        while (x < end && Match(row, x)) ++x;
        return x;
    }
    // The first pixel left of x, down to begin - 1, that is outside the region.
    int ScanLeft(const uint8_t* row, int x, int begin) const
    {
#if defined(__SSE2__)
        while (x - 15 >= begin && Matches16(row, x - 15) == ALL_MATCH) x -= 16;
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
        std::memset(out, 0, static_cast<size_t>((n + MASK_BITS - 1) / MASK_BITS) * sizeof(uint64_t));
        for (int i = 0; i < n; ++i)
            if (Self().Match(row, x0 + i)) out[i / MASK_BITS] |= uint64_t(1) << (i % MASK_BITS);
    }
    void FillMask(uint8_t* row, int x0, int n, const uint64_t* bits) const
    {
        for (int i = 0; i < n; ++i)
            if ((bits[i / MASK_BITS] >> (i % MASK_BITS)) & 1) Self().Fill(row, x0 + i, x0 + i + 1);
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
