// Flood fill and the color picker, which act at the release on the last pointer position.
#include "tests/canvas/canvas_scenario.h"

#include <cstdlib>

namespace {

class FillPicker : public CanvasScenario {};

// A diamond drawn with the pencil has only diagonal steps: its inside touches the outside at
// corners alone, which a 4-connected fill does not cross.
TEST_F(FillPicker, FillStaysInsideAPencilOutlineWithDiagonalSteps)
{
    StartWith(40, 40);
    UseTool(TOOL_PENCIL);
    s.Move(20, 12).Press(20, 12).Move(28, 20).Move(20, 28).Move(12, 20).Move(20, 12).Release(20, 12);
    UseTool(TOOL_FILL);
    primaryColor = kRed;
    s.Click(20, 20);
    PointSet inside;
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 40; x++)
            if (std::abs(x - 20) + std::abs(y - 20) <= 7) inside.insert({x, y});
    PointSet got = WithColor(ReadGrid(canvas), kRed);
    EXPECT_EQ(inside, got) << Describe(got);
    EXPECT_EQ(kRed, s.ScreenPixel(20, 20)) << "the fill shows at once";
}

TEST_F(FillPicker, FillWithTheColorAlreadyThereChangesNothing)
{
    StartWith(40, 30);
    UseTool(TOOL_FILL);
    primaryColor = kWhite;
    std::vector<BYTE> clean = Bytes(canvas);
    s.Click(10, 10);
    EXPECT_EQ(clean, Bytes(canvas));
    primaryColor = kBlue;
    s.Click(10, 10, HOST_BUTTON_RIGHT);
    EXPECT_EQ(clean, Bytes(canvas)) << "the right button fills with the secondary color, white";
    s.Click(10, 10);
    EXPECT_EQ(Box(0, 0, 40, 30), WithColor(ReadGrid(canvas), kBlue)) << "a one-color canvas fills whole";
}

// A wall at column 20 splits the canvas; the press is on its left, the last move on its right.
TEST_F(FillPicker, FillActsAtTheLastMoveAndNotWhenReleasedOutside)
{
    StartWith(40, 30);
    UseTool(TOOL_PENCIL);
    s.Drag(20, 0, 20, 29);
    UseTool(TOOL_FILL);
    primaryColor = kRed;
    s.Move(5, 5).Press(5, 5).Move(30, 5).Release(30, 5);
    Grid g = ReadGrid(canvas);
    EXPECT_EQ(Box(21, 0, 40, 30), WithColor(g, kRed));
    EXPECT_EQ(kWhite, g.at(5, 5));

    primaryColor = kGreen;
    std::vector<BYTE> filled = Bytes(canvas);
    s.Move(5, 5).Press(5, 5).Move(60, 10).Release(60, 10);
    EXPECT_EQ(filled, Bytes(canvas)) << "released outside the canvas";
}

// The picked color goes where strokeColor matches by value, not by button.
TEST_F(FillPicker, PickerChoosesTheColorToReplaceByComparingValues)
{
    StartWith(40, 30);
    UseTool(TOOL_FILLED_RECT);
    primaryColor = kRed;
    s.Drag(0, 0, 10, 10);
    UseTool(TOOL_PICKER);
    const struct {
        COLORREF primary, secondary;
        int button;
        COLORREF wantPrimary, wantSecondary;
    } cases[] = {
        {kBlack, kBlue, HOST_BUTTON_LEFT, kRed, kBlue},
        {kBlack, kBlue, HOST_BUTTON_RIGHT, kBlack, kRed},
        {kGreen, kGreen, HOST_BUTTON_RIGHT, kRed, kGreen},
        {kGreen, kGreen, HOST_BUTTON_LEFT, kRed, kGreen},
    };
    for (const auto& c : cases) {
        primaryColor = c.primary;
        secondaryColor = c.secondary;
        s.Move(20, 20).Press(20, 20, c.button).Move(5, 5).Release(5, 5, c.button);
        EXPECT_EQ(c.wantPrimary, primaryColor) << std::hex << c.primary << "/" << c.secondary << " button " << c.button;
        EXPECT_EQ(c.wantSecondary, secondaryColor)
            << std::hex << c.primary << "/" << c.secondary << " button " << c.button;
    }
}

}  // namespace
