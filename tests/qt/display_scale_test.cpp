// The display scale chosen from each setting, and the nearest-neighbour enlargement it is shown
// with; plain functions, no display.
#include "platform/host/qt/display_scale.h"
#include "platform/host/qt/enlarge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Table-driven checks of the functions that pick a whole-number display scale, and of the pixel
// enlargement done with it. Each table row builds a ScaleSources by position or passes a raw
// string, and its label is printed when the row fails. The small dpi functions stand in for the
// Xft.dpi lookup, which is passed as a function so that a test can tell whether it was called at
// all. The last test runs EnlargePixels on plain memory and compares every destination pixel,
// margin included.
double Dpi96() { return 96; }
double Dpi120() { return 120; }
double Dpi144() { return 144; }
double Dpi192() { return 192; }
double Dpi288() { return 288; }
double Dpi48() { return 48; }
// Placed in rows where an earlier setting must win, so that a needless lookup fails the test even
// when the resulting scale is right. ADD_FAILURE records the failure without returning, which lets
// this function still give back a double.
double NeverAsked()
{
    ADD_FAILURE() << "Xft.dpi was asked for although an earlier setting decided";
    return 0;
}

}  // namespace

TEST(DisplayScale, EachSettingGivesItsWholeNumber)
{
    struct Case {
        const char* what;
        // Filled by position: --scale, TAVROLIN_SCALE, QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS,
        // GDK_SCALE, then the Xft.dpi function. Reordering the fields of ScaleSources would
        // silently change what these rows test.
        ScaleSources sources;
        int scale;
    };
    // A dpi counts as a multiple of 96, and halves round up: 120 / 96 = 1.25 gives 1, 144 / 96 =
    // 1.5 gives 2. The result is held between 1 and kMaxDisplayScale, so 48 / 96 = 0.5 gives 1.
    // For a list of screen factors the first entry is expected here: 2.5 gives 3.
    const Case cases[] = {
        {"nothing set", {}, 1},
        {"Xft.dpi 96", {nullptr, nullptr, nullptr, nullptr, nullptr, Dpi96}, 1},
        {"Xft.dpi 120 (1.25)", {nullptr, nullptr, nullptr, nullptr, nullptr, Dpi120}, 1},
        {"Xft.dpi 144 (1.5)", {nullptr, nullptr, nullptr, nullptr, nullptr, Dpi144}, 2},
        {"Xft.dpi 192", {nullptr, nullptr, nullptr, nullptr, nullptr, Dpi192}, 2},
        {"Xft.dpi 288", {nullptr, nullptr, nullptr, nullptr, nullptr, Dpi288}, 3},
        {"Xft.dpi 48 rounds up to 1", {nullptr, nullptr, nullptr, nullptr, nullptr, Dpi48}, 1},
        {"GDK_SCALE=2", {nullptr, nullptr, nullptr, nullptr, "2", nullptr}, 2},
        {"GDK_SCALE over Xft.dpi", {nullptr, nullptr, nullptr, nullptr, "3", NeverAsked}, 3},
        {"QT_SCREEN_SCALE_FACTORS=2", {nullptr, nullptr, nullptr, "2", nullptr, nullptr}, 2},
        {"QT_SCREEN_SCALE_FACTORS by name", {nullptr, nullptr, nullptr, "DP-1=2.5;HDMI-1=1", nullptr, nullptr}, 3},
        {"QT_SCREEN_SCALE_FACTORS list", {nullptr, nullptr, nullptr, "1.25;2", nullptr, nullptr}, 1},
        {"QT_SCALE_FACTOR=2", {nullptr, nullptr, "2", nullptr, nullptr, nullptr}, 2},
        {"QT_SCALE_FACTOR=1.5", {nullptr, nullptr, "1.5", nullptr, nullptr, nullptr}, 2},
        {"QT_SCALE_FACTOR=1.25", {nullptr, nullptr, "1.25", nullptr, nullptr, nullptr}, 1},
        {"QT_SCALE_FACTOR over the rest", {nullptr, nullptr, "1", "2", "2", NeverAsked}, 1},
        {"QT_SCALE_FACTOR unreadable: the next", {nullptr, nullptr, "big", nullptr, "2", nullptr}, 2},
        {"QT_SCALE_FACTOR=0: the next", {nullptr, nullptr, "0", nullptr, nullptr, Dpi192}, 2},
        {"QT_SCALE_FACTOR=20 at most 8", {nullptr, nullptr, "20", nullptr, nullptr, nullptr}, kMaxDisplayScale},
        {"TAVROLIN_SCALE=3 over the desktop", {nullptr, "3", "2", nullptr, nullptr, NeverAsked}, 3},
        {"TAVROLIN_SCALE=1 gives device pixels", {nullptr, "1", "2", nullptr, nullptr, nullptr}, 1},
        {"TAVROLIN_SCALE not whole: the desktop", {nullptr, "1.5", nullptr, nullptr, nullptr, Dpi192}, 2},
        {"--scale over TAVROLIN_SCALE", {"2", "3", nullptr, nullptr, nullptr, nullptr}, 2},
        {"--scale=1 over the desktop", {"1", nullptr, "2", "2", "2", NeverAsked}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseDisplayScale(c.sources), c.scale) << c.what;
}

TEST(DisplayScale, ChosenScaleIsAWholeNumberFromOneToEight)
{
    // The expected value is taken from the first character, so only one-digit strings can be added
    // here.
    for (const char* good : {"1", "2", "8"}) EXPECT_EQ(ParseChosenScale(good), good[0] - '0') << good;
    // 0 means refused. Signs, blanks, leading zeros and trailing text are all refused, and the
    // last string is too large for 64 bits.
    for (const char* bad : {"", "0", "9", "-2", "+2", "2x", " 2", "1.5", "02", "99999999999999999999"})
        EXPECT_EQ(ParseChosenScale(bad), 0) << '"' << bad << '"';
}

TEST(DisplayScale, XftDpiIsReadFromTheResourceString)
{
    struct Case {
        const char* resources;
        double dpi;
    };
    // The name must start a line and match whole, so "*Xft.dpi" and "Xft.dpi_x" give 0, the answer
    // for no usable value.
    const Case cases[] = {
        {"Xft.dpi:\t192\n", 192},
        {"Xcursor.size:\t24\nXft.dpi: 144\nXft.antialias:\t1\n", 144},
        {"Xft.dpi:\t120", 120},
        {"*Xft.dpi:\t192\nXft.dpi_x: 3\n", 0},
        {"Xft.hinting:\t1\n", 0},
        {"Xft.dpi:\tlarge\n", 0},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(XftDpiOf(c.resources, std::strlen(c.resources)), c.dpi) << c.resources;
    // The property's bytes need not end in a zero.
    const char cut[] = {'X', 'f', 't', '.', 'd', 'p', 'i', ':', '9', '6', '1'};
    // Ten bytes cover "Xft.dpi:" and "96"; reading one byte past the given length would give 961.
    EXPECT_EQ(XftDpiOf(cut, 10), 96);
}

TEST(DisplayScale, AScaleForEachScreenFollowsTheMainWindowUnlessOneScaleIsChosen)
{
    struct Case {
        const char* what;
        ScaleSources sources;
        bool follows;
    };
    const Case cases[] = {
        {"a factor for each screen", {nullptr, nullptr, nullptr, "DP-1=2;HDMI-1=1", nullptr, nullptr}, true},
        {"one plain factor", {nullptr, nullptr, nullptr, "2", nullptr, nullptr}, true},
        {"--scale pins it", {"1", nullptr, nullptr, "DP-1=2;HDMI-1=1", nullptr, nullptr}, false},
        {"TAVROLIN_SCALE pins it", {nullptr, "2", nullptr, "DP-1=2;HDMI-1=1", nullptr, nullptr}, false},
        {"QT_SCALE_FACTOR is one for all", {nullptr, nullptr, "2", "DP-1=2;HDMI-1=1", nullptr, nullptr}, false},
        {"an unreadable list is not one", {nullptr, nullptr, nullptr, "DP-1=big", "2", nullptr}, false},
        {"nothing per screen", {nullptr, nullptr, nullptr, nullptr, "2", Dpi192}, false},
    };
    // A null list means that one scale holds for all screens.
    for (const Case& c : cases) EXPECT_EQ(ScreenScaleList(c.sources) != nullptr, c.follows) << c.what;

    struct Screen {
        const char* list;
        const char* name;
        int index;
        int scale;
    };
    // Named entries go by the whole name and ignore the index: "DP-1" at index 1 still gives 2,
    // while "DP-1-1" and "eDP-1" match nothing and give 1. Plain entries go by index, and one past
    // the end gives 1. The first entry of a name decides even if its factor is 0, so
    // "DP-1=0;DP-1=2" gives 1.
    const Screen screens[] = {
        {"DP-1=2;HDMI-1=1", "DP-1", 1, 2},
        {"DP-1=2;HDMI-1=1", "HDMI-1", 0, 1},
        {"DP-1=2;HDMI-1=1.5", "HDMI-1", 0, 2},
        {"DP-1=2;HDMI-1=1", "eDP-1", 0, 1},
        {"DP-1=2;HDMI-1=1", "DP-1-1", 0, 1},
        {"1;3", "anything", 1, 3},
        {"1;3", "anything", 0, 1},
        {"1;3", "anything", 2, 1},
        {"eDP-1=2.25;", "eDP-1", 0, 2},
        {"DP-1=30", "DP-1", 0, kMaxDisplayScale},
        {"DP-1=0;DP-1=2", "DP-1", 0, 1},
        {"", "DP-1", 0, 1},
    };
    for (const Screen& s : screens)
        EXPECT_EQ(ScreenScaleOf(s.list, s.name, s.index), s.scale) << s.list << " for " << s.name << " at " << s.index;
}

TEST(Enlarge, EveryPixelBecomesAnNByNBlockOfItsOwnValue)
{
    // 3 x 2 pixels of a wider surface, into a destination with a margin that must stay as it is.
    const int width = 3, rows = 2, sourceStride = 5 * 4;
    // The 0xAAAAAA pixels lie beyond the width of 3; they would turn up in the output if the
    // source stride were ignored.
    std::vector<uint32_t> source = {0x010203, 0x040506, 0x070809, 0xAAAAAA, 0xAAAAAA,
                                    0x0A0B0C, 0x0D0E0F, 0x101112, 0xAAAAAA, 0xAAAAAA};
    for (int n : {1, 2, 3, 5}) {
        // Strides are in bytes: for n = 2 a row is 6 pixels plus 2 of margin, 32 bytes.
        const int stride = (width * n + 2) * 4;
        std::vector<uint32_t> out(static_cast<size_t>(rows * n) * (width * n + 2), 0xDEADBEEF);
        EnlargePixels(source.data(), sourceStride, width, rows, n, 0xFF000000u, out.data(), stride);
        for (int y = 0; y < rows * n; ++y) {
            for (int x = 0; x < width * n + 2; ++x) {
                uint32_t got = out[static_cast<size_t>(y) * (stride / 4) + x];
                // For n = 2, the pixel at x = 5, y = 3 comes from source[1 * 5 + 2], 0x101112, and
                // is expected as 0xFF101112 once the mask is ORed in. From x = 6 on, the fill
                // value must survive.
                uint32_t want = x < width * n ? (source[(y / n) * 5 + x / n] | 0xFF000000u) : 0xDEADBEEF;
                ASSERT_EQ(got, want) << "n " << n << " at " << x << "," << y;
            }
        }
    }
}
