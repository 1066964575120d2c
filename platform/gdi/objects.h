// The object table: handles of bitmaps, DCs, pens and brushes, their kinds, stock objects, live counts.
// No pixels: the drawing modules look objects up here and do the rest themselves.
#pragma once

#include "platform/win32/gdi.h"

#include <memory>

struct Bitmap;
struct DeviceContext;

struct PenData {
    int style;  // PS_SOLID, PS_DASH, PS_DOT or PS_NULL
    int width;  // pixels; 1 for cosmetic pens
    COLORREF color;
    bool geometric;
};

struct BrushData {
    int style;  // BS_SOLID or BS_NULL
    COLORREF color;
};

struct GdiObject {
    GdiObjectKind kind;
    DWORD type;          // OBJ_* value that GetObjectType reports
    bool stock = false;  // never deleted, never counted
    int selections = 0;  // DCs that hold it selected; deleting fails while non-zero
    PenData pen{};
    BrushData brush{};
    std::unique_ptr<Bitmap> bitmap;
    std::unique_ptr<DeviceContext> dc;
    ~GdiObject();
};

// Handles count up from a base above the system-color brush values (1..31) and are never reused.
HGDIOBJ RegisterObject(std::unique_ptr<GdiObject> object);
GdiObject* LookupObject(HGDIOBJ handle);
GdiObject* LookupKind(HGDIOBJ handle, GdiObjectKind kind);
// Removes a DC from the table; other kinds go through DeleteObject.
void DestroyDeviceContextObject(HGDIOBJ handle);
// The 1 x 1 bitmap a new memory DC holds until a bitmap is selected.
HGDIOBJ DefaultBitmap();
