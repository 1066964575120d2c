// Statics: text set by message and drawn aligned, and frames that let the pointer through to the
// parent and leave their inside to the parent's painting.
#include "fixture.h"

namespace {

const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kRed = RGB(255, 0, 0);

}  // namespace

using StaticTest = ControlsTest;

TEST_F(StaticTest, ABlackFrameLetsPressAndReleaseReachTheParent)
{
    HWND frame = Make("static", "", SS_BLACKFRAME, 20, 20, 30, 30, 1007);
    Click(frame, 10, 12);
    ASSERT_EQ(parentPointer.size(), 2u);
    EXPECT_EQ(parentPointer[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(parentPointer[1].message, WM_LBUTTONUP);
    EXPECT_EQ(parentPointer[1].x, 30);
    EXPECT_EQ(parentPointer[1].y, 32);
}

TEST_F(StaticTest, ABlackFrameDrawsOnlyItsEdgeOverWhatTheParentPainted)
{
    onParentPaint = [](HDC dc) {
        HBRUSH red = CreateSolidBrush(kRed);
        RECT area{20, 20, 50, 50};
        FillRect(dc, &area, red);
        DeleteObject(red);
    };
    InvalidateRect(parent, nullptr, TRUE);
    HWND frame = Make("static", "", SS_BLACKFRAME, 20, 20, 30, 30, 1007);
    InvalidateRect(parent, nullptr, TRUE);
    Run();
    struct Case {
        int x, y;
        COLORREF color;
    } cases[] = {{0, 0, kBlack}, {29, 29, kBlack}, {0, 15, kBlack}, {15, 29, kBlack},
                 {1, 1, kRed},   {15, 15, kRed},   {28, 28, kRed}};
    for (const Case& c : cases) EXPECT_EQ(Pixel(frame, c.x, c.y), c.color) << c.x << ", " << c.y;
}

TEST_F(StaticTest, TextIsSetByMessageAndDrawnAligned)
{
    // Headless characters: a 4 x 8 box at the top-left of each 6-pixel cell.
    struct Case {
        DWORD style;
        const char* text;
        std::vector<int> columns;
    } cases[] = {
        {SS_RIGHT, "255", {2, 3, 4, 5, 8, 9, 10, 11, 14, 15, 16, 17}},
        {SS_RIGHT, "0", {14, 15, 16, 17}},
        {SS_LEFT, "0", {0, 1, 2, 3}},
        {SS_CENTER, "0", {7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        HWND text = Make("static", "0", c.style | WS_GROUP, 40, 40, 20, 12, 1005);
        SetDlgItemTextA(parent, 1005, c.text);
        Run();
        EXPECT_EQ(Text(text), c.text);
        EXPECT_EQ(SendMessageA(text, WM_GETTEXTLENGTH, 0, 0), static_cast<LRESULT>(strlen(c.text)));
        EXPECT_EQ(ColumnsWith(text, 0, 12, kBlack), c.columns);
        DestroyWindow(text);
    }
}

// Text wider than the control stops at its edge instead of running over its neighbours.
TEST_F(StaticTest, TextWiderThanTheControlIsCutAfterTheLastWholeCharacter)
{
    HWND text = Make("static", "12345", SS_LEFT, 40, 40, 20, 12, 1005);
    EXPECT_EQ(ColumnsWith(text, 0, 12, kBlack), (std::vector<int>{0, 1, 2, 3, 6, 7, 8, 9, 12, 13, 14, 15}));
    for (int x = 60; x < 80; ++x) EXPECT_NE(HeadlessScreenPixel(parent, x, 44), kBlack) << x;
    EXPECT_EQ(Text(text), "12345") << "the text itself stays whole";
}
