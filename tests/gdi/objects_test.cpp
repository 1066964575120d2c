// The object table: defaults of a new DC, selection, deletion rules, stale handles and counts.
#include "tests/gdi/gdi_fixture.h"

namespace {

// The tests put pens, brushes and bitmaps through creation, selection and deletion, and judge the
// object table by returned handles, reported types and pixels read back. A selected object refuses
// deletion, so a test must first select another object in its place or delete the DC. Where leaks
// matter, a LiveCounts taken before anything is created is compared again after the last release.
const Format& Rgb24() { return AllFormats()[5]; }

TEST(Objects, NewDcStartsWithBlackPenWhiteBrushCopyPenAndClipsToItsBitmap)
{
    Canvas canvas(Rgb24(), 4, 3);
    EXPECT_EQ(GetStockObject(BLACK_PEN), GetCurrentObject(canvas.dc, OBJ_PEN));
    EXPECT_EQ(GetStockObject(WHITE_BRUSH), GetCurrentObject(canvas.dc, OBJ_BRUSH));
    EXPECT_EQ(R2_COPYPEN, GetROP2(canvas.dc));
    EXPECT_EQ(static_cast<DWORD>(OBJ_MEMDC), GetObjectType(canvas.dc));
    // The default pen draws black; the default brush fills white.
    canvas.Fill(RGB(9, 9, 9));
    MoveToEx(canvas.dc, 0, 0, nullptr);
    LineTo(canvas.dc, 2, 0);
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(canvas.dc, 0, 0));
    // The target is the last pixel, off the line just drawn, so a brush that painted nothing would
    // leave the gray fill there.
    PatBlt(canvas.dc, 3, 2, 1, 1, PATCOPY);
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(canvas.dc, 3, 2));
    // Valid x runs 0 to 3 and y 0 to 2 on this 4 by 3 bitmap, so each point misses by exactly one
    // pixel on one side.
    const POINT outside[] = {{-1, 0}, {4, 0}, {0, -1}, {0, 3}};
    for (POINT p : outside) {
        EXPECT_FALSE(SetPixelV(canvas.dc, p.x, p.y, 0)) << p.x << "," << p.y;
        EXPECT_EQ(CLR_INVALID, GetPixel(canvas.dc, p.x, p.y)) << p.x << "," << p.y;
    }
}

TEST(Objects, SelectReturnsThePreviousObjectAndSelectedObjectsCannotBeDeleted)
{
    LiveCounts before;
    {
        // The inner scope makes the canvas release its DC and bitmap before the counts are
        // compared; without it both would still be live.
        Canvas canvas(Rgb24(), 2, 2);
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
        HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
        EXPECT_EQ(GetStockObject(BLACK_PEN), SelectObject(canvas.dc, pen));
        EXPECT_EQ(GetStockObject(WHITE_BRUSH), SelectObject(canvas.dc, brush));
        EXPECT_FALSE(DeleteObject(pen));
        EXPECT_FALSE(DeleteObject(brush));
        EXPECT_FALSE(DeleteObject(canvas.bitmap));
        EXPECT_FALSE(DeleteObject(canvas.dc)) << "a DC goes through DeleteDC";
        // A bitmap lives in one DC at a time.
        HDC other = CreateCompatibleDC(nullptr);
        EXPECT_EQ(nullptr, SelectObject(other, canvas.bitmap));
        DeleteDC(other);
        // Getting the pen back shows that the refused deletion left it selected. Putting the stock
        // pen in its place is also what lets the later DeleteObject succeed.
        EXPECT_EQ(pen, SelectObject(canvas.dc, GetStockObject(BLACK_PEN)));
        EXPECT_EQ(brush, SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH)));
        EXPECT_TRUE(DeleteObject(pen));
        EXPECT_TRUE(DeleteObject(brush));
    }
    before.ExpectSame();
}

TEST(Objects, DeletingADcReleasesWhatItHeld)
{
    LiveCounts before;
    Info info = MakeInfo(2, 2, 24);
    HBITMAP b = CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, nullptr, nullptr, 0);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    // Neither selection is undone before DeleteDC. If the DC kept its hold on the bitmap or pen,
    // the DeleteObject calls on them would be refused.
    SelectObject(dc, b);
    SelectObject(dc, pen);
    EXPECT_EQ(before.counts[GDI_KIND_DC] + 1, GdiLiveObjectCount(GDI_KIND_DC));
    EXPECT_EQ(before.counts[GDI_KIND_BITMAP] + 1, GdiLiveObjectCount(GDI_KIND_BITMAP));
    EXPECT_EQ(before.counts[GDI_KIND_PEN] + 1, GdiLiveObjectCount(GDI_KIND_PEN));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteObject(b));
    EXPECT_TRUE(DeleteObject(pen));
    before.ExpectSame();
}

TEST(Objects, StaleHandlesAreHarmlessAndNeverComeBack)
{
    // Both brushes have the same color, so only the handle value can tell them apart.
    HBRUSH first = CreateSolidBrush(0);
    ASSERT_TRUE(DeleteObject(first));
    HBRUSH second = CreateSolidBrush(0);
    EXPECT_NE(first, second) << "a handle value is never handed out twice";
    EXPECT_FALSE(DeleteObject(first));
    EXPECT_EQ(0u, GetObjectType(first));
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(nullptr, SelectObject(dc, first));
    EXPECT_TRUE(DeleteDC(dc));
    // Every call on a deleted DC fails quietly.
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(CLR_INVALID, GetPixel(dc, 0, 0));
    EXPECT_FALSE(SetPixelV(dc, 0, 0, 0));
    EXPECT_FALSE(LineTo(dc, 5, 5));
    EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, dc, 0, 0, SRCCOPY));
    // Here the brush is live and the DC is dead, the reverse of the earlier SelectObject check.
    EXPECT_EQ(nullptr, SelectObject(dc, second));
    DeleteObject(second);
}

TEST(Objects, StockObjectsSurviveDeletionAndAreNotCounted)
{
    LiveCounts before;
    for (int i = WHITE_BRUSH; i <= NULL_PEN; ++i) {
        HGDIOBJ stock = GetStockObject(i);
        ASSERT_NE(nullptr, stock) << i;
        // The result is ignored; what counts is that the same handle still comes back and still
        // has a type.
        DeleteObject(stock);
        EXPECT_EQ(stock, GetStockObject(i)) << i;
        EXPECT_NE(0u, GetObjectType(stock)) << i;
    }
    EXPECT_EQ(nullptr, GetStockObject(-1));
    EXPECT_EQ(nullptr, GetStockObject(99));
    before.ExpectSame();
}

TEST(Objects, PenStylesThatCannotBeDrawnAreRefused)
{
    LOGBRUSH solid{BS_SOLID, RGB(1, 2, 3), 0};
    LOGBRUSH hollow{BS_NULL, 0, 0};
    DWORD style[2] = {1, 1};
    // Each refused call has one fault: no brush, a hollow brush, a dash array without
    // PS_USERSTYLE, or an unknown style number.
    EXPECT_EQ(nullptr, ExtCreatePen(PS_GEOMETRIC | PS_SOLID, 2, nullptr, 0, nullptr));
    EXPECT_EQ(nullptr, ExtCreatePen(PS_GEOMETRIC | PS_SOLID, 2, &hollow, 0, nullptr));
    EXPECT_EQ(nullptr, ExtCreatePen(PS_GEOMETRIC | PS_SOLID, 2, &solid, 2, style));
    EXPECT_EQ(nullptr, CreatePen(12, 1, 0));
    // The same brush and width with a built-in dash style succeed, so the refusals above come from
    // their bad arguments.
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_DASH, 2, &solid, 0, nullptr);
    EXPECT_EQ(static_cast<DWORD>(OBJ_EXTPEN), GetObjectType(pen));
    DeleteObject(pen);
}

}  // namespace
