// DIB sections, device bitmaps and their conversions: what is made, what is refused, what rows hold.
#include "platform/gdi/section_memory.h"
#include "tests/gdi/gdi_fixture.h"

#include <algorithm>
#include <climits>

namespace {

// Checks bitmaps from creation to deletion: which headers CreateDIBSection refuses, how the rows
// of an accepted one are laid out, and whether pixels survive conversion to and from 24-bit rows.
// Most tests build an Info, create a bitmap or a Canvas from it, then compare raw row bytes,
// GetObjectA's report or GetPixel's colors with numbers worked out by hand. ReadDibHeader is
// tested apart, on plain byte blocks without a bitmap. Some tests take LiveCounts first and
// compare at the end, so an object left behind fails them.
struct Refusal {
    const char* why;
    int width, height, bpp;
    DWORD compression;
    DWORD clrUsed;
    WORD planes;
    DWORD size;
    UINT usage;
};

TEST(CreateDIBSection, RefusesHeadersItCannotRepresent)
{
    // Each row departs from a usable header in one respect, so a refusal can be traced to its
    // cause. On the sizes: 16384 x 4 bytes x 16385 rows is 1073807360, one row of 65536 past the
    // limit, and INT_MAX x 4 x INT_MAX is about 1.8e19, more than a signed 64-bit number holds.
    const Refusal cases[] = {
        {"zero width", 0, 4, 24, BI_RGB, 0, 1, 40, DIB_RGB_COLORS},
        {"negative width", -3, 4, 24, BI_RGB, 0, 1, 40, DIB_RGB_COLORS},
        {"zero height", 4, 0, 24, BI_RGB, 0, 1, 40, DIB_RGB_COLORS},
        {"most negative height", 4, INT_MIN, 24, BI_RGB, 0, 1, 40, DIB_RGB_COLORS},
        {"stride x height overflows 32 bits", INT_MAX, 3, 32, BI_RGB, 0, 1, 40, DIB_RGB_COLORS},
        {"stride x height overflows 64 bits", INT_MAX, INT_MAX, 32, BI_RGB, 0, 1, 40, DIB_RGB_COLORS},
        {"just above the size limit", 16384, 16385, 32, BI_RGB, 0, 1, 40, DIB_RGB_COLORS},
        {"run-length compression", 4, 4, 8, BI_RLE8, 0, 1, 40, DIB_RGB_COLORS},
        {"png compression", 4, 4, 24, BI_PNG, 0, 1, 40, DIB_RGB_COLORS},
        {"bit fields at 24 bits", 4, 4, 24, BI_BITFIELDS, 0, 1, 40, DIB_RGB_COLORS},
        {"bit fields at 8 bits", 4, 4, 8, BI_BITFIELDS, 0, 1, 40, DIB_RGB_COLORS},
        {"3 colors at 1 bit", 4, 4, 1, BI_RGB, 3, 1, 40, DIB_RGB_COLORS},
        {"17 colors at 4 bits", 4, 4, 4, BI_RGB, 17, 1, 40, DIB_RGB_COLORS},
        {"257 colors at 8 bits", 4, 4, 8, BI_RGB, 257, 1, 40, DIB_RGB_COLORS},
        {"7 bits per pixel", 4, 4, 7, BI_RGB, 0, 1, 40, DIB_RGB_COLORS},
        {"two planes", 4, 4, 24, BI_RGB, 0, 2, 40, DIB_RGB_COLORS},
        {"core header size", 4, 4, 24, BI_RGB, 0, 1, 12, DIB_RGB_COLORS},
        {"palette-index colors", 4, 4, 8, BI_RGB, 0, 1, 40, DIB_PAL_COLORS},
    };
    LiveCounts before;
    for (const Refusal& c : cases) {
        Info info = MakeInfo(c.width, c.height, c.bpp, c.compression, static_cast<int>(c.clrUsed));
        info.header.biPlanes = c.planes;
        info.header.biSize = c.size;
        // A pointer that is not null: the check below then proves that a refusal writes the out
        // parameter and does not just leave it.
        void* bits = reinterpret_cast<void*>(1);
        HBITMAP b = CreateDIBSection(nullptr, info.get(), c.usage, &bits, nullptr, 0);
        EXPECT_EQ(nullptr, b) << c.why;
        EXPECT_EQ(nullptr, bits) << c.why;
    }
    void* bits = nullptr;
    EXPECT_EQ(nullptr, CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0));
    before.ExpectSame();
}

TEST(CreateDIBSection, AcceptsTheLargestSizeOnlyUpToTheLimit)
{
    // 16384 x 16384 x 4 bytes is exactly the limit: refused only above it. Zeroed lazily, so cheap.
    Info info = MakeInfo(16384, 16384, 32);
    void* bits = nullptr;
    HBITMAP b = CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(nullptr, b);
    EXPECT_NE(nullptr, bits);
    EXPECT_TRUE(DeleteObject(b));
}

TEST(CreateDIBSection, EveryFormatGivesZeroedRowsAndReportsItsLayout)
{
    for (const Format& f : AllFormats()) {
        // Nine pixels need padding at most depths: at 24 bits they are 27 bytes, stored as 28. The
        // height is negative for a top-down section, yet GetObjectA reports 3.
        Info info = MakeFormatInfo(f, 9, -3);
        void* bits = nullptr;
        HBITMAP b = CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(nullptr, b) << f.name;
        int stride = ((9 * f.bpp + 31) / 32) * 4;
        std::vector<BYTE> zero(static_cast<size_t>(stride) * 3, 0);
        EXPECT_EQ(0, std::memcmp(bits, zero.data(), zero.size())) << f.name;
        BITMAP bm{};
        EXPECT_EQ(static_cast<int>(sizeof bm), GetObjectA(b, sizeof bm, &bm)) << f.name;
        EXPECT_EQ(9, bm.bmWidth) << f.name;
        EXPECT_EQ(3, bm.bmHeight) << f.name;
        EXPECT_EQ(stride, bm.bmWidthBytes) << f.name;
        EXPECT_EQ(f.bpp, bm.bmBitsPixel) << f.name;
        EXPECT_EQ(1, bm.bmPlanes) << f.name;
        EXPECT_EQ(bits, bm.bmBits) << f.name;
        EXPECT_EQ(static_cast<DWORD>(OBJ_BITMAP), GetObjectType(b));
        EXPECT_TRUE(DeleteObject(b)) << f.name;
    }
}

TEST(CreateDIBSection, MemoryMadeReadyAheadServesOnlyASectionItHolds)
{
    // 300 rows of 1000 24-bit pixels, and blocks made ready for them ahead of the section.
    const size_t rows = size_t(3000) * 300;
    struct Case {
        const char* why;
        // Measured against 900000 bytes of rows: 1000 x 3 is a multiple of four, so rows have no
        // padding. The 54 extra bytes are the 14-byte file header and the 40-byte info header.
        size_t prepared;
        bool letGoFirst;
    } cases[] = {
        {"the file's size: headers and rows", rows + 54, false}, {"exactly the rows", rows, false},
        {"a page short of the rows", rows - 4096, false},        {"four times the rows", rows * 4, false},
        {"let go before the section was made", rows + 54, true},
    };
    for (const Case& c : cases) {
        GdiPrepareSectionMemory(c.prepared);
        if (c.letGoFirst) GdiReleasePreparedMemory();
        Info info = MakeInfo(1000, 300, 24);
        void* bits = nullptr;
        HBITMAP b = CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(nullptr, b) << c.why;
        // Zeroed, and every byte of the rows its own: the sanitizer build sees a block too small
        // or one already given back.
        auto* bytes = static_cast<BYTE*>(bits);
        // Counting the zeros before the fill also catches memory reused from the previous case,
        // which was left full of 0xA5.
        EXPECT_EQ(rows, static_cast<size_t>(std::count(bytes, bytes + rows, BYTE{0}))) << c.why;
        std::memset(bits, 0xA5, rows);
        EXPECT_TRUE(DeleteObject(b)) << c.why;
        // Gives up a block the section did not use, so the next case starts without one.
        GdiReleasePreparedMemory();
    }
}

TEST(GetObjectA, TheShortLayoutOfTwentyFourBytesGetsEverythingButTheBitsPointer)
{
    Info info = MakeInfo(5, 7, 24);
    void* bits = nullptr;
    HBITMAP b = CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
    BITMAP bm;
    std::memset(&bm, 0xAB, sizeof bm);
    // In a 64-bit BITMAP the first 24 bytes end just before the pointer. A size of 20 is refused
    // with 0.
    EXPECT_EQ(24, GetObjectA(b, 24, &bm));
    EXPECT_EQ(5, bm.bmWidth);
    EXPECT_EQ(7, bm.bmHeight);
    EXPECT_EQ(16, bm.bmWidthBytes);
    EXPECT_EQ(24, bm.bmBitsPixel);
    EXPECT_EQ(0, GetObjectA(b, 20, &bm));
    DeleteObject(b);
    EXPECT_EQ(0, GetObjectA(b, sizeof bm, &bm)) << "stale handle";
}

TEST(CreateDIBSection, HeightSignChoosesTheRowOrder)
{
    struct Case {
        int height;
        int rowOfTop;  // memory row that holds picture row 0
    };
    for (Case c : {Case{3, 2}, Case{-3, 0}}) {
        Info info = MakeInfo(2, c.height, 24);
        Canvas canvas(info.get());
        SetPixelV(canvas.dc, 1, 0, RGB(0x11, 0x22, 0x33));
        // Two 24-bit pixels take 6 bytes, padded to 8, and x = 1 starts at byte 3. With height 3
        // the top row is the last in memory, so the pixel is at 2 x 8 + 3 = 19; with -3 it is at
        // 3. The bytes run blue, green, red.
        const BYTE* p = canvas.bits + c.rowOfTop * 8 + 3;
        EXPECT_EQ(0x33, p[0]) << c.height;
        EXPECT_EQ(0x22, p[1]) << c.height;
        EXPECT_EQ(0x11, p[2]) << c.height;
    }
}

TEST(CreateDIBSection, ColorTableFollowsTheHeaderItsSizeNames)
{
    // A 108-byte header: the table starts after its 108 bytes, not after the first 40.
    Info info = MakeInfo(2, 1, 8, BI_RGB, 2);
    info.header.biSize = 108;
    // Counted from the start of info, which begins with the header. The table is written before
    // the section is made from it; were it looked up at byte 40, index 1 would not give the color
    // expected below.
    RGBQUAD* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(&info) + 108);
    table[0] = {0, 0, 0, 0};
    table[1] = {0x30, 0x20, 0x10, 0};
    Canvas canvas(info.get());
    ASSERT_NE(nullptr, canvas.bitmap);
    canvas.bits[0] = 1;
    EXPECT_EQ(RGB(0x10, 0x20, 0x30), GetPixel(canvas.dc, 0, 0));
}

TEST(ReadDibHeader, InfoBlockSizesOfEveryKnownLayout)
{
    struct Case {
        uint32_t headerSize;
        uint16_t bits;
        uint32_t compression, used;
        size_t expected;  // 0: refused
    } cases[] = {
        {40, 24, BI_RGB, 0, 40},
        {40, 24, BI_RGB, 5, 40},  // a table beside more than 8 bits is not part of the block
        {40, 8, BI_RGB, 0, 40 + 1024},
        {40, 8, BI_RGB, 16, 40 + 64},
        {40, 8, BI_RLE8, 0, 40 + 1024},  // compression is the caller's to judge
        {40, 16, BI_BITFIELDS, 0, 40 + 12},
        {40, 32, BI_ALPHABITFIELDS, 0, 40 + 16},
        {52, 16, BI_BITFIELDS, 0, 52},  // the masks are inside every longer header
        {56, 4, BI_RGB, 2, 56 + 8},
        {108, 8, BI_RGB, 0, 108 + 1024},
        {124, 32, BI_BITFIELDS, 0, 124},
        {12, 8, 0, 0, 12 + 3 * 256},  // the core header's entries are 3 bytes
        {12, 24, 0, 0, 12},
        {40, 8, BI_RGB, 300, 0},  // more colors than 8 bits can index
        {20, 24, BI_RGB, 0, 0},   // no such header
        {41, 24, BI_RGB, 0, 0},
        {64, 24, BI_RGB, 0, 0},  // the second OS/2 form means other things
        {16, 24, BI_RGB, 0, 0},
        {4000, 24, BI_RGB, 0, 0},  // longer than the block
    };
    for (const Case& c : cases) {
        // 1200 bytes hold the longest accepted block, 108 + 1024 = 1132, so of the known layouts
        // none is refused for lack of room.
        std::vector<uint8_t> dib(1200, 0);
        std::memcpy(&dib[0], &c.headerSize, 4);
        // The core header has 16-bit sizes from byte 4 on and no compression or color count; the
        // longer ones keep depth at 14, compression at 16 and colors used at 32.
        if (c.headerSize == 12) {
            const uint16_t core[4] = {1, 1, 1, c.bits};  // width, height, planes, depth
            std::memcpy(&dib[4], core, sizeof core);
        } else {
            const int32_t size[2] = {1, 1};
            const uint16_t planes = 1;
            std::memcpy(&dib[4], size, sizeof size);
            std::memcpy(&dib[12], &planes, 2);
            std::memcpy(&dib[14], &c.bits, 2);
            std::memcpy(&dib[16], &c.compression, 4);
            std::memcpy(&dib[32], &c.used, 4);
        }
        DibHeader header{};
        bool read = ReadDibHeader(dib.data(), dib.size(), &header);
        EXPECT_EQ(read ? header.infoBytes : 0, c.expected)
            << "header " << c.headerSize << ", " << c.bits << " bits, compression " << c.compression;
        if (read) {
            // One byte less than the block needs has to fail, which shows that infoBytes is the
            // exact limit.
            EXPECT_FALSE(ReadDibHeader(dib.data(), header.infoBytes - 1, &header)) << "cut before its end";
        }
    }
}

TEST(GetDIBits, ConvertsAnyFormatIntoBottomUpTwentyFourBitRows)
{
    for (const Format& f : AllFormats()) {
        Canvas canvas(f, 3, -2);
        canvas.Fill(RGB(0, 0, 0));
        // Two opposite corners tell a flipped or mirrored result from a right one, and black and
        // white keep their value at any depth.
        SetPixelV(canvas.dc, 0, 0, RGB(255, 255, 255));  // top-left
        SetPixelV(canvas.dc, 2, 1, RGB(255, 255, 255));  // bottom-right
        // The positive height asks for bottom-up rows, so rows[0] receives the picture's lower row
        // although the source is stored top-down.
        Info out = MakeInfo(3, 2, 24);
        BYTE rows[2][12];
        // Three pixels use 9 of the 12 bytes in a row; the 0xEE in the last three must survive, as
        // GetDIBits leaves the padding alone.
        std::memset(rows, 0xEE, sizeof rows);
        EXPECT_EQ(2, GetDIBits(nullptr, canvas.bitmap, 0, 2, rows, out.get(), DIB_RGB_COLORS)) << f.name;
        const BYTE bottom[12] = {0, 0, 0, 0, 0, 0, 255, 255, 255, 0xEE, 0xEE, 0xEE};
        const BYTE top[12] = {255, 255, 255, 0, 0, 0, 0, 0, 0, 0xEE, 0xEE, 0xEE};
        EXPECT_EQ(0, std::memcmp(rows[0], bottom, 12)) << f.name;
        EXPECT_EQ(0, std::memcmp(rows[1], top, 12)) << f.name;
    }
}

TEST(CreateDIBitmap, MakesADisplayFormatCopyOfTheDib)
{
    // A 2 x 2 bottom-up 24-bit DIB: bottom row blue, red; top row green, white.
    Info info = MakeInfo(2, 2, 24);
    const BYTE bits[16] = {255, 0, 0, 0, 0, 255, 0, 0, 0, 255, 0, 255, 255, 255, 0, 0};
    LiveCounts before;
    HBITMAP b = CreateDIBitmap(nullptr, &info.header, CBM_INIT, bits, info.get(), DIB_RGB_COLORS);
    ASSERT_NE(nullptr, b);
    BITMAP bm{};
    GetObjectA(b, sizeof bm, &bm);
    // Two pixels of 32 bits make 8 bytes a row. This bitmap gives no address for its rows, so the
    // colors are read through a device context.
    EXPECT_EQ(32, bm.bmBitsPixel);
    EXPECT_EQ(8, bm.bmWidthBytes);
    EXPECT_EQ(nullptr, bm.bmBits);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    EXPECT_EQ(RGB(0, 255, 0), GetPixel(dc, 0, 0));
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, 1, 0));
    EXPECT_EQ(RGB(0, 0, 255), GetPixel(dc, 0, 1));
    EXPECT_EQ(RGB(255, 0, 0), GetPixel(dc, 1, 1));
    // The bitmap has to leave the device context before it is deleted, as GDI does not delete a
    // selected bitmap.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(b);
    before.ExpectSame();
}

TEST(CreateDIBitmap, RoundTripsThroughGetDIBitsByteForByte)
{
    // The clipboard's bitmap form: DIB rows into a display bitmap and back give the same rows.
    const int w = 5, h = 3, stride = 16;
    Info info = MakeInfo(w, h, 24);
    // Five pixels take 15 of 16 bytes, and the last stays 0 in both buffers because GetDIBits does
    // not touch it, so whole buffers can be compared.
    std::vector<BYTE> rows(stride * h, 0);
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < 3 * w; ++i) rows[y * stride + i] = static_cast<BYTE>(NoiseColor(y * 16 + i));
    HBITMAP b = CreateDIBitmap(nullptr, &info.header, CBM_INIT, rows.data(), info.get(), DIB_RGB_COLORS);
    BITMAP bm{};
    ASSERT_EQ(24, GetObjectA(b, 24, &bm));
    std::vector<BYTE> back(stride * h, 0);
    EXPECT_EQ(h, GetDIBits(nullptr, b, 0, bm.bmHeight, back.data(), info.get(), DIB_RGB_COLORS));
    EXPECT_EQ(rows, back);
    DeleteObject(b);
}

TEST(GdiGetBitmapPixels, ExposesTheRowsAndTable)
{
    // Two colors used out of the 16 that 4 bits can index: colorCount reports the table given, 2.
    // Three pixels take 12 bits, padded to a stride of 4.
    Info info = MakeInfo(3, 2, 4, BI_RGB, 2);
    RGBQUAD* table = reinterpret_cast<RGBQUAD*>(info.extra);
    table[1] = {1, 2, 3, 0};
    void* bits = nullptr;
    HBITMAP b = CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
    GdiBitmapPixels px{};
    ASSERT_TRUE(GdiGetBitmapPixels(b, &px));
    EXPECT_EQ(3, px.width);
    EXPECT_EQ(2, px.height);
    EXPECT_EQ(4, px.bitsPerPixel);
    EXPECT_EQ(4, px.stride);
    EXPECT_FALSE(px.topDown);
    EXPECT_EQ(2, px.colorCount);
    EXPECT_EQ(3, px.colors[1].rgbRed);
    EXPECT_EQ(bits, px.bits);
    DeleteObject(b);
    EXPECT_FALSE(GdiGetBitmapPixels(b, &px));
}

}  // namespace
