// Stored pixel values: bit-field masks, color tables, nearest entries, short tables.
#include "tests/gdi/gdi_fixture.h"

namespace {

Info MaskedInfo(int bpp, DWORD r, DWORD g, DWORD b)
{
    Info info = MakeInfo(1, 1, bpp, BI_BITFIELDS);
    info.extra[0] = r;
    info.extra[1] = g;
    info.extra[2] = b;
    return info;
}

// Reads only the first pixel, and only for depths of whole bytes. Bytes beyond the depth stay
// zero, so a 16-bit value compares directly with a 32-bit expectation.
uint32_t Stored(const Canvas& c, int bpp)
{
    uint32_t v = 0;
    std::memcpy(&v, c.bits, static_cast<size_t>(bpp / 8));
    return v;
}

struct MaskCase {
    const char* name;
    int bpp;
    DWORD masks[3];
    COLORREF color;
    uint32_t stored;    // what SetPixelV writes
    COLORREF readBack;  // what GetPixel then reads
};

TEST(BitFields, ColorsGoThroughTheMasksBothWays)
{
    // Expected values round to the nearest channel level. For the 555 orange, green 128 * 31 / 255
    // is 15.6, stored as 16; with red 31 that gives 0x7C00 + 0x0200 = 0x7E00. Reading back, 16 *
    // 255 / 31 is 131.6, so green returns as 132. A channel with a zero mask stores nothing and
    // reads as 0.
    const MaskCase cases[] = {
        {"555 orange", 16, {0x7C00, 0x03E0, 0x001F}, RGB(255, 128, 0), 0x7E00, RGB(255, 132, 0)},
        {"555 white", 16, {0x7C00, 0x03E0, 0x001F}, RGB(255, 255, 255), 0x7FFF, RGB(255, 255, 255)},
        {"565 gray", 16, {0xF800, 0x07E0, 0x001F}, RGB(100, 100, 100), 0x632C, RGB(99, 101, 99)},
        {"zero green mask", 16, {0xF800, 0x0000, 0x001F}, RGB(255, 255, 255), 0xF81F, RGB(255, 0, 255)},
        {"3-bit odd-width channels", 16, {0x01C0, 0x0038, 0x0007}, RGB(200, 100, 36), 0x0159, RGB(182, 109, 36)},
        {"1-bit channels", 16, {0x0004, 0x0002, 0x0001}, RGB(128, 127, 255), 0x0005, RGB(255, 0, 255)},
        {"32 bits, blue high", 32, {0x000000FF, 0x0000FF00, 0x00FF0000}, RGB(1, 2, 3), 0x00030201, RGB(1, 2, 3)},
        {"10-10-10", 32, {0x3FF00000, 0x000FFC00, 0x000003FF}, RGB(255, 0, 128), 0x3FF00202, RGB(255, 0, 128)},
    };
    for (const MaskCase& c : cases) {
        Info info = MaskedInfo(c.bpp, c.masks[0], c.masks[1], c.masks[2]);
        Canvas canvas(info.get());
        ASSERT_NE(nullptr, canvas.bitmap) << c.name;
        SetPixelV(canvas.dc, 0, 0, c.color);
        EXPECT_EQ(c.stored, Stored(canvas, c.bpp)) << c.name;
        EXPECT_EQ(c.readBack, GetPixel(canvas.dc, 0, 0)) << c.name;
    }
}

TEST(BitFields, EveryStoredSixteenBitValueSurvivesAReadAndWrite)
{
    const DWORD layouts[][3] = {{0x7C00, 0x03E0, 0x001F},
                                {0xF800, 0x07E0, 0x001F},
                                {0x0F00, 0x00F0, 0x000F},
                                {0x01C0, 0x0038, 0x0007},
                                {0xF800, 0x0000, 0x001F}};
    for (auto& m : layouts) {
        Info info = MaskedInfo(16, m[0], m[1], m[2]);
        Canvas canvas(info.get());
        DWORD used = m[0] | m[1] | m[2];
        // Mismatches are counted, so a broken layout gives one failure instead of thousands.
        int wrong = 0;
        for (uint32_t v = 0; v < 65536; ++v) {
            // Bits outside the masks belong to no channel, so a color cannot carry them through
            // the round trip. The 4-4-4 layout, for example, leaves 4096 values to try.
            if (v & ~used) continue;
            uint16_t raw = static_cast<uint16_t>(v);
            std::memcpy(canvas.bits, &raw, 2);
            // Channels here have at most 6 bits, so 8-bit colors keep their levels distinct: level
            // 16 of 31 reads as 132 and rounds back to 16.
            SetPixelV(canvas.dc, 0, 0, GetPixel(canvas.dc, 0, 0));
            wrong += Stored(canvas, 16) != v;
        }
        EXPECT_EQ(0, wrong) << std::hex << m[0] << " " << m[1] << " " << m[2];
    }
}

TEST(ColorTable, ColorsGoToTheNearestEntryAndInversionFlipsIndexBits)
{
    // A 4-bit bitmap with a 3-entry table: black, red, white.
    Info info = MakeInfo(2, 1, 4, BI_RGB, 3);
    // RGBQUAD holds blue, green, red, so the 200 in the second entry is red.
    RGBQUAD* t = reinterpret_cast<RGBQUAD*>(info.extra);
    t[0] = {0, 0, 0, 0};
    t[1] = {0, 0, 200, 0};
    t[2] = {255, 255, 255, 0};
    Canvas canvas(info.get());
    struct Case {
        COLORREF color;
        BYTE index;
    };
    // (100, 0, 0) lies as near black as red: the first entry wins.
    const Case cases[] = {
        {RGB(250, 10, 0), 1}, {RGB(20, 20, 20), 0}, {RGB(200, 200, 190), 2}, {RGB(101, 0, 0), 1}, {RGB(100, 0, 0), 0}};
    for (Case c : cases) {
        SetPixelV(canvas.dc, 0, 0, c.color);
        // The left pixel of a 4-bit row is the high half of the byte. Red 101 is 101 from black
        // but 99 from the red entry, so it takes index 1.
        EXPECT_EQ(c.index, canvas.bits[0] >> 4) << std::hex << c.color;
    }
    // Index 1 complemented is 14, past the table: it reads as black and inverts back to 1.
    SetPixelV(canvas.dc, 0, 0, RGB(200, 0, 0));
    PatBlt(canvas.dc, 0, 0, 1, 1, DSTINVERT);
    // The low half belongs to the second pixel, which the one-pixel PatBlt must leave at 0.
    EXPECT_EQ(0xE0, canvas.bits[0]);
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(canvas.dc, 0, 0));
    Canvas wide(AllFormats()[5], 2, 1);
    BitBlt(wide.dc, 0, 0, 2, 1, canvas.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(wide.dc, 0, 0)) << "a copy reads the same defined color";
    PatBlt(canvas.dc, 0, 0, 1, 1, DSTINVERT);
    EXPECT_EQ(RGB(200, 0, 0), GetPixel(canvas.dc, 0, 0));
}

TEST(ColorTable, OneBitRowsKeepTheirNeighbours)
{
    // Pixels 3..10 of a 1-bit row straddle a byte boundary; pixels around them stay.
    Info info = MakeInfo(16, 1, 1, BI_RGB, 2);
    RGBQUAD* t = reinterpret_cast<RGBQUAD*>(info.extra);
    t[1] = {255, 255, 255, 0};
    Canvas canvas(info.get());
    canvas.bits[0] = 0xA5;
    canvas.bits[1] = 0x5A;
    // The leftmost pixel is the top bit, so the run covers 0x1F of the first byte and 0xE0 of the
    // second: 0xA5 ^ 0x1F and 0x5A ^ 0xE0 both give 0xBA.
    PatBlt(canvas.dc, 3, 0, 8, 1, DSTINVERT);
    EXPECT_EQ(0xBA, canvas.bits[0]);
    EXPECT_EQ(0xBA, canvas.bits[1]);
}

}  // namespace
