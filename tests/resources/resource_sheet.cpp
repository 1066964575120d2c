// resource-sheet OUT.bmp: draws every bitmap, cursor and icon of the resource set at four times
// their size on one 24-bit sheet, each under its number, so the artwork can be reviewed at a glance.
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/win32.h"
#include "tests/resources/dib_pixels.h"

namespace {

constexpr int SCALE = 4;
// The largest image is 32 pixels wide, so a cell is 128 sheet pixels plus a gap of 16.
constexpr int CELL_W = 32 * SCALE + 16;
// The extra 28 rows hold the number, for which main leaves 22 above the image, and a gap of 6
// below it.
constexpr int CELL_H = 32 * SCALE + 28;
constexpr int COLUMNS = 12;
constexpr int DIGIT_SCALE = 3;

// A 3 x 5 digit font, one row of three bits per line, top row first.
const unsigned char DIGITS[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// main sets the size and fills the sheet before it draws; Put, Get and WriteBmp all index by these
// values.
int sheetW, sheetH;
std::vector<unsigned char> sheet;  // RGB, top-down

void Put(int x, int y, COLORREF c)
{
    // Points off the sheet are dropped, so the drawing code can run over an edge without a check
    // of its own.
    if (x < 0 || y < 0 || x >= sheetW || y >= sheetH) return;
    unsigned char* p = &sheet[(static_cast<size_t>(y) * sheetW + x) * 3];
    p[0] = GetRValue(c);
    p[1] = GetGValue(c);
    p[2] = GetBValue(c);
}

// Unlike Put this does not check the point, so callers must stay on the sheet.
COLORREF Get(int x, int y)
{
    const unsigned char* p = &sheet[(static_cast<size_t>(y) * sheetW + x) * 3];
    return RGB(p[0], p[1], p[2]);
}

void Block(int x, int y, COLORREF c)
{
    for (int dy = 0; dy < SCALE; dy++)
        for (int dx = 0; dx < SCALE; dx++) Put(x + dx, y + dy, c);
}

// Draws decimal digits only, so n must not be negative; the buffer has room for the five digits of
// a WORD.
void Number(int x, int y, int n)
{
    char text[8];
    std::snprintf(text, sizeof text, "%d", n);
    // Each digit advances four font columns, three drawn and one blank, so 116 starts its digits
    // at x, x + 12 and x + 24. The test 4 >> col reads the leftmost column from the highest bit: a
    // row value of 2 lights the middle column alone.
    for (int i = 0; text[i]; i++)
        for (int row = 0; row < 5; row++)
            for (int col = 0; col < 3; col++)
                if (DIGITS[text[i] - '0'][row] & (4 >> col))
                    for (int dy = 0; dy < DIGIT_SCALE; dy++)
                        for (int dx = 0; dx < DIGIT_SCALE; dx++)
                            Put(x + i * 4 * DIGIT_SCALE + col * DIGIT_SCALE + dx, y + row * DIGIT_SCALE + dy, 0);
}

void DrawBitmap(int x0, int y0, const RES_BITMAP* bitmap)
{
    DibView view = ViewDib(bitmap->dib, bitmap->size);
    // An image that fails the checks leaves its cell blank below the number, and the rest of the
    // sheet is still drawn.
    if (!view.valid) return;
    for (int y = 0; y < view.height; y++)
        for (int x = 0; x < view.width; x++) Block(x0 + x * SCALE, y0 + y * SCALE, DibColor(view, x, y));
}

// Cursors and icons are drawn over a light checkerboard so that transparent pixels show it
// and inverting pixels show its complement.
void DrawIconImage(int x0, int y0, const RES_ICONIMAGE* image, bool cursor)
{
    DibView color = ViewDib(image->colorDib, image->colorSize);
    DibView mask = ViewDib(image->maskDib, image->maskSize);
    if (!color.valid || !mask.valid) return;
    // The board has to be down before the pixels, because the loop below reads it back through
    // Get. Its squares are 8 sheet pixels wide, two image pixels.
    for (int y = 0; y < color.height * SCALE; y++)
        for (int x = 0; x < color.width * SCALE; x++)
            Put(x0 + x, y0 + y, ((x / 8 + y / 8) % 2) ? RGB(255, 236, 190) : RGB(190, 214, 255));
    for (int y = 0; y < color.height; y++)
        for (int x = 0; x < color.width; x++) {
            COLORREF c = DibColor(color, x, y);
            int sx = x0 + x * SCALE, sy = y0 + y * SCALE;
            for (int dy = 0; dy < SCALE; dy++)
                for (int dx = 0; dx < SCALE; dx++) {
                    COLORREF under = Get(sx + dx, sy + dy);
                    // A set mask bit combines the color with what lies beneath: black leaves the
                    // board as it is, and white turns its blue square (190, 214, 255) into (65,
                    // 41, 0). A clear bit shows the color itself.
                    COLORREF shown = DibIndex(mask, x, y) ? (under ^ c) & 0xFFFFFF : c;
                    Put(sx + dx, sy + dy, shown);
                }
        }
    if (!cursor) return;
    // The hotspot: a red square around its pixel.
    int hx = x0 + image->hotspot.x * SCALE - 1, hy = y0 + image->hotspot.y * SCALE - 1;
    // The outline is SCALE + 2 = 6 pixels on a side and starts one pixel outside the 4 x 4 block,
    // so the hotspot's own color stays visible inside it.
    for (int i = 0; i < SCALE + 2; i++) {
        Put(hx + i, hy, RGB(255, 0, 0));
        Put(hx + i, hy + SCALE + 1, RGB(255, 0, 0));
        Put(hx, hy + i, RGB(255, 0, 0));
        Put(hx + SCALE + 1, hy + i, RGB(255, 0, 0));
    }
}

bool WriteBmp(const char* path)
{
    // BMP rows are padded to a multiple of 4 bytes, and the sizes in both headers count that
    // padding.
    int stride = (sheetW * 3 + 3) / 4 * 4;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    file.bfType = 0x4D42;
    file.bfOffBits = 14 + 40;
    file.bfSize = file.bfOffBits + stride * sheetH;
    info.biSize = 40;
    info.biWidth = sheetW;
    info.biHeight = sheetH;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biSizeImage = stride * sheetH;
    FILE* out = std::fopen(path, "wb");
    if (!out) return false;
    std::fwrite(&file, 1, sizeof file, out);
    std::fwrite(&info, 1, 40, out);
    // The row starts zeroed and the loop writes only the pixel bytes, so padding would go out as
    // zeros.
    std::vector<unsigned char> row(stride, 0);
    // A positive biHeight means that the bottom row comes first, while the sheet is kept top-down.
    // Each pixel is also turned from RGB to the file's blue, green, red order.
    for (int y = sheetH - 1; y >= 0; y--) {
        for (int x = 0; x < sheetW; x++) {
            const unsigned char* p = &sheet[(static_cast<size_t>(y) * sheetW + x) * 3];
            row[x * 3] = p[2];
            row[x * 3 + 1] = p[1];
            row[x * 3 + 2] = p[0];
        }
        std::fwrite(row.data(), 1, row.size(), out);
    }
    // fclose writes out what is still buffered, so a failure at that point also makes the result
    // false.
    return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: resource-sheet OUT.bmp\n");
        return 2;
    }
    // Rows: bitmaps 104-115, bitmaps 116-127, cursors, icons.
    sheetW = COLUMNS * CELL_W + 16;
    sheetH = 4 * CELL_H + 16;
    sheet.assign(static_cast<size_t>(sheetW) * sheetH * 3, 255);
    // The next free column of each sheet row. Entries take their columns in the order of the
    // resource set, not by number.
    int slot[4] = {0, 0, 0, 0};
    for (int i = 0; i < moduleResources.count; i++) {
        const RES_ENTRY& e = moduleResources.entries[i];
        int row;
        // Number 115 still goes to the first row and 116 starts the second, which splits the
        // bitmaps over two rows.
        if (e.type == RT_BITMAP) row = e.id < 116 ? 0 : 1;
        else if (e.type == RT_CURSOR) row = 2;
        else if (e.type == RT_ICON) row = 3;
        else continue;
        // The third image of the cursor row lands at x 8 + 2 * 144 = 296, y 8 + 2 * 156 = 320.
        int x = 8 + slot[row]++ * CELL_W, y = 8 + row * CELL_H;
        Number(x, y, e.id);
        if (e.type == RT_BITMAP) DrawBitmap(x, y + 22, static_cast<const RES_BITMAP*>(e.data));
        else DrawIconImage(x, y + 22, static_cast<const RES_ICONIMAGE*>(e.data), e.type == RT_CURSOR);
    }
    if (!WriteBmp(argv[1])) {
        std::fprintf(stderr, "resource-sheet: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
