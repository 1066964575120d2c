// Device contexts: memory DCs on bitmaps and surface DCs on window pixels, their selected
// objects, mix mode, pen position and clip. No drawing: the draw and blit modules read DCs here.
#pragma once

#include "platform/gdi/objects.h"
#include "platform/gdi/pixels.h"

struct DeviceContext {
    bool surface = false;
    HGDIOBJ bitmap = nullptr;  // memory DCs: the selected bitmap
    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    const PenData* penData = nullptr;
    const BrushData* brushData = nullptr;
    int rop2 = R2_COPYPEN;
    POINT position{0, 0};
    PixelFormat surfaceFormat;  // surfaces: their 32-bit format
    PixelTarget target{};
    POINT origin{0, 0};     // logical (0, 0) in target pixels
    RECT clip{0, 0, 0, 0};  // in target pixels, inside the target
};

DeviceContext* LookupDC(HDC dc);
HDC RegisterDeviceContext(std::unique_ptr<DeviceContext> dc);

// A rectangle in target pixels, wide enough for any logical coordinate plus an origin.
struct DeviceRect {
    int64_t left, top, right, bottom;
    bool Empty() const { return left >= right || top >= bottom; }
};

// The logical box (x0, y0)-(x1, y1), corners in any order, in target pixels.
DeviceRect DeviceBox(const DeviceContext& dc, int64_t x0, int64_t y0, int64_t x1, int64_t y1);
DeviceRect ClipBox(const DeviceContext& dc, DeviceRect r);
// The color a brush value paints with: a brush object or a system-color value (1..31).
bool ResolveBrushColor(HBRUSH brush, COLORREF* color);
