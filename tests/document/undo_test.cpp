// The single undo state: SaveUndo notes the canvas, each step saves what it is about to change,
// and Undo puts the canvas of the save back once.
#include "document_fixture.h"
#include "document/tiles.h"

namespace {

// Changes one byte of the canvas the way a step of the paint pipeline does: its pixel is saved
// for undo first. (x, y) is a canvas pixel, byte the offset inside its stored row.
void ChangeByte(int x, int y, int32_t offsetInRow, uint8_t value)
{
    SaveUndoArea(RECT{x, y, x + 1, y + 1});
    int32_t row = canvas.info->biHeight > 0 ? canvas.height - 1 - y : y;
    canvas.bits[size_t(row) * size_t(canvas.stride) + size_t(offsetInRow)] = value;
}

// Sets every byte of the 24-bit pixels of area to value, as a step that saved area may.
void FillPixels(RECT area, uint8_t value)
{
    for (int y = area.top; y < area.bottom; y++) {
        int32_t row = canvas.info->biHeight > 0 ? canvas.height - 1 - y : y;
        std::memset(canvas.bits + size_t(row) * size_t(canvas.stride) + size_t(area.left) * 3, value,
                    size_t(area.right - area.left) * 3);
    }
}

class UndoTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        Bytes rows(16 * 4);
        for (size_t i = 0; i < rows.size(); i++) rows[i] = uint8_t(i);
        ASSERT_EQ(LoadBytes(BmpFile(
                      Concat({InfoHeader({.width = 16, .height = 4, .bpp = 8, .clrUsed = 4}), Palette(4)}), rows)),
                  BMP_OK);
        original = CanvasBits();
    }
    Bytes original;
};

TEST_F(UndoTest, UndoGivesBackTheCanvasAtTheSaveAndTheWholeSelection)
{
    SaveUndo();
    ASSERT_TRUE(UndoPresent());
    EXPECT_NE(undoImage.info, canvas.info) << "the undo state shares no memory";
    EXPECT_EQ(undoImage.bounds.right, 16);
    ChangeByte(5, 3, 5, 0xAA);
    std::memset(reinterpret_cast<uint8_t*>(canvas.info) + 40, 0x77, 4);
    selection = RECT{1, 1, 2, 2};

    Undo();
    EXPECT_EQ(CanvasBits(), original);
    EXPECT_EQ(CanvasInfoAfterHeader(), Palette(4));
    EXPECT_EQ(canvas.infoSize, 56u);
    EXPECT_EQ(canvas.stride, 16);
    EXPECT_EQ(canvas.bounds.right, 16);
    EXPECT_EQ(canvas.bounds.bottom, 4);
    EXPECT_EQ(selection.right, 16);
    EXPECT_EQ(selection.bottom, 4);
    EXPECT_FALSE(UndoPresent()) << "the state is used up";

    // A second Undo does nothing.
    ChangeByte(5, 3, 5, 0xBB);
    Undo();
    EXPECT_EQ(canvas.bits[5], 0xBB);
}

TEST_F(UndoTest, TwoChangesThenUndoReturnsToBeforeTheSecond)
{
    SaveUndo();
    ChangeByte(0, 3, 0, 0x11);
    const Bytes afterFirst = CanvasBits();
    SaveUndo();
    ChangeByte(1, 3, 1, 0x22);
    const int bitmaps = GdiLiveObjectCount(GDI_KIND_BITMAP);
    Undo();
    EXPECT_EQ(CanvasBits(), afterFirst);
    EXPECT_EQ(GdiLiveObjectCount(GDI_KIND_BITMAP), bitmaps) << "the canvas keeps its section";
}

TEST_F(UndoTest, WithoutACanvasSaveUndoKeepsTheExistingState)
{
    SaveUndo();
    const BITMAPINFOHEADER* kept = undoImage.info;
    DibImage held = canvas;
    canvas = DibImage{};
    SaveUndo();
    EXPECT_EQ(undoImage.info, kept);
    canvas = held;
}

// A snapshot that held the tile of a pixel the step changed would bring the change back when
// restored: after Undo it holds the restored pixels, with no tile of its own yet.
TEST_F(UndoTest, SnapshotFollowsTheRestoredPixelsOnlyWhenThereIsOne)
{
    SaveUndo();
    ChangeByte(3, 3, 3, 0x33);
    Undo();
    EXPECT_FALSE(SnapshotPresent());

    SaveUndo();
    ChangeByte(3, 3, 3, 0x44);
    ASSERT_TRUE(StartTiles(&snapshotTiles));
    CanvasSpan all;
    ASSERT_TRUE(CanvasSpanOf(canvas.bounds, &all));
    ASSERT_TRUE(SaveTilesOfSpan(&snapshotTiles, all));
    Undo();
    ASSERT_TRUE(SnapshotPresent());
    EXPECT_TRUE(TilesOfCanvas(snapshotTiles));
    for (int32_t i = 0; i < snapshotTiles.count; i++)
        PutTileBack(snapshotTiles, snapshotTiles.list[i], canvas.bits, nullptr);
    EXPECT_EQ(CanvasBits(), original);
}

// A picture of several tiles each way, stored bottom-up and top-down, changed by each kind of
// step and by a mix of them: Undo gives back every byte of the save, at tile edges too.
TEST(UndoTiles, EveryKindOfStepIsUndoneExactlyOnPicturesOfManyTiles)
{
    struct Step {
        const char* what;
        void (*run)();
    };
    // Pixel rows and columns around tile edges (tiles are whole rows of bytes, not pixels).
    static const Step steps[] = {
        {"one area",
         [] {
             SaveUndoArea(RECT{80, 60, 90, 70});
             FillPixels(RECT{80, 60, 90, 70}, 1);
         }},
        {"areas at the edges",
         [] {
             SaveUndoArea(RECT{-5, -5, 1, 1});
             FillPixels(RECT{0, 0, 1, 1}, 2);
             SaveUndoArea(RECT{399, 129, 500, 500});
             FillPixels(RECT{399, 129, 400, 130}, 2);
             SaveUndoArea(RECT{400, 0, 401, 130});  // the clamped position one past the last column
         }},
        {"whole",
         [] {
             SaveUndoWhole();
             std::memset(canvas.bits, 3, canvas.bitsSize);
         }},
        {"areas, then whole",
         [] {
             SaveUndoArea(RECT{0, 0, 400, 2});
             FillPixels(RECT{0, 0, 400, 2}, 4);  // changed after its save: the whole copy must not take it
             SaveUndoWhole();
             std::memset(canvas.bits, 5, canvas.bitsSize);
         }},
        {"tiles of other pixels put back",
         [] {
             CanvasTiles next{};
             CanvasSpan all;
             ASSERT_TRUE(StartTiles(&next) && CanvasSpanOf(RECT{0, 0, 400, 130}, &all));
             ASSERT_TRUE(SaveTilesOfSpan(&next, all));
             next.list[0].pixels[7] ^= 0xFF;
             next.list[next.count - 1].pixels[0] ^= 0xFF;
             SaveUndoBeforeTiles(next);
             for (int32_t i = 0; i < next.count; i++) PutTileBack(next, next.list[i], canvas.bits, nullptr);
             ReleaseTiles(&next);
         }},
    };
    for (int32_t height : {130, -130}) {
        for (const Step& step : steps) {
            ReleaseAllImages();
            BITMAPINFOHEADER header = {};
            header.biSize = 40;
            header.biWidth = 400;
            header.biHeight = height;
            header.biPlanes = 1;
            header.biBitCount = 24;
            DibImage picture = {};
            picture.info = static_cast<BITMAPINFOHEADER*>(std::malloc(40));
            *picture.info = header;
            void* bits = nullptr;
            picture.hBitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(picture.info), DIB_RGB_COLORS,
                                               &bits, nullptr, 0);
            ASSERT_NE(bits, nullptr);
            picture.bits = static_cast<BYTE*>(bits);
            picture.stride = DibStride(header);
            picture.width = 400;
            picture.height = 130;
            picture.infoSize = 40;
            picture.bitsSize = uint32_t(picture.stride) * 130;
            picture.bounds = RECT{0, 0, 400, 130};
            canvas = picture;
            for (uint32_t i = 0; i < canvas.bitsSize; i++) canvas.bits[i] = uint8_t(i * 7 + i / 1200);
            const Bytes atSave = CanvasBits();

            SaveUndo();
            step.run();
            Undo();
            EXPECT_EQ(CanvasBits(), atSave) << step.what << ", height " << height;
            EXPECT_FALSE(UndoPresent()) << step.what;
        }
    }
    ReleaseAllImages();
}

}  // namespace
