// The module's resource set: lookup, packed DIBs, bitmaps, cursors and icons, and the shown cursor.
#include "platform/user/runtime.h"

#include "platform/gdi/dib.h"

#include <cstring>
#include <tuple>

namespace {

// An icon, a cursor or one of the system's shapes, which has no pixels. Each pixel is opaque in
// argb, marked in invert, or zero in both and so transparent. The host part points into the two
// vectors, so the object must not be copied or have them resized once it is registered.
struct IconObject {
    bool cursor = false;
    bool system = false;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
    std::vector<uint8_t> invert;
    HostCursor host{};
};

// Entries of a std::map keep their address when others come and go, and the pointers given to the
// host rely on that.
std::map<HICON, IconObject> icons;
std::map<std::tuple<HINSTANCE, WORD, WORD>, HICON> loaded;  // resource images are shared, as on Windows
HCURSOR systemCursors[HOST_CURSOR_CROSS + 1] = {};
HICON systemIcon = nullptr;
HCURSOR currentCursor = nullptr;
HCURSOR hostCursor = nullptr;  // the cursor the host was last given
bool cursorHeld = false;       // the class cursor set before a pointer message waits for its handler's
// CursorsReset leaves this running, so an image made afterwards does not repeat the serial of an
// earlier one.
unsigned cursorSerial = 0;

// Icons and cursors share one tag and one map. The tag test turns away other kinds of handle, the
// search those already erased.
IconObject* LookupIcon(HICON icon)
{
    if (!HandleHasTag(icon, TAG_CURSOR)) return nullptr;
    auto it = icons.find(icon);
    return it == icons.end() ? nullptr : &it->second;
}

HICON Register(IconObject object)
{
    HICON handle = reinterpret_cast<HICON>(NewHandleValue(TAG_CURSOR));
    object.host.serial = ++cursorSerial;
    IconObject& stored = icons[handle] = std::move(object);
    // Set only here, once the object has reached its final place in the map.
    stored.host.argb = stored.argb.empty() ? nullptr : stored.argb.data();
    stored.host.invert = stored.invert.empty() ? nullptr : stored.invert.data();
    // System objects stay out of the count, and CursorsReset, which keeps them, does not count
    // them down either.
    if (!stored.system) CountObject(stored.cursor ? USER_KIND_CURSOR : USER_KIND_ICON, 1);
    return handle;
}

// A packed DIB of the resource set: a layout the raster core makes, with every row there.
bool ReadResourceDib(const BYTE* dib, size_t size, DibLayout* out)
{
    // Written as a subtraction so that the sum of the two sizes cannot wrap round and pass.
    return dib && ReadDibLayout(dib, size, out) && out->imageBytes <= size - out->infoBytes;
}

// The color of pixel (x, y), y counted from the top, of a checked packed DIB, as 0x00RRGGBB.
uint32_t DibPixel(const BYTE* dib, const DibLayout& info, int x, int y)
{
    // Bottom-up images store the last line first: with a height of 32, y 0 reads row 31.
    int row = info.topDown ? y : info.height - 1 - y;
    const BYTE* line = dib + info.infoBytes + static_cast<size_t>(row) * info.stride;
    auto paletteColor = [&](int index) -> uint32_t {
        // An index beyond the color table reads as black instead of reading past the table.
        if (index >= info.colorCount) return 0;
        const RGBQUAD& c = info.colors[index];
        return (static_cast<uint32_t>(c.rgbRed) << 16) | (static_cast<uint32_t>(c.rgbGreen) << 8) | c.rgbBlue;
    };
    switch (info.bpp) {
    // The leftmost pixel is the highest bit: x 10 is in byte 1, shifted down by 5. In the 4-bit
    // case an even x takes the upper half of its byte.
    case 1: return paletteColor((line[x / 8] >> (7 - x % 8)) & 1);
    case 4: return paletteColor((line[x / 2] >> (x % 2 ? 0 : 4)) & 15);
    case 8: return paletteColor(line[x]);
    case 16: {
        // Five bits a channel, widened so that 31 becomes 255 and 16 becomes 131.
        uint32_t v = line[2 * x] | (line[2 * x + 1] << 8);
        return (((v >> 10) & 31) * 255 / 31) << 16 | (((v >> 5) & 31) * 255 / 31) << 8 | ((v & 31) * 255 / 31);
    }
    case 24: return (static_cast<uint32_t>(line[3 * x + 2]) << 16) | (line[3 * x + 1] << 8) | line[3 * x];
    default: return (static_cast<uint32_t>(line[4 * x + 2]) << 16) | (line[4 * x + 1] << 8) | line[4 * x];
    }
}

// An icon or cursor image: the mask's 1 with black is transparent, with other colors inverts.
bool DecodeIconImage(const RES_ICONIMAGE* res, IconObject* out)
{
    DibLayout color{}, mask{};
    if (!res || !ReadResourceDib(res->colorDib, res->colorSize, &color)) return false;
    // A mask that is missing, of another size or not one bit deep is ignored, and the image is
    // then opaque throughout.
    bool hasMask = ReadResourceDib(res->maskDib, res->maskSize, &mask) && mask.bpp == 1 && mask.width == color.width &&
                   mask.height == color.height;
    out->width = color.width;
    out->height = color.height;
    size_t count = static_cast<size_t>(color.width) * color.height;
    out->argb.assign(count, 0);
    out->invert.assign(count, 0);
    for (int y = 0; y < color.height; ++y) {
        for (int x = 0; x < color.width; ++x) {
            uint32_t rgb = DibPixel(res->colorDib, color, x, y);
            // DibPixel returns the mask's palette color, so a mask bit counts as set when that
            // color is not black.
            bool transparentBit = hasMask && DibPixel(res->maskDib, mask, x, y) != 0;
            size_t i = static_cast<size_t>(y) * color.width + x;
            if (!transparentBit) out->argb[i] = 0xFF000000u | rgb;
            else if (rgb != 0) out->invert[i] = 1;
        }
    }
    out->host.shape = HOST_CURSOR_IMAGE;
    out->host.width = color.width;
    out->host.height = color.height;
    out->host.hotspot = res->hotspot;
    return true;
}

}  // namespace

// Cursors, system shapes and unknown handles give null. The result points into the registered
// object and lasts until CursorsReset erases it.
const HostCursor* IconImage(HICON icon)
{
    IconObject* object = LookupIcon(icon);
    return object && !object->cursor && !object->argb.empty() ? &object->host : nullptr;
}

namespace {

HICON LoadImageResource(HINSTANCE instance, LPCSTR name, WORD type)
{
    // Resources are found by number only, so a name given as a string finds nothing.
    if (!IS_INTRESOURCE(name)) return nullptr;
    WORD id = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
    auto key = std::make_tuple(instance, type, id);
    auto cached = loaded.find(key);
    // A second load returns the same handle, provided that it is still registered.
    if (cached != loaded.end() && LookupIcon(cached->second)) return cached->second;
    const RES_ENTRY* entry = FindModuleResource(instance, type, id);
    if (!entry) return nullptr;
    IconObject object;
    object.cursor = type == RT_CURSOR;
    if (!DecodeIconImage(static_cast<const RES_ICONIMAGE*>(entry->data), &object)) return nullptr;
    HICON handle = Register(std::move(object));
    // Remembered only after success, so a failed load is tried afresh next time.
    loaded[key] = handle;
    return handle;
}

}  // namespace

const RES_ENTRY* FindModuleResource(HINSTANCE instance, WORD type, WORD id)
{
    // The instance handle is the address of the resource set itself. If two entries share type and
    // id, the first one wins.
    const RES_SET* set = reinterpret_cast<const RES_SET*>(instance);
    if (!set || !set->entries) return nullptr;
    for (int i = 0; i < set->count; ++i)
        if (set->entries[i].type == type && set->entries[i].id == id) return &set->entries[i];
    return nullptr;
}

HBITMAP BitmapFromPackedDib(const BYTE* dib, size_t size)
{
    DibLayout info{};
    if (!ReadResourceDib(dib, size, &info)) return nullptr;
    // The info block is copied so that it is aligned whatever the bytes it came in.
    std::vector<uint32_t> header((info.infoBytes + 3) / 4);
    std::memcpy(header.data(), dib, info.infoBytes);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(header.data()), DIB_RGB_COLORS,
                                      &bits, nullptr, 0);
    if (!bitmap || !bits) {
        // A bitmap without access to its bits cannot be filled, so it is freed here and not
        // leaked.
        if (bitmap) DeleteObject(bitmap);
        return nullptr;
    }
    // The section was made from the same header and so has the same row order and stride, which
    // lets the image go over in one block.
    std::memcpy(bits, dib + info.infoBytes, info.imageBytes);
    return bitmap;
}

// Gives an info header followed directly by 24-bit rows, bottom row first, without a color table.
// Failure gives an empty vector.
std::vector<BYTE> PackedDibFromBitmap(HBITMAP bitmap)
{
    BITMAP bm{};
    if (!GetObjectA(bitmap, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight == 0) return {};
    int rows = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
    // Rows are padded to four bytes: 5 pixels take 15 bytes and occupy 16, so 3 rows make 48. The
    // product is 64-bit and is checked against the limit before memory is asked for.
    uint64_t image = static_cast<uint64_t>(GdiRowStride(bm.bmWidth, 24)) * static_cast<uint64_t>(rows);
    if (image > GDI_MAX_SECTION_BYTES) return {};
    std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + image);
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(h);
    h.biWidth = bm.bmWidth;
    h.biHeight = rows;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(image);
    std::memcpy(dib.data(), &h, sizeof(h));
    BITMAPINFO info{};
    info.bmiHeader = h;
    HDC dc = CreateCompatibleDC(nullptr);
    int got = GetDIBits(dc, bitmap, 0, static_cast<UINT>(rows), dib.data() + sizeof(h), &info, DIB_RGB_COLORS);
    DeleteDC(dc);
    // Fewer rows than asked for would leave part of the image blank, so the result is dropped.
    if (got != rows) return {};
    return dib;
}

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name)
{
    if (!IS_INTRESOURCE(name)) return nullptr;
    const RES_ENTRY* entry =
        FindModuleResource(instance, RT_BITMAP, static_cast<WORD>(reinterpret_cast<uintptr_t>(name)));
    if (!entry || !entry->data) return nullptr;
    const RES_BITMAP* res = static_cast<const RES_BITMAP*>(entry->data);
    // Unlike icons and cursors, bitmaps are not shared: each successful call makes a new one.
    return BitmapFromPackedDib(res->dib, res->size);
}

// Made on first use and then reused. The shape is the index into systemCursors, so it must not
// exceed HOST_CURSOR_CROSS.
HCURSOR SystemCursor(HostCursorShape shape)
{
    if (!systemCursors[shape]) {
        IconObject object;
        object.cursor = true;
        object.system = true;
        object.host.shape = shape;
        systemCursors[shape] = Register(std::move(object));
    }
    return systemCursors[shape];
}

void CursorsReset()
{
    for (auto it = icons.begin(); it != icons.end();) {
        // Kept because systemCursors and systemIcon still hold these handles.
        if (it->second.system) {
            ++it;
            continue;
        }
        CountObject(it->second.cursor ? USER_KIND_CURSOR : USER_KIND_ICON, -1);
        it = icons.erase(it);
    }
    // The handles in it have just been erased. The host is not called here: with both cursor
    // variables null, UserShowCursor sees no difference until a cursor is set.
    loaded.clear();
    currentCursor = nullptr;
    hostCursor = nullptr;
    cursorHeld = false;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    if (!instance) {
        switch (reinterpret_cast<uintptr_t>(name)) {
        case 32512: return SystemCursor(HOST_CURSOR_ARROW);
        case 32513: return SystemCursor(HOST_CURSOR_IBEAM);
        case 32514: return SystemCursor(HOST_CURSOR_WAIT);
        case 32515: return SystemCursor(HOST_CURSOR_CROSS);
        default: return nullptr;
        }
    }
    return LoadImageResource(instance, name, RT_CURSOR);
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name)
{
    if (!instance) {
        if (reinterpret_cast<uintptr_t>(name) != 32512) return nullptr;
        if (!LookupIcon(systemIcon)) {
            // The system's application icon: a plain framed square.
            IconObject object;
            object.system = true;
            object.width = object.height = 32;
            object.argb.assign(32 * 32, 0xFFFFFFFFu);
            object.invert.assign(32 * 32, 0);
            // Blackens the first row, the last row, which starts at 31 * 32 = 992, and the first
            // and last columns. The inside stays white.
            for (int i = 0; i < 32; ++i)
                object.argb[i] = object.argb[31 * 32 + i] = object.argb[i * 32] = object.argb[i * 32 + 31] =
                    0xFF000000u;
            object.host.shape = HOST_CURSOR_IMAGE;
            object.host.width = object.host.height = 32;
            systemIcon = Register(std::move(object));
        }
        return systemIcon;
    }
    return LoadImageResource(instance, name, RT_ICON);
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR previous = currentCursor;
    IconObject* object = LookupIcon(cursor);
    // An unknown handle changes nothing, while null is accepted and means no cursor.
    if (cursor && !object) return previous;
    if (cursor == currentCursor) return previous;
    currentCursor = cursor;
    // While the cursor is held the change is only recorded, and the next UserShowCursor passes it
    // on.
    if (!cursorHeld) UserShowCursor();
    return previous;
}

// Keeps the class cursor from flashing up before the handler's. PrepareDelivery holds, then sends
// WM_SETCURSOR. DispatchMessageA releases before the handler runs, so a cursor the handler sets
// reaches the host at once, and if it sets none, the UserShowCursor that follows shows the class
// cursor.
void UserHoldCursor() { cursorHeld = true; }

void UserReleaseCursor() { cursorHeld = false; }

void UserShowCursor()
{
    cursorHeld = false;
    // The host hears only of real changes, however often the message loop comes through here.
    if (currentCursor == hostCursor) return;
    hostCursor = currentCursor;
    IconObject* object = LookupIcon(currentCursor);
    Host().setCursor(object ? &object->host : nullptr);
}

HCURSOR GetCursor() { return currentCursor; }

// Images from the resource set are shared, as LoadIcon and LoadCursor make them: destroying
// them is a harmless no-op and they live until the program ends.
BOOL DestroyIcon(HICON icon) { return LookupIcon(icon) ? TRUE : FALSE; }
BOOL DestroyCursor(HCURSOR cursor) { return LookupIcon(cursor) ? TRUE : FALSE; }

// System cursor shapes have no image here and report 0 by 0.
BOOL UserGetIconSize(HICON icon, SIZE* size)
{
    IconObject* object = LookupIcon(icon);
    if (!object || !size) return FALSE;
    *size = SIZE{object->width, object->height};
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon)
{
    IconObject* object = LookupIcon(icon);
    // Shapes that the host draws itself have no pixels to copy.
    if (!object || object->argb.empty()) return FALSE;
    for (int row = 0; row < object->height; ++row) {
        for (int col = 0; col < object->width; ++col) {
            size_t i = static_cast<size_t>(row) * object->width + col;
            if (object->invert[i]) {
                COLORREF under = GetPixel(dc, x + col, y + row);
                // Inverting needs the pixel underneath, so one that cannot be read is left alone.
                // The mask keeps the top byte of the COLORREF zero: white, 0x00FFFFFF, becomes 0.
                if (under != CLR_INVALID) SetPixelV(dc, x + col, y + row, ~under & 0x00FFFFFFu);
            } else if (object->argb[i] >> 24) {
                uint32_t v = object->argb[i];
                // The image has red in the high byte and COLORREF has it in the low one, so the
                // channels are taken apart and put together again.
                SetPixelV(dc, x + col, y + row, RGB((v >> 16) & 255, (v >> 8) & 255, v & 255));
            }
        }
    }
    return TRUE;
}
