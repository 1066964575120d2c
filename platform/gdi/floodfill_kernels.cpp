// The 24-bit region's row masks and masked fills, sixteen pixels at a time through two tables.
#include "platform/gdi/floodfill_kernels.h"

namespace {

// The sixteen mask bits of pixels i to i + 15; i is a multiple of 16.
uint16_t Bits16(const uint64_t* bits, int i) { return static_cast<uint16_t>(bits[i / MASK_BITS] >> (i % MASK_BITS)); }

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

}  // namespace

void Bgr24Region::Mask(const uint8_t* row, int x0, int n, uint64_t* out) const
{
    std::memset(out, 0, static_cast<size_t>((n + MASK_BITS - 1) / MASK_BITS) * sizeof(uint64_t));
    int i = 0;
#if defined(__SSE2__)
    static const PackTable pack = MakePackTable();
    for (; i + MASK_BITS <= n; i += MASK_BITS) {
        uint64_t word = 0;
        for (int g = 0; g < 4; ++g) {
            uint64_t m = Matches16(row, x0 + i + 16 * g);
            uint64_t bits = pack.bits[m & 0xFFF] | pack.bits[(m >> 12) & 0xFFF] << 4 |
                            pack.bits[(m >> 24) & 0xFFF] << 8 |
                            static_cast<uint64_t>(pack.bits[(m >> 36) & 0xFFF]) << 12;
            word |= bits << (16 * g);
        }
        out[i / MASK_BITS] = word;
    }
#endif
    for (; i < n; ++i)
        if (Match(row, x0 + i)) out[i / MASK_BITS] |= uint64_t(1) << (i % MASK_BITS);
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
        if ((bits[i / MASK_BITS] >> (i % MASK_BITS)) & 1)
            std::memcpy(row + 3 * static_cast<ptrdiff_t>(x0 + i), fill, 3);
}
