/*
 * Wraps a caller's 32-bit pixel buffer in a registered device context, and turns system color
 * indexes and brushes into plain colors. Creation checks the buffer's layout, then fills in
 * format, target, origin and clip; the later setters accept just contexts marked as surfaces.
 * Brush lookup goes through GdiSysColor, which asks one process-wide resolver or falls back to a
 * fixed table.
 */
#include "platform/gdi/surface.h"

#include "platform/gdi/dc.h"

#include <algorithm>

namespace {

constexpr int SYS_COLOR_COUNT = 31;

// Classic desktop colors, by system color index.
constexpr COLORREF CLASSIC_COLORS[SYS_COLOR_COUNT] = {
    RGB(192, 192, 192), RGB(0, 128, 128),   RGB(0, 0, 128),     RGB(128, 128, 128), RGB(192, 192, 192),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(192, 192, 192), RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 0, 128),     RGB(255, 255, 255),
    RGB(192, 192, 192), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(192, 192, 192),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(223, 223, 223), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(192, 192, 192), RGB(0, 0, 255),     RGB(16, 132, 208),  RGB(181, 181, 181), RGB(0, 0, 128),
    RGB(192, 192, 192),
};

COLORREF (*sysColorResolver)(int) = nullptr;

// Reads the target's size, so the target must be set before the first call.
void SetClip(DeviceContext& dc, RECT clip)
{
    dc.clip = {std::max<LONG>(clip.left, 0), std::max<LONG>(clip.top, 0), std::min<LONG>(clip.right, dc.target.width),
               std::min<LONG>(clip.bottom, dc.target.height)};
    // A clip wholly outside would end up reversed: 150..200 on a width of 100 becomes 150..100,
    // then the empty 150..150.
    if (dc.clip.right < dc.clip.left) dc.clip.right = dc.clip.left;
    if (dc.clip.bottom < dc.clip.top) dc.clip.bottom = dc.clip.top;
}

}  // namespace

HDC GdiCreateSurfaceDC(uint32_t* pixels, int width, int height, int strideBytes, POINT origin, RECT clip)
{
    // The product is taken in 64 bits so that a large width cannot overflow; a negative stride
    // fails here too.
    if (!pixels || width <= 0 || height <= 0 || strideBytes < 4 * static_cast<int64_t>(width)) return nullptr;
    // Rows are written as whole 32-bit pixels, so every row must start on a pixel boundary.
    if (strideBytes % 4 != 0 || reinterpret_cast<uintptr_t>(pixels) % alignof(uint32_t) != 0) return nullptr;
    auto dc = std::make_unique<DeviceContext>();
    dc->surface = true;
    InitXrgb32Format(dc->surfaceFormat, true);
    // The target points at the format inside this same heap object; moving the unique_ptr below
    // leaves that address unchanged.
    dc->target = {reinterpret_cast<uint8_t*>(pixels), strideBytes, width, height, &dc->surfaceFormat};
    dc->origin = origin;
    SetClip(*dc, clip);
    return RegisterDeviceContext(std::move(dc));
}

BOOL GdiSetSurfaceClip(HDC handle, RECT clip)
{
    DeviceContext* dc = LookupDC(handle);
    if (!dc || !dc->surface) return FALSE;
    SetClip(*dc, clip);
    return TRUE;
}

BOOL GdiSetSurfaceOrigin(HDC handle, POINT origin)
{
    DeviceContext* dc = LookupDC(handle);
    if (!dc || !dc->surface) return FALSE;
    dc->origin = origin;
    return TRUE;
}

// Passing null brings the classic table back.
void GdiSetSysColorResolver(COLORREF (*resolve)(int index)) { sysColorResolver = resolve; }

COLORREF GdiSysColor(int index)
{
    // The resolver is not asked about an index outside the table; the answer is black.
    if (index < 0 || index >= SYS_COLOR_COUNT) return 0;
    return sysColorResolver ? sysColorResolver(index) : CLASSIC_COLORS[index];
}

bool ResolveBrushColor(HBRUSH brush, COLORREF* color)
{
    uintptr_t value = reinterpret_cast<uintptr_t>(brush);
    // Small values are tested before the object lookup: value 6 is index 5, white in the classic
    // table.
    if (value >= 1 && value <= SYS_COLOR_COUNT) {
        *color = GdiSysColor(static_cast<int>(value) - 1) & 0xFFFFFFu;
        return true;
    }
    GdiObject* object = LookupKind(brush, GDI_KIND_BRUSH);
    if (!object || object->brush.style != BS_SOLID) return false;
    *color = object->brush.color;
    return true;
}
