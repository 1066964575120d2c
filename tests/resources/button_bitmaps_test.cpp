// The tool-button bitmaps 104-127, read back from their pixels: the normal and pressed frames,
// the pressed checkerboard, the picture moved one pixel and drawn in dark red, and the pictures
// of the figure tools at the sizes they are described with.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "platform/win32.h"
#include "resources/resource_ids.h"
#include "tests/resources/dib_pixels.h"

namespace {

constexpr int SIDE = 28;
const COLORREF BLACK = RGB(0, 0, 0);
const COLORREF WHITE = RGB(255, 255, 255);
const COLORREF DARK_GRAY = RGB(128, 128, 128);
const COLORREF DARK_RED = RGB(128, 0, 0);

DibView Bitmap(WORD id)
{
    const RES_ENTRY* entry = FindEntry(RT_BITMAP, id);
    if (!entry) return DibView{};
    auto* bitmap = static_cast<const RES_BITMAP*>(entry->data);
    return ViewDib(bitmap->dib, bitmap->size);
}

COLORREF FaceOf(WORD id) { return id >= IDB_GRADIENT ? RGB(200, 200, 200) : RGB(192, 192, 192); }

bool OnBorder(int x, int y) { return x == 0 || y == 0 || x == SIDE - 1 || y == SIDE - 1; }

// The part of a normal button inside its frame, where the picture lies.
bool InNormalFace(int x, int y) { return x >= 2 && y >= 2 && x <= SIDE - 4 && y <= SIDE - 4; }

struct Box {
    int left = SIDE, top = SIDE, right = -1, bottom = -1;  // inclusive
    int count = 0;
};

// The bounding box of the picture: the pixels of the normal face that are not the face color.
Box PictureBox(const DibView& v, COLORREF face)
{
    Box box;
    for (int y = 0; y < SIDE; y++)
        for (int x = 0; x < SIDE; x++)
            if (InNormalFace(x, y) && DibColor(v, x, y) != face) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
                box.count++;
            }
    return box;
}

}  // namespace

// 104-125 use the sixteen VGA colors: the eight mixes of 0 and 128, the eight of 0 and 255
// (black is in both), and light gray 192.
TEST(ButtonBitmaps, StandardButtonsUseTheVgaTable)
{
    std::set<COLORREF> vga = {RGB(192, 192, 192)};
    for (int bits = 0; bits < 8; bits++) {
        vga.insert(RGB(bits & 1 ? 128 : 0, bits & 2 ? 128 : 0, bits & 4 ? 128 : 0));
        vga.insert(RGB(bits & 1 ? 255 : 0, bits & 2 ? 255 : 0, bits & 4 ? 255 : 0));
    }
    ASSERT_EQ(vga.size(), 16u);
    for (WORD id = IDB_PENCIL; id <= IDB_PICKER_SELECTED; id++) {
        DibView v = Bitmap(id);
        ASSERT_TRUE(v.valid) << id;
        std::set<COLORREF> table;
        for (int i = 0; i < v.tableEntries; i++)
            table.insert(RGB(v.table[4 * i + 2], v.table[4 * i + 1], v.table[4 * i]));
        EXPECT_EQ(table, vga) << id;
    }
}

TEST(ButtonBitmaps, NormalStateFrame)
{
    for (WORD id = IDB_PENCIL; id <= IDB_GRADIENT; id += 2) {
        DibView v = Bitmap(id);
        ASSERT_TRUE(v.valid) << id;
        for (int y = 0; y < SIDE; y++)
            for (int x = 0; x < SIDE; x++) {
                COLORREF want;
                if (OnBorder(x, y)) want = BLACK;
                else if (x >= SIDE - 3 || y >= SIDE - 3) want = DARK_GRAY;
                else if (x == 1 || y == 1) want = WHITE;
                else continue;
                ASSERT_EQ(DibColor(v, x, y), want) << "bitmap " << id << " at " << x << "," << y;
            }
        EXPECT_EQ(DibColor(v, 2, 2), FaceOf(id)) << id;
    }
}

// The pressed state: black border, a two-pixel dark gray band along the top and left, and where
// the moved picture does not reach, a checkerboard of white (x + y odd) and the face color.
TEST(ButtonBitmaps, SelectedStateFrameAndCheckerboard)
{
    for (WORD id = IDB_PENCIL_SELECTED; id <= IDB_GRADIENT_SELECTED; id += 2) {
        DibView normal = Bitmap(id - 1), selected = Bitmap(id);
        ASSERT_TRUE(normal.valid && selected.valid) << id;
        COLORREF face = FaceOf(id);
        int checkerPixels = 0;
        for (int y = 0; y < SIDE; y++)
            for (int x = 0; x < SIDE; x++) {
                COLORREF got = DibColor(selected, x, y);
                if (OnBorder(x, y)) {
                    ASSERT_EQ(got, BLACK) << "bitmap " << id << " at " << x << "," << y;
                } else if (x <= 2 || y <= 2) {
                    ASSERT_EQ(got, DARK_GRAY) << "bitmap " << id << " at " << x << "," << y;
                } else if (!InNormalFace(x - 1, y - 1) || DibColor(normal, x - 1, y - 1) == face) {
                    ASSERT_EQ(got, (x + y) % 2 == 1 ? WHITE : face) << "bitmap " << id << " at " << x << "," << y;
                    checkerPixels++;
                }
            }
        EXPECT_GT(checkerPixels, 200) << id;
    }
}

// Every picture pixel of the normal state appears one pixel right and one down in the pressed
// state, black turned dark red and white kept white.
TEST(ButtonBitmaps, SelectedPictureIsMovedAndDarkRed)
{
    for (WORD id = IDB_PENCIL; id <= IDB_PICKER; id += 2) {
        DibView normal = Bitmap(id), selected = Bitmap(id + 1);
        ASSERT_TRUE(normal.valid && selected.valid) << id;
        int moved = 0, white = 0;
        for (int y = 0; y < SIDE; y++)
            for (int x = 0; x < SIDE; x++) {
                if (!InNormalFace(x, y)) continue;
                COLORREF c = DibColor(normal, x, y);
                if (c == FaceOf(id)) continue;
                ASSERT_TRUE(c == BLACK || c == WHITE) << "bitmap " << id << " at " << x << "," << y;
                ASSERT_EQ(DibColor(selected, x + 1, y + 1), c == BLACK ? DARK_RED : WHITE)
                    << "bitmap " << id + 1 << " at " << x + 1 << "," << y + 1;
                moved++;
                white += c == WHITE;
            }
        EXPECT_GT(moved, 10) << "bitmap " << id << " has no picture";
        for (int y = 1; y < SIDE - 1; y++)
            for (int x = 1; x < SIDE - 1; x++)
                ASSERT_NE(DibColor(selected, x, y), BLACK)
                    << "black left in bitmap " << id + 1 << " at " << x << "," << y;
    }
}

// The figure tools' pictures at the sizes they show: marquee and ellipses 18 x 13, the squares
// 14 x 14, the line 15 pixels each way from upper left to lower right.
TEST(ButtonBitmaps, FigurePicturesHaveTheirSizes)
{
    struct Case {
        WORD id;
        int width, height;
    } cases[] = {
        {IDB_SELECT, 18, 13},  {IDB_LINE, 15, 15},           {IDB_RECT, 14, 14},     {IDB_FILLED_RECT, 14, 14},
        {IDB_ELLIPSE, 18, 13}, {IDB_FILLED_ELLIPSE, 18, 13}, {IDB_GRADIENT, 14, 14},
    };
    for (const Case& c : cases) {
        Box box = PictureBox(Bitmap(c.id), FaceOf(c.id));
        EXPECT_EQ(box.right - box.left + 1, c.width) << c.id;
        EXPECT_EQ(box.bottom - box.top + 1, c.height) << c.id;
    }
}

TEST(ButtonBitmaps, FigurePicturesHaveTheirShapes)
{
    const COLORREF face = FaceOf(IDB_PENCIL);
    DibView line = Bitmap(IDB_LINE);
    Box lineBox = PictureBox(line, face);
    EXPECT_EQ(lineBox.count, 15) << "the line is one pixel wide";
    for (int i = 0; i < 15; i++) EXPECT_EQ(DibColor(line, lineBox.left + i, lineBox.top + i), BLACK) << i;

    // The square outline is one pixel wide around an empty middle; the filled one is solid.
    DibView rect = Bitmap(IDB_RECT), filled = Bitmap(IDB_FILLED_RECT);
    Box r = PictureBox(rect, face), f = PictureBox(filled, face);
    EXPECT_EQ(r.count, 4 * 13);
    EXPECT_EQ(f.count, 14 * 14);
    for (int y = r.top; y <= r.bottom; y++)
        for (int x = r.left; x <= r.right; x++) {
            bool edge = x == r.left || x == r.right || y == r.top || y == r.bottom;
            EXPECT_EQ(DibColor(rect, x, y), edge ? BLACK : face) << x << "," << y;
        }

    // The marquee is dashed: its corners are drawn and its edges have gaps.
    DibView marquee = Bitmap(IDB_SELECT);
    Box m = PictureBox(marquee, face);
    for (auto [x, y] : {std::pair{m.left, m.top}, {m.right, m.top}, {m.left, m.bottom}, {m.right, m.bottom}})
        EXPECT_EQ(DibColor(marquee, x, y), BLACK) << x << "," << y;
    int perimeter = 2 * (m.right - m.left + 1) + 2 * (m.bottom - m.top + 1) - 4;
    EXPECT_LT(m.count, perimeter) << "no gaps";
    EXPECT_GT(m.count, perimeter / 2);

    // The ellipse outline leaves its middle empty; the solid one has no hole in any row.
    DibView ellipse = Bitmap(IDB_ELLIPSE), solid = Bitmap(IDB_FILLED_ELLIPSE);
    Box e = PictureBox(ellipse, face), s = PictureBox(solid, face);
    EXPECT_EQ(DibColor(ellipse, (e.left + e.right) / 2, (e.top + e.bottom) / 2), face);
    for (int y = s.top; y <= s.bottom; y++) {
        int first = -1, last = -1, count = 0;
        for (int x = s.left; x <= s.right; x++)
            if (DibColor(solid, x, y) == BLACK) {
                if (first < 0) first = x;
                last = x;
                count++;
            }
        EXPECT_EQ(count, last - first + 1) << "row " << y;
    }
    EXPECT_GT(s.count, e.count * 2);
}

// 126 is a square of one-pixel bands from black through grays to near-white; 127 the same square
// moved by one pixel, from dark red to a very pale pink.
TEST(ButtonBitmaps, GradientRamps)
{
    DibView gray = Bitmap(IDB_GRADIENT), red = Bitmap(IDB_GRADIENT_SELECTED);
    ASSERT_TRUE(gray.valid && red.valid);
    Box box = PictureBox(gray, FaceOf(IDB_GRADIENT));
    ASSERT_EQ(box.bottom - box.top + 1, 14);
    int previousGray = -1, previousRed = -1;
    for (int y = box.top; y <= box.bottom; y++) {
        COLORREF g = DibColor(gray, box.left, y), r = DibColor(red, box.left + 1, y + 1);
        for (int x = box.left; x <= box.right; x++) {
            ASSERT_EQ(DibColor(gray, x, y), g) << "band " << y << " is not one color";
            ASSERT_EQ(DibColor(red, x + 1, y + 1), r) << "pressed band " << y << " is not one color";
        }
        EXPECT_TRUE(GetRValue(g) == GetGValue(g) && GetGValue(g) == GetBValue(g)) << std::hex << g;
        EXPECT_GT(static_cast<int>(GetRValue(g)), previousGray) << "row " << y;
        previousGray = GetRValue(g);
        EXPECT_TRUE(GetRValue(r) > GetGValue(r) && GetGValue(r) == GetBValue(r)) << std::hex << r;
        EXPECT_GE(static_cast<int>(GetGValue(r)), previousRed) << "row " << y;
        previousRed = GetGValue(r);
    }
    EXPECT_EQ(DibColor(gray, box.left, box.top), BLACK);
    EXPECT_GE(previousGray, 224);
    EXPECT_LT(previousGray, 255);
    EXPECT_EQ(DibColor(red, box.left + 1, box.top + 1), DARK_RED);
    COLORREF pink = DibColor(red, box.left + 1, box.bottom + 1);
    EXPECT_EQ(GetRValue(pink), 255);
    EXPECT_GE(GetGValue(pink), 200);
}
