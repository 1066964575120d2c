// ExtFloodFill: 4-connected regions of the seed color, clipping, every format, bounded stack.
#include "tests/gdi/gdi_fixture.h"

#include "platform/gdi/floodfill.h"

#include <algorithm>

namespace {

// Draws small pictures into canvases, fills from a seed and compares the result with a drawn
// picture, a pixel count or an independent search. Paint and Show convert between text and pixels,
// while Fill wraps ExtFloodFill with a temporary brush. The tests go from one closed shape through
// seeds that must be refused to mazes that strain the fill's working memory and its handling of
// narrow runs.
const COLORREF WHITE = RGB(255, 255, 255);
const COLORREF BLACK = RGB(0, 0, 0);

// Draws a picture: '#' black, '.' white.
void Paint(Canvas& c, const std::string& picture)
{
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
std::string Show(const Canvas& c, COLORREF fill)
{
    std::string s;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            COLORREF p = GetPixel(c.dc, x, y);
            // Black is tested before the fill color, so a black fill shows as '#' and never as
            // 'o'. A '?' marks a color that is none of the three.
            s += p == BLACK ? '#' : p == WHITE ? '.' : p == fill ? 'o' : '?';
        }
        s += '\n';
    }
    return s;
}

// Fills the region at (x, y) with color; peakBytes, when given, gets the fill's working memory.
BOOL Fill(Canvas& c, int x, int y, COLORREF color, size_t* peakBytes = nullptr)
{
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ old = SelectObject(c.dc, brush);
    BOOL ok = peakBytes ? GdiFloodFill(c.dc, x, y, GetPixel(c.dc, x, y), FLOODFILLSURFACE, peakBytes)
                        : ExtFloodFill(c.dc, x, y, GetPixel(c.dc, x, y), FLOODFILLSURFACE);
    SelectObject(c.dc, old);
    DeleteObject(brush);
    return ok;
}

TEST(ExtFloodFill, FillsTheFourConnectedRegionOnlyInEveryFormat)
{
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
    // Eight pixels are filled. From (2, 1) the outside pixel (1, 0) is only a diagonal step away,
    // between walls (2, 0) and (1, 1), so an 8-connected fill would escape there.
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
        // Needed because Show reports a black fill as '#'.
        if (f.colors) std::replace(expected.begin(), expected.end(), 'o', '#');
        Canvas c(f, 8, 7);
        Paint(c, picture);
        EXPECT_TRUE(Fill(c, 2, 2, fill)) << f.name;
        EXPECT_EQ(expected, Show(c, fill)) << f.name;
    }
}

TEST(ExtFloodFill, StopsAtTheBitmapEdgesAndIgnoresSeedsOutside)
{
    Canvas c(AllFormats()[5], 4, 3);
    c.Fill(WHITE);
    // Columns -1 and 4 are the nearest ones outside a bitmap 4 pixels wide.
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
    // The call still succeeds here. A fill that recognized finished pixels only by their changed
    // color would find the same region again and again.
    EXPECT_TRUE(Fill(c, 1, 1, RGB(255, 0, 0)));
    EXPECT_EQ(before, c.Bytes());
}

TEST(ExtFloodFill, SerpentineMazeFillsEveryCorridorWithASmallStack)
{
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
    size_t peakBytes = 0;
    EXPECT_TRUE(Fill(c, 0, 0, RGB(0, 0, 255), &peakBytes));
    int filled = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) filled += GetPixel(c.dc, x, y) == RGB(0, 0, 255);
    EXPECT_EQ(corridor, filled);
    EXPECT_GT(peakBytes, 0u);
    EXPECT_LE(peakBytes, 16u * 16u) << "the stack stays a few segments deep";
}

// Mazes big enough that the segment walk hands the rest of the region to the row labeling, with
// walls of the fill color itself, so a fill that joined filled pixels to walls would leak. Each
// is checked against a plain breadth-first fill of the same picture.
TEST(ExtFloodFill, MazesOfNarrowRunsFillExactlyTheFourConnectedRegion)
{
    const int w = 96, h = 64;
    struct Maze {
        const char* name;
        // A plain function pointer accepts only lambdas without captures. The walls can still use
        // w and h because both are constants known at compile time.
        bool (*wall)(int x, int y);
        int sx, sy;
    };
    const Maze mazes[] = {
        {"corridors down the picture, one path",
         [](int x, int y) { return x % 2 == 1 && y != ((x / 2) % 2 ? 0 : h - 1); }, 0, 0},
        {"two combs split by a wall", [](int x, int y) { return x == w / 2 || (y > 0 && x % 2 == 1); }, 3, 40},
        {"corridors along the rows", [](int x, int y) { return y % 2 == 1 && x != ((y / 2) % 2 ? 0 : w - 1); }, 5, 0},
        {"scattered walls",
         [](int x, int y) {
             // Hashing the position scatters the walls irregularly yet identically on every run,
             // so a failure can be repeated. Unsigned arithmetic keeps the wrapping multiplication
             // well defined.
             uint32_t v = static_cast<uint32_t>(x * 7919 + y * 104729);
             v ^= v >> 13;
             v *= 0x5bd1e995u;
             v ^= v >> 15;
             return v % 100 < 30;
         },
         40, 30},
        {"a wall at every other pixel of a checkerboard row pair",
         [](int x, int y) { return (x + y) % 2 == 1 && y % 4 != 0; }, 0, 0},
    };
    for (const Format& f : {AllFormats()[2], AllFormats()[5], AllFormats()[6]}) {
        const COLORREF fill = f.colors ? BLACK : RGB(255, 0, 0);
        for (const Maze& m : mazes) {
            Canvas c(f, w, h);
            std::vector<bool> open(w * h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    open[y * w + x] = !m.wall(x, y);
                    SetPixelV(c.dc, x, y, open[y * w + x] ? WHITE : fill);
                }
            // A seed may land on a wall: (3, 40) in the comb maze is in an odd column below row 0.
            // Opening it in both the model and the bitmap keeps the two in step, and here it also
            // links columns 2 and 4.
            open[m.sy * w + m.sx] = true;
            SetPixelV(c.dc, m.sx, m.sy, WHITE);
            std::vector<bool> reached(w * h);
            std::vector<std::pair<int, int>> queue = {{m.sx, m.sy}};
            reached[m.sy * w + m.sx] = true;
            for (size_t i = 0; i < queue.size(); ++i) {
                // The pair is copied, not referenced, because push_back below may move the queue's
                // storage.
                auto [x, y] = queue[i];
                const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
                for (int k = 0; k < 4; ++k) {
                    int nx = x + dx[k], ny = y + dy[k];
                    // The bounds tests must come first: nx = -1 would otherwise index the last
                    // pixel of the row above.
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h || !open[ny * w + nx] || reached[ny * w + nx]) continue;
                    // Marking a pixel when it is queued, not when it is taken out, keeps it from
                    // being queued twice.
                    reached[ny * w + nx] = true;
                    queue.push_back({nx, ny});
                }
            }
            EXPECT_TRUE(Fill(c, m.sx, m.sy, fill)) << f.name << ", " << m.name;
            int wrong = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Walls already have the fill color, so only open pixels the search did not
                    // reach must stay white, such as those right of column 48 in the comb maze.
                    COLORREF want = reached[y * w + x] || !open[y * w + x] ? fill : WHITE;
                    wrong += GetPixel(c.dc, x, y) != want;
                }
            EXPECT_EQ(0, wrong) << f.name << ", " << m.name << ": pixels that differ from the breadth-first fill";
        }
    }
}

}  // namespace
