// Rectangle arithmetic: exclusive right and bottom, empty rectangles, no overflow.
#include "tests/gdi/gdi_fixture.h"

#include <climits>

namespace {

// The tests feed small hand-made rectangles to the helpers and compare whole results through Same,
// which also accepts temporaries. Coordinates run left, top, right, bottom, with the last two
// exclusive.
bool Same(const RECT& a, const RECT& b) { return EqualRect(&a, &b); }

TEST(RectHelpers, PointsOnTheRightAndBottomEdgesAreOutside)
{
    RECT r;
    SetRect(&r, 1, 2, 4, 6);
    struct Case {
        POINT p;
        BOOL inside;
    };
    // The inside points are the first and last covered corners; the others step just past the
    // right, bottom, left and top edges.
    const Case cases[] = {{{1, 2}, TRUE},  {{3, 5}, TRUE},  {{4, 2}, FALSE},
                          {{1, 6}, FALSE}, {{0, 3}, FALSE}, {{2, 1}, FALSE}};
    for (Case c : cases) EXPECT_EQ(c.inside, PtInRect(&r, c.p)) << c.p.x << "," << c.p.y;
}

TEST(RectHelpers, IntersectUnionAndEmptiness)
{
    RECT a{0, 0, 4, 4}, b{2, 1, 6, 3}, c{4, 0, 8, 4}, out;
    EXPECT_TRUE(IntersectRect(&out, &a, &b));
    EXPECT_TRUE(Same(RECT{2, 1, 4, 3}, out));
    EXPECT_FALSE(IntersectRect(&out, &a, &c)) << "touching edges do not overlap";
    EXPECT_TRUE(Same(RECT{0, 0, 0, 0}, out));
    EXPECT_TRUE(UnionRect(&out, &a, &b));
    EXPECT_TRUE(Same(RECT{0, 0, 6, 4}, out));
    // Zero width makes it empty despite its height of 4. Counted in the union, it would stretch
    // the bottom to 9.
    RECT empty{5, 5, 5, 9};
    EXPECT_TRUE(IsRectEmpty(&empty));
    EXPECT_TRUE(UnionRect(&out, &empty, &b));
    EXPECT_TRUE(Same(b, out)) << "an empty rectangle adds nothing";
    RECT inverted{3, 3, 1, 1};
    EXPECT_TRUE(IsRectEmpty(&inverted));
    EXPECT_TRUE(SetRectEmpty(&out));
    EXPECT_TRUE(IsRectEmpty(&out));
    EXPECT_TRUE(CopyRect(&out, &a));
    EXPECT_TRUE(Same(a, out));
}

TEST(RectHelpers, OffsetAndInflateWrapInsteadOfOverflowing)
{
    RECT r{1, 2, 3, 4};
    OffsetRect(&r, 10, -2);
    EXPECT_TRUE(Same(RECT{11, 0, 13, 2}, r));
    // Each side moves outward, so the width grows by 2 and the height by 4.
    InflateRect(&r, 1, 2);
    EXPECT_TRUE(Same(RECT{10, -2, 14, 4}, r));
    RECT edge{INT_MAX - 1, 0, INT_MAX, 1};
    OffsetRect(&edge, 2, 0);
    // INT_MAX + 2 wraps round to INT_MIN + 1.
    EXPECT_EQ(INT_MIN + 1, edge.right);
    EXPECT_FALSE(OffsetRect(nullptr, 1, 1));
}

}  // namespace
