// One row is widened once; the other n - 1 device rows of it are plain copies of that row.
#include "platform/host/qt/enlarge.h"

#include <cstddef>
#include <cstring>

namespace {

// With N fixed at compile time the inner loop has a constant length, which the compiler can
// unroll. For N = 2, source pixel 3 fills out[6] and out[7].
template <int N> void WidenRow(const uint32_t* source, int width, uint32_t set, uint32_t* out)
{
    for (int x = 0; x < width; ++x) {
        uint32_t value = source[x] | set;
        for (int k = 0; k < N; ++k) out[N * x + k] = value;
    }
}

// Picks the fixed-length version for factors 2 to 4; any other, 1 included, takes the general loop
// with the same result.
void WidenRow(const uint32_t* source, int width, int n, uint32_t set, uint32_t* out)
{
    switch (n) {
    case 2: WidenRow<2>(source, width, set, out); return;
    case 3: WidenRow<3>(source, width, set, out); return;
    case 4: WidenRow<4>(source, width, set, out); return;
    default:
        for (int x = 0; x < width; ++x) {
            uint32_t value = source[x] | set;
            for (int k = 0; k < n; ++k) out[n * x + k] = value;
        }
    }
}

}  // namespace

void EnlargePixels(const uint32_t* source, int sourceStride, int width, int rows, int n, uint32_t set,
                   uint32_t* destination, int destinationStride)
{
    // A negative width would turn into a huge size_t in rowBytes.
    if (width <= 0 || rows <= 0 || n <= 0) return;
    const size_t rowBytes = static_cast<size_t>(width) * n * sizeof(uint32_t);
    for (int y = 0; y < rows; ++y) {
        // Strides count bytes, so rows are stepped through char pointers, and y is widened first
        // so that the product is not computed in int.
        auto* from = reinterpret_cast<const uint32_t*>(reinterpret_cast<const char*>(source) +
                                                       static_cast<std::ptrdiff_t>(y) * sourceStride);
        // With n = 3, source row 2 starts at device row 6 and fills rows 6 to 8.
        auto* first = reinterpret_cast<char*>(destination) + static_cast<std::ptrdiff_t>(y) * n * destinationStride;
        WidenRow(from, width, n, set, reinterpret_cast<uint32_t*>(first));
        for (int k = 1; k < n; ++k)
            std::memcpy(first + static_cast<std::ptrdiff_t>(k) * destinationStride, first, rowBytes);
    }
}
