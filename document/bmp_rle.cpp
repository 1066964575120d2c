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

// How many of the next `count` pixels land inside the current row.
unsigned PixelsInRow(const RlePen& pen, unsigned count)
{
    if (pen.y >= pen.height || pen.x >= pen.width) return 0;
    const uint64_t room = pen.width - pen.x;
    return room < count ? static_cast<unsigned>(room) : count;
}

void PutNibble(BYTE* row, uint64_t x, BYTE value)
{
    BYTE& b = row[x / 2];
    b = (x & 1) ? BYTE((b & 0xF0) | (value & 0x0F)) : BYTE((b & 0x0F) | (value << 4));
}

// An encoded run: one byte repeated, or in RLE4 its two nibbles alternating.
void PutRun(RlePen& pen, unsigned count, BYTE value)
{
    const unsigned inside = PixelsInRow(pen, count);
    BYTE* row = pen.bits + pen.y * pen.stride;
    if (pen.nibbles) {
        for (unsigned i = 0; i < inside; i++) PutNibble(row, pen.x + i, (i & 1) ? value & 0x0F : value >> 4);
    } else if (inside) {
        std::memset(row + pen.x, value, inside);
    }
    pen.x += count;
}

// An absolute run: `count` pixels given one by one.
void PutLiteral(RlePen& pen, unsigned count, const BYTE* data)
{
    const unsigned inside = PixelsInRow(pen, count);
    BYTE* row = pen.bits + pen.y * pen.stride;
    if (pen.nibbles) {
        for (unsigned i = 0; i < inside; i++) {
            PutNibble(row, pen.x + i, (i & 1) ? data[i / 2] & 0x0F : data[i / 2] >> 4);
        }
    } else if (inside) {
        std::memcpy(row + pen.x, data, inside);
    }
    pen.x += count;
}

}  // namespace

void DecodeRleRows(const BmpLayout& layout, const BYTE* data, size_t size, BYTE* bits)
{
    std::memset(bits, BMP_FILL_BYTE, layout.imageBytes);
    RlePen pen{bits, static_cast<uint64_t>(layout.stride), static_cast<uint64_t>(layout.header.biWidth),
               static_cast<uint64_t>(layout.header.biHeight), layout.sourceCompression == BI_RLE4, 0, 0};
    size_t at = 0;
    while (at + 2 <= size && pen.y < pen.height) {
        const BYTE count = data[at];
        const BYTE value = data[at + 1];
        at += 2;
        if (count > 0) {
            PutRun(pen, count, value);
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
            // An absolute run of `value` pixels, padded to a 16-bit boundary; one cut short by the
            // end of the data keeps the pixels that are there.
            const size_t bytes = pen.nibbles ? (value + 1u) / 2 : value;
            const size_t padded = (bytes + 1) & ~size_t(1);
            if (at + bytes > size) {
                const size_t there = size - at;
                PutLiteral(pen, static_cast<unsigned>(pen.nibbles ? 2 * there : there), data + at);
                return;
            }
            PutLiteral(pen, value, data + at);
            at += padded;
        }
    }
}
