// Nearest-neighbour enlargement of window surface pixels by a whole number, the one way the Qt
// host shows the runtime's logical pixels at a display scale. Plain C++, no Qt.
#pragma once

#include <cstdint>

// Writes rows x width source pixels as (rows * n) x (width * n) destination pixels, each
// source pixel an n x n block of its own value with the bits of set added (an alpha the
// destination format wants). Strides are in bytes; the regions must not overlap.
void EnlargePixels(const uint32_t* source, int sourceStride, int width, int rows, int n, uint32_t set,
                   uint32_t* destination, int destinationStride);
