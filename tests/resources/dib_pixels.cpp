// Pixel access to packed DIBs: header checks, then rows counted from the top.
#include "tests/resources/dib_pixels.h"

#include <cstring>

// The first match wins, so a second entry with the same type and number would stay hidden.
const RES_ENTRY* FindEntry(WORD type, WORD id)
{
    for (int i = 0; i < moduleResources.count; i++)
        if (moduleResources.entries[i].type == type && moduleResources.entries[i].id == id)
            return &moduleResources.entries[i];
    return nullptr;
}

// The view borrows the block: table and rows point into it, so the block must outlive the view. A
// failed check returns a view with valid false and null pointers.
DibView ViewDib(const BYTE* dib, DWORD size)
{
    DibView view{};
    if (!dib || size < sizeof(BITMAPINFOHEADER)) return view;
    BITMAPINFOHEADER header;
    std::memcpy(&header, dib, sizeof header);
    if (header.biSize != 40 || header.biWidth <= 0 || header.biHeight <= 0 || header.biCompression != BI_RGB)
        return view;
    int depth = header.biBitCount;
    if (depth != 1 && depth != 4 && depth != 24 && depth != 32) return view;
    // A zero biClrUsed stands for the full table, 16 entries at 4 bits, and for no table above 8
    // bits.
    int entries = header.biClrUsed ? static_cast<int>(header.biClrUsed) : (depth <= 8 ? 1 << depth : 0);
    // Rows are padded to 4 bytes: 28 pixels at 4 bits make 112 bits, and (112 + 31) / 32 * 4 is
    // 16.
    uint64_t stride = (static_cast<uint64_t>(header.biWidth) * depth + 31) / 32 * 4;
    uint64_t need = 40 + 4ull * entries + stride * header.biHeight;
    if (need > size) return view;
    view.valid = true;
    view.width = header.biWidth;
    view.height = header.biHeight;
    view.depth = depth;
    view.tableEntries = entries;
    view.table = dib + 40;
    view.rows = dib + 40 + 4 * entries;
    view.stride = static_cast<uint32_t>(stride);
    return view;
}

static const BYTE* Row(const DibView& view, int y)
{
    // Rows are stored bottom first, so in a 31-row image y 0 is stored row 30.
    return view.rows + static_cast<size_t>(view.height - 1 - y) * view.stride;
}

int DibIndex(const DibView& view, int x, int y)
{
    const BYTE* row = Row(view, y);
    // The leftmost pixel is the top bit: x 10 reads byte 1 shifted right by 5.
    if (view.depth == 1) return (row[x / 8] >> (7 - x % 8)) & 1;
    return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
}

COLORREF DibColor(const DibView& view, int x, int y)
{
    if (view.depth <= 8) {
        int index = DibIndex(view, x, y);
        // The table may be shorter than the depth allows, so an index can point past it.
        if (index >= view.tableEntries) return CLR_INVALID;
        const BYTE* q = view.table + 4 * index;
        return RGB(q[2], q[1], q[0]);
    }
    const BYTE* p = Row(view, y) + x * (view.depth / 8);
    return RGB(p[2], p[1], p[0]);
}

int DibAlpha(const DibView& view, int x, int y) { return Row(view, y)[x * 4 + 3]; }
