// BMP bytes for the system clipboard: a packed DIB wrapped in a file header and back, and an
// image of another program made into a 24-bit DIB. No Qt widgets, no runtime state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The bytes of the file header that goes before the packed DIB in a BMP file.
inline constexpr size_t kBmpFileHeaderBytes = 14;
// Writes that header for the packed DIB into out; false when the DIB's header is not valid
// (ReadDibHeader).
bool WriteBmpFileHeader(const uint8_t* dib, size_t size, uint8_t* out);

// Where the packed DIB inside a BMP file lies: its info block, and its rows, which may start
// after a gap. Found from the file's header once, then written out as often as asked.
struct BmpFileDib {
    const uint8_t* info = nullptr;
    size_t infoBytes = 0;
    const uint8_t* rows = nullptr;
    size_t rowBytes = 0;
    size_t Size() const { return infoBytes + rowBytes; }
};
// False when the file's header or offset is not valid.
bool FindPackedDib(const uint8_t* file, size_t size, BmpFileDib* out);
// Writes the packed DIB, rows moved up to follow the color table, into Size() bytes at out.
void WritePackedDib(const BmpFileDib& dib, uint8_t* out);

// The size of the bottom-up 24-bit DIB of a width x height picture; 0 when out of range.
size_t ArgbDibSize(int width, int height);
// Writes that DIB of 0xAARRGGBB pixels (top-down rows, stride in pixels) into ArgbDibSize bytes at
// out, each pixel flattened onto white by its alpha.
void WriteArgbDib(const uint32_t* pixels, int width, int height, int stridePixels, uint8_t* out);
