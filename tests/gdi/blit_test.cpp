// Block transfers: BitBlt between formats and onto window surfaces, blends, key color, PlgBlt.
#include "tests/gdi/gdi_fixture.h"

#include <climits>

namespace {

// Runs the block transfers, blends and gradient fills on small bitmaps and 32-bit window surfaces,
// and compares the pixels with hand-worked pictures, exact formulas or a second way of computing
// them. A Canvas supplies a bitmap with its DC, and some tests reach its bits directly to set up
// or check many pixels. A surface DC draws straight into a vector owned by the test, which must
// outlive the DC, and the test deletes that DC itself. Formats are picked by their index in
// AllFormats, so reordering that list changes what is covered.
const Format& Rgb24() { return AllFormats()[5]; }

const COLORREF WHITE = RGB(255, 255, 255);
const COLORREF BLACK = RGB(0, 0, 0);

// Colors every format holds exactly: black and white, and primaries where there is no table.
std::vector<COLORREF> ExactColors(const Format& a, const Format& b)
{
    if (a.colors || b.colors) return {BLACK, WHITE};
    return {BLACK, WHITE, RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
}

TEST(BitBlt, SourceCopyBetweenAnyTwoFormats)
{
    for (const Format& from : AllFormats()) {
        for (const Format& to : AllFormats()) {
            SCOPED_TRACE(std::string(from.name) + " to " + to.name);
            std::vector<COLORREF> colors = ExactColors(from, to);
            Canvas src(from, 13, 3), dst(to, 13, 3);
            // Since 7 leaves remainder 1 for both 2 and 6 colors, the color advances by one per
            // column and per row, and a copy that is off by one column or one row shows up.
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 13; ++x) SetPixelV(src.dc, x, y, colors[(x * 7 + y) % colors.size()]);
            // Columns 0 and 12 lie just outside the copy and must keep this color.
            dst.Fill(colors[1]);
            // Destination column x takes source column x + 1. One start is odd and the other even,
            // so a format that packs several pixels into a byte cannot get by with copying whole
            // bytes.
            EXPECT_TRUE(BitBlt(dst.dc, 1, 0, 11, 3, src.dc, 2, 0, SRCCOPY));
            for (int y = 0; y < 3; ++y) {
                EXPECT_EQ(colors[1], GetPixel(dst.dc, 0, y));
                EXPECT_EQ(colors[1], GetPixel(dst.dc, 12, y));
                for (int x = 1; x < 12; ++x)
                    EXPECT_EQ(GetPixel(src.dc, x + 1, y), GetPixel(dst.dc, x, y)) << x << "," << y;
            }
        }
    }
}

TEST(BitBlt, ClipsToBothBitmapsAtAllFourEdges)
{
    struct Case {
        const char* name;
        int x, y, w, h, sx, sy;
        std::string picture;  // '#' where the source's black landed
    };
    // Clipping on one side must move the other side along. For "source before its origin",
    // destination (0, 0) would read source (-2, -1), so the first pixel that exists on both sides
    // is destination (2, 1), which reads source (0, 0). For "source too short", only source
    // columns 2 and 3 and rows 1 and 2 exist, which leaves a 2 x 2 block. The huge rows check that
    // adding extents to offsets does not wrap round into the bitmap.
    const Case cases[] = {
        {"left and top", -2, -1, 4, 3, 0, 0, Rows({"##....", "##....", "......", "......"})},
        {"right and bottom", 4, 2, 5, 5, 0, 0, Rows({"......", "......", "....##", "....##"})},
        {"source too short", 1, 1, 4, 3, 2, 1, Rows({"......", ".##...", ".##...", "......"})},
        {"source before its origin", 0, 0, 3, 2, -2, -1, Rows({"......", "..#...", "......", "......"})},
        {"huge extents", INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, Rows({"......", "......", "......", "......"})},
        {"huge offsets", 2, 1, 3, 3, INT_MAX, INT_MIN, Rows({"......", "......", "......", "......"})},
    };
    for (const Case& c : cases) {
        Canvas src(Rgb24(), 4, 3), dst(Rgb24(), 6, 4);
        src.Fill(BLACK);
        dst.Fill(WHITE);
        BitBlt(dst.dc, c.x, c.y, c.w, c.h, src.dc, c.sx, c.sy, SRCCOPY);
        EXPECT_EQ(c.picture, dst.Picture(WHITE)) << c.name;
    }
}

TEST(BitBlt, OverlappingCopyWithinOneBitmap)
{
    // Scrolling a row right and down by one: each pixel moves as if through a buffer.
    for (const Format& f : {AllFormats()[0], AllFormats()[5]}) {
        Canvas c(f, 5, 3);
        c.Fill(WHITE);
        SetPixelV(c.dc, 0, 0, BLACK);
        SetPixelV(c.dc, 2, 0, BLACK);
        SetPixelV(c.dc, 1, 1, BLACK);
        // Row 1 is both source and destination. Copied top to bottom without a buffer, row 2 would
        // take the new row 1 and become "..#.#" instead of "..#..".
        BitBlt(c.dc, 1, 1, 4, 2, c.dc, 0, 0, SRCCOPY);
        EXPECT_EQ(Rows({"#.#..", ".#.#.", "..#.."}), c.Picture(WHITE)) << f.name;
    }
}

TEST(Surface, BitBltIntoAWindowSurfaceAtItsOriginWithinItsClip)
{
    // A 24-bit bottom-up canvas into a child window at (2, 1) of its top-level surface,
    // clipped to surface columns 0..4 and rows 0..2.
    std::vector<uint32_t> pixels(6 * 4, 0x00ABCDEF);
    // Taken before the surface exists. The inner block ends the canvases and DeleteDC the surface,
    // so the counts must match again at the end.
    LiveCounts before;
    // The stride is in bytes, 6 pixels of 4. The origin shifts all drawing coordinates, while the
    // clip is given in surface coordinates and leaves out its right and bottom edges.
    HDC surface = GdiCreateSurfaceDC(pixels.data(), 6, 4, 6 * 4, POINT{2, 1}, RECT{0, 0, 5, 3});
    ASSERT_NE(nullptr, surface);
    {
        Canvas canvas(Rgb24(), 3, 3);
        canvas.Fill(RGB(0x11, 0x22, 0x33));
        SetPixelV(canvas.dc, 0, 0, RGB(0x44, 0x55, 0x66));
        BitBlt(surface, 0, 0, 3, 3, canvas.dc, 0, 0, SRCCOPY);
        const uint32_t o = 0x00ABCDEF, a = 0x00112233, b = 0x00445566;
        // The 3 x 3 picture falls on surface columns 2 to 4 and rows 1 to 3, and the clip drops
        // row 3. Its upper-left pixel is at index 1 * 6 + 2 = 8.
        const std::vector<uint32_t> expected = {
            o, o, o, o, o, o, o, o, b, a, a, o, o, o, a, a, a, o, o, o, o, o, o, o,
        };
        EXPECT_EQ(expected, pixels);
        EXPECT_EQ(RGB(0x44, 0x55, 0x66), GetPixel(surface, 0, 0));
        EXPECT_EQ(CLR_INVALID, GetPixel(surface, 3, 0)) << "outside the clip";
        // Complementing leaves the unused byte zero; twice restores.
        PatBlt(surface, 0, 0, 1, 1, DSTINVERT);
        // Each color byte of 0x445566 is complemented, giving 0xBBAA99.
        EXPECT_EQ(0x00BBAA99u, pixels[1 * 6 + 2]);
        PatBlt(surface, 0, 0, 1, 1, DSTINVERT);
        EXPECT_EQ(b, pixels[1 * 6 + 2]);
        // A new clip applies to later calls; the surface can be read back into a bitmap.
        GdiSetSurfaceClip(surface, RECT{0, 0, 6, 4});
        // With the origin added, the copy reads surface columns 5 and 6 of row 2. Column 5 was
        // outside the old clip and still holds the background; column 6 is off the surface, so
        // only the first pixel is checked. The channels AB, CD and EF average to CD.
        Canvas back(AllFormats()[2], 2, 1);
        BitBlt(back.dc, 0, 0, 2, 1, surface, 3, 1, SRCCOPY);
        EXPECT_EQ(RGB(0xCD, 0xCD, 0xCD), GetPixel(back.dc, 0, 0)) << "0x00ABCDEF maps to the nearest gray";
    }
    DeleteDC(surface);
    before.ExpectSame();
}

TEST(Surface, RowsThatDoNotStartOnAPixelBoundaryAreRefused)
{
    // Such rows used to be accepted and then written through misaligned 32-bit stores.
    struct Case {
        const char* name;
        size_t byteOffset;
        int stride;
        bool accepted;
    };
    const int W = 3, H = 2;
    // With 3 pixels to a row, 12 and 20 bytes are whole numbers of pixels, while 13 and 14 would
    // put the second row off a 4-byte boundary. An offset of 1 or 2 bytes does the same to the
    // very first pixel.
    const Case cases[] = {
        {"aligned, packed rows", 0, W * 4, true},    {"aligned, padded rows", 0, W * 4 + 8, true},
        {"stride of 14 bytes", 0, W * 4 + 2, false}, {"stride of 13 bytes", 0, W * 4 + 1, false},
        {"pixels one byte in", 1, W * 4, false},     {"pixels two bytes in", 2, W * 4, false},
    };
    std::vector<uint32_t> buffer(64, 0);
    for (const Case& c : cases) {
        uint32_t* pixels = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(buffer.data()) + c.byteOffset);
        HDC dc = GdiCreateSurfaceDC(pixels, W, H, c.stride, POINT{0, 0}, RECT{0, 0, W, H});
        EXPECT_EQ(c.accepted, dc != nullptr) << c.name;
        if (dc) {
            EXPECT_TRUE(PatBlt(dc, 0, 0, W, H, WHITENESS)) << c.name;
            // The last pixel of the last row is found through the stride, so this also shows that
            // padded rows are stepped over correctly.
            EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, W - 1, H - 1)) << c.name;
            DeleteDC(dc);
        }
    }
}

TEST(Surface, SystemColorBrushesUseTheResolver)
{
    std::vector<uint32_t> pixels(4, 0);
    HDC surface = GdiCreateSurfaceDC(pixels.data(), 4, 1, 16, POINT{0, 0}, RECT{0, 0, 4, 1});
    RECT r{0, 0, 2, 1};
    // A system color brush is the color index plus one cast to a handle; it is no object, so there
    // is nothing to delete.
    HBRUSH window = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    FillRect(surface, &r, window);
    EXPECT_EQ(0x00FFFFFFu, pixels[0]) << "classic palette without a resolver";
    // The resolver is not tied to a DC, so it is taken out again below and other tests get the
    // classic palette.
    GdiSetSysColorResolver([](int index) -> COLORREF { return index == COLOR_WINDOW ? RGB(1, 2, 3) : 0; });
    r = {1, 0, 4, 1};
    // In a rectangle one row high the frame covers everything, so columns 1 to 3 take the resolved
    // color and column 0 keeps the earlier white.
    FrameRect(surface, &r, window);
    GdiSetSysColorResolver(nullptr);
    const std::vector<uint32_t> expected = {0x00FFFFFF, 0x00010203, 0x00010203, 0x00010203};
    EXPECT_EQ(expected, pixels);
    DeleteDC(surface);
}

TEST(AlphaBlend, EveryChannelFollowsTheFormulaExactly)
{
    // Source channels run along x, destination channels along y: all 65536 pairs per alpha.
    Canvas src(Rgb24(), 256, 256), dst(Rgb24(), 256, 256);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            // Each source row is the same, so it does not matter whether rows are stored top-down
            // or bottom-up. The destination is filled and read back in memory order for the same
            // reason.
            BYTE* s = src.bits + y * src.stride + 3 * x;
            s[0] = s[1] = s[2] = static_cast<BYTE>(x);
        }
    }
    for (int a : {0, 1, 77, 127, 128, 254, 255}) {
        // Filled anew for each alpha, because the blend before it overwrote the destination.
        for (int y = 0; y < 256; ++y) std::memset(dst.bits + y * dst.stride, y, 3 * 256);
        BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(a), 0};
        ASSERT_TRUE(AlphaBlend(dst.dc, 0, 0, 256, 256, src.dc, 0, 0, 256, 256, blend));
        // Mismatches are counted, so a broken formula gives one failure per alpha instead of up to
        // 65536.
        int wrong = 0;
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) {
                // The division truncates: 200 over 100 at alpha 128 is 38300 / 255, which gives
                // 150. Alpha 0 returns the destination and 255 the source, both exactly.
                int expected = (x * a + y * (255 - a)) / 255;
                wrong += dst.bits[y * dst.stride + 3 * x + 1] != expected;
            }
        }
        EXPECT_EQ(0, wrong) << "alpha " << a;
    }
}

TEST(AlphaBlend, ConvertingAndClippedPaths)
{
    // (200, 40, 0) over (100, 240, 60) at 128: (150, 139, 29); on 32 bits through the same formula.
    for (const Format& f : {AllFormats()[6], AllFormats()[7], AllFormats()[5]}) {
        Canvas src(Rgb24(), 2, 2), dst(f, 3, 2);
        src.Fill(RGB(200, 40, 0));
        dst.Fill(RGB(100, 240, 60));
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 128, 0};
        // Starting at row -1 cuts off the first source row. The second lands on row 0, row 1 stays
        // as it was, and column 0 lies left of the blend.
        AlphaBlend(dst.dc, 1, -1, 2, 2, src.dc, 0, 0, 2, 2, blend);
        EXPECT_EQ(RGB(150, 139, 29), GetPixel(dst.dc, 1, 0)) << f.name;
        EXPECT_EQ(RGB(150, 139, 29), GetPixel(dst.dc, 2, 0)) << f.name;
        EXPECT_EQ(RGB(100, 240, 60), GetPixel(dst.dc, 0, 0)) << f.name;
        EXPECT_EQ(RGB(100, 240, 60), GetPixel(dst.dc, 1, 1)) << f.name << ": clipped row untouched";
    }
    Canvas src(Rgb24(), 1, 1), dst(Rgb24(), 1, 1);
    // Per-pixel alpha needs an alpha byte in the source, which 24-bit pixels do not have, so the
    // call must fail.
    EXPECT_FALSE(AlphaBlend(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, 1, 1, BLENDFUNCTION{AC_SRC_OVER, 0, 9, AC_SRC_ALPHA}));
}

TEST(AlphaBlend, ASectionOntoAWindowSurfaceKeepsItsUnusedByteZero)
{
    // The same-layout shortcut used to blend a section's fourth byte into the surface's unused
    // one: 0x80808080 instead of 0x00808080. 21 pixels take both the wide and the byte loop.
    const int W = 21, H = 2;
    std::vector<uint32_t> pixels(W * H, 0);
    HDC surface = GdiCreateSurfaceDC(pixels.data(), W, H, W * 4, POINT{0, 0}, RECT{0, 0, W, H});
    ASSERT_NE(nullptr, surface);
    {
        Canvas src(AllFormats()[6], W, H);
        // Sets the fourth byte of each source pixel as well, since only a nonzero one can show up
        // in the surface. White at 128 over black gives 255 * 128 / 255 = 128, or 0x80, in each
        // color channel.
        std::memset(src.bits, 0xFF, static_cast<size_t>(src.stride) * H);
        EXPECT_TRUE(AlphaBlend(surface, 0, 0, W, H, src.dc, 0, 0, W, H, BLENDFUNCTION{AC_SRC_OVER, 0, 128, 0}));
    }
    for (size_t i = 0; i < pixels.size(); ++i) {
        EXPECT_EQ(0x00808080u, pixels[i]) << "pixel " << i << ": 0x" << std::hex << pixels[i];
    }
    DeleteDC(surface);
}

TEST(TransparentBlt, LeavesPixelsOfTheKeyColorOut)
{
    const COLORREF key = RGB(255, 0, 255), red = RGB(255, 0, 0), blue = RGB(0, 0, 255), green = RGB(0, 255, 0);
    Canvas src(Rgb24(), 4, 1), dst(Rgb24(), 5, 1);
    const COLORREF row[4] = {key, red, key, blue};
    for (int x = 0; x < 4; ++x) SetPixelV(src.dc, x, 0, row[x]);
    dst.Fill(green);
    // Source column x lands on column x + 1, so the keys at 0 and 2 leave green in columns 1 and
    // 3, and column 0 is outside the copy.
    EXPECT_TRUE(TransparentBlt(dst.dc, 1, 0, 4, 1, src.dc, 0, 0, 4, 1, key));
    const COLORREF expected[5] = {green, green, red, green, blue};
    for (int x = 0; x < 5; ++x) EXPECT_EQ(expected[x], GetPixel(dst.dc, x, 0)) << x;
}

TEST(TransparentBlt, AKeySetOnAnySourceIsLeftOutWhateverTheSourceStores)
{
    // 16-bit and color-table sources store a pixel set to the key as a nearby color, which the
    // key used to miss: 555 stores RGB(128, 128, 128) as 0x848484.
    const COLORREF keys[] = {RGB(128, 128, 128), RGB(200, 30, 90), RGB(1, 2, 3), RGB(255, 0, 255)};
    // Differs from all the keys and from black and white, so a pixel left out cannot be mistaken
    // for a copied one.
    const COLORREF marker = RGB(10, 200, 60);
    for (const Format& f : AllFormats()) {
        for (COLORREF key : keys) {
            Canvas src(f, 4, 1), dst(Rgb24(), 4, 1);
            SetPixelV(src.dc, 0, 0, key);
            // Read back, because each format rounds in its own way. The limit of 384 below is
            // about half of the largest sum, 765: 0x848484 adds up to 396, so black is taken.
            COLORREF stored = GetPixel(src.dc, 0, 0);
            // Black and white are exact in every format; take the one farther from the key.
            COLORREF other = GetRValue(stored) + GetGValue(stored) + GetBValue(stored) < 384 ? WHITE : BLACK;
            const COLORREF row[4] = {key, other, key, other};
            for (int x = 0; x < 4; ++x) SetPixelV(src.dc, x, 0, row[x]);
            dst.Fill(marker);
            // Passes the key as the caller set it, not the stored color, so the call has to match
            // it with what the source format made of it.
            EXPECT_TRUE(TransparentBlt(dst.dc, 0, 0, 4, 1, src.dc, 0, 0, 4, 1, key));
            const COLORREF expected[4] = {marker, other, marker, other};
            for (int x = 0; x < 4; ++x) {
                EXPECT_EQ(expected[x], GetPixel(dst.dc, x, 0))
                    << f.name << " key " << std::hex << key << " pixel " << x;
            }
        }
    }
}

TEST(PlgBlt, ShearsWithTheNearestSourcePixel)
{
    // Source corners go to (1, 0), (5, 0) and (0, 2): the top row shifts right by one.
    const COLORREF A = RGB(10, 0, 0), B = RGB(20, 0, 0), C = RGB(30, 0, 0), D = RGB(40, 0, 0);
    const COLORREF E = RGB(0, 10, 0), F = RGB(0, 20, 0), G = RGB(0, 30, 0), H = RGB(0, 40, 0);
    const COLORREF W = WHITE;
    const COLORREF source[2][4] = {{A, B, C, D}, {E, F, G, H}};
    const COLORREF expected[3][6] = {{W, A, B, C, D, W}, {E, F, G, H, W, W}, {W, W, W, W, W, W}};
    for (const Format& f : {AllFormats()[5], AllFormats()[6], AllFormats()[7]}) {
        Canvas src(Rgb24(), 4, 2), dst(f, 6, 3);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) SetPixelV(src.dc, x, y, source[y][x]);
        dst.Fill(W);
        // The points are the upper-left, upper-right and lower-left corners; the fourth follows as
        // (4, 2). At the center of row 0 the left edge is at x = 0.75, so the pixel centered at
        // 0.5 stays out and A starts in column 1. At row 1 the edge is at 0.25, so E starts in
        // column 0.
        const POINT p[3] = {{1, 0}, {5, 0}, {0, 2}};
        EXPECT_TRUE(PlgBlt(dst.dc, p, src.dc, 0, 0, 4, 2, nullptr, 0, 0));
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 6; ++x) {
                EXPECT_EQ(expected[y][x], GetPixel(dst.dc, x, y)) << f.name << " " << x << "," << y;
            }
        }
    }
}

TEST(PlgBlt, MirrorsAndClips)
{
    // Upper-left to the right, upper-right to the left: a mirrored copy, half outside on the left.
    Canvas src(Rgb24(), 4, 1), dst(Rgb24(), 3, 1);
    const COLORREF row[4] = {RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0), RGB(4, 0, 0)};
    for (int x = 0; x < 4; ++x) SetPixelV(src.dc, x, 0, row[x]);
    dst.Fill(WHITE);
    // Pixel X takes source column floor(3 - (X + 0.5)), so X = 0 gets column 2, the third color.
    // Source column 3 would fall on X = -1 and is clipped.
    const POINT p[3] = {{3, 0}, {-1, 0}, {3, 1}};
    PlgBlt(dst.dc, p, src.dc, 0, 0, 4, 1, nullptr, 0, 0);
    EXPECT_EQ(RGB(3, 0, 0), GetPixel(dst.dc, 0, 0));
    EXPECT_EQ(RGB(2, 0, 0), GetPixel(dst.dc, 1, 0));
    EXPECT_EQ(RGB(1, 0, 0), GetPixel(dst.dc, 2, 0));
    // The sides are 2^32 - 1 long, which does not fit in 32 bits, so the edge arithmetic has to be
    // wider. Only success is checked here, not the pixels.
    const POINT huge[3] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MIN, INT_MAX}};
    EXPECT_TRUE(PlgBlt(dst.dc, huge, src.dc, 0, 0, 4, 1, nullptr, 0, 0));
    // All three corners lie on one line, so the area is zero and there is no way to map back to
    // the source; the call still succeeds.
    const POINT flat[3] = {{0, 0}, {3, 0}, {6, 0}};
    EXPECT_TRUE(PlgBlt(dst.dc, flat, src.dc, 0, 0, 4, 1, nullptr, 0, 0)) << "a flat parallelogram draws nothing";
}

TEST(GradientFill, RowsInterpolateFromTheFirstVertexRow)
{
    struct Case {
        const char* name;
        TRIVERTEX v0, v1;
        BYTE rows[4];  // red of rows 0..3
    };
    // Colors have 16 bits per channel and the high byte is what gets drawn, so 0x00FF comes out as
    // 0. Going down from 0xFF00 over 4 rows, row 1 is 0xBF40, drawn as 0xBF. In "beyond the
    // bitmap" the color falls by 0x1000 a row, and row 0 is already 4 rows in: 0xFF00 - 0x4000 =
    // 0xBF00.
    const Case cases[] = {
        {"downwards", {0, 0, 0xFF00, 0, 0, 0}, {1, 4, 0, 0, 0, 0}, {0xFF, 0xBF, 0x7F, 0x3F}},
        {"upwards", {1, 4, 0xFF00, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0x00, 0x3F, 0x7F, 0xBF}},
        {"low byte only", {0, 0, 0x00FF, 0, 0, 0}, {1, 4, 0x00FF, 0, 0, 0}, {0, 0, 0, 0}},
        {"beyond the bitmap", {0, -4, 0xFF00, 0, 0, 0}, {1, 8, 0x3F00, 0, 0, 0}, {0xBF, 0xAF, 0x9F, 0x8F}},
    };
    for (const Case& c : cases) {
        Canvas canvas(Rgb24(), 2, 4);
        // The blue shows which pixels were drawn: the gradient has none, and column 1 keeps it
        // because the right edge is excluded.
        canvas.Fill(RGB(0, 0, 77));
        TRIVERTEX v[2] = {c.v0, c.v1};
        GRADIENT_RECT rect{0, 1};
        EXPECT_TRUE(GradientFill(canvas.dc, v, 2, &rect, 1, GRADIENT_FILL_RECT_V));
        for (int y = 0; y < 4; ++y) {
            EXPECT_EQ(RGB(c.rows[y], 0, 0), GetPixel(canvas.dc, 0, y)) << c.name << " row " << y;
            EXPECT_EQ(RGB(0, 0, 77), GetPixel(canvas.dc, 1, y)) << c.name << ": right column excluded";
        }
    }
    Canvas canvas(Rgb24(), 1, 1);
    TRIVERTEX v[2] = {};
    // Index 2 is past the two vertices passed in, so the call must refuse it instead of reading
    // beyond the array.
    GRADIENT_RECT bad{0, 2};
    EXPECT_FALSE(GradientFill(canvas.dc, v, 2, &bad, 1, GRADIENT_FILL_RECT_V));
}

}  // namespace

namespace {

TEST(BitBlt, AWholeCanvasCopyGivesTheSamePixelsAsRowByRowCopies)
{
    // Copies of many megabytes take another path than small ones; both must agree, also at an
    // odd destination column and from the formats the editor's canvas may have.
    const int w = 1500, h = 1500;
    for (const Format& f : {AllFormats()[0], AllFormats()[2], AllFormats()[5]}) {
        SCOPED_TRACE(f.name);
        Canvas src(f, w, h);
        // A fixed seed gives the same noise in each run. Bits from 16 up are used, because the low
        // bits of such a generator repeat after short periods.
        uint32_t v = 7;
        for (size_t i = 0; i < static_cast<size_t>(src.stride) * h; ++i) {
            v = v * 1103515245u + 12345u;
            src.bits[i] = static_cast<BYTE>(v >> 16);
        }
        // One column wider than the picture, so the copy can start at column 1. Column 0 stays
        // zero in both buffers and is compared too.
        std::vector<uint32_t> whole(static_cast<size_t>(w + 1) * h, 0), rows(whole.size(), 0);
        HDC a = GdiCreateSurfaceDC(whole.data(), w + 1, h, (w + 1) * 4, POINT{0, 0}, RECT{0, 0, w + 1, h});
        HDC b = GdiCreateSurfaceDC(rows.data(), w + 1, h, (w + 1) * 4, POINT{0, 0}, RECT{0, 0, w + 1, h});
        // One call moves 2.25 million pixels, while the loop below moves 1500 at a time and so
        // stays on the path for small copies.
        BitBlt(a, 1, 0, w, h, src.dc, 0, 0, SRCCOPY);
        for (int y = 0; y < h; ++y) BitBlt(b, 1, y, w, 1, src.dc, 0, y, SRCCOPY);
        EXPECT_TRUE(whole == rows);
        // Two equally wrong copies would still match each other, so opposite corners are also
        // checked against the source.
        EXPECT_EQ(GetPixel(src.dc, 0, 0), GetPixel(a, 1, 0));
        EXPECT_EQ(GetPixel(src.dc, w - 1, h - 1), GetPixel(a, w, h - 1));
        DeleteDC(a);
        DeleteDC(b);
    }
}

}  // namespace

namespace {

// Floor division for the oracle below.
int64_t FloorDiv(int64_t a, int64_t b)
{
    // C++ division rounds toward zero, so -1 / 14 would give 0 and a pixel just outside the block
    // would count as column 0. Floor gives -1, which the range check rejects. Either sign of b
    // works, as mirrored shapes have a negative determinant.
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

TEST(PlgBlt, EveryPixelTakesTheSourcePixelUnderItsCenter)
{
    // An oracle evaluated pixel by pixel: the destination pixel center (X + 1/2, Y + 1/2) maps back
    // through the parallelogram to source (u, v); the pixel takes source (floor u, floor v) when
    // that lies in the block and keeps its color otherwise.
    const int sw = 7, sh = 5, dw = 16, dh = 12;
    Canvas src(AllFormats()[5], sw, sh);
    // Red holds the source column and green the row, so a wrong pixel tells where it was taken
    // from.
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) SetPixelV(src.dc, x, y, RGB(10 + x, 20 + y, 30));
    // The shapes include slanted, mirrored, transposed and half-turned ones, some reaching past
    // the bitmap. The seventh has its first and third corners in one place and so has no area.
    const POINT shapes[][3] = {
        {{2, 1}, {12, 3}, {0, 9}}, {{13, 2}, {3, 0}, {14, 10}}, {{-4, -3}, {20, 2}, {-1, 15}},
        {{8, 0}, {15, 6}, {2, 5}}, {{1, 1}, {1, 9}, {11, 1}},   {{5, 11}, {12, 4}, {0, 3}},
        {{3, 3}, {9, 3}, {3, 3}},  {{0, 0}, {16, 0}, {0, 12}},  {{15, 11}, {1, 11}, {15, 1}},
    };
    for (const auto& p : shapes) {
        SCOPED_TRACE(std::to_string(p[0].x) + "," + std::to_string(p[0].y) + " " + std::to_string(p[1].x) + "," +
                     std::to_string(p[1].y) + " " + std::to_string(p[2].x) + "," + std::to_string(p[2].y));
        Canvas dst(AllFormats()[5], dw, dh);
        dst.Fill(WHITE);
        PlgBlt(dst.dc, p, src.dc, 0, 0, sw, sh, nullptr, 0, 0);
        // (ex, ey) is the side along the source's columns and (fx, fy) the side along its rows,
        // both starting at the first corner.
        int64_t ex = p[1].x - p[0].x, ey = p[1].y - p[0].y, fx = p[2].x - p[0].x, fy = p[2].y - p[0].y;
        int64_t det = ex * fy - ey * fx;
        for (int Y = 0; Y < dh; ++Y) {
            for (int X = 0; X < dw; ++X) {
                COLORREF want = WHITE;
                if (det != 0) {
                    // Doubled coordinates keep the half-pixel centers in whole numbers, and the 2
                    // in 2 * det takes the factor out again. For corners (0, 0), (16, 0), (0, 12)
                    // and pixel (3, 1), dx is 7, dy is 3 and det is 192, so u = floor(588 / 384) =
                    // 1 and v = floor(240 / 384) = 0.
                    int64_t dx = 2 * X + 1 - 2 * p[0].x, dy = 2 * Y + 1 - 2 * p[0].y;
                    int64_t u = FloorDiv(sw * (dx * fy - dy * fx), 2 * det);
                    int64_t v = FloorDiv(sh * (ex * dy - ey * dx), 2 * det);
                    if (u >= 0 && u < sw && v >= 0 && v < sh) want = RGB(10 + u, 20 + v, 30);
                }
                EXPECT_EQ(want, GetPixel(dst.dc, X, Y)) << X << "," << Y;
            }
        }
    }
}

}  // namespace
