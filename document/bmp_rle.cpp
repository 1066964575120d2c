// Decoding of RLE8 and RLE4 pixel data into uncompressed bottom-up rows.
#include "document/bmp_layout.h"

#include <cstring>

namespace {

// The decoder's position; x and y may run past the picture, where nothing is written.
struct RlePen {
    BYTE* bits;
    uint64_t stride;
    uint64_t width;
    uint64_t height;
    bool nibbles;
    uint64_t x;
    uint64_t y;
};

void PutPixel(RlePen& pen, BYTE value)
{
    if (pen.x < pen.width && pen.y < pen.height) {
        BYTE* row = pen.bits + pen.y * pen.stride;
        if (pen.nibbles) {
            BYTE& b = row[pen.x / 2];
            b = (pen.x & 1) ? BYTE((b & 0xF0) | (value & 0x0F)) : BYTE((b & 0x0F) | (value << 4));
        } else {
            row[pen.x] = value;
        }
    }
    pen.x++;
}

}  // namespace

void DecodeRleRows(const BmpLayout& layout, const BYTE* data, size_t size, BYTE* bits)
{
    std::memset(bits, BMP_FILL_BYTE, layout.imageBytes);
    RlePen pen{bits,  static_cast<uint64_t>(layout.stride), static_cast<uint64_t>(layout.header.biWidth),
               static_cast<uint64_t>(layout.header.biHeight), layout.sourceCompression == BI_RLE4, 0, 0};
    size_t at = 0;
    while (at + 2 <= size && pen.y < pen.height) {
        const BYTE count = data[at];
        const BYTE value = data[at + 1];
        at += 2;
        if (count > 0) {
            // An encoded run: one byte repeated, or in RLE4 two nibbles alternating.
            for (unsigned i = 0; i < count && pen.x < pen.width; i++) {
                PutPixel(pen, pen.nibbles ? BYTE((i & 1) ? value & 0x0F : value >> 4) : value);
            }
            continue;
        }
        if (value == 0) {  // end of line
            pen.x = 0;
            pen.y++;
        } else if (value == 1) {  // end of bitmap
            return;
        } else if (value == 2) {  // delta: move right and up
            if (at + 2 > size) return;
            pen.x += data[at];
            pen.y += data[at + 1];
            at += 2;
        } else {
            // An absolute run of `value` pixels, padded to a 16-bit boundary.
            const size_t bytes = pen.nibbles ? (value + 1u) / 2 : value;
            const size_t padded = (bytes + 1) & ~size_t(1);
            if (at + bytes > size) return;
            for (unsigned i = 0; i < value; i++) {
                const BYTE b = data[at + (pen.nibbles ? i / 2 : i)];
                PutPixel(pen, pen.nibbles ? BYTE((i & 1) ? b & 0x0F : b >> 4) : b);
            }
            at += padded;
        }
    }
}
