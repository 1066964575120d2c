// BMP file headers for clipboard transfers; every offset read is checked against the size.
#include "platform/host/qt/bmp_bytes.h"

#include "platform/gdi/dib.h"
#include "platform/win32.h"

#include <cstring>

namespace {

// An image another program offers is turned into a DIB only up to this many pixels a side, a
// guard of this conversion alone (a file has none), and only up to the program's limit on pixel
// bytes, so a huge foreign image fails instead of exhausting memory.
constexpr int kMaxSide = 32768;
constexpr size_t kFileHeader = kBmpFileHeaderBytes;
static_assert(kFileHeader == sizeof(BITMAPFILEHEADER));
// The format's own limit: a file's size (bfSize) is a 32-bit field.
constexpr size_t kMaxFileBytes = 0xFFFFFFFFu;

// The top byte is widened before its shift, because 0x80 or more moved up 24 bits would overflow a
// signed int.
uint32_t Read32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

bool WriteBmpFileHeader(const uint8_t* dib, size_t size, uint8_t* out)
{
    DibHeader header;
    if (!ReadDibHeader(dib, size, &header) || size > kMaxFileBytes - kFileHeader) return false;
    std::memset(out, 0, kFileHeader);
    out[0] = 'B';
    out[1] = 'M';
    Put32(&out[2], static_cast<uint32_t>(kFileHeader + size));
    Put32(&out[10], static_cast<uint32_t>(kFileHeader + header.infoBytes));
    return true;
}

bool FindPackedDib(const uint8_t* file, size_t size, BmpFileDib* out)
{
    if (!file || size < kFileHeader || file[0] != 'B' || file[1] != 'M') return false;
    const uint8_t* dib = file + kFileHeader;
    DibHeader header;
    if (!ReadDibHeader(dib, size - kFileHeader, &header)) return false;
    uint32_t offset = Read32(file + 10);
    if (offset < kFileHeader + header.infoBytes || offset > size) return false;
    *out = BmpFileDib{dib, header.infoBytes, file + offset, size - offset};
    return true;
}

void WritePackedDib(const BmpFileDib& dib, uint8_t* out)
{
    std::memcpy(out, dib.info, dib.infoBytes);
    if (dib.rowBytes) std::memcpy(out + dib.infoBytes, dib.rows, dib.rowBytes);
}

size_t ArgbDibSize(int width, int height)
{
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return 0;
    size_t bits = static_cast<size_t>(GdiRowStride(width, 24)) * static_cast<size_t>(height);
    return bits > GDI_MAX_SECTION_BYTES ? 0 : sizeof(BITMAPINFOHEADER) + bits;
}

void WriteArgbDib(const uint32_t* pixels, int width, int height, int stridePixels, uint8_t* out)
{
    size_t stride = static_cast<size_t>(GdiRowStride(width, 24));
    size_t bits = stride * static_cast<size_t>(height);
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(bits);
    std::memcpy(out, &h, sizeof h);
    uint8_t* rows = out + sizeof h;
    for (int y = 0; y < height; ++y) {
        const uint32_t* from = pixels + static_cast<size_t>(height - 1 - y) * stridePixels;
        uint8_t* to = rows + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            uint32_t p = from[x], a = p >> 24;
            auto onWhite = [a](uint32_t c) { return static_cast<uint8_t>((c * a + 255 * (255 - a) + 127) / 255); };
            to[3 * x + 0] = onWhite(p & 0xFF);
            to[3 * x + 1] = onWhite((p >> 8) & 0xFF);
            to[3 * x + 2] = onWhite((p >> 16) & 0xFF);
        }
        std::memset(to + 3 * static_cast<size_t>(width), 0, stride - 3 * static_cast<size_t>(width));
    }
}
