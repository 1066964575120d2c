/*
 * Converts pixels between a bitmap's stored form and 0xRRGGBB colors, and writes solid or XOR
 * spans in the stored form. An Init function must fill a PixelFormat first; its kind then selects
 * the path that the decoders and encoders take. Drawing encodes a color once into a RasterOp, and
 * ApplySpan or ApplyPixel puts that raw value into the row without further conversion. Row
 * encoding into color-table formats shares a per-thread cache tied to the format's id. Coordinates
 * are not checked here, so callers clip first.
 */
#include "platform/gdi/pixels.h"

#include "platform/win32/gdi.h"

#include <atomic>
#include <cstring>

namespace {

// Starts at 1 so that no format gets the id 0, which marks a NearestCache not yet used.
std::atomic<uint64_t> nextFormatId{1};

PixelChannel MakeChannel(uint32_t mask)
{
    PixelChannel c{mask, 0, 0};
    // The bit-scan builtins are undefined for zero, so an absent channel keeps shift 0 and bits 0.
    if (mask == 0) return c;
    c.shift = static_cast<uint8_t>(__builtin_ctz(mask));
    // Width from the lowest to the highest set bit: mask 0x07E0 has 5 zeros below and 21 above,
    // giving 32 - 21 - 5 = 6 bits.
    c.bits = static_cast<uint8_t>(32 - __builtin_clz(mask) - c.shift);
    return c;
}

// Shifting a 32-bit value by 32 is undefined, hence the separate case for a full-width channel. An
// absent channel gives 0, which the two conversions below test before dividing.
uint32_t ChannelMax(const PixelChannel& c) { return c.bits >= 32 ? 0xFFFFFFFFu : (1u << c.bits) - 1u; }

// A channel value to 8 bits, rounded to the nearest: encoding then decoding gives the 8-bit
// value back, and for channels of at most 8 bits decoding then encoding gives the stored value.
uint8_t ExpandChannel(uint32_t v, const PixelChannel& c)
{
    uint64_t m = ChannelMax(c);
    if (m == 0) return 0;
    // Adding half the divisor rounds to nearest: 16 in a 5-bit channel gives (4080 + 15) / 31 =
    // 132, and ReduceChannel turns 132 back into (4092 + 127) / 255 = 16. The 64-bit product
    // leaves room for channels wider than 8 bits.
    return static_cast<uint8_t>((static_cast<uint64_t>(v) * 255u + m / 2) / m);
}

uint32_t ReduceChannel(uint32_t c8, const PixelChannel& c)
{
    uint64_t m = ChannelMax(c);
    if (m == 0) return 0;
    return static_cast<uint32_t>((c8 * m + 127u) / 255u);
}

void BaseInit(PixelFormat& f, PixelKind kind, int bpp)
{
    // Clears the palette, channels and expansion tables, so the Init functions only fill what
    // their kind uses and must call this first.
    std::memset(&f, 0, sizeof f);
    f.kind = kind;
    f.bpp = bpp;
    f.invertMask = bpp >= 32 ? 0xFFFFFFFFu : (1u << bpp) - 1u;
    // Each initialization takes a fresh id, which is how CachedNearest notices new colors. A
    // palette altered without a new id would keep getting the old cached indexes.
    f.id = nextFormatId.fetch_add(1);
}

int ColorDistance(uint32_t a, uint32_t b)
{
    int dr = static_cast<int>((a >> 16) & 0xFF) - static_cast<int>((b >> 16) & 0xFF);
    int dg = static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF);
    int db = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
    // At most 3 * 255 * 255 = 195075, which fits an int and stays below the starting distance in
    // NearestIndex.
    return dr * dr + dg * dg + db * db;
}

uint32_t NearestIndex(const PixelFormat& f, uint32_t xrgb)
{
    uint32_t best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < f.paletteCount; ++i) {
        int d = ColorDistance(f.palette[i], xrgb);
        // The strict comparison keeps the lowest index when colors tie or repeat. An empty palette
        // yields index 0.
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<uint32_t>(i);
            if (d == 0) break;
        }
    }
    return best;
}

// Converting a whole row into a color-table bitmap asks for the same few colors again and
// again; a small direct-mapped cache keeps that from searching the table per pixel.
struct NearestCache {
    uint64_t formatId = 0;
    uint32_t key[4096];
    uint8_t index[4096];
};

uint32_t CachedNearest(NearestCache& cache, const PixelFormat& f, uint32_t xrgb)
{
    if (cache.formatId != f.id) {
        // Fills the keys with 0xFFFFFFFF, which no 24-bit color equals, so every slot misses at
        // first. This holds only if callers clear the top byte of xrgb.
        std::memset(cache.key, 0xFF, sizeof cache.key);
        cache.formatId = f.id;
    }
    // The shift leaves the top 12 bits of the product, a slot from 0 to 4095. Two colors that
    // share a slot evict each other, which costs another search but never gives a wrong index.
    uint32_t slot = ((xrgb * 2654435761u) >> 20) & 4095u;
    if (cache.key[slot] != xrgb) {
        cache.key[slot] = xrgb;
        cache.index[slot] = static_cast<uint8_t>(NearestIndex(f, xrgb));
    }
    return cache.index[slot];
}

// One cache per thread lets rows be encoded in parallel without a lock. It serves one format at a
// time, so alternating between two palettes clears it at each switch.
thread_local NearestCache nearestCache;

inline uint32_t DecodeMasked(const PixelFormat& f, uint32_t raw)
{
    uint32_t out = 0;
    for (int i = 0; i < 3; ++i) {
        const PixelChannel& c = f.channel[i];
        uint32_t v = (raw & c.mask) >> c.shift;
        // Channels of up to 8 bits use the table built by InitMaskedFormat; wider ones would
        // overrun its 256 values and are computed each time. An absent channel reads entry 0,
        // which is 0.
        uint32_t c8 = c.bits <= 8 ? f.expand[i][v & 0xFF] : ExpandChannel(v, c);
        // Channels 0, 1 and 2 are red, green and blue, landing at bits 16, 8 and 0.
        out |= c8 << (16 - 8 * i);
    }
    return out;
}

inline uint32_t EncodeMasked(const PixelFormat& f, uint32_t xrgb)
{
    uint32_t raw = 0;
    for (int i = 0; i < 3; ++i) {
        const PixelChannel& c = f.channel[i];
        uint32_t c8 = (xrgb >> (16 - 8 * i)) & 0xFF;
        raw |= (ReduceChannel(c8, c) << c.shift) & c.mask;
    }
    return raw;
}

}  // namespace

void InitIndexedFormat(PixelFormat& f, int bpp, const RGBQUAD* colors, int count)
{
    BaseInit(f, PK_INDEXED, bpp);
    int entries = 1 << bpp;
    // A pixel of bpp bits cannot address more entries than this. With a shorter table the
    // remaining entries stay 0, so such indexes decode as black, while NearestIndex searches only
    // the first count entries.
    if (count > entries) count = entries;
    f.paletteCount = count;
    for (int i = 0; i < count; ++i) {
        f.palette[i] = (static_cast<uint32_t>(colors[i].rgbRed) << 16) |
                       (static_cast<uint32_t>(colors[i].rgbGreen) << 8) | colors[i].rgbBlue;
    }
}

void InitBgr24Format(PixelFormat& f) { BaseInit(f, PK_BGR24, 24); }

void InitXrgb32Format(PixelFormat& f, bool keepUnusedByte)
{
    InitMaskedFormat(f, 32, 0xFF0000u, 0xFF00u, 0xFFu);
    // Has to follow InitMaskedFormat, which sets the mask to all 32 bits. The narrower mask makes
    // InvertOp leave the top byte as it is.
    if (keepUnusedByte) f.invertMask = 0x00FFFFFFu;
}

void InitMaskedFormat(PixelFormat& f, int bpp, uint32_t red, uint32_t green, uint32_t blue)
{
    // The usual 32-bit layout gets its own kind so that rows can be copied with a mask instead of
    // being taken apart channel by channel.
    bool standard = bpp == 32 && red == 0xFF0000u && green == 0xFF00u && blue == 0xFFu;
    BaseInit(f, standard ? PK_XRGB32 : PK_MASKED, bpp);
    // Mask bits beyond the pixel size are dropped: at 16 bpp only the low 16 bits count.
    uint32_t limit = f.invertMask;
    uint32_t masks[3] = {red & limit, green & limit, blue & limit};
    for (int i = 0; i < 3; ++i) {
        f.channel[i] = MakeChannel(masks[i]);
        if (f.channel[i].bits <= 8) {
            for (uint32_t v = 0; v <= ChannelMax(f.channel[i]) && v < 256; ++v) {
                f.expand[i][v] = ExpandChannel(v, f.channel[i]);
            }
        }
    }
}

uint32_t ReadRaw(const uint8_t* row, int x, int bpp)
{
    switch (bpp) {
    // The leftmost pixel sits in the highest bit: x = 10 reads bit 5 of byte 1. At 4 bpp the even
    // pixel likewise takes the high half of its byte.
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu;
    case 8: return row[x];
    case 16: {
        uint16_t v;
        // Copying bytes avoids any alignment demand on the row, and the ptrdiff_t product keeps
        // the offset from overflowing an int.
        std::memcpy(&v, row + 2 * static_cast<ptrdiff_t>(x), 2);
        return v;
    }
    case 24: {
        const uint8_t* p = row + 3 * static_cast<ptrdiff_t>(x);
        return p[0] | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16);
    }
    default: {
        uint32_t v;
        std::memcpy(&v, row + 4 * static_cast<ptrdiff_t>(x), 4);
        return v;
    }
    }
}

void WriteRaw(uint8_t* row, int x, int bpp, uint32_t raw)
{
    switch (bpp) {
    case 1: {
        uint8_t bit = static_cast<uint8_t>(0x80u >> (x & 7));
        // Pixels narrower than a byte share it with neighbors, so the old byte is read and only
        // this pixel's bits are replaced.
        row[x >> 3] = static_cast<uint8_t>((row[x >> 3] & ~bit) | ((raw & 1u) ? bit : 0));
        break;
    }
    case 4: {
        int shift = (x & 1) ? 0 : 4;
        uint8_t& b = row[x >> 1];
        b = static_cast<uint8_t>((b & ~(0xF << shift)) | ((raw & 0xFu) << shift));
        break;
    }
    case 8: row[x] = static_cast<uint8_t>(raw); break;
    case 16: {
        uint16_t v = static_cast<uint16_t>(raw);
        std::memcpy(row + 2 * static_cast<ptrdiff_t>(x), &v, 2);
        break;
    }
    case 24: {
        uint8_t* p = row + 3 * static_cast<ptrdiff_t>(x);
        p[0] = static_cast<uint8_t>(raw);
        p[1] = static_cast<uint8_t>(raw >> 8);
        p[2] = static_cast<uint8_t>(raw >> 16);
        break;
    }
    default: std::memcpy(row + 4 * static_cast<ptrdiff_t>(x), &raw, 4); break;
    }
}

uint32_t DecodeRaw(const PixelFormat& f, uint32_t raw)
{
    switch (f.kind) {
    // Palette entries are already 0xRRGGBB, so the index lookup is the whole conversion.
    case PK_INDEXED: return f.palette[raw & 0xFF];
    case PK_BGR24: return raw & 0xFFFFFFu;
    case PK_XRGB32: return raw & 0xFFFFFFu;
    default: return DecodeMasked(f, raw);
    }
}

uint32_t EncodeXrgb(const PixelFormat& f, uint32_t xrgb)
{
    xrgb &= 0xFFFFFFu;
    switch (f.kind) {
    // Searches the table directly, which suits single colors; EncodeRow goes through the cache and
    // gets the same index.
    case PK_INDEXED: return NearestIndex(f, xrgb);
    case PK_BGR24: return xrgb;
    case PK_XRGB32: return xrgb;
    default: return EncodeMasked(f, xrgb);
    }
}

void DecodeRow(const PixelFormat& f, const uint8_t* row, int x, int n, uint32_t* out)
{
    switch (f.kind) {
    case PK_BGR24: {
        const uint8_t* p = row + 3 * static_cast<ptrdiff_t>(x);
        int i = 0;
        // Four pixels are three little-endian words: B0G0R0B1 G1R1B2G2 R2B3G3R3.
        for (; i + 4 <= n; i += 4, p += 12) {
            uint32_t w0, w1, w2;
            std::memcpy(&w0, p, 4);
            std::memcpy(&w1, p + 4, 4);
            std::memcpy(&w2, p + 8, 4);
            out[i] = w0 & 0xFFFFFFu;
            // Pixel 1 straddles two words: its blue is the top byte of w0, its green and red the
            // low half of w1.
            out[i + 1] = (w0 >> 24) | ((w1 & 0xFFFFu) << 8);
            out[i + 2] = (w1 >> 16) | ((w2 & 0xFFu) << 16);
            out[i + 3] = w2 >> 8;
        }
        // Handles the last one to three pixels, since the word loop may read only whole groups of
        // 12 bytes inside the span.
        for (; i < n; ++i, p += 3) {
            out[i] = p[0] | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16);
        }
        return;
    }
    case PK_XRGB32: {
        const uint8_t* p = row + 4 * static_cast<ptrdiff_t>(x);
        for (int i = 0; i < n; ++i) {
            uint32_t v;
            std::memcpy(&v, p + 4 * i, 4);
            out[i] = v & 0xFFFFFFu;
        }
        return;
    }
    case PK_INDEXED:
        if (f.bpp == 8) {
            const uint8_t* p = row + x;
            for (int i = 0; i < n; ++i) out[i] = f.palette[p[i]];
            return;
        }
        if (f.bpp == 1) {
            int i = 0;
            // Leading pixels up to a byte boundary, then eight pixels per source byte.
            for (; i < n && ((x + i) & 7) != 0; ++i) out[i] = f.palette[ReadRaw(row, x + i, 1)];
            const uint8_t* p = row + ((x + i) >> 3);
            uint32_t c0 = f.palette[0], c1 = f.palette[1];
            // For x = 5 and n = 20, three pixels come from the loop above, sixteen from two whole
            // bytes here and one from the loop below.
            for (; i + 8 <= n; i += 8, ++p) {
                uint8_t b = *p;
                for (int k = 0; k < 8; ++k) out[i + k] = ((b >> (7 - k)) & 1) ? c1 : c0;
            }
            for (; i < n; ++i) out[i] = f.palette[ReadRaw(row, x + i, 1)];
            return;
        }
        for (int i = 0; i < n; ++i) out[i] = f.palette[ReadRaw(row, x + i, f.bpp)];
        return;
    default:
        for (int i = 0; i < n; ++i) out[i] = DecodeMasked(f, ReadRaw(row, x + i, f.bpp));
        return;
    }
}

void EncodeRow(const PixelFormat& f, const uint32_t* in, uint8_t* row, int x, int n)
{
    switch (f.kind) {
    case PK_BGR24: {
        uint8_t* p = row + 3 * static_cast<ptrdiff_t>(x);
        for (int i = 0; i < n; ++i) {
            p[3 * i] = static_cast<uint8_t>(in[i]);
            p[3 * i + 1] = static_cast<uint8_t>(in[i] >> 8);
            p[3 * i + 2] = static_cast<uint8_t>(in[i] >> 16);
        }
        return;
    }
    case PK_XRGB32: {
        uint8_t* p = row + 4 * static_cast<ptrdiff_t>(x);
        for (int i = 0; i < n; ++i) {
            // Stores the unused top byte as 0, whatever the input held there.
            uint32_t v = in[i] & 0xFFFFFFu;
            std::memcpy(p + 4 * i, &v, 4);
        }
        return;
    }
    case PK_INDEXED:
        for (int i = 0; i < n; ++i) {
            // The mask is needed by the cache, whose empty slots hold a key with the top byte set.
            WriteRaw(row, x + i, f.bpp, CachedNearest(nearestCache, f, in[i] & 0xFFFFFFu));
        }
        return;
    default:
        for (int i = 0; i < n; ++i) WriteRaw(row, x + i, f.bpp, EncodeMasked(f, in[i]));
        return;
    }
}

RasterOp MakeRasterOp(const PixelFormat& f, int rop2, uint32_t xrgb)
{
    switch (rop2) {
    case R2_COPYPEN: return {RasterOp::SET, EncodeXrgb(f, xrgb)};
    case R2_BLACK: return {RasterOp::SET, EncodeXrgb(f, 0)};
    case R2_WHITE: return {RasterOp::SET, EncodeXrgb(f, 0xFFFFFF)};
    case R2_NOT: return InvertOp(f);
    // The XOR works on stored values, so in a color-table bitmap it combines indexes rather than
    // colors. Applying the same operation twice restores the pixels.
    case R2_XORPEN: return {RasterOp::XOR, EncodeXrgb(f, xrgb)};
    // Other modes become NONE, which ApplySpan and ApplyPixel treat as drawing nothing.
    default: return {RasterOp::NONE, 0};
    }
}

RasterOp InvertOp(const PixelFormat& f) { return {RasterOp::XOR, f.invertMask}; }

void ApplySpan(const PixelTarget& t, int y, int x0, int x1, RasterOp op)
{
    // The span runs from x0 up to but not including x1, and an empty or reversed one draws
    // nothing. Both ends must already lie inside the row.
    if (op.kind == RasterOp::NONE || x0 >= x1) return;
    uint8_t* row = t.Row(y);
    int n = x1 - x0;
    switch (t.format->bpp) {
    case 32: {
        uint32_t* p = reinterpret_cast<uint32_t*>(row) + x0;
        if (op.kind == RasterOp::SET) {
            for (int i = 0; i < n; ++i) p[i] = op.raw;
        } else {
            for (int i = 0; i < n; ++i) p[i] ^= op.raw;
        }
        return;
    }
    case 24: {
        uint8_t* p = row + 3 * static_cast<ptrdiff_t>(x0);
        // Splits the raw value once, lowest byte first, matching the blue, green, red order in
        // memory.
        uint8_t b0 = static_cast<uint8_t>(op.raw), b1 = static_cast<uint8_t>(op.raw >> 8),
                b2 = static_cast<uint8_t>(op.raw >> 16);
        if (op.kind == RasterOp::SET) {
            for (int i = 0; i < n; ++i) {
                p[3 * i] = b0;
                p[3 * i + 1] = b1;
                p[3 * i + 2] = b2;
            }
        } else {
            for (int i = 0; i < n; ++i) {
                p[3 * i] ^= b0;
                p[3 * i + 1] ^= b1;
                p[3 * i + 2] ^= b2;
            }
        }
        return;
    }
    case 16: {
        uint16_t* p = reinterpret_cast<uint16_t*>(row) + x0;
        uint16_t v = static_cast<uint16_t>(op.raw);
        if (op.kind == RasterOp::SET) {
            for (int i = 0; i < n; ++i) p[i] = v;
        } else {
            for (int i = 0; i < n; ++i) p[i] ^= v;
        }
        return;
    }
    case 8: {
        uint8_t v = static_cast<uint8_t>(op.raw);
        if (op.kind == RasterOp::SET) {
            std::memset(row + x0, v, static_cast<size_t>(n));
        } else {
            for (int i = 0; i < n; ++i) row[x0 + i] ^= v;
        }
        return;
    }
    default:
        // At 1 and 4 bpp several pixels share a byte, so each goes through ApplyPixel, which
        // preserves its neighbors.
        for (int x = x0; x < x1; ++x) ApplyPixel(t, x, y, op);
        return;
    }
}

void ApplyPixel(const PixelTarget& t, int x, int y, RasterOp op)
{
    if (op.kind == RasterOp::NONE) return;
    uint8_t* row = t.Row(y);
    int bpp = t.format->bpp;
    // SET needs no read of the old pixel. For XOR at 4 bpp, a stored 5 with raw 15 becomes 10, and
    // WriteRaw keeps only the bits that fit the pixel.
    uint32_t v = op.kind == RasterOp::SET ? op.raw : ReadRaw(row, x, bpp) ^ op.raw;
    WriteRaw(row, x, bpp, v);
}
