// ExtFloodFill: 4-connected regions of the seed color, clipping, every format, bounded stack.
#include "tests/gdi/gdi_fixture.h"

#include "platform/gdi/floodfill.h"

#include <algorithm>

namespace {

const COLORREF WHITE = RGB(255, 255, 255);
const COLORREF BLACK = RGB(0, 0, 0);

// Draws a picture: '#' black, '.' white.
void Paint(Canvas& c, const std::string& picture) {
    int x = 0, y = 0;
    for (char ch : picture) {
        if (ch == '\n') {
            ++y;
            x = 0;
            continue;
        }
        SetPixelV(c.dc, x++, y, ch == '#' ? BLACK : WHITE);
    }
}

// Rows with '#' black, '.' white and 'o' the fill color.
std::string Show(const Canvas& c, COLORREF fill) {
    std::string s;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            COLORREF p = GetPixel(c.dc, x, y);
            s += p == BLACK ? '#' : p == WHITE ? '.' : p == fill ? 'o' : '?';
        }
        s += '\n';
    }
    return s;
}

BOOL Fill(Canvas& c, int x, int y, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ old = SelectObject(c.dc, brush);
    BOOL ok = ExtFloodFill(c.dc, x, y, GetPixel(c.dc, x, y), FLOODFILLSURFACE);
    SelectObject(c.dc, old);
    DeleteObject(brush);
    return ok;
}

TEST(ExtFloodFill, FillsTheFourConnectedRegionOnlyInEveryFormat) {
    // The closed pencil shape touches itself only at corners: the fill must not leak through them.
    const std::string picture = Rows({
        "..#.....",
        ".#.#....",
        "#...#...",
        ".#...#..",
        "..#.#...",
        "...#..#.",
        "......#.",
    });
    const std::string filled = Rows({
        "..#.....",
        ".#o#....",
        "#ooo#...",
        ".#ooo#..",
        "..#o#...",
        "...#..#.",
        "......#.",
    });
    for (const Format& f : AllFormats()) {
        // Color-table formats here hold only grays: they fill with black, shown as '#'.
        COLORREF fill = f.colors ? BLACK : RGB(255, 0, 0);
        std::string expected = filled;
        if (f.colors) std::replace(expected.begin(), expected.end(), 'o', '#');
        Canvas c(f, 8, 7);
        Paint(c, picture);
        EXPECT_TRUE(Fill(c, 2, 2, fill)) << f.name;
        EXPECT_EQ(expected, Show(c, fill)) << f.name;
    }
}

TEST(ExtFloodFill, StopsAtTheBitmapEdgesAndIgnoresSeedsOutside) {
    Canvas c(AllFormats()[5], 4, 3);
    c.Fill(WHITE);
    EXPECT_FALSE(Fill(c, -1, 0, RGB(255, 0, 0)));
    EXPECT_FALSE(Fill(c, 4, 0, RGB(255, 0, 0)));
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(c.dc, brush);
    EXPECT_FALSE(ExtFloodFill(c.dc, 0, 0, BLACK, FLOODFILLSURFACE)) << "the seed pixel is not of the seed color";
    SelectObject(c.dc, old);
    DeleteObject(brush);
    EXPECT_EQ(Rows({"....", "....", "...."}), c.Picture(WHITE));
    EXPECT_TRUE(Fill(c, 3, 2, RGB(255, 0, 0)));
    EXPECT_EQ(Rows({"####", "####", "####"}), c.Picture(WHITE));
    // Filling with the region's own color changes nothing.
    std::vector<BYTE> before = c.Bytes();
    EXPECT_TRUE(Fill(c, 1, 1, RGB(255, 0, 0)));
    EXPECT_EQ(before, c.Bytes());
}

TEST(ExtFloodFill, SerpentineMazeFillsEveryCorridorWithASmallStack) {
    // Corridors on even rows joined at alternate ends: one long 4-connected path.
    const int w = 33, h = 33;
    Canvas c(AllFormats()[5], w, h);
    c.Fill(BLACK);
    int corridor = 0;
    for (int y = 0; y < h; y += 2) {
        for (int x = 0; x < w; ++x) SetPixelV(c.dc, x, y, WHITE);
        corridor += w;
        if (y + 1 < h) {
            SetPixelV(c.dc, (y / 2) % 2 ? 0 : w - 1, y + 1, WHITE);
            ++corridor;
        }
    }
    EXPECT_TRUE(Fill(c, 0, 0, RGB(0, 0, 255)));
    int filled = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) filled += GetPixel(c.dc, x, y) == RGB(0, 0, 255);
    EXPECT_EQ(corridor, filled);
    EXPECT_LE(GdiFloodFillPeakBytes(), 16u * 16u) << "the stack stays a few segments deep";
}

}  // namespace
