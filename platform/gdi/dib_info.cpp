// Reading the info block a DIB starts with: header, masks and color table, from bytes of any alignment.
#include "platform/gdi/dib.h"

namespace {

constexpr uint32_t CORE_HEADER_BYTES = 12;
constexpr uint32_t INFO_HEADER_BYTES = 40;
// Masks that follow a 40-byte header; the longer headers hold them in their own fields.
constexpr size_t BITFIELDS_MASK_BYTES = 12;
constexpr size_t ALPHABITFIELDS_MASK_BYTES = 16;

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t Read32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// The core header, the 40-byte header and its extensions (52 and 56 with masks, 108, 124).
// The second OS/2 form (16 and 64 bytes) gives its fields other meanings and is not one.
bool KnownHeaderSize(uint32_t size)
{
    return size == CORE_HEADER_BYTES || size == INFO_HEADER_BYTES || size == 52 || size == 56 || size == 108 ||
           size == 124;
}

bool SupportedDepth(int bpp) { return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32; }

size_t MaskBytes(uint32_t headerBytes, uint32_t compression)
{
    if (headerBytes != INFO_HEADER_BYTES) return 0;
    if (compression == BI_BITFIELDS) return BITFIELDS_MASK_BYTES;
    if (compression == BI_ALPHABITFIELDS) return ALPHABITFIELDS_MASK_BYTES;
    return 0;
}

}  // namespace

bool ReadDibHeader(const void* block, size_t available, DibHeader* out)
{
    const uint8_t* p = static_cast<const uint8_t*>(block);
    if (!p || available < CORE_HEADER_BYTES) return false;
    DibHeader h{};
    h.headerBytes = Read32(p);
    if (!KnownHeaderSize(h.headerBytes) || available < h.headerBytes) return false;
    const bool core = h.headerBytes == CORE_HEADER_BYTES;
    int64_t width, height;
    uint32_t planes, clrUsed = 0;
    if (core) {
        width = Read16(p + 4);
        height = Read16(p + 6);
        planes = Read16(p + 8);
        h.bpp = Read16(p + 10);
        h.compression = BI_RGB;
    } else {
        width = static_cast<int32_t>(Read32(p + 4));
        height = static_cast<int32_t>(Read32(p + 8));
        planes = Read16(p + 12);
        h.bpp = Read16(p + 14);
        h.compression = Read32(p + 16);
        clrUsed = Read32(p + 32);
    }
    // A second plane would double the row length a reader computes; no DIB has one.
    if (planes != 1 || !SupportedDepth(h.bpp)) return false;
    if (width <= 0 || height == 0 || height == INT32_MIN) return false;
    if (h.bpp <= 8) {
        const uint32_t entries = 1u << h.bpp;
        if (clrUsed > entries) return false;
        h.colorCount = static_cast<int>(clrUsed ? clrUsed : entries);
    }
    h.colorEntryBytes = core ? 3 : 4;
    h.colorsOffset = h.headerBytes + MaskBytes(h.headerBytes, h.compression);
    h.infoBytes = h.colorsOffset + static_cast<size_t>(h.colorCount) * h.colorEntryBytes;
    if (available < h.infoBytes) return false;
    const uint64_t rows = static_cast<uint64_t>(height < 0 ? -height : height);
    h.stride = GdiRowStride(width, h.bpp);
    if (static_cast<uint64_t>(h.stride) > GDI_MAX_SECTION_BYTES / rows) return false;
    h.width = static_cast<int>(width);
    h.height = static_cast<int>(rows);
    h.topDown = height < 0;
    h.imageBytes = static_cast<uint64_t>(h.stride) * rows;
    *out = h;
    return true;
}
