// Lines, rectangles, ellipses, focus rectangles and pens: exact pixels, inversion, clipping.
#include "tests/gdi/gdi_fixture.h"

#include <climits>
#include <functional>
#include <random>

namespace {

// Draws lines, rectangles, ellipses, focus rectangles and pattern fills on small canvases and
// compares the result pixel by pixel. Fixed shapes are compared with pictures in which a dot is
// background. Inversion tests first draw a figure plainly to learn which pixels it covers, flip
// those in a copy of the stored bytes, and then expect R2_NOT to give the same bytes. Tests that
// change a DC put the former pen or brush back before deleting their own, because GDI does not
// delete an object that is still selected. The fixed pictures use the 24-bit format returned here.
const Format& Rgb24() { return AllFormats()[5]; }

const COLORREF WHITE = RGB(255, 255, 255);
const COLORREF BLACK = RGB(0, 0, 0);

// One line on a 6 x 4 canvas, with the pixels it must color.
struct LineCase {
    POINT from, to;
    std::string picture;
};

TEST(LineTo, StopsShortOfItsEndPoint)
{
    // The end pixel is left out, so the same ends in reverse color a different set: 0 to 5 gives
    // columns 0 to 4, and 5 to 0 gives columns 5 to 1. For (0,0) to (5,2), the row at column x is
    // 2x/5 rounded to the nearest: 0, 0.4, 0.8, 1.2, 1.6 become 0, 0, 1, 1, 2. Equal ends color
    // nothing.
    const LineCase cases[] = {
        {{0, 0}, {5, 0}, Rows({"#####.", "......", "......", "......"})},
        {{5, 0}, {0, 0}, Rows({".#####", "......", "......", "......"})},
        {{0, 0}, {0, 3}, Rows({"#.....", "#.....", "#.....", "......"})},
        {{0, 0}, {3, 3}, Rows({"#.....", ".#....", "..#...", "......"})},
        {{0, 0}, {5, 2}, Rows({"##....", "..##..", "....#.", "......"})},
        {{5, 3}, {0, 1}, Rows({"......", ".#....", "..##..", "....##"})},
        {{2, 2}, {2, 2}, Rows({"......", "......", "......", "......"})},
        {{2, 2}, {3, 2}, Rows({"......", "......", "..#...", "......"})},
    };
    for (const LineCase& c : cases) {
        Canvas canvas(Rgb24(), 6, 4);
        canvas.Fill(WHITE);
        MoveToEx(canvas.dc, c.from.x, c.from.y, nullptr);
        LineTo(canvas.dc, c.to.x, c.to.y);
        EXPECT_EQ(c.picture, canvas.Picture(WHITE)) << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
        POINT now;
        // MoveToEx hands back the position it replaces. That must be the line's end point,
        // although its pixel was not drawn, so that a following LineTo would continue from there.
        MoveToEx(canvas.dc, 0, 0, &now);
        EXPECT_EQ(c.to.x, now.x);
        EXPECT_EQ(c.to.y, now.y);
    }
}

// The figures that rubber bands draw by complementing pixels, including clipped ones, and the
// same with wide pens, whose round stamps overlap: a pixel covered twice still flips once.
struct Figure {
    const char* name;
    // Takes the pen color as an argument, so one figure can be drawn white to find its pixels and
    // again under R2_NOT.
    std::function<void(HDC, COLORREF)> draw;
};

// Builds closures that can draw repeatedly on different canvases: line, rect and ellipse fix the
// coordinates, and withPen wraps them with making, selecting and deleting the pen. The coordinates
// are meant for the 11 x 9 canvas of the test below, and several figures cross its edges on
// purpose.
std::vector<Figure> InvertingFigures()
{
    // Draws with a pen of the given style and width in color, then puts the DC's pen back.
    auto withPen = [](DWORD style, int width, std::function<void(HDC)> shape) {
        // Captures by value because the closure is kept in the returned table and runs after
        // style, width and shape have gone out of scope.
        return [=](HDC dc, COLORREF color) {
            LOGBRUSH brush{BS_SOLID, color, 0};
            // CreatePen keeps a dash style only at width 1, so wider pens have to be geometric
            // ones from ExtCreatePen.
            HPEN pen = width == 1 ? CreatePen(static_cast<int>(style), 1, color)
                                  : ExtCreatePen(PS_GEOMETRIC | style, static_cast<DWORD>(width), &brush, 0, nullptr);
            HGDIOBJ oldPen = SelectObject(dc, pen);
            // The null brush leaves the interior alone, so the covered pixels are those of the
            // pen.
            HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
            shape(dc);
            SelectObject(dc, oldBrush);
            SelectObject(dc, oldPen);
            DeleteObject(pen);
        };
    };
    auto line = [](int x0, int y0, int x1, int y1) {
        return [=](HDC dc) {
            MoveToEx(dc, x0, y0, nullptr);
            LineTo(dc, x1, y1);
        };
    };
    auto rect = [](int l, int t, int r, int b) { return [=](HDC dc) { Rectangle(dc, l, t, r, b); }; };
    auto ellipse = [](int l, int t, int r, int b) { return [=](HDC dc) { Ellipse(dc, l, t, r, b); }; };
    return {
        {"steep line", withPen(PS_SOLID, 1, line(1, 0, 4, 10))},
        {"shallow line", withPen(PS_SOLID, 1, line(12, 1, 0, 6))},
        {"line leaving the bitmap", withPen(PS_SOLID, 1, line(-5, -3, 20, 9))},
        {"rectangle", withPen(PS_SOLID, 1, rect(1, 1, 9, 7))},
        {"rectangle corners swapped", withPen(PS_SOLID, 1, rect(9, 7, 1, 1))},
        {"rectangle over the edges", withPen(PS_SOLID, 1, rect(-2, 3, 14, 20))},
        {"thin rectangle", withPen(PS_SOLID, 1, rect(2, 4, 3, 8))},
        {"ellipse", withPen(PS_SOLID, 1, ellipse(0, 0, 11, 9))},
        {"flat ellipse", withPen(PS_SOLID, 1, ellipse(1, 3, 12, 5))},
        {"ellipse over the edges", withPen(PS_SOLID, 1, ellipse(-4, -3, 9, 12))},
        {"dashed thin line", withPen(PS_DASH, 1, line(-30, 2, 40, 5))},
        {"wide line", withPen(PS_SOLID, 3, line(1, 7, 9, 2))},
        {"wide dashed rectangle", withPen(PS_DASH, 2, rect(1, 1, 10, 8))},
        {"wide ellipse", withPen(PS_SOLID, 4, ellipse(1, 1, 10, 8))},
    };
}

// Exact coverage matters to code that erases a figure by drawing it again: a pixel flipped twice
// in one pass would look untouched, and one missed in the second pass would stay inverted.
TEST(Inversion, AFigureUnderNotComplementsExactlyThePixelsItColorsAndTwiceRestores)
{
    for (const Format& f : AllFormats()) {
        for (const Figure& fig : InvertingFigures()) {
            SCOPED_TRACE(std::string(f.name) + " " + fig.name);
            // Which pixels does the figure color? Draw it white on black.
            Canvas probe(f, 11, 9);
            probe.Fill(BLACK);
            fig.draw(probe.dc, WHITE);
            // The same figure under R2_NOT on varied pixels flips exactly those pixels' bits.
            Canvas canvas(f, 11, 9);
            // Varied pixels reveal mistakes a flat background could hide, such as writing a fixed
            // color instead of complementing what is there.
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 11; ++x) SetPixelV(canvas.dc, x, y, NoiseColor(y * 11 + x));
            std::vector<BYTE> before = canvas.Bytes(), expected = before;
            int covered = 0;
            for (int y = 0; y < 9; ++y) {
                for (int x = 0; x < 11; ++x) {
                    if (GetPixel(probe.dc, x, y) != BLACK) {
                        // Flips bits in the copied bytes rather than setting a color, because in a
                        // palette format the complement of an index need not be the complement of
                        // its color.
                        FlipStoredPixel(expected, f.bpp, canvas.stride, 9, false, x, y);
                        ++covered;
                    }
                }
            }
            // Guards against an empty pass: if the figure drew nothing, both comparisons below
            // would hold without testing anything.
            EXPECT_GT(covered, 0);
            SetROP2(canvas.dc, R2_NOT);
            // R2_NOT ignores the pen color, so passing black here instead of the probe's white
            // must make no difference.
            fig.draw(canvas.dc, BLACK);
            EXPECT_EQ(expected, canvas.Bytes());
            fig.draw(canvas.dc, BLACK);
            EXPECT_EQ(before, canvas.Bytes());
        }
    }
}

// Filled figures with wide pens, whose round stamps reach into the inside: under R2_NOT a pixel
// both the brush and the pen cover used to flip twice and stay unchanged.
struct FilledCase {
    // The format is an index into AllFormats(), and the width is the pen's, in pixels.
    int format, width;
    // When solidBrush is false only the outline is drawn; when ellipse is false the shape is a
    // rectangle.
    bool solidBrush, ellipse;
    // Corners may come in either order, so left can be greater than right and top greater than
    // bottom.
    int left, top, right, bottom;
};

// Draws one case with its own pen and brush and leaves the DC as it found it. The brush is created
// even when the case has none, which keeps the cleanup the same on both paths. The raster
// operation is the caller's to set beforehand.
void DrawFilled(HDC dc, const FilledCase& c, COLORREF penColor, COLORREF brushColor)
{
    LOGBRUSH logBrush{BS_SOLID, penColor, 0};
    // Geometric at every width, including 1, so all cases go through the same kind of pen.
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID, static_cast<DWORD>(c.width), &logBrush, 0, nullptr);
    HBRUSH brush = CreateSolidBrush(brushColor);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, c.solidBrush ? static_cast<HGDIOBJ>(brush) : GetStockObject(NULL_BRUSH));
    if (c.ellipse) Ellipse(dc, c.left, c.top, c.right, c.bottom);
    else Rectangle(dc, c.left, c.top, c.right, c.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

std::vector<FilledCase> FilledCases()
{
    // The reported case first (58 pixels stayed unchanged), then seeded random ones.
    std::vector<FilledCase> cases = {{5, 3, true, false, -1, -7, 6, 34}};
    // The constant seed starts the generator in the same state on each run, so a failing case
    // comes up again on the same library.
    std::mt19937 random(20261222);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int format = 0; format < static_cast<int>(AllFormats().size()); ++format) {
        for (int width = 1; width <= 5; ++width) {
            for (int k = 0; k < 4; ++k) {
                // The low bit of k picks the brush and the next bit the shape: 0 is a filled
                // rectangle, 1 an unfilled one, 2 a filled ellipse, 3 an unfilled one. Braced
                // initializers are evaluated left to right, which fixes the order of the four
                // random picks. Their ranges start 6 pixels before the canvas and end past its 37
                // x 29 size, so clipped and swapped boxes both occur.
                cases.push_back({format, width, (k & 1) == 0, (k & 2) != 0, pick(-6, 30), pick(-6, 24), pick(-6, 42),
                                 pick(-6, 34)});
            }
        }
    }
    return cases;
}

// Three canvases drawn with the default operation establish what the figure covers and that the
// pen wins over the brush; the fourth then checks that inversion touches the same pixels once
// each.
TEST(Inversion, AFilledFigureWithAWidePenFlipsEveryPixelItColorsOnce)
{
    const int W = 37, H = 29;
    for (const FilledCase& c : FilledCases()) {
        const Format& f = AllFormats()[static_cast<size_t>(c.format)];
        SCOPED_TRACE(std::string(f.name) + (c.ellipse ? " ellipse " : " rectangle ") + std::to_string(c.left) + "," +
                     std::to_string(c.top) + "," + std::to_string(c.right) + "," + std::to_string(c.bottom) +
                     " width " + std::to_string(c.width) + (c.solidBrush ? " brush" : " no brush"));
        // The pixels the figure colors under R2_COPYPEN, and those of its outline alone.
        Canvas probe(f, W, H), outline(f, W, H), over(f, W, H);
        probe.Fill(BLACK);
        DrawFilled(probe.dc, c, WHITE, WHITE);
        outline.Fill(BLACK);
        // The same case with solidBrush false, so that only the pen draws.
        DrawFilled(outline.dc, FilledCase{c.format, c.width, false, c.ellipse, c.left, c.top, c.right, c.bottom}, WHITE,
                   WHITE);
        // The pen is drawn over the brush: a black brush leaves exactly the outline white.
        over.Fill(BLACK);
        DrawFilled(over.dc, c, WHITE, BLACK);
        // If the brush were painted last, it would blacken the part of the pen that reaches
        // inward, and the two pictures would differ.
        EXPECT_EQ(outline.Picture(BLACK), over.Picture(BLACK));
        Canvas canvas(f, W, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) SetPixelV(canvas.dc, x, y, NoiseColor(y * W + x));
        std::vector<BYTE> before = canvas.Bytes(), expected = before;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                // Brush and pen were both white in the probe, so a pixel under both counts once
                // here. A random figure that misses the canvas leaves expected equal to the
                // starting bytes.
                if (GetPixel(probe.dc, x, y) != BLACK) FlipStoredPixel(expected, f.bpp, canvas.stride, H, false, x, y);
            }
        }
        SetROP2(canvas.dc, R2_NOT);
        DrawFilled(canvas.dc, c, BLACK, BLACK);
        EXPECT_EQ(expected, canvas.Bytes());
        // The second pass has to undo the first, which works only if both cover the same pixels.
        DrawFilled(canvas.dc, c, BLACK, BLACK);
        EXPECT_EQ(before, canvas.Bytes());
    }
}

TEST(Rectangle, CornersInAnyOrderSpanMinToMaxMinusOne)
{
    const std::string picture = Rows({
        "......",
        ".####.",
        ".#++#.",
        ".####.",
        "......",
    });
    // Four ways to name the same box. The right and bottom edges are exclusive, so 1 to 5 and 1 to
    // 4 color columns 1 to 4 and rows 1 to 3.
    const RECT orders[] = {{1, 1, 5, 4}, {5, 4, 1, 1}, {5, 1, 1, 4}, {1, 4, 5, 1}};
    for (RECT r : orders) {
        Canvas canvas(Rgb24(), 6, 5);
        canvas.Fill(WHITE);
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
        HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
        HGDIOBJ oldPen = SelectObject(canvas.dc, pen), oldBrush = SelectObject(canvas.dc, brush);
        Rectangle(canvas.dc, r.left, r.top, r.right, r.bottom);
        std::string got;
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 6; ++x) {
                COLORREF c = GetPixel(canvas.dc, x, y);
                // Pen and brush have different colors, so the picture shows where the outline ends
                // and the fill begins; a question mark would be a color from neither.
                got += c == WHITE ? '.' : c == RGB(255, 0, 0) ? '#' : c == RGB(0, 0, 255) ? '+' : '?';
            }
            got += '\n';
        }
        EXPECT_EQ(picture, got) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        SelectObject(canvas.dc, oldPen);
        SelectObject(canvas.dc, oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
    }
}

// Pixels of a figure as a grid of flags.
struct Grid {
    int w, h;
    // Row by row from the top, w flags to a row.
    std::vector<char> on;
    // Outside the grid reads as off, so callers may probe neighbors and mirrored positions freely.
    // The bounds are tested first, which keeps the index valid.
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && on[y * w + x]; }
};

// Draws a w x h ellipse in the middle of a canvas with a 2-pixel margin on all sides, so that
// pixels outside its box would be seen. Returns the black pen pixels; inside, if not null,
// receives the blue brush pixels and stays empty when filled is false. Both grids include the
// margin, so the ellipse's box starts at (2, 2).
Grid DrawEllipse(int w, int h, bool filled, Grid* inside)
{
    Canvas canvas(Rgb24(), w + 4, h + 4);
    canvas.Fill(WHITE);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ old = SelectObject(canvas.dc, filled ? static_cast<HGDIOBJ>(brush) : GetStockObject(NULL_BRUSH));
    Ellipse(canvas.dc, 2, 2, 2 + w, 2 + h);
    Grid outline{w + 4, h + 4, std::vector<char>(static_cast<size_t>((w + 4) * (h + 4)))};
    // Copied while still all off, which gives the second grid the same size before the loop writes
    // to it.
    if (inside) *inside = outline;
    for (int y = 0; y < h + 4; ++y) {
        for (int x = 0; x < w + 4; ++x) {
            COLORREF c = GetPixel(canvas.dc, x, y);
            outline.on[y * (w + 4) + x] = c == BLACK;
            if (inside) inside->on[y * (w + 4) + x] = c == RGB(0, 0, 255);
        }
    }
    SelectObject(canvas.dc, old);
    DeleteObject(brush);
    return outline;
}

// Counts groups of set pixels that touch along an edge or at a corner, by flood filling from each
// pixel not yet reached. An empty grid gives 0.
int Components(const Grid& g)
{
    std::vector<char> seen(g.on.size());
    int count = 0;
    for (int start = 0; start < g.w * g.h; ++start) {
        if (!g.on[start] || seen[start]) continue;
        ++count;
        std::vector<int> todo{start};
        // Marked when pushed, not when popped, so a pixel enters the list only once even if
        // several neighbors reach it.
        seen[start] = 1;
        while (!todo.empty()) {
            int p = todo.back();
            todo.pop_back();
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    // A position is y * w + x, so the remainder gives the column and the quotient
                    // the row. A column of -1 or w is turned away by At and cannot wrap into the
                    // next row.
                    int x = p % g.w + dx, y = p / g.w + dy;
                    if (g.At(x, y) && !seen[y * g.w + x]) {
                        seen[y * g.w + x] = 1;
                        todo.push_back(y * g.w + x);
                    }
                }
            }
        }
    }
    return count;
}

TEST(Ellipse, IsSymmetricConnectedAndTouchesItsBoxOnAllSides)
{
    const SIZE sizes[] = {{1, 1},  {2, 2},  {3, 5},  {5, 5},   {7, 7},   {8, 8},
                          {10, 2}, {2, 10}, {13, 9}, {40, 25}, {64, 64}, {101, 7}};
    for (SIZE s : sizes) {
        int w = s.cx, h = s.cy;
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Grid g = DrawEllipse(w, h, false, nullptr);
        for (int y = 0; y < g.h; ++y) {
            for (int x = 0; x < g.w; ++x) {
                bool inBox = x >= 2 && x < 2 + w && y >= 2 && y < 2 + h;
                if (!inBox) {
                    EXPECT_FALSE(g.At(x, y)) << x << "," << y;
                }
                // The mirror of x is w + 3 - x because of the margin: for w = 5, column 2 pairs
                // with 6 and margin column 0 with 8.
                EXPECT_EQ(g.At(x, y), g.At(2 + w - 1 - (x - 2), y)) << "left-right " << x << "," << y;
                EXPECT_EQ(g.At(x, y), g.At(x, 2 + h - 1 - (y - 2))) << "top-bottom " << x << "," << y;
            }
        }
        bool top = false, bottom = false, left = false, right = false;
        // The box covers 2 to 1 + h, so row 1 + h is its last one, and the columns work the same
        // way.
        for (int x = 2; x < 2 + w; ++x) top |= g.At(x, 2), bottom |= g.At(x, 1 + h);
        for (int y = 2; y < 2 + h; ++y) left |= g.At(2, y), right |= g.At(1 + w, y);
        EXPECT_TRUE(top && bottom && left && right);
        EXPECT_EQ(1, Components(g)) << "one 8-connected outline";
        // Smaller boxes may need their corner: a 1 x 1 ellipse is nothing but its corner pixel.
        if (w >= 5 && h >= 5) {
            EXPECT_FALSE(g.At(2, 2)) << "a box is not an ellipse";
        }
    }
}

TEST(Ellipse, FilledIsTheOutlinePlusAHoleFreeInside)
{
    const SIZE sizes[] = {{5, 5}, {8, 8}, {13, 9}, {40, 25}, {3, 17}, {101, 7}};
    for (SIZE s : sizes) {
        SCOPED_TRACE(std::to_string(s.cx) + "x" + std::to_string(s.cy));
        Grid inside;
        Grid filledOutline = DrawEllipse(s.cx, s.cy, true, &inside);
        Grid outline = DrawEllipse(s.cx, s.cy, false, nullptr);
        EXPECT_EQ(outline.on, filledOutline.on) << "the brush does not change the outline";
        for (int y = 0; y < outline.h; ++y) {
            // The first and last outline pixels of the row. Both stay -1 in the margin rows, where
            // no inside pixel is then allowed.
            int first = -1, last = -1;
            for (int x = 0; x < outline.w; ++x) {
                if (outline.At(x, y)) {
                    if (first < 0) first = x;
                    last = x;
                }
            }
            for (int x = 0; x < outline.w; ++x) {
                // In the middle row of a 5 x 5 ellipse the outline is at columns 2 and 6, so 3 to
                // 5 must be filled. In its top row the outline runs from 3 to 5 without a gap, so
                // nothing is left to fill.
                bool between = first >= 0 && x > first && x < last;
                EXPECT_EQ(between && !outline.At(x, y), inside.At(x, y)) << x << "," << y;
            }
        }
    }
}

TEST(Ellipse, SmallShapesExactly)
{
    struct Case {
        int w, h;
        std::string picture;
    };
    const Case cases[] = {
        {5, 5, Rows({".###.", "#...#", "#...#", "#...#", ".###."})},
        {8, 4, Rows({".######.", "#......#", "#......#", ".######."})},
        {1, 3, Rows({"#", "#", "#"})},
    };
    for (const Case& c : cases) {
        // The canvas is exactly as large as the ellipse, so the picture also shows it reaching all
        // four edges.
        Canvas canvas(Rgb24(), c.w, c.h);
        canvas.Fill(WHITE);
        SelectObject(canvas.dc, GetStockObject(NULL_BRUSH));
        Ellipse(canvas.dc, 0, 0, c.w, c.h);
        EXPECT_EQ(c.picture, canvas.Picture(WHITE)) << c.w << "x" << c.h;
        // Stock brushes are never deleted, so selecting another one is all the cleanup needed.
        SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    }
}

TEST(DrawFocusRect, AlternatingDotsThatASecondCallRemoves)
{
    Canvas canvas(Rgb24(), 8, 6);
    canvas.Fill(WHITE);
    std::vector<BYTE> before = canvas.Bytes();
    // Right and bottom are exclusive: the frame runs over columns 1 to 6 and rows 1 to 4. In the
    // picture its dots fall where x + y is even, such as (1,1), (6,2), (1,3) and (2,4).
    RECT r{1, 1, 7, 5};
    DrawFocusRect(canvas.dc, &r);
    EXPECT_EQ(Rows({
                  "........",
                  ".#.#.#..",
                  "......#.",
                  ".#......",
                  "..#.#.#.",
                  "........",
              }),
              canvas.Picture(WHITE));
    // The dots are drawn by exclusive or, so the same call at the same place restores the bytes.
    DrawFocusRect(canvas.dc, &r);
    EXPECT_EQ(before, canvas.Bytes());
}

TEST(ExtCreatePen, TwoPixelDashedGeometricPenExactly)
{
    // Five path pixels on, three off, the pattern running on around the corners from the
    // top-left pixel clockwise; each path pixel is a 2 x 2 stamp up and to its left, so
    // dashes cover 6 pixels and gaps 2 along a straight edge.
    Canvas canvas(Rgb24(), 16, 9);
    canvas.Fill(WHITE);
    LOGBRUSH brush{BS_SOLID, BLACK, 0};
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_DASH, 2, &brush, 0, nullptr);
    HGDIOBJ oldPen = SelectObject(canvas.dc, pen);
    HGDIOBJ oldBrush = SelectObject(canvas.dc, GetStockObject(NULL_BRUSH));
    // The path runs from (2,2) to (13,7), 32 pixels around, or four whole periods of 8. The first
    // dash takes path columns 2 to 6 and colors 1 to 6; the next starts at column 10 and turns the
    // corner to (13,3), which is why two pixels hang down on the right.
    Rectangle(canvas.dc, 2, 2, 14, 8);
    EXPECT_EQ(Rows({
                  "................",
                  ".######..#####..",
                  ".######..#####..",
                  "............##..",
                  "................",
                  ".##.............",
                  ".#####..######..",
                  ".#####..######..",
                  "................",
              }),
              canvas.Picture(WHITE));
    SelectObject(canvas.dc, oldPen);
    SelectObject(canvas.dc, oldBrush);
    DeleteObject(pen);
}

TEST(ExtCreatePen, WideSolidLineHasRoundEnds)
{
    Canvas canvas(Rgb24(), 12, 9);
    canvas.Fill(WHITE);
    LOGBRUSH brush{BS_SOLID, BLACK, 0};
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND, 5, &brush, 0, nullptr);
    HGDIOBJ old = SelectObject(canvas.dc, pen);
    MoveToEx(canvas.dc, 3, 4, nullptr);
    // A wide line does stamp its end point. Path columns 3 to 8 widened by 2 give columns 1 to 10,
    // and the stamp's missing corners shorten the top and bottom rows to 2 to 9.
    LineTo(canvas.dc, 8, 4);
    EXPECT_EQ(Rows({
                  "............",
                  "............",
                  "..########..",
                  ".##########.",
                  ".##########.",
                  ".##########.",
                  "..########..",
                  "............",
                  "............",
              }),
              canvas.Picture(WHITE));
    SelectObject(canvas.dc, old);
    DeleteObject(pen);
}

TEST(ExtCreatePen, WideRectangleHasRoundOuterCornersAndSquareInnerOnes)
{
    Canvas canvas(Rgb24(), 15, 13);
    canvas.Fill(WHITE);
    LOGBRUSH brush{BS_SOLID, BLACK, 0};
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_JOIN_ROUND, 5, &brush, 0, nullptr);
    HGDIOBJ oldPen = SelectObject(canvas.dc, pen);
    HGDIOBJ oldBrush = SelectObject(canvas.dc, GetStockObject(NULL_BRUSH));
    // The path covers columns 3 to 11 and rows 3 to 9. Reaching 2 pixels to each side, the pen
    // fills columns 1 to 13 and rows 1 to 11, and leaves open only columns 6 to 8 of row 6.
    Rectangle(canvas.dc, 3, 3, 12, 10);
    EXPECT_EQ(Rows({
                  "...............",
                  "..###########..",
                  ".#############.",
                  ".#############.",
                  ".#############.",
                  ".#############.",
                  ".#####...#####.",
                  ".#############.",
                  ".#############.",
                  ".#############.",
                  ".#############.",
                  "..###########..",
                  "...............",
              }),
              canvas.Picture(WHITE));
    SelectObject(canvas.dc, oldPen);
    SelectObject(canvas.dc, oldBrush);
    DeleteObject(pen);
}

TEST(ExtCreatePen, AWiderRequestDrawsWithThe1024PixelPen)
{
    // Requests past 1024 pixels used to fail, wrap to a thin pen, or overflow the stamp's sums.
    struct Case {
        const char* name;
        std::function<HPEN()> create;
    };
    LOGBRUSH solid{BS_SOLID, BLACK, 0};
    auto geometric = [&](DWORD width) {
        // The inner closure holds its own copy of the brush description, so the pointer it passes
        // stays valid whenever create is called.
        return [=] { return ExtCreatePen(PS_GEOMETRIC | PS_SOLID, width, &solid, 0, nullptr); };
    };
    const Case cases[] = {
        {"geometric 1024", geometric(1024)},
        {"geometric 40000", geometric(40000)},
        {"geometric 70000", geometric(70000)},
        {"geometric 0xFFFFFFFF", geometric(0xFFFFFFFFu)},
        {"cosmetic INT_MAX", [] { return CreatePen(PS_SOLID, INT_MAX, BLACK); }},
    };
    // A 1024-pixel pen reaches 512 rows from its path: the row 505 above the canvas reaches its
    // first 7 rows, the row 600 above reaches nothing.
    const std::string near = Rows({"####", "####", "####", "####", "####", "####", "####", "....", "...."});
    const std::string far = Rows({"....", "....", "....", "....", "....", "....", "....", "....", "...."});
    for (const Case& c : cases) {
        HPEN pen = c.create();
        ASSERT_NE(nullptr, pen) << c.name;
        // The two distances bracket the pen's reach: 512 - 505 leaves 7 visible rows, while 600 is
        // beyond it. A pen that came out thinner fails the first, a larger one can fail the
        // second.
        for (int above : {505, 600}) {
            Canvas canvas(Rgb24(), 4, 9);
            canvas.Fill(WHITE);
            HGDIOBJ old = SelectObject(canvas.dc, pen);
            // The path starts left of the 4-pixel canvas and ends right of it, so the round ends
            // stay away from the columns being checked.
            MoveToEx(canvas.dc, -3, -above, nullptr);
            LineTo(canvas.dc, 8, -above);
            EXPECT_EQ(above == 505 ? near : far, canvas.Picture(WHITE)) << c.name << ", " << above << " rows above";
            SelectObject(canvas.dc, old);
        }
        DeleteObject(pen);
    }
}

// Coordinates reach the limits of int, where a difference such as INT_MAX - INT_MIN no longer fits
// 32 bits. The visible pixels must still be right, and the drawing has to finish without walking
// the whole length.
TEST(Clipping, FiguresFarOutsideOrHugeDrawOnlyTheirVisiblePart)
{
    struct Case {
        const char* name;
        std::function<void(HDC)> draw;
        std::string picture;
    };
    auto line = [](int x0, int y0, int x1, int y1) {
        return [=](HDC dc) {
            MoveToEx(dc, x0, y0, nullptr);
            LineTo(dc, x1, y1);
        };
    };
    const std::string empty = Rows({"......", "......", "......", "......"});
    // For a rectangle from -5 to 3, only the right edge at column 2 and the bottom edge at row 2
    // are visible. A PatBlt from INT_MIN with size INT_MAX ends at -1, exclusive, so it stops
    // short of the canvas. With x = 3 and width -2 the fill extends to the left, over columns 1
    // and 2.
    const Case cases[] = {
        {"long row", line(-1000000000, 1, 1000000000, 1), Rows({"......", "######", "......", "......"})},
        {"full-range row", line(INT_MIN, 2, INT_MAX, 2), Rows({"......", "......", "######", "......"})},
        {"full-range diagonal", line(INT_MIN, INT_MIN, INT_MAX, INT_MAX),
         Rows({"#.....", ".#....", "..#...", "...#.."})},
        {"line above", line(-10, -1, 10, -1), empty},
        {"line right of", line(6, 0, 6, 4), empty},
        {"rectangle over the top-left", [](HDC dc) { Rectangle(dc, -5, -5, 3, 3); },
         Rows({"..#...", "..#...", "###...", "......"})},
        {"rectangle over the bottom-right", [](HDC dc) { Rectangle(dc, 3, 2, 100, 100); },
         Rows({"......", "......", "...###", "...#.."})},
        {"huge rectangle", [](HDC dc) { Rectangle(dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX); }, empty},
        {"huge ellipse", [](HDC dc) { Ellipse(dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX); }, empty},
        {"ellipse right half", [](HDC dc) { Ellipse(dc, -5, 0, 6, 4); },
         Rows({"####..", "....##", "....##", "####.."})},
        {"huge PatBlt", [](HDC dc) { PatBlt(dc, -1000, -1000, INT_MAX, INT_MAX, DSTINVERT); },
         Rows({"######", "######", "######", "######"})},
        {"PatBlt reaching back to -1", [](HDC dc) { PatBlt(dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX, DSTINVERT); },
         empty},
        {"negative-width PatBlt", [](HDC dc) { PatBlt(dc, 3, 1, -2, 2, DSTINVERT); },
         Rows({"......", ".##...", ".##...", "......"})},
    };
    for (const Case& c : cases) {
        Canvas canvas(Rgb24(), 6, 4);
        canvas.Fill(WHITE);
        // Without a brush, the rectangles and ellipses show just their outlines; DSTINVERT does
        // not use the brush at all.
        SelectObject(canvas.dc, GetStockObject(NULL_BRUSH));
        c.draw(canvas.dc);
        EXPECT_EQ(c.picture, canvas.Picture(WHITE)) << c.name;
        SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    }
}

TEST(Clipping, AClippedLineKeepsThePixelsOfTheWholeLine)
{
    // The same line drawn whole on a big canvas and clipped on a small one, offset by (10, 10).
    Canvas big(Rgb24(), 40, 30), small(Rgb24(), 6, 4);
    big.Fill(WHITE);
    small.Fill(WHITE);
    // Shifted by 10, these ends all lie inside the 40 x 30 canvas, for example (3,7) to (23,17),
    // so the big canvas holds each line unclipped as the reference.
    const POINT ends[][2] = {{{-7, -3}, {13, 7}}, {{15, -9}, {-4, 3}}, {{-6, 5}, {9, -2}}};
    for (auto& e : ends) {
        MoveToEx(big.dc, e[0].x + 10, e[0].y + 10, nullptr);
        LineTo(big.dc, e[1].x + 10, e[1].y + 10);
        MoveToEx(small.dc, e[0].x, e[0].y, nullptr);
        LineTo(small.dc, e[1].x, e[1].y);
    }
    // A line restarted at the edge with fresh rounding could step to the next row one pixel early
    // or late; comparing the shared window pixel by pixel catches that.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(GetPixel(big.dc, x + 10, y + 10), GetPixel(small.dc, x, y)) << x << "," << y;
}

TEST(PatBlt, CopiesTheBrushAndInvertsStoredBits)
{
    Canvas canvas(Rgb24(), 3, 1);
    canvas.Fill(RGB(0x10, 0x20, 0x30));
    HBRUSH brush = CreateSolidBrush(RGB(0xAA, 0xBB, 0xCC));
    HGDIOBJ old = SelectObject(canvas.dc, brush);
    PatBlt(canvas.dc, 0, 0, 1, 1, PATCOPY);
    // DSTINVERT works on the stored bytes and ignores the selected brush: 0x30, 0x20, 0x10 become
    // 0xCF, 0xDF, 0xEF.
    PatBlt(canvas.dc, 2, 0, 1, 1, DSTINVERT);
    // Pixel 0 is the brush color in blue, green, red order, pixel 1 is the untouched background,
    // and the three zeros pad 9 bytes to a 12-byte row.
    const std::vector<BYTE> expected = {0xCC, 0xBB, 0xAA, 0x30, 0x20, 0x10, 0xCF, 0xDF, 0xEF, 0, 0, 0};
    EXPECT_EQ(expected, canvas.Bytes());
    SelectObject(canvas.dc, old);
    DeleteObject(brush);
}

}  // namespace
