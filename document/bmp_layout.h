// The validated description of a BMP info block, and the steps that turn it into an image record.
// Internal to the BMP reader; touches no slot, no file, no window.
#pragma once

#include "platform/win32.h"
#include "document/bmp_file.h"

// The format's own limits. A row's stride is a signed 32-bit number, so a row's bits plus its
// rounding must fit there; the pixels' size (biSizeImage) is a 32-bit field.
constexpr uint64_t BMP_MAX_ROW_BITS = uint64_t(INT32_MAX) - 31;
constexpr uint64_t BMP_MAX_SIZE_FIELD = UINT32_MAX;
// The program's limits on a picture taken from a file or the clipboard, in pixels and in pixel
// bytes: the bytes are what a section may hold, so every picture within them gets one.
constexpr uint64_t BMP_MAX_PIXELS = uint64_t(1) << 28;
constexpr uint64_t BMP_MAX_IMAGE_BYTES = GDI_MAX_SECTION_BYTES;
static_assert(BMP_MAX_IMAGE_BYTES <= BMP_MAX_SIZE_FIELD, "the program's limit lies within the format's");
// A source short of its rows loads with the missing ones 0, but only while what is missing stays
// in proportion to what the source holds: a few bytes may not cost a gigabyte and a second.
constexpr uint64_t BMP_MAX_MISSING_BYTES = uint64_t(64) << 20;
constexpr uint64_t BMP_MISSING_BYTES_PER_SOURCE_BYTE = 64;

// Header sizes with a known layout: the old 12-byte form, the 40-byte form and its extensions.
constexpr uint32_t BMP_CORE_HEADER = 12;
constexpr uint32_t BMP_INFO_HEADER = 40;
constexpr uint32_t BMP_V5_HEADER = 124;
constexpr uint32_t BMP_FILE_HEADER = 14;
// The most a file holds before its pixel offset that the reader needs: both headers, masks
// and a full color table.
constexpr uint32_t BMP_MAX_PREFIX = BMP_FILE_HEADER + BMP_V5_HEADER + 12 + 256 * 4;

struct BmpLayout {
    BITMAPINFOHEADER header;  // the normalised 40-byte header the slot keeps
    DWORD masks[3];           // red, green, blue; meaningful when header says BI_BITFIELDS
    RGBQUAD colors[256];
    uint32_t colorCount;
    uint32_t sourceCompression;  // BI_RGB, BI_BITFIELDS, BI_RLE8 or BI_RLE4 as the source has it
    bool topDown;                // the source stores its top row first
    int32_t stride;
    uint64_t imageBytes;   // stride x height of the normalised rows
    uint64_t pixelOffset;  // where the source's rows start, counted from its info header
};

// Checks an info block against the known layouts and fills `layout`. `available` bytes of the
// block are at `info`. For a file `pixelOffset` is where its rows start (from bfOffBits); for a
// packed block (`packed`) the rows follow the color table and the offset is computed.
BmpStatus ParseBmpInfo(const BYTE* info, size_t available, bool packed, uint64_t pixelOffset, BmpLayout* layout);

// Checks the rows a source holds against `layout` before anything is allocated: `pixelBytes`
// bytes from where the rows start, in a source (file or clipboard block) of `sourceBytes`.
BmpStatus CheckPixelBytes(const BmpLayout& layout, uint64_t pixelBytes, uint64_t sourceBytes);

// Builds the info block and the DIB section of `layout` into the empty record `image`; on
// failure `image` stays empty.
BmpStatus CreateLayoutImage(const BmpLayout& layout, DibImage* image);

// Completes rows of which `bytesRead` bytes were copied to `bits` in the source's order: sets
// the rest to the fill value and turns top-down rows bottom-up.
void FinishRawRows(const BmpLayout& layout, BYTE* bits, uint64_t bytesRead);

// The RLE decoder's position, kept from one piece of data to the next. x and y may run past the
// picture, where nothing is written.
struct RlePen {
    BYTE* bits;
    uint64_t stride;
    uint64_t width;
    uint64_t height;
    bool nibbles;  // RLE4
    uint64_t x;
    uint64_t y;
    bool ended;  // end of bitmap, past the last row, or the data's end
};

// The pieces a file's RLE data is read in; far more than the longest record (258 bytes).
constexpr size_t BMP_RLE_PIECE_BYTES = 64 * 1024;

// Starts decoding `layout`'s RLE data into the bottom-up rows at `bits`, the fresh section's
// rows: pixels the data does not reach keep their fill value.
void StartRleRows(const BmpLayout& layout, BYTE* bits, RlePen* pen);
// Decodes the whole records at the start of `data` and says how many bytes they took; a record
// cut by the end of `data` waits for the next piece. With `last` no piece follows: a cut record
// keeps what pixels it has and decoding ends. Never reads or writes outside either buffer.
size_t DecodeRleRecords(RlePen* pen, const BYTE* data, size_t size, bool last);
// All `size` bytes of the data at once.
void DecodeRleRows(const BmpLayout& layout, const BYTE* data, size_t size, BYTE* bits);

// Rows or pixels a source does not provide get this byte: color index 0, or black.
constexpr BYTE BMP_FILL_BYTE = 0;
