// The tools on pictures opened at every depth the loader takes, so that the color-table and
// bit-field paths of the canvas are used from the pointer to the pixels.
#include "tests/canvas/canvas_scenario.h"

#include <cstring>

namespace {

void Put16(std::vector<BYTE>& b, size_t at, uint32_t v)
{
    b[at] = static_cast<BYTE>(v);
    b[at + 1] = static_cast<BYTE>(v >> 8);
}

void Put32(std::vector<BYTE>& b, size_t at, uint32_t v)
{
    Put16(b, at, v);
    Put16(b, at + 2, v >> 16);
}

// A white picture as a .bmp file: palettes start black, red, green, blue and end in white.
std::vector<BYTE> MakeWhiteBmp(int width, int height, int bpp)
{
    int colors = bpp <= 8 ? 1 << bpp : 0;
    size_t stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
    size_t offset = 14 + 40 + 4 * static_cast<size_t>(colors);
    std::vector<BYTE> file(offset + stride * height, 0);
    Put16(file, 0, 0x4D42);
    Put32(file, 2, static_cast<uint32_t>(file.size()));
    Put32(file, 10, static_cast<uint32_t>(offset));
    Put32(file, 14, 40);
    Put32(file, 18, static_cast<uint32_t>(width));
    Put32(file, 22, static_cast<uint32_t>(height));
    Put16(file, 26, 1);
    Put16(file, 28, static_cast<uint32_t>(bpp));
    Put32(file, 34, static_cast<uint32_t>(stride * height));
    const BYTE first[4][3] = {{0, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 0, 0}};  // blue, green, red
    for (int i = 0; i < colors; i++) {
        BYTE* entry = &file[54 + 4 * static_cast<size_t>(i)];
        if (i == colors - 1) std::memset(entry, 255, 3);
        else if (i < 4 && colors > 2) std::memcpy(entry, first[i], 3);
    }
    // All-ones pixels are white at every depth: the last palette entry, 0x7FFF in 5-5-5, and
    // 0xFFFFFF in 32 bits (the top byte unused).
    for (int y = 0; y < height; y++)
        std::memset(&file[offset + y * stride], 0xFF, (static_cast<size_t>(width) * bpp + 7) / 8);
    return file;
}

class Depths : public CanvasScenario, public ::testing::WithParamInterface<int> {};

TEST_P(Depths, PencilFigureFillAndPickerWorkOnThePixelsOfEachDepth)
{
    int bpp = GetParam();
    std::string path = s.WriteFile("white.bmp", MakeWhiteBmp(40, 30, bpp));
    s.Start({path});
    ASSERT_TRUE(s.HasCanvas());
    ASSERT_EQ(bpp, canvas.info->biBitCount);
    primaryColor = kBlack;
    secondaryColor = kWhite;
    Grid clean = ReadGrid(canvas);
    ASSERT_EQ(Box(0, 0, 40, 30), WithColor(clean, kWhite));

    UseTool(TOOL_PENCIL);
    s.Drag(2, 2, 12, 2);
    EXPECT_EQ(Box(2, 2, 13, 3), WithColor(ReadGrid(canvas), kBlack));

    UseTool(TOOL_RECT);
    s.Move(10, 10).Press(10, 10);
    for (POINT p : {POINT{35, 28}, POINT{12, 12}, POINT{3, 25}, POINT{30, 8}, POINT{30, 25}}) s.Move(p.x, p.y);
    s.Release(30, 25);
    EXPECT_EQ(Outline(10, 10, 30, 25) | Box(2, 2, 13, 3), WithColor(ReadGrid(canvas), kBlack)) << "no trace";

    UseTool(TOOL_FILL);
    s.Click(20, 17);
    Grid g = ReadGrid(canvas);
    EXPECT_EQ(Box(10, 10, 30, 25) | Box(2, 2, 13, 3), WithColor(g, kBlack));
    EXPECT_EQ(kWhite, g.at(35, 27));

    UseTool(TOOL_PICKER);
    s.Click(20, 17, HOST_BUTTON_RIGHT);
    EXPECT_EQ(kBlack, secondaryColor);
    primaryColor = kRed;
    s.Click(35, 27);
    EXPECT_EQ(kWhite, primaryColor);
}

INSTANTIATE_TEST_SUITE_P(Canvas, Depths, ::testing::Values(1, 4, 8, 16, 32),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "bit"; });

}  // namespace
