/*
 * Creates device contexts, keeps their state and tracks which objects they have selected. Handles
 * resolve through LookupDC to a DeviceContext owned by its GdiObject. A DC holds handles together
 * with raw pointers into the selected pen, brush and bitmap, so handle, pointer and the object's
 * selections count have to change together. RegisterDeviceContext sets them up, SelectObject swaps
 * them and DeleteDC gives the counts back.
 */
#include "platform/gdi/dc.h"

#include "platform/gdi/dib.h"

#include <algorithm>

namespace {

// Moves one selection count from the old object to the new one. Choosing the same object again
// leaves its count unchanged, and an empty slot has nothing to give back.
void Select(GdiObject* object, HGDIOBJ* slot, HGDIOBJ handle)
{
    if (GdiObject* previous = LookupObject(*slot)) --previous->selections;
    ++object->selections;
    *slot = handle;
}

// The target points into the bitmap's own pixels and format, so the bitmap must outlive its
// selection. The clip is reset to the whole bitmap.
void AttachBitmap(DeviceContext& dc, const Bitmap& bitmap)
{
    dc.target = bitmap.Target();
    dc.clip = {0, 0, bitmap.width, bitmap.height};
}

}  // namespace

DeviceContext* LookupDC(HDC dc)
{
    GdiObject* object = LookupKind(dc, GDI_KIND_DC);
    return object ? object->dc.get() : nullptr;
}

HDC RegisterDeviceContext(std::unique_ptr<DeviceContext> dc)
{
    HGDIOBJ pen = GetStockObject(BLACK_PEN);
    HGDIOBJ brush = GetStockObject(WHITE_BRUSH);
    GdiObject* penObject = LookupObject(pen);
    GdiObject* brushObject = LookupObject(brush);
    Select(penObject, &dc->pen, pen);
    Select(brushObject, &dc->brush, brush);
    dc->penData = &penObject->pen;
    dc->brushData = &brushObject->brush;
    // A memory DC starts on the default bitmap and so has a target from the beginning. A surface
    // DC's target and clip are not touched here; its creator fills them in.
    if (!dc->surface) {
        HGDIOBJ bitmap = DefaultBitmap();
        GdiObject* bitmapObject = LookupObject(bitmap);
        Select(bitmapObject, &dc->bitmap, bitmap);
        AttachBitmap(*dc, *bitmapObject->bitmap);
    }
    auto object = std::make_unique<GdiObject>();
    object->kind = GDI_KIND_DC;
    // Reads surface before the next line moves dc away.
    object->type = dc->surface ? OBJ_DC : OBJ_MEMDC;
    object->dc = std::move(dc);
    return static_cast<HDC>(RegisterObject(std::move(object)));
}

HDC CreateCompatibleDC(HDC dc)
{
    (void)dc;
    return RegisterDeviceContext(std::make_unique<DeviceContext>());
}

BOOL DeleteDC(HDC handle)
{
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return FALSE;
    // The counts are given back while dc still exists; after the destroy call its handles can no
    // longer be read.
    for (HGDIOBJ selected : {dc->bitmap, dc->pen, dc->brush}) {
        if (GdiObject* object = LookupObject(selected)) --object->selections;
    }
    DestroyDeviceContextObject(handle);
    return TRUE;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object)
{
    DeviceContext* dc = LookupDC(handle);
    GdiObject* o = LookupObject(object);
    if (!dc || !o) return nullptr;
    HGDIOBJ previous = nullptr;
    switch (o->kind) {
    case GDI_KIND_PEN:
        previous = dc->pen;
        Select(o, &dc->pen, object);
        dc->penData = &o->pen;
        return previous;
    case GDI_KIND_BRUSH:
        previous = dc->brush;
        Select(o, &dc->brush, object);
        dc->brushData = &o->brush;
        return previous;
    case GDI_KIND_BITMAP:
        // A bitmap lives in one memory DC at a time; a surface DC has no bitmap to swap.
        if (dc->surface) return nullptr;
        // Must come before the count test, which would refuse a bitmap because of its selection in
        // this very DC.
        if (object == dc->bitmap) return object;
        if (o->selections > 0 && !o->stock) return nullptr;
        previous = dc->bitmap;
        Select(o, &dc->bitmap, object);
        AttachBitmap(*dc, *o->bitmap);
        return previous;
    default: return nullptr;
    }
}

HGDIOBJ GetCurrentObject(HDC handle, UINT type)
{
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return nullptr;
    switch (type) {
    case OBJ_PEN: return dc->pen;
    case OBJ_BRUSH: return dc->brush;
    case OBJ_BITMAP: return dc->bitmap;
    default: return nullptr;
    }
}

int SetROP2(HDC handle, int mode)
{
    DeviceContext* dc = LookupDC(handle);
    if (!dc || mode < R2_BLACK || mode > R2_WHITE) return 0;
    int previous = dc->rop2;
    dc->rop2 = mode;
    return previous;
}

int GetROP2(HDC handle)
{
    DeviceContext* dc = LookupDC(handle);
    return dc ? dc->rop2 : 0;
}

BOOL MoveToEx(HDC handle, int x, int y, POINT* previous)
{
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return FALSE;
    // Saved before the overwrite. Positions stay logical: the origin is not added here.
    if (previous) *previous = dc->position;
    dc->position = {x, y};
    return TRUE;
}

// Sorts the corners, then adds the origin: (10, 5)-(2, 8) with origin (100, 50) becomes left 102,
// top 55, right 110, bottom 58.
DeviceRect DeviceBox(const DeviceContext& dc, int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    return {std::min(x0, x1) + dc.origin.x, std::min(y0, y1) + dc.origin.y, std::max(x0, x1) + dc.origin.x,
            std::max(y0, y1) + dc.origin.y};
}

// Without overlap the edges come out crossed, for example left 50 and right 40, which Empty()
// reports.
DeviceRect ClipBox(const DeviceContext& dc, DeviceRect r)
{
    return {std::max<int64_t>(r.left, dc.clip.left), std::max<int64_t>(r.top, dc.clip.top),
            std::min<int64_t>(r.right, dc.clip.right), std::min<int64_t>(r.bottom, dc.clip.bottom)};
}
