// Header arithmetic and the release operations of the image slots.
#include "document_fixture.h"
#include "document/tiles.h"
#include "canvas/floating.h"

namespace {

// Pins the arithmetic that turns a DIB info header into sizes, and what ReleaseAllImages empties
// or leaves alone. The two DibHeader tests fill zeroed headers from tables of cases and compare
// the size functions with hand-computed numbers. The SlotRelease tests set or fill the global
// image slots, release everything and compare the live bitmap count with the one taken before, so
// a leaked section shows up as a difference.
struct HeaderCase {
    const char* what;
    uint32_t size;
    int32_t width;
    uint16_t planes;
    uint16_t bpp;
    uint32_t compression;
    uint32_t clrUsed;
    // Expected results: a color count, then three byte counts, where info is 40 plus masks plus
    // palette.
    uint16_t colors, masks, palette, info;
};

TEST(DibHeader, SizesFollowDepthColorCountAndCompression)
{
    const HeaderCase cases[] = {
        {"24-bit ignores biClrUsed", 40, 1, 1, 24, BI_RGB, 5, 0, 0, 0, 40},
        {"8-bit full table", 40, 1, 1, 8, BI_RGB, 0, 256, 0, 1024, 1064},
        {"8-bit 17 colors", 40, 1, 1, 8, BI_RGB, 17, 17, 0, 68, 108},
        {"1-bit full table", 40, 1, 1, 1, BI_RGB, 0, 2, 0, 8, 48},
        {"4-bit 3 colors", 40, 1, 1, 4, BI_RGB, 3, 3, 0, 12, 52},
        {"16-bit bit fields", 40, 1, 1, 16, BI_BITFIELDS, 0, 0, 12, 0, 52},
        {"32-bit bit fields", 40, 1, 1, 32, BI_BITFIELDS, 0, 0, 12, 0, 52},
        {"16-bit plain", 40, 1, 1, 16, BI_RGB, 0, 0, 0, 0, 40},
        {"8-bit with masks", 40, 1, 1, 8, BI_BITFIELDS, 0, 256, 12, 1024, 1076},
        {"biSize 124 counts as 40", 124, 1, 1, 8, BI_RGB, 0, 256, 0, 1024, 1064},
        {"low 16 bits of biClrUsed", 40, 1, 1, 8, BI_RGB, 0x10003, 3, 0, 12, 52},
    };
    for (const HeaderCase& c : cases) {
        BITMAPINFOHEADER h{};
        h.biSize = c.size;
        h.biWidth = c.width;
        h.biPlanes = c.planes;
        h.biBitCount = c.bpp;
        h.biCompression = c.compression;
        h.biClrUsed = c.clrUsed;
        // A palette entry is four bytes: 0x10003 colors are cut to 3, giving 12 bytes of palette
        // and 40 + 12 = 52 in all.
        EXPECT_EQ(DibColorCount(h), c.colors) << c.what;
        EXPECT_EQ(DibMaskBytes(h), c.masks) << c.what;
        EXPECT_EQ(DibPaletteBytes(h), c.palette) << c.what;
        EXPECT_EQ(DibInfoSize(h), c.info) << c.what;
    }
}

TEST(DibHeader, StrideRoundsRowsToFourBytesWithPlanesAsFactor)
{
    // A row has width x planes x bpp bits, rounded up to a multiple of 32: 3 x 2 x 24 = 144 bits
    // are 18 bytes, stored as 20, and 33 one-bit pixels need 8 bytes.
    struct {
        int32_t width;
        uint16_t planes, bpp;
        int32_t stride;
    } cases[] = {
        {1, 1, 24, 4}, {10, 1, 24, 32}, {256, 1, 24, 768}, {33, 1, 1, 8},
        {5, 1, 8, 8},  {9, 1, 4, 8},    {3, 2, 24, 20},    {127, 1, 32, 508},
    };
    for (const auto& c : cases) {
        BITMAPINFOHEADER h{};
        h.biWidth = c.width;
        h.biPlanes = c.planes;
        h.biBitCount = c.bpp;
        EXPECT_EQ(DibStride(h), c.stride) << "width " << c.width << " planes " << c.planes << " bpp " << c.bpp;
    }
}

class SlotRelease : public DocumentTest {};

TEST_F(SlotRelease, EmptySlotsStayEmptyAndFloatingClearsOnlyItsSkewState)
{
    // Values that differ from zero, so a field the release clears can be told from one it keeps.
    handleRect = RECT{1, 2, 3, 4};
    skewOffset = POINT{5, 6};
    skewActive = true;
    pasteMode = true;
    alpha = 77;
    strcpy(currentFileName, "kept.bmp");
    selection = RECT{0, 0, 9, 9};
    const int bitmaps = GdiLiveObjectCount(GDI_KIND_BITMAP);

    ReleaseAllImages();

    for (const DibImage* slot : {&canvas, &floating, &undoImage}) {
        EXPECT_EQ(slot->info, nullptr);
        EXPECT_EQ(slot->hBitmap, nullptr);
        EXPECT_EQ(slot->bitsSize, 0u);
        EXPECT_FALSE(SlotPresent(*slot));
    }
    EXPECT_FALSE(SnapshotPresent());
    EXPECT_EQ(copyBuffer.info, nullptr);
    EXPECT_EQ(GdiLiveObjectCount(GDI_KIND_BITMAP), bitmaps);
    EXPECT_EQ(handleRect.right, 0);
    EXPECT_EQ(skewOffset.x, 0);
    EXPECT_FALSE(skewActive);
    EXPECT_TRUE(pasteMode) << "paste mode is the floating Part's, not the release's";
    EXPECT_EQ(alpha, 77);
    EXPECT_STREQ(currentFileName, "kept.bmp");
    EXPECT_EQ(selection.right, 9);
    // Neither the release nor the fixture resets these two, so they are put back by hand for the
    // tests that follow.
    pasteMode = false;
    alpha = 255;
}

TEST_F(SlotRelease, FilledSlotsAreFreedWithTheirSections)
{
    const int bitmaps = GdiLiveObjectCount(GDI_KIND_BITMAP);
    ASSERT_EQ(LoadBytes(BmpFile(InfoHeader({.width = 2, .height = 2}), Bytes(16, 0x80))), BMP_OK);
    SaveUndo();
    SaveUndoWhole();
    ASSERT_TRUE(StartTiles(&snapshotTiles));
    // The test never frees these two blocks itself: ReleaseAllImages takes them over.
    copyBuffer.info = static_cast<BITMAPINFOHEADER*>(std::malloc(40));
    copyBuffer.bits = static_cast<BYTE*>(std::malloc(16));
    // One bitmap is the loaded canvas's section, the other the whole undo copy; tiles and the copy
    // buffer add none.
    EXPECT_EQ(GdiLiveObjectCount(GDI_KIND_BITMAP), bitmaps + 2);

    ReleaseAllImages();

    EXPECT_EQ(GdiLiveObjectCount(GDI_KIND_BITMAP), bitmaps);
    EXPECT_FALSE(SlotPresent(canvas));
    EXPECT_FALSE(UndoPresent());
    EXPECT_FALSE(SnapshotPresent());
    EXPECT_EQ(copyBuffer.bits, nullptr);
    EXPECT_EQ(copyBuffer.infoSize, 0u);
}

}  // namespace
