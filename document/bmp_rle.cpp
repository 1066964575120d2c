// Decoding of RLE8 and RLE4 pixel data into uncompressed bottom-up rows, a piece at a time.
#include "document/bmp_layout.h"

#include <bit>
#include <cstring>

namespace {

static_assert(BMP_FILL_BYTE == 0, "a fresh section's zeroed rows already hold the fill value");

// The fast path takes sixteen records at a time, read as four 64-bit words of four records each.
// It relies on the order of bytes in a word, so a big-endian machine does without it.
constexpr size_t RUN_BLOCK = 16;
constexpr size_t RECORDS_PER_WORD = 4;
constexpr bool WORD_RECORDS = std::endian::native == std::endian::little;
constexpr uint64_t EVERY_OTHER_BYTE = 0x00FF00FF00FF00FFull;
constexpr uint64_t EVERY_OTHER_PAIR = 0x0000FFFF0000FFFFull;
constexpr uint64_t LOW_HALF = 0x00000000FFFFFFFFull;
constexpr uint64_t ONE_PER_RECORD = 0x0001000100010001ull;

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

uint64_t Word(const BYTE* p)
{
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The value bytes of the four records in `word`, packed into its low half.
uint64_t Values(uint64_t word)
{
    uint64_t v = (word >> 8) & EVERY_OTHER_BYTE;
    v = (v | v >> 8) & EVERY_OTHER_PAIR;
    return (v | v >> 16) & LOW_HALF;
}

// The fast path: blocks of records that each encode one byte of the row, a run of one pixel in
// RLE8 or of two in RLE4, written as the bytes they are while they fit the row and the pen stands
// on a byte. Noise and fine detail are made of these. Returns where the first other record starts.
size_t PutByteRuns(RlePen& pen, const BYTE* data, size_t at, size_t size)
{
    const unsigned pixelsPerByte = pen.nibbles ? 2 : 1;
    if (!WORD_RECORDS || pen.y >= pen.height || pen.x % pixelsPerByte) return at;
    const uint64_t counts = pixelsPerByte * ONE_PER_RECORD;
    // Kept in locals: the stores into the row could otherwise change the pen for all the compiler knows.
    uint64_t x = pen.x;
    const uint64_t width = pen.width;
    BYTE* out = pen.bits + pen.y * pen.stride + x / pixelsPerByte;
    while (at + 2 * RUN_BLOCK <= size && x + RUN_BLOCK * pixelsPerByte <= width) {
        uint64_t words[RUN_BLOCK / RECORDS_PER_WORD];
        uint64_t differ = 0;
        for (size_t i = 0; i < RUN_BLOCK / RECORDS_PER_WORD; i++) {
            words[i] = Word(data + at + 2 * RECORDS_PER_WORD * i);
            differ |= (words[i] & EVERY_OTHER_BYTE) ^ counts;
        }
        if (differ) break;
        const uint64_t pixels[2] = {Values(words[0]) | Values(words[1]) << 32, Values(words[2]) | Values(words[3])
                                                                                                      << 32};
        std::memcpy(out, pixels, sizeof pixels);
        out += RUN_BLOCK;
        x += RUN_BLOCK * pixelsPerByte;
        at += 2 * RUN_BLOCK;
    }
    pen.x = x;
    return at;
}

}  // namespace

void StartRleRows(const BmpLayout& layout, BYTE* bits, RlePen* pen)
{
    *pen = RlePen{bits,
                  static_cast<uint64_t>(layout.stride),
                  static_cast<uint64_t>(layout.header.biWidth),
                  static_cast<uint64_t>(layout.header.biHeight),
                  layout.sourceCompression == BI_RLE4,
                  0,
                  0,
                  false};
}

size_t DecodeRleRecords(RlePen* pen, const BYTE* data, size_t size, bool last)
{
    size_t at = 0;
    while (!pen->ended) {
        if (pen->y >= pen->height) {
            pen->ended = true;
            break;
        }
        at = PutByteRuns(*pen, data, at, size);
        if (at + 2 > size) break;
        const BYTE count = data[at];
        const BYTE value = data[at + 1];
        if (count > 0) {
            PutRun(*pen, count, value);
            at += 2;
        } else if (value == 0) {  // end of line
            pen->x = 0;
            pen->y++;
            at += 2;
        } else if (value == 1) {  // end of bitmap
            pen->ended = true;
            at += 2;
        } else if (value == 2) {  // delta: move right and up
            if (at + 4 > size) break;
            pen->x += data[at + 2];
            pen->y += data[at + 3];
            at += 4;
        } else {
            // An absolute run of `value` pixels, padded to a 16-bit boundary; one cut short by the
            // end of the data keeps the pixels that are there.
            const size_t bytes = pen->nibbles ? (value + 1u) / 2 : value;
            const size_t padded = (bytes + 1) & ~size_t(1);
            if (at + 2 + (last ? bytes : padded) > size) {
                if (!last) break;
                const size_t there = size - at - 2;
                PutLiteral(*pen, static_cast<unsigned>(pen->nibbles ? 2 * there : there), data + at + 2);
                pen->ended = true;
                at = size;
                break;
            }
            PutLiteral(*pen, value, data + at + 2);
            at = at + 2 + padded < size ? at + 2 + padded : size;
        }
    }
    if (last) pen->ended = true;
    return at;
}

void DecodeRleRows(const BmpLayout& layout, const BYTE* data, size_t size, BYTE* bits)
{
    RlePen pen;
    StartRleRows(layout, bits, &pen);
    DecodeRleRecords(&pen, data, size, true);
}
