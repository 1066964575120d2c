// Header arithmetic of device-independent bitmaps.
#include "document/dib_header.h"

// The info block's header is always the 40-byte form, whatever biSize a source declared.
static const uint16_t DIB_HEADER_BYTES = 40;
static const uint16_t DIB_MASK_BYTES = 12;

uint16_t DibColorCount(const BITMAPINFOHEADER& header)
{
    if (header.biBitCount > 8) return 0;
    if (header.biClrUsed == 0) return static_cast<uint16_t>(1u << header.biBitCount);
    return static_cast<uint16_t>(header.biClrUsed & 0xFFFFu);
}

uint16_t DibMaskBytes(const BITMAPINFOHEADER& header)
{
    return header.biCompression == BI_BITFIELDS ? DIB_MASK_BYTES : 0;
}

uint16_t DibPaletteBytes(const BITMAPINFOHEADER& header) { return static_cast<uint16_t>(DibColorCount(header) * 4u); }

uint16_t DibInfoSize(const BITMAPINFOHEADER& header)
{
    return static_cast<uint16_t>(DIB_HEADER_BYTES + DibMaskBytes(header) + DibPaletteBytes(header));
}

int32_t DibStride(const BITMAPINFOHEADER& header)
{
    // Signed 32-bit as the format defines it; the loaders check the 64-bit size before any
    // header with large fields reaches this.
    uint32_t bits = static_cast<uint32_t>(header.biWidth) * header.biPlanes * header.biBitCount + 31u;
    return (static_cast<int32_t>(bits) >> 5) * 4;
}
