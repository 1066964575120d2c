// Loading .bmp files: the layouts kept as they are, the forms normalised, and the refusals.
#include "document_fixture.h"
#include "document/tiles.h"

#include "platform/gdi/dib.h"

namespace {

class BmpLoad : public DocumentTest {};

TEST_F(BmpLoad, EightBitFullTableLoadsHeaderAndColorsAndNamesTheDocument)
{
    // Three 8-bit pixels are padded to a 4-byte row. The rows are bottom-up, so byte 0 starts the
    // bottom row and byte 4 the top one.
    Bytes pixels(4 * 2, 0);
    pixels[0] = 7;
    pixels[4] = 255;
    const Bytes file = BmpFile(Concat({InfoHeader({.width = 3, .height = 2, .bpp = 8}), Palette(256)}), pixels);
    ASSERT_EQ(LoadBytes(file), BMP_OK);

    EXPECT_EQ(canvas.infoSize, 1064u);
    // The color table sits after the 14-byte file header and the 40-byte info header, at 54, and
    // its 256 x 4 bytes end at 1078.
    EXPECT_EQ(Bytes(file.begin() + 54, file.begin() + 1078), CanvasInfoAfterHeader());
    EXPECT_EQ(canvas.stride, 4);
    EXPECT_EQ(canvas.bitsSize, 8u);
    EXPECT_EQ(canvas.info->biSizeImage, 8u) << "biSizeImage 0 is replaced by stride x height";
    EXPECT_EQ(CanvasBits(), pixels);
    EXPECT_EQ(canvas.width, 3);
    EXPECT_EQ(canvas.height, 2);
    EXPECT_EQ(canvas.bounds.right, 3);
    EXPECT_EQ(canvas.bounds.bottom, 2);
    EXPECT_NE(canvas.hBitmap, nullptr);
    EXPECT_STREQ(currentFileName, Path("in.bmp").c_str());
}

TEST_F(BmpLoad, ColorTableAndPixelsComeFromWhereTheFileHasThem)
{
    // A 4-bit file with 3 colors and a gap: only 12 table bytes, pixels from bfOffBits.
    const Bytes pixels = {0x12, 0x00, 0x00, 0x00};
    // 4 bits would allow 16 colors, but biClrUsed says 3, so the slot holds 40 + 12 = 52 bytes of
    // info. A reader that assumed a full table would take the gap and the pixels for colors.
    ASSERT_EQ(LoadBytes(BmpFile(Concat({InfoHeader({.width = 2, .bpp = 4, .clrUsed = 3}), Palette(3)}), pixels, 20)),
              BMP_OK);
    EXPECT_EQ(canvas.infoSize, 52u);
    EXPECT_EQ(CanvasInfoAfterHeader(), Palette(3));
    EXPECT_EQ(CanvasBits(), pixels);

    // Pixels from bfOffBits also where it points into the color table: the table is read whole.
    const Bytes tableInfo = Concat({InfoHeader({.bpp = 8}), Palette(256)});
    // bfOffBits is 62, the third table entry. The four pixel bytes are then bytes 48 to 51 of
    // tableInfo, which lacks the 14-byte file header. The overlap is legal and must not shorten
    // the table.
    ASSERT_EQ(LoadBytes(BmpFile(tableInfo, {}, 0, 14 + 40 + 8)), BMP_OK);
    EXPECT_EQ(CanvasInfoAfterHeader(), Palette(256));
    EXPECT_EQ(CanvasBits(), Bytes(tableInfo.begin() + 48, tableInfo.begin() + 52));

    // A 24-bit file with biClrUsed 5 and a table: the table is skipped, biClrUsed carried.
    const Bytes rgb = {1, 2, 3, 0};
    ASSERT_EQ(LoadBytes(BmpFile(Concat({InfoHeader({.clrUsed = 5}), Palette(5)}), rgb)), BMP_OK);
    EXPECT_EQ(canvas.infoSize, 40u);
    // At 24 bits biClrUsed does not tell how much follows the header in the slot: it still says 5
    // while infoSize shows that no table is there. Code that finds the end of the info must use
    // infoSize.
    EXPECT_EQ(canvas.info->biClrUsed, 5u);
    EXPECT_EQ(CanvasBits(), rgb);

    // A 16-bit bit-field file keeps its three masks after the 40-byte header.
    Bytes masks;
    // Red, green and blue of the 5-6-5 layout, 12 bytes in all, which gives the infoSize of 52.
    for (uint32_t m : {0xF800u, 0x07E0u, 0x001Fu}) Put32(masks, m);
    ASSERT_EQ(LoadBytes(BmpFile(Concat({InfoHeader({.bpp = 16, .compression = BI_BITFIELDS}), masks}), {9, 8, 0, 0})),
              BMP_OK);
    EXPECT_EQ(canvas.infoSize, 52u);
    EXPECT_EQ(CanvasInfoAfterHeader(), masks);
}

TEST_F(BmpLoad, LongerHeadersBecomeFortyBytesWithTheirMasksAndColors)
{
    // Whatever the header's length, the slot gets a 40-byte header followed by either three masks
    // or the color table. The colors field is the number of table entries put into the file after
    // the long header.
    struct Case {
        const char* what;
        HeaderSpec spec;
        uint32_t colors;
        uint32_t compression;  // expected in the slot
    } cases[] = {
        {"124-byte 8-bit, table after the long header", {.size = 124, .width = 2, .bpp = 8, .clrUsed = 4}, 4, BI_RGB},
        {"108-byte 16-bit bit fields",
         {.size = 108, .bpp = 16, .compression = BI_BITFIELDS, .masks = {0x7C00, 0x03E0, 0x001F, 0x8000}},
         0,
         BI_BITFIELDS},
        {"56-byte 32-bit, alpha mask dropped",
         {.size = 56, .bpp = 32, .compression = BI_BITFIELDS, .masks = {0xFF000000, 0xFF00, 0xFF, 0xFF0000}},
         0,
         BI_BITFIELDS},
        {"52-byte 32-bit",
         {.size = 52, .bpp = 32, .compression = BI_BITFIELDS, .masks = {0xFF0000, 0xFF00, 0xFF, 0}},
         0,
         BI_BITFIELDS},
        {"124-byte 24-bit plain", {.size = 124}, 0, BI_RGB},
    };
    for (const Case& c : cases) {
        // Four bytes are one full row in each case: two 8-bit pixels or one of 16, 24 or 32 bits,
        // padded to 4 bytes.
        const Bytes pixels = {0x11, 0x22, 0x33, 0x44};
        const Bytes file = BmpFile(Concat({InfoHeader(c.spec), Palette(c.colors)}), pixels);
        ASSERT_EQ(LoadBytes(file), BMP_OK) << c.what;
        EXPECT_EQ(canvas.info->biSize, 40u) << c.what;
        EXPECT_EQ(canvas.info->biCompression, c.compression) << c.what;
        const Bytes rest = CanvasInfoAfterHeader();
        if (c.compression == BI_BITFIELDS) {
            Bytes masks;
            // Only red, green and blue are expected. The fourth mask of the spec is alpha, which
            // has no place after a 40-byte header. Their order is kept, also where red is the
            // highest byte.
            for (int i = 0; i < 3; i++) Put32(masks, c.spec.masks[i]);
            EXPECT_EQ(rest, masks) << c.what;
        } else {
            EXPECT_EQ(rest, Palette(c.colors)) << c.what;
        }
        EXPECT_EQ(CanvasBits(), pixels) << c.what;

        // Saving writes the shortened form, so bfOffBits must follow the new info size and not the
        // one of the loaded file. With three masks that is 14 + 52 = 66, and the file ends 4 pixel
        // bytes later, at 70.
        ASSERT_EQ(SaveBitmapFile(Path("out.bmp").c_str()), BMP_OK);
        const Bytes saved = ReadAll(Path("out.bmp"));
        EXPECT_EQ(Get32(saved, 10), 14 + canvas.infoSize) << c.what;
        EXPECT_EQ(Get32(saved, 14), 40u) << c.what;
        EXPECT_EQ(saved.size(), 14 + canvas.infoSize + 4) << c.what;
    }
}

TEST_F(BmpLoad, OldTwelveByteHeaderGetsFourByteColorEntries)
{
    // 2 x 1 at 8 bits; the table's size is the room before bfOffBits (3 entries here).
    Bytes core;
    // The old header has a 32-bit size and then 16-bit fields: width 2, height 1, one plane, 8
    // bits.
    Put32(core, 12);
    Put16(core, 2);
    Put16(core, 1);
    Put16(core, 1);
    Put16(core, 8);
    // This header has no field for a color count, so it comes from the offset: the pixels start at
    // 14 + 12 + 9 = 35, which leaves 9 bytes for the table, or 3 entries of 3 bytes. The count is
    // then written to biClrUsed, and each entry grows to 4 bytes.
    ASSERT_EQ(LoadBytes(BmpFile(Concat({core, Palette(3, 3)}), {2, 1, 0, 0})), BMP_OK);
    EXPECT_EQ(canvas.info->biSize, 40u);
    EXPECT_EQ(canvas.info->biClrUsed, 3u);
    EXPECT_EQ(canvas.infoSize, 52u);
    EXPECT_EQ(CanvasInfoAfterHeader(), Palette(3));
    EXPECT_EQ(CanvasBits(), Bytes({2, 1, 0, 0}));
}

TEST_F(BmpLoad, TopDownRowsAreTurnedBottomUp)
{
    const Bytes rows = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};  // top row first
    ASSERT_EQ(LoadBytes(BmpFile(Concat({InfoHeader({.height = -3, .bpp = 8, .clrUsed = 4}), Palette(4)}), rows)),
              BMP_OK);
    EXPECT_EQ(canvas.height, 3);
    // The sign must go together with the row order. Turned rows under a height of -3 would show
    // the picture upside down.
    EXPECT_EQ(canvas.info->biHeight, 3);
    EXPECT_EQ(CanvasBits(), Bytes({3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0}));
}

TEST_F(BmpLoad, ShortPixelDataLoadsWhatThereIsAndZeroesTheRest)
{
    // Shows that missing rows are a fixed value, not whatever memory held.
    const Bytes info = Concat({InfoHeader({.width = 4, .height = 3, .bpp = 8, .clrUsed = 2}), Palette(2)});
    // Six of the twelve bytes are there: the bottom row and half of the middle one. The half row
    // is kept, and zeroes start in the middle of it.
    ASSERT_EQ(LoadBytes(BmpFile(info, {9, 9, 9, 9, 8, 8})), BMP_OK);
    EXPECT_EQ(CanvasBits(), Bytes({9, 9, 9, 9, 8, 8, 0, 0, 0, 0, 0, 0}));

    // Top-down: the rows that are there are the top ones.
    const Bytes topDown = Concat({InfoHeader({.width = 4, .height = -3, .bpp = 8, .clrUsed = 2}), Palette(2)});
    ASSERT_EQ(LoadBytes(BmpFile(topDown, {9, 9, 9, 9})), BMP_OK);
    // The one row in the file is the top row, which is stored last in bottom-up order, so the
    // zeroes come before it.
    EXPECT_EQ(CanvasBits(), Bytes({0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 9, 9}));
}

TEST_F(BmpLoad, MissingRowsLoadOnlyInProportionToTheFile)
{
    // 4096 x 4097 at 32 bits is 64 MiB + 16384 bytes of rows. With 199 bytes of them the file
    // is 253 bytes and misses 7 bytes less than 64 MiB + 64 x 253: it loads. With 198 it misses
    // 58 bytes more than its bound and is refused before anything is allocated.
    const Bytes info = InfoHeader({.width = 4096, .height = 4097, .bpp = 32});
    ASSERT_EQ(LoadBytes(BmpFile(info, Bytes(199, 7))), BMP_OK);
    EXPECT_EQ(canvas.bitsSize, 4096u * 4097 * 4);
    // Byte 198 is the last one the file holds and byte 199 the first one filled in.
    EXPECT_EQ(canvas.bits[198], 7);
    EXPECT_EQ(canvas.bits[199], 0);
    EXPECT_EQ(LoadBytes(BmpFile(info, Bytes(198, 7))), BMP_ERR_PIXELS_MISSING);

    // RLE data may describe a large picture in a few bytes: end of line, then end of bitmap.
    const Bytes rle = Concat(
        {InfoHeader({.width = 16384, .height = 16384, .bpp = 8, .compression = BI_RLE8, .clrUsed = 2}), Palette(2)});
    // The bound on missing rows does not apply to RLE: 1, 1 is a run of one pixel of index 1, and
    // 0, 1 ends the bitmap. These four bytes stand for 256 MiB of rows.
    ASSERT_EQ(LoadBytes(BmpFile(rle, {1, 1, 0, 1})), BMP_OK);
    EXPECT_EQ(canvas.bits[0], 1);
}

// The width and height are in pixels, while the rows hold plain decoded bytes with each row padded
// to 4.
struct RleCase {
    const char* what;
    uint32_t compression;
    int32_t width;
    int32_t height;
    Bytes data;
    Bytes rows;  // the expected bottom-up rows
};

// `count` records that are each one byte of the row: runs of `pixels` pixels of value
// first, first + step, ...; then end of bitmap.
Bytes OneByteRuns(int count, uint8_t pixels, uint8_t first, uint8_t step = 1)
{
    Bytes data;
    // At 8 bits a record of one pixel fills a byte, at 4 bits a record of two. A step of 0 repeats
    // the same value in each record.
    for (int i = 0; i < count; i++) data.insert(data.end(), {pixels, uint8_t(first + step * i)});
    data.insert(data.end(), {0, 1});
    return data;
}

// The bytes that OneByteRuns with a step of 1 should leave in the row.
Bytes Ramp(uint8_t first, int count)
{
    Bytes b;
    for (int i = 0; i < count; i++) b.push_back(uint8_t(first + i));
    return b;
}

TEST_F(BmpLoad, RleDecodesIntoPlainRowsAndNeverLeavesTheBuffers)
{
    // A count of 0 is an escape: 0 ends the line, 1 ends the bitmap, 2 is a delta of right and up,
    // and 3 or more is an absolute run padded to an even length. In the delta case, one pixel
    // moves the position to column 1, the delta 2, 1 moves it to column 3 of the next row, and the
    // 5 lands there as byte 7.
    const RleCase cases[] = {
        {"RLE8 runs and end of line", BI_RLE8, 3, 2, {2, 5, 1, 6, 0, 0, 3, 7, 0, 1}, {5, 5, 6, 0, 7, 7, 7, 0}},
        {"RLE8 absolute run padded to a word",
         BI_RLE8,
         4,
         2,
         {0, 3, 1, 2, 3, 0, 0, 0, 1, 9, 0, 1},
         {1, 2, 3, 0, 9, 0, 0, 0}},
        {"RLE8 delta skips pixels, left as 0", BI_RLE8, 4, 2, {1, 4, 0, 2, 2, 1, 1, 5, 0, 1}, {4, 0, 0, 0, 0, 0, 0, 5}},
        {"RLE8 run longer than the row is cut", BI_RLE8, 2, 1, {200, 3, 0, 1}, {3, 3, 0, 0}},
        {"RLE8 delta past the picture stops writing",
         BI_RLE8,
         2,
         2,
         {0, 2, 255, 255, 1, 1, 0, 1},
         {0, 0, 0, 0, 0, 0, 0, 0}},
        {"RLE8 absolute run cut by the end of data keeps its pixels", BI_RLE8, 4, 1, {1, 1, 0, 4, 9}, {1, 9, 0, 0}},
        {"RLE8 data without end of bitmap", BI_RLE8, 2, 2, {2, 8}, {8, 8, 0, 0, 0, 0, 0, 0}},
        {"RLE8 odd trailing byte", BI_RLE8, 2, 1, {1, 4, 0}, {4, 0, 0, 0}},
        {"RLE4 alternating nibbles", BI_RLE4, 5, 1, {5, 0x12, 0, 1}, {0x12, 0x12, 0x10, 0}},
        {"RLE4 absolute run", BI_RLE4, 4, 1, {0, 3, 0xAB, 0xC0, 0, 1}, {0xAB, 0xC0, 0, 0}},
        {"RLE4 absolute run cut by the end of data keeps its pixels", BI_RLE4, 8, 1, {0, 7, 0xAB}, {0xAB, 0, 0, 0}},
        {"RLE4 delta then run", BI_RLE4, 4, 2, {0, 2, 1, 1, 2, 0x77, 0, 1}, {0, 0, 0, 0, 0x07, 0x70, 0, 0}},
        {"RLE8 seventeen one-pixel runs", BI_RLE8, 17, 1, OneByteRuns(17, 1, 1), Concat({Ramp(1, 17), Bytes(3, 0)})},
        {"RLE8 one-pixel runs past the row's end are cut", BI_RLE8, 10, 1, OneByteRuns(16, 1, 1),
         Concat({Ramp(1, 10), Bytes(2, 0)})},
        {"RLE4 two-pixel runs from an even column", BI_RLE4, 34, 1, OneByteRuns(17, 2, 1),
         Concat({Ramp(1, 17), Bytes(3, 0)})},
        {"RLE4 two-pixel runs from an odd column", BI_RLE4, 33, 1, Concat({{1, 0xF0}, OneByteRuns(16, 2, 0xBA, 0)}),
         Concat({{0xFB}, Bytes(15, 0xAB), {0xA0, 0, 0, 0}})},
    };
    for (const RleCase& c : cases) {
        const uint16_t bpp = c.compression == BI_RLE8 ? 8 : 4;
        // The table has 16 colors also at 8 bits, while some runs use indices of 16 and more. The
        // decoder is expected to keep such values as they are.
        const Bytes info = Concat(
            {InfoHeader(
                 {.width = c.width, .height = c.height, .bpp = bpp, .compression = c.compression, .clrUsed = 16}),
             Palette(16)});
        ASSERT_EQ(LoadBytes(BmpFile(info, c.data)), BMP_OK) << c.what;
        // The slot never holds compressed rows, so biCompression and biSizeImage must describe the
        // decoded picture and not the file's data.
        EXPECT_EQ(canvas.info->biCompression, uint32_t(BI_RGB)) << c.what;
        EXPECT_EQ(canvas.info->biSizeImage, canvas.bitsSize) << c.what;
        EXPECT_EQ(CanvasBits(), c.rows) << c.what;
    }
}

TEST_F(BmpLoad, RleFileReadInPiecesDecodesAsOneBlock)
{
    // A file is decoded as it is read; records that straddle the pieces must come out as they do
    // from the whole data at once (the clipboard's way). Runs, one-pixel runs, absolute runs,
    // deltas and line ends from a fixed seed, several pieces long.
    for (uint32_t compression : {uint32_t(BI_RLE8), uint32_t(BI_RLE4)}) {
        Bytes data;
        // The sequence starts again for each compression, so a failure can be repeated.
        uint32_t seed = 7;
        auto next = [&seed](uint32_t n) {
            seed = seed * 1103515245u + 12345u;
            // The upper bits are used because the low bits of such a generator repeat after a few
            // steps.
            return (seed >> 16) % n;
        };
        // None of the records made here is an end of bitmap, which would stop both decoders early
        // and leave the later pieces untested.
        while (data.size() < 300000) {
            switch (next(8)) {
            case 0: data.insert(data.end(), {0, 0}); break;
            // The calls to next inside the braces run from left to right by the language's rules,
            // so the data is the same with each compiler.
            case 1: data.insert(data.end(), {0, 2, uint8_t(next(4)), uint8_t(next(2))}); break;
            case 2: {
                // Absolute runs start at 3, since 0, 1 and 2 after a zero byte mean end of line,
                // end of bitmap and delta.
                const uint8_t n = uint8_t(3 + next(250));
                data.insert(data.end(), {0, n});
                // At 4 bits two pixels share a byte, and an odd last pixel takes one of its own.
                // The loop below then pads to an even count: n = 5 gives 3 bytes, written as 4.
                const size_t bytes = compression == BI_RLE8 ? n : (n + 1u) / 2;
                for (size_t i = 0; i < ((bytes + 1) & ~size_t(1)); i++) data.push_back(uint8_t(next(256)));
                break;
            }
            case 3: data.insert(data.end(), {uint8_t(1 + next(255)), uint8_t(next(256))}); break;
            default:
                // Half of the draws end here, and each adds forty records of one row byte, so long
                // stretches of such records fall across the borders of the pieces.
                for (int i = 0; i < 40; i++)
                    data.insert(data.end(), {uint8_t(compression == BI_RLE8 ? 1 : 2), uint8_t(next(256))});
            }
        }
        const uint16_t bpp = compression == BI_RLE8 ? 8 : 4;
        const Bytes info =
            Concat({InfoHeader({.width = 1000, .height = 700, .bpp = bpp, .compression = compression, .clrUsed = 16}),
                    Palette(16)});
        ASSERT_EQ(LoadBytes(BmpFile(info, data)), BMP_OK);
        DibImage whole{};
        // The clipboard's form is the same header, table and data without the 14-byte file header.
        const Bytes block = Concat({info, data});
        ASSERT_EQ(ReadPackedDib(block.data(), block.size(), &whole), BMP_OK);
        EXPECT_TRUE(CanvasBits() == Bytes(whole.bits, whole.bits + whole.bitsSize)) << compression;
        // Two pictures left blank would also be equal, so this shows that the comparison above had
        // something to compare.
        EXPECT_NE(CanvasBits(), Bytes(canvas.bitsSize, 0)) << "the data reached the picture";
        ReleaseDibImage(&whole);
    }
}

struct RefusalCase {
    const char* what;
    Bytes file;
    BmpStatus status;
};

// A clrUsed of 0 stands for a full table of 256 entries. Any other count gets exactly that many,
// also the 300 that the depth does not allow.
Bytes Header8(HeaderSpec spec) { return Concat({InfoHeader(spec), Palette(spec.clrUsed ? spec.clrUsed : 256)}); }

TEST_F(BmpLoad, RefusedFilesLeaveTheWholeDocumentAsItWas)
{
    // Two 24-bit pixels take 6 bytes, padded to 8, so the two rows are 16 bytes.
    const Bytes good = BmpFile(InfoHeader({.width = 2, .height = 2}), Bytes(16, 0x5A));
    Bytes truncatedTable = BmpFile(Header8({.bpp = 8}), {1, 0, 0, 0});
    // Both headers are whole, but only 100 of the table's 1024 bytes are left.
    truncatedTable.resize(54 + 100);
    Bytes masksCut = BmpFile(InfoHeader({.bpp = 16, .compression = BI_BITFIELDS}), {});
    Bytes core;
    // Written in 16-bit steps: 12 and 0 are the low and high half of the 32-bit size.
    for (uint32_t field : {12u, 0u, 1u, 1u, 1u, 8u}) Put16(core, field);  // size, 1 x 1, 1 plane, 8 bits
    // Several files break more than one rule, so the status also fixes the order of the checks.
    // 100000 x 100000 has no pixel bytes either, yet it must be reported as too large, while 16384
    // x 16384 passes the size check and is refused for its missing pixels.
    const RefusalCase cases[] = {
        {"empty file", {}, BMP_ERR_NOT_BMP},
        {"other magic",
         [] {
             Bytes b = BmpFile(InfoHeader({}), Bytes(4));
             b[1] = 'A';
             return b;
         }(),
         BMP_ERR_NOT_BMP},
        {"file header only", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0}, BMP_ERR_NOT_BMP},
        {"info header cut short", Bytes(good.begin(), good.begin() + 40), BMP_ERR_HEADER_CUT},
        {"bit-field masks cut short", masksCut, BMP_ERR_MASKS_CUT},
        {"color table cut short", truncatedTable, BMP_ERR_COLORS_CUT},
        {"old header, pixels right after it: no room for colors", BmpFile(core, Bytes(4)), BMP_ERR_NO_COLORS},
        {"16-byte OS/2 header", BmpFile(InfoHeader({.size = 16}), Bytes(4)), BMP_ERR_UNSUPPORTED},
        {"64-byte OS/2 header", BmpFile(InfoHeader({.size = 64}), Bytes(4)), BMP_ERR_UNSUPPORTED},
        {"unknown header size", BmpFile(InfoHeader({.size = 66}), Bytes(4)), BMP_ERR_HEADER_SIZE},
        {"two planes", BmpFile(InfoHeader({.planes = 2}), Bytes(4)), BMP_ERR_PLANES},
        {"2 bits per pixel", BmpFile(Header8({.bpp = 2}), Bytes(4)), BMP_ERR_UNSUPPORTED},
        {"64 bits per pixel", BmpFile(InfoHeader({.bpp = 64}), Bytes(8)), BMP_ERR_UNSUPPORTED},
        {"0 bits per pixel", BmpFile(InfoHeader({.bpp = 0, .compression = BI_JPEG}), Bytes(8)), BMP_ERR_UNSUPPORTED},
        {"JPEG", BmpFile(InfoHeader({.compression = BI_JPEG}), Bytes(4)), BMP_ERR_UNSUPPORTED},
        {"PNG", BmpFile(InfoHeader({.compression = BI_PNG}), Bytes(4)), BMP_ERR_UNSUPPORTED},
        {"alpha bit fields", BmpFile(InfoHeader({.bpp = 32, .compression = BI_ALPHABITFIELDS}), Bytes(20)),
         BMP_ERR_UNSUPPORTED},
        {"bit fields at 24 bits", BmpFile(InfoHeader({.compression = BI_BITFIELDS}), Bytes(16)), BMP_ERR_UNSUPPORTED},
        {"RLE8 at 4 bits", BmpFile(Header8({.bpp = 4, .compression = BI_RLE8}), Bytes(4)), BMP_ERR_UNSUPPORTED},
        {"RLE at 24 bits", BmpFile(InfoHeader({.compression = 4}), Bytes(4)), BMP_ERR_UNSUPPORTED},
        {"more colors than the depth allows", BmpFile(Header8({.bpp = 8, .clrUsed = 300}), Bytes(4)),
         BMP_ERR_COLOR_COUNT},
        {"zero width", BmpFile(InfoHeader({.width = 0}), Bytes(4)), BMP_ERR_DIMENSIONS},
        {"negative width", BmpFile(InfoHeader({.width = -127}), Bytes(4)), BMP_ERR_DIMENSIONS},
        {"zero height", BmpFile(InfoHeader({.height = 0}), Bytes(4)), BMP_ERR_DIMENSIONS},
        {"top-down RLE", BmpFile(Header8({.height = -1, .bpp = 8, .compression = BI_RLE8}), {0, 1}),
         BMP_ERR_TOP_DOWN_RLE},
        {"bfOffBits inside the info header", BmpFile(InfoHeader({}), Bytes(4), 0, 14 + 20), BMP_ERR_PIXEL_OFFSET},
        {"bfOffBits inside the file header", BmpFile(InfoHeader({}), Bytes(4), 0, 10), BMP_ERR_PIXEL_OFFSET},
        {"bfOffBits at the end of the file", BmpFile(InfoHeader({}), {}), BMP_ERR_NO_PIXELS},
        {"bfOffBits past the end of the file", BmpFile(InfoHeader({}), Bytes(4), 0, 5000), BMP_ERR_NO_PIXELS},
        {"RLE without a byte of data", BmpFile(Header8({.bpp = 8, .compression = BI_RLE8}), {}), BMP_ERR_NO_PIXELS},
        // 54 bytes would cost a gigabyte and a second of zeroing.
        {"54 bytes claiming 16384 x 16384 at 32 bits",
         BmpFile(InfoHeader({.width = 16384, .height = 16384, .bpp = 32}), {}), BMP_ERR_NO_PIXELS},
        {"54 bytes claiming 1 x 268435456 top-down", BmpFile(InfoHeader({.height = -268435456, .bpp = 32}), {}),
         BMP_ERR_NO_PIXELS},
        {"68 bytes claiming 3701 x 65472 at 32 bits",
         BmpFile(InfoHeader({.width = 3701, .height = 65472, .bpp = 32}), Bytes(14)), BMP_ERR_PIXELS_MISSING},
        {"pixel count over the limit", BmpFile(InfoHeader({.width = 100000, .height = 100000, .bpp = 1}), {}),
         BMP_ERR_TOO_LARGE},
        {"stride x height past 32 bits", BmpFile(InfoHeader({.width = 3000000, .height = 2000000}), {}),
         BMP_ERR_TOO_LARGE},
        {"largest height, top-down", BmpFile(InfoHeader({.height = INT32_MIN}), {}), BMP_ERR_TOO_LARGE},
        // Few pixels, but a row whose bits overflow the 32-bit stride arithmetic.
        {"row wider than 32-bit stride arithmetic",
         BmpFile(InfoHeader({.width = 67108864, .height = 1, .bpp = 32}), {}), BMP_ERR_TOO_LARGE},
    };

    // All the state that a load replaces is filled first: the canvas and its name, undo, the
    // snapshot tiles and the floating picture. A refusal that cleared one of them too early would
    // show below.
    ASSERT_EQ(LoadBytes(good, "previous.bmp"), BMP_OK);
    SaveUndo();
    ASSERT_TRUE(StartTiles(&snapshotTiles));
    const Bytes packed = Concat({InfoHeader({}), Bytes(4, 1)});
    ASSERT_EQ(ReadPackedDib(packed.data(), packed.size(), &floating), BMP_OK);
    // These are plain copies of the structures, which share their pointers with the live slots.
    // They serve for comparison and must not be released.
    const DibImage before = canvas, undoBefore = undoImage, floatingBefore = floating;
    const uint64_t* const tilesBefore = undoTiles.saved;
    const uint64_t* const snapshotBefore = snapshotTiles.saved;
    const std::string nameBefore = currentFileName;
    // Counted after the set-up, so a bitmap that is built for a refused file and not deleted
    // raises the number.
    const int bitmaps = GdiLiveObjectCount(GDI_KIND_BITMAP);

    for (const RefusalCase& c : cases) {
        EXPECT_EQ(LoadBytes(c.file), c.status) << c.what;
        EXPECT_EQ(canvas.bits, before.bits) << c.what;
        // The address alone would not show a load that wrote into the old buffer, so the bytes are
        // compared as well.
        EXPECT_EQ(CanvasBits(), Bytes(16, 0x5A)) << c.what;
        EXPECT_EQ(undoImage.info, undoBefore.info) << c.what;
        EXPECT_EQ(undoTiles.saved, tilesBefore) << c.what;
        EXPECT_EQ(floating.bits, floatingBefore.bits) << c.what;
        EXPECT_EQ(snapshotTiles.saved, snapshotBefore) << c.what;
        EXPECT_EQ(currentFileName, nameBefore) << c.what;
        EXPECT_EQ(GdiLiveObjectCount(GDI_KIND_BITMAP), bitmaps) << c.what << ": nothing built is left behind";
    }
    EXPECT_EQ(LoadBitmapFile(Path("missing.bmp").c_str()), BMP_ERR_NOT_FOUND);
    EXPECT_EQ(LoadBitmapFile(dir.c_str()), BMP_ERR_IS_FOLDER);
    // MAX_PATH characters leave no room for the closing zero in a buffer of MAX_PATH.
    EXPECT_EQ(LoadBitmapFile(std::string(MAX_PATH, 'a').c_str()), BMP_ERR_PATH_TOO_LONG);
    EXPECT_EQ(canvas.bits, before.bits);
    EXPECT_EQ(currentFileName, nameBefore);
}

TEST_F(BmpLoad, SuccessfulLoadFreesTheOldDocumentFloatingUndoAndSnapshot)
{
    ASSERT_EQ(LoadBytes(BmpFile(InfoHeader({}), Bytes(4, 1)), "a.bmp"), BMP_OK);
    SaveUndo();
    SaveUndoWhole();  // the state then has a section of its own, which must go too
    ASSERT_TRUE(StartTiles(&snapshotTiles));
    // The count must be taken after SaveUndoWhole, so that it includes the bitmap of the undo
    // state.
    const int bitmaps = GdiLiveObjectCount(GDI_KIND_BITMAP);
    ASSERT_EQ(LoadBytes(BmpFile(InfoHeader({.width = 2}), Bytes(8, 2)), "b.bmp"), BMP_OK);
    EXPECT_FALSE(UndoPresent());
    EXPECT_FALSE(SnapshotPresent());
    EXPECT_EQ(canvas.width, 2);
    // The old canvas bitmap is replaced by the new one, which changes nothing in the count. The
    // one less is the undo state's own.
    EXPECT_EQ(GdiLiveObjectCount(GDI_KIND_BITMAP), bitmaps - 1);
    EXPECT_STREQ(currentFileName, Path("b.bmp").c_str());
}

TEST(PackedDib, ReadsRowsRightAfterTheColorTable)
{
    // Top-down, with two pixels and two bytes of padding per row. The info is 40 + 2 x 4 = 48
    // bytes, and the rows follow at once, since a packed block has no bfOffBits to say where they
    // are.
    const Bytes block =
        Concat({InfoHeader({.width = 2, .height = -2, .bpp = 8, .clrUsed = 2}), Palette(2), {1, 2, 0, 0, 3, 4, 0, 0}});
    DibImage image{};
    ASSERT_EQ(ReadPackedDib(block.data(), block.size(), &image), BMP_OK);
    EXPECT_EQ(image.infoSize, 48u);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(Bytes(image.bits, image.bits + image.bitsSize), Bytes({3, 4, 0, 0, 1, 2, 0, 0}));
    ReleaseDibImage(&image);

    // The clipboard's blocks are held to the file's rules on missing pixels.
    struct Case {
        const char* what;
        Bytes block;
        BmpStatus status;
    } cases[] = {
        {"cut inside the header", Bytes(block.begin(), block.begin() + 20), BMP_ERR_HEADER_CUT},
        {"no pixel bytes", Bytes(block.begin(), block.begin() + 48), BMP_ERR_NO_PIXELS},
        {"12 bytes of 3701 x 65472 at 32 bits",
         Concat({InfoHeader({.width = 3701, .height = 65472, .bpp = 32}), Bytes(12)}), BMP_ERR_PIXELS_MISSING},
    };
    for (const Case& c : cases) {
        DibImage refused{};
        EXPECT_EQ(ReadPackedDib(c.block.data(), c.block.size(), &refused), c.status) << c.what;
        // A refused block leaves the image empty, so the caller has nothing to release.
        EXPECT_EQ(refused.info, nullptr) << c.what;
    }
}

TEST(PackedDib, TakesTheHeaderSizesTheRasterCoreReads)
{
    // The raster core, the resource loader and the clipboard's host read headers through one
    // reader; a header size one side takes and the other refuses would lose a paste.
    for (uint32_t size = 0; size <= 140; size++) {
        // The default picture has 24 bits and no color table, so the header size is the only thing
        // that changes from one round to the next.
        Bytes header = InfoHeader({.size = size});
        // Size 12 means the old layout with 16-bit fields. The fields of the longer header would
        // be read at the wrong places, so the whole header is built anew.
        if (size == 12) {
            header.clear();
            for (uint32_t field : {12u, 0u, 1u, 1u, 1u, 24u}) Put16(header, field);  // size, 1 x 1, 1 plane, 24 bits
        }
        const Bytes block = Concat({header, Bytes(4, 0)});
        DibImage image{};
        DibHeader core{};
        const bool document = ReadPackedDib(block.data(), block.size(), &image) == BMP_OK;
        // Only acceptance is compared, not the reason for a refusal, because the raster core's
        // reader answers with yes or no.
        EXPECT_EQ(document, ReadDibHeader(block.data(), block.size(), &core)) << "header size " << size;
        // This runs for refused sizes too, where the image is still empty.
        ReleaseDibImage(&image);
    }
}

}  // namespace
