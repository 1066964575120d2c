// Block transfers between targets: format conversion of rows, clipping of source and
// destination blocks, nearest-pixel stretching. Used by BitBlt, the blends, GetDIBits, CreateDIBitmap.
#pragma once

#include "platform/gdi/dc.h"
#include "platform/gdi/pixels.h"

// Copies a w x h block from (sx, sy) of src to (dx, dy) of dst, converting formats; both
// blocks lie inside their targets. Overlapping blocks of one target copy as if through a buffer.
void CopyPixels(const PixelTarget& dst, int dx, int dy, const PixelTarget& src, int sx, int sy, int w, int h);

// Scratch rows reused across calls (which = 0..3), so that copies do not allocate per call.
uint32_t* ScratchRow(int which, int64_t n);

// A block clipped to both DCs, in target pixels.
struct BlitBox {
    int dx, dy, sx, sy, w, h;
};
bool ClipBlock(const DeviceContext& dst, int x, int y, int w, int h, const DeviceContext& src, int sx, int sy,
               BlitBox* box);

// Destination pixel i of n takes source pixel s0 + floor((2i + 1) * sn / 2n): the source pixel
// under the destination pixel's center. Both counts are positive.
struct NearestAxis {
    int64_t s0, sn, n;
    int64_t Map(int64_t i) const { return s0 + ((2 * i + 1) * sn) / (2 * n); }
    // The destination pixels [first, last) whose source lies in [lo, hi).
    void Range(int64_t lo, int64_t hi, int64_t* first, int64_t* last) const;
};

// Calls fn(target, x, y, n, colors) for every destination row of the clipped block, with the
// nearest source colors (0x00RRGGBB) of its n pixels starting at target pixel (x, y).
// Returns false when a size is not positive.
template <class Fn>
bool ForEachMappedRow(DeviceContext& d, int x, int y, int w, int h, DeviceContext& s, int sx, int sy, int sw, int sh,
                      Fn fn);

#include "platform/gdi/blit_rows.inl"
