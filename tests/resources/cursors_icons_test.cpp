// Cursors 128-135 and icons 101-103, read back from their color images and masks: hotspots
// on the drawing, only black, white, transparent and inverting pixels in cursors, and the two
// transparency icons as one drawing in two colorings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>

#include "platform/win32.h"
#include "resources/resource_ids.h"
#include "tests/resources/dib_pixels.h"

namespace {

enum Kind { OPAQUE_BLACK, OPAQUE_WHITE, OPAQUE_COLOR, TRANSPARENT, INVERT, OTHER };

struct Image {
    DibView color, mask;
    POINT hotspot;
    int width() const { return color.width; }
    int height() const { return color.height; }
};

Image Load(WORD type, WORD id)
{
    Image image{};
    const RES_ENTRY* entry = FindEntry(type, id);
    if (!entry) return image;
    auto* data = static_cast<const RES_ICONIMAGE*>(entry->data);
    image.color = ViewDib(data->colorDib, data->colorSize);
    image.mask = ViewDib(data->maskDib, data->maskSize);
    image.hotspot = data->hotspot;
    return image;
}

// How a pixel shows on the screen: AND 1 with XOR black lets the screen through, AND 1 with
// XOR white inverts it, AND 0 shows the XOR color.
Kind KindAt(const Image& image, int x, int y)
{
    COLORREF c = DibColor(image.color, x, y);
    if (DibIndex(image.mask, x, y)) return c == RGB(0, 0, 0) ? TRANSPARENT : c == RGB(255, 255, 255) ? INVERT : OTHER;
    return c == RGB(0, 0, 0) ? OPAQUE_BLACK : c == RGB(255, 255, 255) ? OPAQUE_WHITE : OPAQUE_COLOR;
}

bool Drawn(const Image& image, int x, int y) { return KindAt(image, x, y) != TRANSPARENT; }

struct Box {
    int left = 99, top = 99, right = -1, bottom = -1;
};

Box DrawingBox(const Image& image)
{
    Box box;
    for (int y = 0; y < image.height(); y++)
        for (int x = 0; x < image.width(); x++)
            if (Drawn(image, x, y)) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

}  // namespace

TEST(Cursors, HotspotsAndInks)
{
    struct Case {
        WORD id;
        int x, y;
    } cases[] = {
        {IDC_CURSOR_PENCIL, 0, 16},  {IDC_CURSOR_BRUSH, 12, 22}, {IDC_CURSOR_CROSSHAIR, 13, 14},
        {IDC_CURSOR_BUCKET, 19, 19}, {IDC_CURSOR_TARGET, 8, 7},  {IDC_CURSOR_DROPPER, 0, 15},
        {IDC_CURSOR_MOVE, 7, 0},     {IDC_CURSOR_SKEW, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cursor " << c.id);
        Image image = Load(RT_CURSOR, c.id);
        ASSERT_TRUE(image.color.valid && image.mask.valid);
        EXPECT_EQ(image.hotspot.x, c.x);
        EXPECT_EQ(image.hotspot.y, c.y);
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 32; x++) {
                Kind k = KindAt(image, x, y);
                ASSERT_TRUE(k == OPAQUE_BLACK || k == OPAQUE_WHITE || k == TRANSPARENT || k == INVERT)
                    << "pixel " << x << "," << y << " is neither black, white, transparent nor inverting";
            }
        Box box = DrawingBox(image);
        EXPECT_TRUE(c.x >= box.left && c.x <= box.right && c.y >= box.top && c.y <= box.bottom)
            << "hotspot off the drawing";
    }
}

// Where the hotspot sits on each drawing: the pencil's inverting point, the lowest pixel of the
// paint stream, the dropper's point, the fingertip, the arrow's tip, low in the bristles.
TEST(Cursors, HotspotsSitOnTheirPoints)
{
    Image pencil = Load(RT_CURSOR, IDC_CURSOR_PENCIL);
    EXPECT_EQ(KindAt(pencil, 0, 16), INVERT);

    Image bucket = Load(RT_CURSOR, IDC_CURSOR_BUCKET);
    EXPECT_EQ(KindAt(bucket, 19, 19), OPAQUE_BLACK);
    EXPECT_EQ(DrawingBox(bucket).bottom, 19);

    Image dropper = Load(RT_CURSOR, IDC_CURSOR_DROPPER);
    EXPECT_TRUE(Drawn(dropper, 0, 15));
    EXPECT_EQ(DrawingBox(dropper).left, 0);
    EXPECT_EQ(DrawingBox(dropper).bottom, 15) << "the point is the lowest part";

    Image hand = Load(RT_CURSOR, IDC_CURSOR_MOVE);
    EXPECT_EQ(KindAt(hand, 7, 0), OPAQUE_BLACK);

    Image skew = Load(RT_CURSOR, IDC_CURSOR_SKEW);
    EXPECT_EQ(KindAt(skew, 1, 1), OPAQUE_BLACK);
    EXPECT_EQ(DrawingBox(skew).left, 1);
    EXPECT_EQ(DrawingBox(skew).top, 1);

    Image brush = Load(RT_CURSOR, IDC_CURSOR_BRUSH);
    Box b = DrawingBox(brush);
    EXPECT_GT(22, (b.top + b.bottom) / 2) << "hotspot above the middle of the brush";
    EXPECT_LE(b.bottom - 22, 3) << "hotspot far above the bristle ends";
}

// The 32-bit hand carries alpha: opaque where it is drawn, clear where the screen shows through.
TEST(Cursors, MoveCursorAlphaFollowsTheMask)
{
    Image hand = Load(RT_CURSOR, IDC_CURSOR_MOVE);
    ASSERT_EQ(hand.color.depth, 32);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
            ASSERT_EQ(DibAlpha(hand.color, x, y), DibIndex(hand.mask, x, y) ? 0 : 255) << x << "," << y;
}

// The crosshair is 13 x 13 inverting pixels around the hotspot: a plus of three, gaps of two,
// dashes of three at the ends.
TEST(Cursors, CrosshairIsDashedAndInverting)
{
    Image cross = Load(RT_CURSOR, IDC_CURSOR_CROSSHAIR);
    const int cx = 13, cy = 14;
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            int dx = std::abs(x - cx), dy = std::abs(y - cy);
            int along = dx + dy;
            bool onArm = (dx == 0 || dy == 0) && along <= 6 && along != 2 && along != 3;
            EXPECT_EQ(KindAt(cross, x, y), onArm ? INVERT : TRANSPARENT) << x << "," << y;
        }
}

// The target: inverting arms of five pixels and an eight-sided inverting ring whose middle,
// the hotspot among it, stays clear.
TEST(Cursors, TargetRingLeavesTheCenterClear)
{
    Image target = Load(RT_CURSOR, IDC_CURSOR_TARGET);
    const int cx = 8, cy = 7;
    for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++) EXPECT_EQ(KindAt(target, cx + dx, cy + dy), TRANSPARENT) << dx << "," << dy;
    std::set<std::pair<int, int>> ring;
    int drawn = 0;
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            Kind k = KindAt(target, x, y);
            if (k == TRANSPARENT) continue;
            EXPECT_EQ(k, INVERT) << x << "," << y;
            drawn++;
            if (x != cx && y != cy) ring.insert({x - cx, y - cy});
        }
    // Off the two axes only the ring is drawn, and it turns through all four diagonals.
    for (auto [sx, sy] : {std::pair{1, 1}, {1, -1}, {-1, 1}, {-1, -1}}) {
        bool found = false;
        for (auto [dx, dy] : ring) found = found || (dx * sx > 0 && dy * sy > 0);
        EXPECT_TRUE(found) << "no ring in quadrant " << sx << "," << sy;
    }
    for (auto [sx, sy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        int run = 0, d = 2;
        while (KindAt(target, cx + sx * d, cy + sy * d) == TRANSPARENT && d < 16) d++;
        int outer = d;
        while (d < 16 && cx + sx * d >= 0 && cy + sy * d >= 0 && KindAt(target, cx + sx * d, cy + sy * d) == INVERT) {
            run++;
            d++;
        }
        EXPECT_GE(run, 5) << "arm " << sx << "," << sy << " from " << outer;
    }
    EXPECT_GT(drawn, 20);
}

// 103 is 102 recolored: the same mask, red where 102's squares are black, green on the disc.
TEST(Icons, TransparencyIconsShareOneDrawing)
{
    Image off = Load(RT_ICON, IDI_TRANSPARENT_OFF), on = Load(RT_ICON, IDI_TRANSPARENT_ON);
    ASSERT_TRUE(off.color.valid && on.color.valid && off.mask.valid && on.mask.valid);
    int red = 0, green = 0;
    for (int y = 0; y < 31; y++)
        for (int x = 0; x < 32; x++) {
            ASSERT_EQ(DibIndex(off.mask, x, y), DibIndex(on.mask, x, y)) << x << "," << y;
            if (!Drawn(off, x, y)) continue;
            ASSERT_EQ(DibColor(off.color, x, y), RGB(0, 0, 0)) << x << "," << y;
            COLORREF c = DibColor(on.color, x, y);
            ASSERT_TRUE(c == RGB(255, 0, 0) || c == RGB(0, 255, 0)) << x << "," << y;
            red += c == RGB(255, 0, 0);
            green += c == RGB(0, 255, 0);
        }
    EXPECT_EQ(KindAt(off, 0, 0), TRANSPARENT);
    EXPECT_GT(red, 9 * 12) << "the squares are hidden";
    // A disc about 18 pixels across: its widest row and its height.
    Box disc;
    for (int y = 0; y < 31; y++)
        for (int x = 0; x < 32; x++)
            if (DibColor(on.color, x, y) == RGB(0, 255, 0)) {
                disc.left = std::min(disc.left, x);
                disc.right = std::max(disc.right, x);
                disc.top = std::min(disc.top, y);
                disc.bottom = std::max(disc.bottom, y);
            }
    EXPECT_NEAR(disc.right - disc.left + 1, 18, 1);
    EXPECT_NEAR(disc.bottom - disc.top + 1, 18, 1);
    EXPECT_GT(green, 200);
}

// The corner squares of the five-by-five grid lie outside the disc: 3 x 3, six pixels apart.
TEST(Icons, TransparencyGridSquares)
{
    Image on = Load(RT_ICON, IDI_TRANSPARENT_ON);
    Box grid;
    for (int y = 0; y < 31; y++)
        for (int x = 0; x < 32; x++)
            if (DibColor(on.color, x, y) == RGB(255, 0, 0)) {
                grid.left = std::min(grid.left, x);
                grid.right = std::max(grid.right, x);
                grid.top = std::min(grid.top, y);
                grid.bottom = std::max(grid.bottom, y);
            }
    EXPECT_EQ(grid.right - grid.left + 1, 4 * 6 + 3);
    EXPECT_EQ(grid.bottom - grid.top + 1, 4 * 6 + 3);
    for (int i = 0; i < 5; i++)
        for (int dy = 0; dy < 3; dy++)
            for (int dx = 0; dx < 3; dx++) {
                EXPECT_EQ(DibColor(on.color, grid.left + 6 * i + dx, grid.top + dy), RGB(255, 0, 0)) << i;
                EXPECT_EQ(DibColor(on.color, grid.left + dx, grid.top + 6 * i + dy), RGB(255, 0, 0)) << i;
            }
}

TEST(Icons, ProgramIconColors)
{
    Image app = Load(RT_ICON, IDI_APP);
    ASSERT_TRUE(app.color.valid && app.mask.valid);
    std::set<COLORREF> used;
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
            if (Drawn(app, x, y)) used.insert(DibColor(app.color, x, y));
    for (COLORREF c : {RGB(255, 255, 255), RGB(192, 192, 192), RGB(0, 0, 0), RGB(128, 128, 128), RGB(0, 0, 255),
                       RGB(255, 255, 0), RGB(255, 0, 0)})
        EXPECT_TRUE(used.count(c)) << std::hex << c;
    EXPECT_EQ(KindAt(app, 0, 0), TRANSPARENT);
}
