// The single undo state: SaveUndo copies the canvas, Undo puts it back once.
#include "document_fixture.h"

namespace {

class UndoTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        Bytes rows(16 * 4);
        for (size_t i = 0; i < rows.size(); i++) rows[i] = uint8_t(i);
        ASSERT_EQ(LoadBytes(BmpFile(Concat({InfoHeader({.width = 16, .height = 4, .bpp = 8, .clrUsed = 4}),
                                            Palette(4)}),
                                    rows)),
                  BMP_OK);
        original = CanvasBits();
    }
    Bytes original;
};

TEST_F(UndoTest, UndoGivesBackTheCanvasAtTheSaveAndTheWholeSelection)
{
    SaveUndo();
    ASSERT_TRUE(SlotPresent(undoImage));
    EXPECT_NE(undoImage.bits, canvas.bits) << "the undo state shares no memory";
    EXPECT_NE(undoImage.info, canvas.info);
    EXPECT_EQ(undoImage.bounds.right, 16);
    canvas.bits[5] = 0xAA;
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
    EXPECT_FALSE(SlotPresent(undoImage)) << "the state is used up";

    // A second Undo does nothing.
    canvas.bits[5] = 0xBB;
    Undo();
    EXPECT_EQ(canvas.bits[5], 0xBB);
}

TEST_F(UndoTest, TwoChangesThenUndoReturnsToBeforeTheSecond)
{
    SaveUndo();
    canvas.bits[0] = 0x11;
    const Bytes afterFirst = CanvasBits();
    SaveUndo();
    canvas.bits[1] = 0x22;
    const int bitmaps = GdiLiveObjectCount(GDI_KIND_BITMAP);
    Undo();
    EXPECT_EQ(CanvasBits(), afterFirst);
    EXPECT_EQ(GdiLiveObjectCount(GDI_KIND_BITMAP), bitmaps - 1) << "one section for canvas, none for undo";
}

TEST_F(UndoTest, WithoutACanvasSaveUndoKeepsTheExistingState)
{
    SaveUndo();
    const BYTE* kept = undoImage.bits;
    DibImage held = canvas;
    canvas = DibImage{};
    SaveUndo();
    EXPECT_EQ(undoImage.bits, kept);
    canvas = held;
}

TEST_F(UndoTest, SnapshotFollowsTheRestoredPixelsOnlyWhenThereIsOne)
{
    SaveUndo();
    canvas.bits[3] = 0x33;
    Undo();
    EXPECT_EQ(canvasSnapshot, nullptr);

    SaveUndo();
    canvas.bits[3] = 0x44;
    canvasSnapshot = static_cast<BYTE*>(std::malloc(canvas.bitsSize));
    std::memcpy(canvasSnapshot, canvas.bits, canvas.bitsSize);
    Undo();
    ASSERT_NE(canvasSnapshot, nullptr);
    EXPECT_EQ(Bytes(canvasSnapshot, canvasSnapshot + canvas.bitsSize), original);
}

}  // namespace
