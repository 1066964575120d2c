// Validation of BMP info blocks against the known layouts, before anything is allocated.
#include "document/bmp_layout.h"
#include "document/dib_header.h"

#include <cassert>
#include <cstring>

namespace {

// Reads a BMP info block byte by byte in little-endian order and turns any accepted header form
// into one normalised 40-byte header with masks and colors. Each stage checks the available bytes
// before it reads further. ParseBmpInfo builds its result in a local and stores it on success
// alone, so a failed call leaves the caller's layout as it was. CheckPixelBytes then weighs that
// layout against the source's real size, before memory is allocated for the picture.
uint16_t Read16(const BYTE* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// The casts come before the shifts because a top byte of 0x80 or more, shifted as an int, would
// run into the sign bit.
uint32_t Read32(const BYTE* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// The second OS/2 form: its fields and compression numbers mean other things.
bool Os2V2HeaderSize(uint32_t size) { return size == 16 || size == 64; }

bool KnownHeaderSize(uint32_t size)
{
    return size == BMP_CORE_HEADER || size == BMP_INFO_HEADER || size == 52 || size == 56 || size == 108 ||
           size == BMP_V5_HEADER;
}

bool SupportedDepth(uint32_t bpp) { return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32; }

// Masks make sense for 16 and 32 bits alone, and each RLE form is tied to its own depth. A 12-byte
// header has no compression field and arrives here as BI_RGB.
bool SupportedCompression(uint32_t compression, uint32_t bpp)
{
    switch (compression) {
    case BI_RGB: return true;
    case BI_BITFIELDS: return bpp == 16 || bpp == 32;
    case BI_RLE8: return bpp == 8;
    case BI_RLE4: return bpp == 4;
    default: return false;
    }
}

}  // namespace

BmpStatus ParseBmpInfo(const BYTE* info, size_t available, bool packed, uint64_t pixelOffset, BmpLayout* layout)
{
    if (available < 4) return BMP_ERR_NOT_BMP;
    const uint32_t size = Read32(info);
    if (Os2V2HeaderSize(size)) return BMP_ERR_UNSUPPORTED;
    if (!KnownHeaderSize(size)) return BMP_ERR_HEADER_SIZE;
    if (available < size) return BMP_ERR_HEADER_CUT;
    // Pixels may share bytes with the masks or the color table, but never with the header.
    if (!packed && pixelOffset < size) return BMP_ERR_PIXEL_OFFSET;

    BmpLayout out{};
    BITMAPINFOHEADER& h = out.header;
    const bool core = size == BMP_CORE_HEADER;
    int64_t width, height;
    uint32_t planes, bpp, compression = BI_RGB, clrUsed = 0;
    if (core) {
        width = Read16(info + 4);
        height = Read16(info + 6);
        planes = Read16(info + 8);
        bpp = Read16(info + 10);
    } else {
        // Width and height are read as signed and widened to 64 bits, so a negative width is
        // caught below and a negative height can be negated without overflow, even -2147483648.
        width = static_cast<int32_t>(Read32(info + 4));
        height = static_cast<int32_t>(Read32(info + 8));
        planes = Read16(info + 12);
        bpp = Read16(info + 14);
        compression = Read32(info + 16);
        h.biXPelsPerMeter = static_cast<LONG>(Read32(info + 24));
        h.biYPelsPerMeter = static_cast<LONG>(Read32(info + 28));
        clrUsed = Read32(info + 32);
        h.biClrImportant = Read32(info + 36);
    }
    if (planes != 1) return BMP_ERR_PLANES;
    if (!SupportedDepth(bpp) || !SupportedCompression(compression, bpp)) return BMP_ERR_UNSUPPORTED;
    if (width <= 0 || height == 0) return BMP_ERR_DIMENSIONS;
    const bool rle = compression == BI_RLE8 || compression == BI_RLE4;
    out.topDown = height < 0;
    // RLE rows are bottom-up by definition; a top-down RLE file is not a valid combination.
    if (rle && out.topDown) return BMP_ERR_TOP_DOWN_RLE;
    const uint64_t rows = static_cast<uint64_t>(out.topDown ? -height : height);
    // Both factors are below 2^32, so the 64-bit product cannot wrap. This limit also bounds the
    // width for the row checks that follow.
    if (static_cast<uint64_t>(width) * rows > BMP_MAX_PIXELS) return BMP_ERR_TOO_LARGE;
    if (static_cast<uint64_t>(width) * bpp > BMP_MAX_ROW_BITS) return BMP_ERR_TOO_LARGE;
    // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) >> 5 is
    // 4, and the stride is 16 bytes.
    const uint64_t stride = ((static_cast<uint64_t>(width) * bpp + 31) >> 5) * 4;
    if (stride * rows > BMP_MAX_IMAGE_BYTES) return BMP_ERR_TOO_LARGE;

    // Masks follow a 40-byte header; the longer headers hold them in their own fields.
    uint64_t tableStart = size;
    if (compression == BI_BITFIELDS) {
        if (size == BMP_INFO_HEADER) {
            tableStart += 12;
            if (available < tableStart) return BMP_ERR_MASKS_CUT;
        }
        // Offset 40 serves both cases: just past a 40-byte header, or inside a longer one, whose
        // size of at least 52 was checked above.
        for (int i = 0; i < 3; i++) out.masks[i] = Read32(info + 40 + 4 * i);
    }

    uint64_t infoEnd = tableStart;
    if (bpp <= 8) {
        const uint32_t maxEntries = 1u << bpp;
        const uint32_t entrySize = core ? 3 : 4;
        uint64_t entries;
        if (core) {
            // The old header has no count: the table fills the room before the pixels.
            entries = maxEntries;
            if (!packed) {
                // With pixels at offset 60, a 12-byte header leaves 48 bytes, which is room for 16
                // entries of 3 bytes. A partial entry is dropped by the division.
                const uint64_t room = pixelOffset > tableStart ? (pixelOffset - tableStart) / entrySize : 0;
                if (room < entries) entries = room;
            }
        } else {
            if (clrUsed > maxEntries) return BMP_ERR_COLOR_COUNT;
            entries = clrUsed ? clrUsed : maxEntries;
        }
        if (entries == 0) return BMP_ERR_NO_COLORS;
        infoEnd = tableStart + entries * entrySize;
        // Entries number at most 256 here, so the loop stays within the colors array, and this
        // check keeps it within the source.
        if (available < infoEnd) return BMP_ERR_COLORS_CUT;
        const BYTE* table = info + tableStart;
        for (uint64_t i = 0; i < entries; i++) {
            const BYTE* e = table + i * entrySize;
            out.colors[i] = RGBQUAD{e[0], e[1], e[2], core ? BYTE(0) : e[3]};
        }
        out.colorCount = static_cast<uint32_t>(entries);
        // A shortened old-style table records its real count, such as 16 of 256; 0 stands for a
        // full table.
        h.biClrUsed = core ? (entries < maxEntries ? static_cast<DWORD>(entries) : 0) : clrUsed;
    } else {
        h.biClrUsed = clrUsed;
    }
    if (packed) pixelOffset = infoEnd;

    h.biSize = BMP_INFO_HEADER;
    h.biWidth = static_cast<LONG>(width);
    h.biHeight = static_cast<LONG>(rows);
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bpp);
    // RLE becomes BI_RGB because the section holds decoded rows; sourceCompression keeps the form
    // the loader must decode.
    h.biCompression = compression == BI_BITFIELDS ? BI_BITFIELDS : BI_RGB;
    h.biSizeImage = static_cast<DWORD>(stride * rows);
    out.sourceCompression = compression;
    out.stride = DibStride(h);
    assert(static_cast<uint64_t>(out.stride) == stride && "the width limit keeps DibStride exact");
    out.imageBytes = stride * rows;
    out.pixelOffset = pixelOffset;
    *layout = out;
    return BMP_OK;
}

BmpStatus CheckPixelBytes(const BmpLayout& layout, uint64_t pixelBytes, uint64_t sourceBytes)
{
    if (pixelBytes == 0) return BMP_ERR_NO_PIXELS;
    const bool rle = layout.sourceCompression == BI_RLE8 || layout.sourceCompression == BI_RLE4;
    // A few RLE bytes may rightly describe a large picture; plain rows cannot.
    if (rle || pixelBytes >= layout.imageBytes) return BMP_OK;
    const uint64_t missing = layout.imageBytes - pixelBytes;
    // The allowance grows with the whole source, headers included: 1000 bytes permit 67108864 +
    // 64000 missing bytes.
    if (missing > BMP_MAX_MISSING_BYTES + BMP_MISSING_BYTES_PER_SOURCE_BYTE * sourceBytes)
        return BMP_ERR_PIXELS_MISSING;
    return BMP_OK;
}
