// Every drawing call with coordinates at the ends of the int range, on every kind of target:
// nothing is touched outside the target, nothing overflows, and each call returns promptly.
#include "tests/gdi/gdi_fixture.h"

#include <climits>
#include <functional>

namespace {

// Runs a table of drawing lambdas with every ordered pair of these values, on a canvas of each
// format and on a surface DC over a caller-owned buffer, under four pens and two raster modes. The
// buffer is inspected once, after the whole sweep, so damage from any call in it still shows up
// there. The two later tests stand apart: one pins which source pixel a stretch picks, the other
// the starting contents and limits of a compatible bitmap.
const int EXTREMES[] = {INT_MIN, INT_MIN + 1, -1000000, -1, 0, 3, 1000000, INT_MAX - 1, INT_MAX};

struct Call {
    const char* name;
    std::function<void(HDC dc, HDC src, int a, int b)> run;
};

std::vector<Call> Calls()
{
    return {
        {"SetPixelV", [](HDC dc, HDC, int a, int b) { SetPixelV(dc, a, b, 0); }},
        {"GetPixel", [](HDC dc, HDC, int a, int b) { GetPixel(dc, a, b); }},
        {"LineTo",
         [](HDC dc, HDC, int a, int b) {
             // The start is the end point with its coordinates swapped, so a = INT_MIN and b =
             // INT_MAX give a line whose extent on both axes is 2^32 - 1, more than an int holds.
             // Equal values give a line of no length.
             MoveToEx(dc, b, a, nullptr);
             LineTo(dc, a, b);
         }},
        {"Rectangle", [](HDC dc, HDC, int a, int b) { Rectangle(dc, a, b, b, a); }},
        {"Ellipse", [](HDC dc, HDC, int a, int b) { Ellipse(dc, a, a, b, b); }},
        {"PatBlt", [](HDC dc, HDC, int a, int b) { PatBlt(dc, a, b, b, a, DSTINVERT); }},
        {"FillRect",
         [](HDC dc, HDC, int a, int b) {
             RECT r{a, a, b, b};
             FillRect(dc, &r, reinterpret_cast<HBRUSH>(6));
         }},
        {"FrameRect",
         [](HDC dc, HDC, int a, int b) {
             RECT r{a, b, b, INT_MAX};
             FrameRect(dc, &r, reinterpret_cast<HBRUSH>(6));
         }},
        {"DrawFocusRect",
         [](HDC dc, HDC, int a, int b) {
             RECT r{a, a, b, b};
             DrawFocusRect(dc, &r);
         }},
        {"InvertRect",
         [](HDC dc, HDC, int a, int b) {
             RECT r{a, b, INT_MAX, INT_MAX};
             InvertRect(dc, &r);
         }},
        {"ExtFloodFill",
         [](HDC dc, HDC, int a, int b) { ExtFloodFill(dc, a, b, GetPixel(dc, a, b), FLOODFILLSURFACE); }},
        {"GradientFill",
         [](HDC dc, HDC, int a, int b) {
             // For a != b the corners are reversed on exactly one axis, so the gradient code must
             // cope with swapped vertices as well as extents wider than an int.
             TRIVERTEX v[2] = {{a, b, 0xFF00, 0, 0, 0}, {b, a, 0, 0xFF00, 0, 0}};
             GRADIENT_RECT r{0, 1};
             GradientFill(dc, v, 2, &r, 1, GRADIENT_FILL_RECT_V);
             GradientFill(dc, v, 2, &r, 1, GRADIENT_FILL_RECT_H);
         }},
        {"BitBlt", [](HDC dc, HDC src, int a, int b) { BitBlt(dc, a, b, b, a, src, b, a, SRCCOPY); }},
        {"StretchBlt",
         [](HDC dc, HDC src, int a, int b) { StretchBlt(dc, a, a, b, INT_MAX, src, b, b, INT_MAX, a, SRCCOPY); }},
        {"AlphaBlend",
         [](HDC dc, HDC src, int a, int b) {
             AlphaBlend(dc, a, b, INT_MAX, INT_MAX, src, b, a, INT_MAX, 3, BLENDFUNCTION{AC_SRC_OVER, 0, 100, 0});
         }},
        {"TransparentBlt",
         [](HDC dc, HDC src, int a, int b) { TransparentBlt(dc, a, b, b, b, src, a, a, 5, INT_MAX, 0); }},
        {"PlgBlt",
         [](HDC dc, HDC src, int a, int b) {
             // The points are the upper left, upper right and lower left corners; the fourth
             // follows as (b, a). When a equals b all of them coincide and the parallelogram has
             // no area.
             const POINT p[3] = {{a, b}, {b, b}, {a, a}};
             PlgBlt(dc, p, src, a, b, INT_MAX, 7, nullptr, 0, 0);
         }},
    };
}

TEST(Extremes, EveryCallClipsAnyCoordinatesOnEveryTarget)
{
    LiveCounts before;
    {
        // This inner block destroys the canvases before the object counts are compared at the end.
        LOGBRUSH solid{BS_SOLID, RGB(9, 9, 9), 0};
        HPEN pens[] = {CreatePen(PS_SOLID, 1, 0), CreatePen(PS_DASH, 1, 0),
                       ExtCreatePen(PS_GEOMETRIC | PS_DASH, 2, &solid, 0, nullptr),
                       ExtCreatePen(PS_GEOMETRIC | PS_SOLID, 9, &solid, 0, nullptr)};
        // One guard word on each side of the 7 by 5 pixels makes 37 words, so pixel (x, y) sits at
        // index 1 + y * 7 + x.
        std::vector<uint32_t> pixels(7 * 5 + 2, 0x00123456);
        // The checks below take the clip rectangle in buffer pixels, columns 1 to 5 and rows 1 to
        // 3, unmoved by the origin of (-2, 1).
        HDC surface = GdiCreateSurfaceDC(pixels.data() + 1, 7, 5, 7 * 4, POINT{-2, 1}, RECT{1, 1, 6, 4});
        Canvas src(AllFormats()[5], 5, 4);
        for (const Format& f : AllFormats()) {
            Canvas target(f, 6, 5);
            for (HDC dc : {target.dc, surface}) {
                for (HPEN pen : pens) {
                    HGDIOBJ oldPen = SelectObject(dc, pen);
                    // R2_NOT computes its result from the existing pixel, so it also exercises
                    // reads of the destination, which R2_COPYPEN does not need.
                    for (int rop : {R2_COPYPEN, R2_NOT}) {
                        SetROP2(dc, rop);
                        for (const Call& call : Calls()) {
                            for (int a : EXTREMES)
                                for (int b : EXTREMES) call.run(dc, src.dc, a, b);
                        }
                    }
                    SetROP2(dc, R2_COPYPEN);
                    // Taking the pen out of the DC lets the DeleteObject loop below work on pens
                    // that are no longer selected.
                    SelectObject(dc, oldPen);
                }
            }
        }
        EXPECT_EQ(0x00123456u, pixels.front()) << "nothing before the surface";
        EXPECT_EQ(0x00123456u, pixels.back()) << "nothing after the surface";
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 7; ++x) {
                bool inClip = x >= 1 && x < 6 && y >= 1 && y < 4;
                if (!inClip) {
                    EXPECT_EQ(0x00123456u, pixels[1 + y * 7 + x]) << "outside the clip " << x << "," << y;
                }
                // This holds inside the clip too: drawing may change the 15 pixels there, but not
                // their top byte.
                EXPECT_EQ(0u, pixels[1 + y * 7 + x] >> 24) << "unused byte stays zero";
            }
        }
        DeleteDC(surface);
        for (HPEN pen : pens) DeleteObject(pen);
    }
    before.ExpectSame();
}

TEST(StretchBlt, NearestSourcePixelUnderEachDestinationCenter)
{
    Canvas src(AllFormats()[5], 3, 1), dst(AllFormats()[6], 6, 2);
    const COLORREF row[3] = {RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0)};
    // Doubling the width maps destination x to source x / 2; x = 3 has its center at 3.5 * 3 / 6 =
    // 1.75, which lies in column 1.
    for (int x = 0; x < 3; ++x) SetPixelV(src.dc, x, 0, row[x]);
    EXPECT_TRUE(StretchBlt(dst.dc, 0, 0, 6, 2, src.dc, 0, 0, 3, 1, SRCCOPY));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(row[x / 2], GetPixel(dst.dc, x, y)) << x << "," << y;
    // Shrinking takes the source pixel under each destination center: columns 0 and 2 of 3 for 2.
    Canvas small(AllFormats()[5], 2, 1);
    // The centers fall at 0.5 * 3 / 2 = 0.75 and 1.5 * 3 / 2 = 2.25, so column 1 is skipped rather
    // than blended in.
    StretchBlt(small.dc, 0, 0, 2, 1, src.dc, 0, 0, 3, 1, SRCCOPY);
    EXPECT_EQ(row[0], GetPixel(small.dc, 0, 0));
    EXPECT_EQ(row[2], GetPixel(small.dc, 1, 0));
}

TEST(CreateCompatibleBitmap, MakesABlackDisplayFormatBitmap)
{
    LiveCounts before;
    HBITMAP b = CreateCompatibleBitmap(nullptr, 3, 2);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(nullptr, CreateCompatibleBitmap(nullptr, 0, 2));
    // The product is 2^32 pixels, which wraps to 0 in 32 bits, so a size check done in that width
    // would let it pass.
    EXPECT_EQ(nullptr, CreateCompatibleBitmap(nullptr, 65536, 65536)) << "above the size limit";
    BITMAP bm{};
    GetObjectA(b, sizeof bm, &bm);
    EXPECT_EQ(32, bm.bmBitsPixel);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    // (2, 1) is the last pixel of the 3 by 2 bitmap, and it must be black before anything is
    // drawn.
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(dc, 2, 1));
    EXPECT_EQ(RGB(10, 20, 30), SetPixel(dc, 2, 1, RGB(10, 20, 30)));
    EXPECT_EQ(CLR_INVALID, SetPixel(dc, 3, 1, RGB(10, 20, 30)));
    RECT r{0, 0, 3, 2};
    InvertRect(dc, &r);
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, 0, 0));
    // Each channel becomes 255 minus its value: 10, 20, 30 turn into 245, 235, 225.
    EXPECT_EQ(RGB(245, 235, 225), GetPixel(dc, 2, 1));
    HBRUSH brush = CreateSolidBrush(RGB(7, 8, 9));
    r = {1, 0, 2, 2};
    FillRect(dc, &r, brush);
    EXPECT_EQ(RGB(7, 8, 9), GetPixel(dc, 1, 1));
    DeleteObject(brush);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(b);
    before.ExpectSame();
}

}  // namespace
