// BMP bytes for the system clipboard: a packed DIB wrapped in a file header and back, and an
// image of another program made into a 24-bit DIB. No Qt widgets, no runtime state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A BMP file holding the packed DIB; empty when the DIB's header is not valid (ReadDibHeader).
std::vector<uint8_t> BmpFileFromPackedDib(const uint8_t* dib, size_t size);
// The packed DIB inside a BMP file, pixels moved up to follow the color table when the file
// leaves a gap; empty when the file's header or offset is not valid.
std::vector<uint8_t> PackedDibFromBmpFile(const uint8_t* file, size_t size);
// A bottom-up 24-bit DIB of 0xAARRGGBB pixels (top-down rows, stride in pixels), each pixel
// flattened onto white by its alpha; empty when the size is out of range.
std::vector<uint8_t> PackedDibFromArgb(const uint32_t* pixels, int width, int height, int stridePixels);
