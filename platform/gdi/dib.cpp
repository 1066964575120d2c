/*
 * Creates bitmaps, either in one 32-bit device format or in the layout a DIB info block describes,
 * and reads their pixels back. An info block passes ReadDibLayout first, then InitLayoutFormat
 * turns it into a pixel format, and a PixelTarget hides whether rows are stored top-down or
 * bottom-up. CopyPixels or DecodeRow does the conversion between formats. Creators that return a
 * handle register the finished Bitmap as a GDI object, and later calls look it up by that handle
 * and use the same bits.
 */
#include "platform/gdi/dib.h"

#include "platform/gdi/blit.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/section_memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int64_t DDB_BPP = 32;

// Takes ownership of the bitmap. The kind set here is what LookupKind asks for in the functions
// below.
HBITMAP RegisterBitmap(std::unique_ptr<Bitmap> bitmap)
{
    auto object = std::make_unique<GdiObject>();
    object->kind = GDI_KIND_BITMAP;
    object->type = OBJ_BITMAP;
    object->bitmap = std::move(bitmap);
    return static_cast<HBITMAP>(RegisterObject(std::move(object)));
}

// A bitmap in the display's format: 32-bit 0x00RRGGBB, top-down, zero-filled.
std::unique_ptr<Bitmap> MakeDeviceBitmap(int width, int height)
{
    if (width <= 0 || height <= 0) return nullptr;
    uint64_t bytes = static_cast<uint64_t>(GdiRowStride(width, DDB_BPP)) * static_cast<uint64_t>(height);
    // The size is computed in 64 bits and checked before allocating, so a huge width or height
    // fails here.
    if (bytes > GDI_MAX_SECTION_BYTES) return nullptr;
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->bits = static_cast<uint8_t*>(std::calloc(bytes, 1));
    if (!bitmap->bits) return nullptr;
    bitmap->width = width;
    bitmap->height = height;
    bitmap->bpp = DDB_BPP;
    bitmap->stride = static_cast<int>(GdiRowStride(width, DDB_BPP));
    bitmap->topDown = true;
    bitmap->masks[0] = 0xFF0000u;
    bitmap->masks[1] = 0xFF00u;
    bitmap->masks[2] = 0xFFu;
    InitXrgb32Format(bitmap->format, false);
    return bitmap;
}

// The rows that bits holds as layout describes them, as a target to read from or write to.
PixelTarget LayoutTarget(const DibLayout& layout, const PixelFormat& format, void* bits)
{
    uint8_t* base = static_cast<uint8_t*>(bits);
    PixelTarget t;
    t.width = layout.width;
    t.height = layout.height;
    // The target only points at format, so the caller's format must outlive it.
    t.format = &format;
    if (layout.topDown) {
        t.top = base;
        t.pitch = static_cast<ptrdiff_t>(layout.stride);
    } else {
        // Bottom-up rows start with the lowest one, so the top row is the last in memory and the
        // pitch is negative. With stride 16 and height 3, the top row is at base + 32, the next at
        // base + 16, the lowest at base.
        t.top = base + static_cast<ptrdiff_t>(layout.stride) * (layout.height - 1);
        t.pitch = -static_cast<ptrdiff_t>(layout.stride);
    }
    return t;
}

}  // namespace

// Adding 31 before the shift rounds the bits up to whole 32-bit units. Width 5 at 24 bpp gives 120
// + 31 = 151, shifted to 4 units, so 16 bytes for 15 bytes of pixels.
int64_t GdiRowStride(int64_t width, int bpp) { return ((width * bpp + 31) >> 5) * 4; }

bool ReadDibLayout(const void* info, size_t available, DibLayout* layout)
{
    // The size test turns away the 12-byte core header, whose 3-byte color entries could not be
    // read as RGBQUAD below.
    if (!ReadDibHeader(info, available, layout) || layout->headerBytes < sizeof(BITMAPINFOHEADER)) return false;
    if (layout->compression == BI_BITFIELDS) {
        if (layout->bpp != 16 && layout->bpp != 32) return false;
    } else if (layout->compression != BI_RGB) {
        return false;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(info);
    if (layout->compression == BI_BITFIELDS) {
        // One offset serves both cases: the masks follow a 40-byte header directly, and longer
        // headers keep them at that same place. ReadDibHeader has already checked that these bytes
        // are available.
        std::memcpy(layout->masks, bytes + sizeof(BITMAPINFOHEADER), sizeof layout->masks);
    } else if (layout->bpp == 16) {
        layout->masks[0] = 0x7C00u;
        layout->masks[1] = 0x03E0u;
        layout->masks[2] = 0x001Fu;
    } else {
        layout->masks[0] = 0xFF0000u;
        layout->masks[1] = 0xFF00u;
        layout->masks[2] = 0xFFu;
    }
    // This points into the caller's block, so the layout's colors last only as long as info does.
    layout->colors = reinterpret_cast<const RGBQUAD*>(bytes + layout->colorsOffset);
    return true;
}

void InitLayoutFormat(PixelFormat& format, const DibLayout& layout)
{
    if (layout.bpp <= 8) {
        InitIndexedFormat(format, layout.bpp, layout.colors, layout.colorCount);
    } else if (layout.bpp == 24) {
        InitBgr24Format(format);
    } else {
        InitMaskedFormat(format, layout.bpp, layout.masks[0], layout.masks[1], layout.masks[2]);
    }
}

// The target borrows this bitmap's bits and format and must not be used after the bitmap is gone.
PixelTarget Bitmap::Target() const
{
    PixelTarget t;
    t.width = width;
    t.height = height;
    t.format = &format;
    if (topDown) {
        t.top = bits;
        t.pitch = stride;
    } else {
        t.top = bits + static_cast<ptrdiff_t>(stride) * (height - 1);
        t.pitch = -static_cast<ptrdiff_t>(stride);
    }
    return t;
}

// bits is null when a creator gives up after a failed allocation; free accepts that.
Bitmap::~Bitmap() { std::free(bits); }

std::unique_ptr<Bitmap> MakeMonochromeBitmap(int width, int height)
{
    auto bitmap = std::make_unique<Bitmap>();
    uint64_t bytes = static_cast<uint64_t>(GdiRowStride(width, 1)) * static_cast<uint64_t>(height);
    bitmap->bits = static_cast<uint8_t*>(std::calloc(bytes, 1));
    bitmap->width = width;
    bitmap->height = height;
    bitmap->bpp = 1;
    bitmap->stride = static_cast<int>(GdiRowStride(width, 1));
    bitmap->colorCount = 2;
    // Entry 0 keeps its zero default, black, so the zero-filled bits show as black. Both colors
    // must be in place before the format is built from them.
    bitmap->colors[1] = {255, 255, 255, 0};
    InitIndexedFormat(bitmap->format, 1, bitmap->colors, 2);
    return bitmap;
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset)
{
    (void)dc;
    (void)offset;
    // Cleared first, so that every failure below leaves the caller with a null pointer.
    if (bits) *bits = nullptr;
    DibLayout layout;
    if (usage != DIB_RGB_COLORS || section || !ReadDibLayout(info, SIZE_MAX, &layout)) return nullptr;
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->bits = static_cast<uint8_t*>(GdiSectionMemory(layout.imageBytes));
    if (!bitmap->bits) return nullptr;
    bitmap->width = layout.width;
    bitmap->height = layout.height;
    bitmap->bpp = layout.bpp;
    bitmap->stride = static_cast<int>(layout.stride);
    bitmap->topDown = layout.topDown;
    bitmap->section = true;
    bitmap->colorCount = layout.colorCount;
    if (layout.colorCount) {
        // ReadDibHeader allows at most 2^bpp colors, 256 at 8 bpp, so the table fits the bitmap's
        // array.
        std::memcpy(bitmap->colors, layout.colors, sizeof(RGBQUAD) * static_cast<size_t>(layout.colorCount));
    }
    std::memcpy(bitmap->masks, layout.masks, sizeof layout.masks);
    // The format is built from the bitmap's own copy of the colors, so it cannot refer to the
    // caller's info block after the call.
    layout.colors = bitmap->colors;
    InitLayoutFormat(bitmap->format, layout);
    if (bits) *bits = bitmap->bits;
    return RegisterBitmap(std::move(bitmap));
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage)
{
    (void)dc;
    if (!header || usage != DIB_RGB_COLORS) return nullptr;
    // Negating INT32_MIN would overflow an int.
    if (header->biHeight == INT32_MIN) return nullptr;
    int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    auto bitmap = MakeDeviceBitmap(header->biWidth, height);
    if (!bitmap) return nullptr;
    if ((init & CBM_INIT) && bits) {
        DibLayout layout;
        if (!ReadDibLayout(info, SIZE_MAX, &layout)) return nullptr;
        PixelFormat format;
        InitLayoutFormat(format, layout);
        PixelTarget src = LayoutTarget(layout, format, const_cast<void*>(bits));
        PixelTarget dst = bitmap->Target();
        // header sets the bitmap's size while info describes the pixels, and the two may differ.
        // Only the common top-left part is copied: a 10 x 10 bitmap given 8 x 12 pixels gets 8 x
        // 10, and its last two columns stay zero.
        int w = layout.width < dst.width ? layout.width : dst.width;
        int h = layout.height < dst.height ? layout.height : dst.height;
        CopyPixels(dst, 0, 0, src, 0, 0, w, h);
    }
    return RegisterBitmap(std::move(bitmap));
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
{
    (void)dc;
    auto bitmap = MakeDeviceBitmap(width, height);
    return bitmap ? RegisterBitmap(std::move(bitmap)) : nullptr;
}

int GetDIBits(HDC dc, HBITMAP handle, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage)
{
    (void)dc;
    GdiObject* object = LookupKind(handle, GDI_KIND_BITMAP);
    if (!object || !info || usage != DIB_RGB_COLORS) return 0;
    const Bitmap& bitmap = *object->bitmap;
    if (!bits) {
        // Without a buffer the caller asks for the bitmap's size in the 24-bit layout.
        BITMAPINFOHEADER& h = info->bmiHeader;
        h.biWidth = bitmap.width;
        // A positive height announces bottom-up rows.
        h.biHeight = bitmap.height;
        h.biPlanes = 1;
        h.biBitCount = 24;
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(GdiRowStride(bitmap.width, 24) * bitmap.height);
        return bitmap.height;
    }
    DibLayout layout;
    // Output is 16, 24 or 32 bits only; no colors are matched to a table.
    if (!ReadDibLayout(info, SIZE_MAX, &layout) || layout.bpp <= 8) return 0;
    PixelFormat format;
    InitLayoutFormat(format, layout);
    PixelTarget src = bitmap.Target();
    int w = layout.width < src.width ? layout.width : src.width;
    int copied = 0;
    uint8_t* out = static_cast<uint8_t*>(bits);
    for (uint64_t k = 0; k < lines; ++k) {
        // The sum is 64-bit, so a large start cannot wrap around to a valid row.
        uint64_t r = start + k;
        if (r >= static_cast<uint64_t>(layout.height)) break;
        // Scan line r counts from the bottom in a bottom-up layout, using the layout's height, not
        // the bitmap's. With a layout of 10 rows and a bitmap of 8, r = 0 and 1 give y = 9 and 8,
        // which are skipped, and r = 2 gives the bitmap's last row, 7.
        int64_t y = layout.topDown ? static_cast<int64_t>(r) : layout.height - 1 - static_cast<int64_t>(r);
        if (y < 0 || y >= src.height) continue;
        // The buffer starts at scan line start, so the position depends on k alone. A skipped line
        // leaves its slot untouched and is not counted.
        PixelTarget row{out + static_cast<ptrdiff_t>(k) * layout.stride, 0, w, 1, &format};
        CopyPixels(row, 0, 0, src, 0, static_cast<int>(y), w, 1);
        ++copied;
    }
    return copied;
}

int GetObjectA(HGDIOBJ handle, int size, void* out)
{
    GdiObject* object = LookupKind(handle, GDI_KIND_BITMAP);
    if (!object) return 0;
    if (!out) return static_cast<int>(sizeof(BITMAP));
    // Callers written for 32-bit pointers pass 24 bytes: everything but bmBits fits.
    constexpr int SHORTEST = static_cast<int>(offsetof(BITMAP, bmBits));
    if (size < SHORTEST) return 0;
    const Bitmap& b = *object->bitmap;
    BITMAP bm{};
    bm.bmWidth = b.width;
    bm.bmHeight = b.height;
    bm.bmWidthBytes = b.stride;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = static_cast<WORD>(b.bpp);
    // Only a DIB section reveals its bits; other bitmaps report null.
    bm.bmBits = b.section ? b.bits : nullptr;
    int n = size < static_cast<int>(sizeof bm) ? size : static_cast<int>(sizeof bm);
    std::memcpy(out, &bm, static_cast<size_t>(n));
    return n;
}

// Apart from the masks, colors and bits are handed out as pointers into the bitmap, valid only
// while it exists.
bool GdiGetBitmapPixels(HBITMAP handle, GdiBitmapPixels* out)
{
    GdiObject* object = LookupKind(handle, GDI_KIND_BITMAP);
    if (!object || !out) return false;
    const Bitmap& b = *object->bitmap;
    out->width = b.width;
    out->height = b.height;
    out->bitsPerPixel = b.bpp;
    out->stride = b.stride;
    out->topDown = b.topDown;
    out->colors = b.colors;
    out->colorCount = b.colorCount;
    std::memcpy(out->masks, b.masks, sizeof out->masks);
    out->bits = b.bits;
    return true;
}

bool GdiBitmapShowsPackedDib(HBITMAP handle, const void* dib, size_t size)
{
    GdiObject* object = LookupKind(handle, GDI_KIND_BITMAP);
    DibLayout layout;
    // The subtraction cannot wrap, because ReadDibLayout has already refused a size smaller than
    // infoBytes; it must stay the last test.
    if (!object || !dib || !ReadDibLayout(dib, size, &layout) || layout.imageBytes > size - layout.infoBytes)
        return false;
    const Bitmap& bitmap = *object->bitmap;
    if (bitmap.width != layout.width || bitmap.height != layout.height) return false;
    PixelFormat format;
    InitLayoutFormat(format, layout);
    PixelTarget theirs = bitmap.Target();
    PixelTarget dibRows =
        LayoutTarget(layout, format, const_cast<uint8_t*>(static_cast<const uint8_t*>(dib) + layout.infoBytes));
    std::vector<uint32_t> a(static_cast<size_t>(layout.width)), b(a.size());
    for (int y = 0; y < layout.height; ++y) {
        // Both rows are decoded to 32-bit colors before comparing, so differences in depth, color
        // table or row order do not matter. Row 0 is the top of the picture on both sides.
        DecodeRow(*theirs.format, theirs.Row(y), 0, layout.width, a.data());
        DecodeRow(format, dibRows.Row(y), 0, layout.width, b.data());
        if (a != b) return false;
    }
    return true;
}
