/*
 * Hands out numeric handles for GDI objects and keeps the objects behind them in one process-wide
 * table. Creators fill in a GdiObject and pass it to RegisterObject, which takes ownership; later
 * calls turn the handle back into a pointer through LookupObject. Stock objects and the default
 * bitmap are built on first request, stay out of the live counts and are left in place by
 * DeleteObject.
 */
#include "platform/gdi/objects.h"

#include "platform/gdi/dc.h"
#include "platform/gdi/dib.h"

#include <algorithm>
#include <unordered_map>

namespace {

constexpr uintptr_t HANDLE_BASE = 0x10000;
constexpr uintptr_t HANDLE_STEP = 0x10;
constexpr int STOCK_COUNT = NULL_PEN + 1;

struct ObjectTable {
    std::unordered_map<uintptr_t, std::unique_ptr<GdiObject>> objects;
    uintptr_t next = HANDLE_BASE;
    int live[GDI_KIND_COUNT] = {};
    HGDIOBJ stock[STOCK_COUNT] = {};
    HGDIOBJ defaultBitmap = nullptr;
};

ObjectTable& Table()
{
    static ObjectTable table;
    return table;
}

HGDIOBJ MakeStock(std::unique_ptr<GdiObject> object)
{
    // Set before registering, because RegisterObject counts an object as live unless this flag is
    // already on.
    object->stock = true;
    return RegisterObject(std::move(object));
}

// A wider request draws with a pen this wide rather than failing: the round stamp costs the
// square of the width to build, and no picture the editor shows needs a wider stroke.
constexpr int64_t WIDEST_PEN = 1024;

std::unique_ptr<GdiObject> NewPen(int style, int64_t width, COLORREF color, bool geometric)
{
    auto object = std::make_unique<GdiObject>();
    object->kind = GDI_KIND_PEN;
    object->type = geometric ? OBJ_EXTPEN : OBJ_PEN;
    // Clamping happens in 64 bits before the cast, so an ExtCreatePen width of 3000000000 becomes
    // 1024 instead of a negative int, and 0 becomes 1. The mask drops the top byte of the
    // COLORREF.
    object->pen = {style, static_cast<int>(std::clamp<int64_t>(width, 1, WIDEST_PEN)), color & 0xFFFFFFu, geometric};
    return object;
}

std::unique_ptr<GdiObject> NewBrush(int style, COLORREF color)
{
    auto object = std::make_unique<GdiObject>();
    object->kind = GDI_KIND_BRUSH;
    object->type = OBJ_BRUSH;
    object->brush = {style, color & 0xFFFFFFu};
    return object;
}

void MakeStockObjects(ObjectTable& t)
{
    // Slot 0 is WHITE_BRUSH, filled by the first assignment below, so a non-null value means the
    // set is already built.
    if (t.stock[0]) return;
    t.stock[WHITE_BRUSH] = MakeStock(NewBrush(BS_SOLID, RGB(255, 255, 255)));
    t.stock[LTGRAY_BRUSH] = MakeStock(NewBrush(BS_SOLID, RGB(192, 192, 192)));
    t.stock[GRAY_BRUSH] = MakeStock(NewBrush(BS_SOLID, RGB(128, 128, 128)));
    t.stock[DKGRAY_BRUSH] = MakeStock(NewBrush(BS_SOLID, RGB(64, 64, 64)));
    t.stock[BLACK_BRUSH] = MakeStock(NewBrush(BS_SOLID, RGB(0, 0, 0)));
    t.stock[NULL_BRUSH] = MakeStock(NewBrush(BS_NULL, 0));
    t.stock[WHITE_PEN] = MakeStock(NewPen(PS_SOLID, 1, RGB(255, 255, 255), false));
    t.stock[BLACK_PEN] = MakeStock(NewPen(PS_SOLID, 1, RGB(0, 0, 0), false));
    t.stock[NULL_PEN] = MakeStock(NewPen(PS_NULL, 1, 0, false));
}

}  // namespace

// Defined here because the header only declares Bitmap and DeviceContext, and destroying the
// unique_ptr members needs the complete types.
GdiObject::~GdiObject() = default;

HGDIOBJ RegisterObject(std::unique_ptr<GdiObject> object)
{
    ObjectTable& t = Table();
    uintptr_t value = t.next;
    t.next += HANDLE_STEP;
    // Must come before the move below empties the pointer; the caller has to set kind and stock
    // beforehand.
    if (!object->stock) ++t.live[object->kind];
    t.objects.emplace(value, std::move(object));
    return reinterpret_cast<HGDIOBJ>(value);
}

// The pointer stays good while other objects are added, since the map owns each object through its
// own heap allocation. It dies when the object is erased.
GdiObject* LookupObject(HGDIOBJ handle)
{
    ObjectTable& t = Table();
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    return it == t.objects.end() ? nullptr : it->second.get();
}

GdiObject* LookupKind(HGDIOBJ handle, GdiObjectKind kind)
{
    GdiObject* object = LookupObject(handle);
    return object && object->kind == kind ? object : nullptr;
}

namespace {

void EraseObject(HGDIOBJ handle)
{
    ObjectTable& t = Table();
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == t.objects.end()) return;
    // Mirrors the count in RegisterObject and has to precede the erase, which destroys the object
    // and the bitmap or DC it owns.
    if (!it->second->stock) --t.live[it->second->kind];
    t.objects.erase(it);
}

}  // namespace

// Goes straight to EraseObject because DeleteObject refuses DCs.
void DestroyDeviceContextObject(HGDIOBJ handle) { EraseObject(handle); }

HGDIOBJ DefaultBitmap()
{
    ObjectTable& t = Table();
    if (!t.defaultBitmap) {
        auto object = std::make_unique<GdiObject>();
        object->kind = GDI_KIND_BITMAP;
        object->type = OBJ_BITMAP;
        object->bitmap = MakeMonochromeBitmap(1, 1);
        // With this flag DeleteObject reports success but leaves the shared bitmap in place.
        object->stock = true;
        t.defaultBitmap = RegisterObject(std::move(object));
    }
    return t.defaultBitmap;
}

HGDIOBJ GetStockObject(int index)
{
    if (index < 0 || index >= STOCK_COUNT) return nullptr;
    ObjectTable& t = Table();
    MakeStockObjects(t);
    return t.stock[index];
}

BOOL DeleteObject(HGDIOBJ handle)
{
    GdiObject* object = LookupObject(handle);
    if (!object) return FALSE;
    // Tested before selections, so deleting a stock object succeeds without effect even while a DC
    // holds it.
    if (object->stock) return TRUE;
    if (object->kind == GDI_KIND_DC || object->selections > 0) return FALSE;
    EraseObject(handle);
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ handle)
{
    GdiObject* object = LookupObject(handle);
    return object ? object->type : 0;
}

int GdiLiveObjectCount(GdiObjectKind kind)
{
    if (kind < 0 || kind >= GDI_KIND_COUNT) return 0;
    return Table().live[kind];
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    if (style != PS_SOLID && style != PS_DASH && style != PS_DOT && style != PS_NULL) return nullptr;
    // A cosmetic pen wider than one pixel draws like a geometric round pen of that width.
    bool wide = width > 1 && style == PS_SOLID;
    // Dashed, dotted and null pens get one pixel whatever width was asked, as do solid pens of
    // width 0 or less.
    return static_cast<HPEN>(RegisterObject(NewPen(style, wide ? width : 1, color, false)));
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles)
{
    (void)styles;
    if (!brush || brush->lbStyle != BS_SOLID || styleCount != 0) return nullptr;
    int lineStyle = static_cast<int>(style & PS_STYLE_MASK);
    if (lineStyle != PS_SOLID && lineStyle != PS_DASH && lineStyle != PS_DOT && lineStyle != PS_NULL) return nullptr;
    bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
    // A cosmetic pen must ask for exactly one pixel; a geometric width passes here and is clamped
    // in NewPen.
    if (!geometric && width != 1) return nullptr;
    return static_cast<HPEN>(RegisterObject(NewPen(lineStyle, width, brush->lbColor, geometric)));
}

HBRUSH CreateSolidBrush(COLORREF color) { return static_cast<HBRUSH>(RegisterObject(NewBrush(BS_SOLID, color))); }
