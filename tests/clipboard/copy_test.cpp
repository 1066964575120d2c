// Copy: the CF_DIB block's exact layout, packed rows shifted to the selection, zero padding.
#include <gtest/gtest.h>

#include "app/app.h"
#include "document/slots.h"
#include "resources/resource_ids.h"
#include "tests/clipboard/dib_fixtures.h"
#include "tests/scenario/scenario.h"
#include "toolwindows/toolwindows.h"

namespace {

// The file answer is queued before the menu command that asks for it. A failed ASSERT here returns
// only from this helper, and the calling test carries on.
void OpenPicture(Scenario& s, const std::vector<BYTE>& dib)
{
    std::string path = s.WriteFile("picture.bmp", BmpFile(dib));
    s.AnswerFile(path).Menu(IDM_FILE_OPEN);
    ASSERT_TRUE(s.HasCanvas());
}

// The tool's number is also its button's control ID in the toolbox.
void ChooseTool(Scenario& s, ToolId tool) { s.ClickIn(GetDlgItem(toolboxWindow, tool), 14, 14); }

// Copies the selection (X0, Y0)-(X1, Y1) as a person does: the select tool, a drag, Edit > Copy.
void CopySelection(Scenario& s, int x0, int y0, int x1, int y1)
{
    ChooseTool(s, TOOL_SELECT);
    s.Drag(x0, y0, x1, y1);
    s.Menu(IDM_EDIT_COPY);
}

// The reference looks into the vector's own bytes, so it is good only while that vector lives.
const BITMAPINFOHEADER& HeaderOf(const std::vector<BYTE>& block) { return *(const BITMAPINFOHEADER*)block.data(); }

// Stored value of pixel x of a packed row.
int PackedPixel(const BYTE* row, int x, int bpp)
{
    // The leftmost pixel sits in the highest bits of a byte. At 4 bits, pixel 3 starts at bit 12,
    // which is byte 1 with a shift of 8 - 4 - 4 = 0: the low half.
    int bit = x * bpp;
    return (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1 << bpp) - 1);
}

}  // namespace

// A 24-bit canvas 100 rows high, selection (1, 10)-(4, 30): rows come from the right canvas rows.
TEST(Copy, BlockLayoutOfASelection)
{
    std::vector<BYTE> dib = PackedDib(8, 100, 24, {}, Distinct24);
    Scenario s;
    s.Start();
    OpenPicture(s, dib);
    ChooseTool(s, TOOL_SELECT);
    s.Drag(1, 10, 4, 30);
    ASSERT_EQ(selection.left, 1);
    ASSERT_EQ(selection.bottom, 30);
    s.Menu(IDM_EDIT_COPY);

    std::vector<BYTE> block = HeadlessClipboardDib();
    // Three pixels take 9 bytes, padded to a row of 12, and rows 10 to 29 make 20 of them.
    ASSERT_EQ(block.size(), 40u + 12 * 20);
    // The expected header starts as the opened file's own, so every field other than the three
    // size fields must come through unchanged.
    BITMAPINFOHEADER expected = HeaderOf(dib);
    expected.biWidth = 3;
    expected.biHeight = 20;
    expected.biSizeImage = 12 * 20;
    EXPECT_EQ(memcmp(block.data(), &expected, 40), 0);
    for (int r = 0; r < 20; r++) {
        const BYTE* row = block.data() + 40 + r * 12;
        // Rows are stored bottom first and the selection's bottom edge is exclusive: block row 0
        // is picture row 29, and block row 19 is picture row 10.
        int pictureRow = 29 - r;
        for (int x = 0; x < 3; x++) {
            uint32_t v = Distinct24(1 + x, pictureRow);
            EXPECT_EQ(row[3 * x], (BYTE)v) << "row " << r << " column " << x;
            EXPECT_EQ(row[3 * x + 1], (BYTE)(v >> 8));
            EXPECT_EQ(row[3 * x + 2], (BYTE)(v >> 16));
        }
        EXPECT_EQ(row[9] | row[10] | row[11], 0) << "padding of row " << r << " is zero, not heap garbage";
    }
    EXPECT_EQ(selection.right, 8) << "Copy resets the selection";
}

// Right after Open the copy is the file's own info block and rows, color table included.
TEST(Copy, RightAfterOpenEqualsTheCanvas)
{
    // The info part is 40 + 256 * 4 = 1064 bytes and a row of 13 pixels is padded to 16. Only the
    // 13 pixel bytes of each row are compared, which leaves the padding out.
    std::vector<BYTE> dib = PackedDib(13, 7, 8, GrayPalette(256), [](int x, int y) { return (uint32_t)(x * 7 + y); });
    Scenario s;
    s.Start();
    OpenPicture(s, dib);
    s.Menu(IDM_EDIT_COPY);
    std::vector<BYTE> block = HeadlessClipboardDib();
    ASSERT_EQ(block.size(), dib.size());
    EXPECT_EQ(memcmp(block.data(), dib.data(), 40 + 1024), 0) << "header and color table";
    for (int r = 0; r < 7; r++)
        EXPECT_EQ(memcmp(block.data() + 1064 + r * 16, dib.data() + 1064 + r * 16, 13), 0) << "row " << r;
}

TEST(Copy, MarqueeIsNotCopiedAndTheSecondCopyTakesEverything)
{
    std::vector<BYTE> dib = PackedDib(20, 20, 24, {}, Distinct24);
    Scenario s;
    s.Start();
    OpenPicture(s, dib);
    CopySelection(s, 2, 2, 12, 12);
    std::vector<BYTE> block = HeadlessClipboardDib();
    ASSERT_EQ(HeaderOf(block).biWidth, 10);
    const BYTE* top = block.data() + 40 + 9 * 32;  // picture row 2, the marquee's top edge
    for (int x = 0; x < 10; x++) EXPECT_EQ(top[3 * x], (BYTE)Distinct24(2 + x, 2)) << "column " << x;

    s.Menu(IDM_EDIT_COPY);
    EXPECT_EQ(HeaderOf(HeadlessClipboardDib()).biWidth, 20);
    EXPECT_EQ(HeaderOf(HeadlessClipboardDib()).biHeight, 20);
}

// Packed rows start exactly at the selected column, the bits past the last pixel zero.
TEST(Copy, PackedCanvasesStartAtTheSelectedColumn)
{
    struct Case {
        int bpp, left, width;
    } cases[] = {{4, 3, 6}, {1, 13, 16}, {1, 5, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bpp << " bits, left " << c.left << ", width " << c.width);
        auto value = [&](int x, int y) { return (uint32_t)((x * 5 + y * 3) % (1 << c.bpp)); };
        std::vector<BYTE> dib = PackedDib(40, 6, c.bpp, GrayPalette(1 << c.bpp), value);
        Scenario s;
        s.Start();
        OpenPicture(s, dib);
        CopySelection(s, c.left, 1, c.left + c.width, 5);
        std::vector<BYTE> block = HeadlessClipboardDib();
        const BITMAPINFOHEADER& h = HeaderOf(block);
        ASSERT_EQ(h.biWidth, c.width);
        size_t info = 40 + (size_t)(1 << c.bpp) * 4;
        int stride = ((c.width * c.bpp + 31) >> 5) * 4;
        ASSERT_EQ(block.size(), info + (size_t)stride * 4);
        for (int r = 0; r < 4; r++) {
            const BYTE* row = block.data() + info + r * stride;
            for (int x = 0; x < c.width; x++)
                EXPECT_EQ(PackedPixel(row, x, c.bpp), (int)value(c.left + x, 4 - r)) << "row " << r << " x " << x;
            int used = c.width * c.bpp;
            for (int bit = used; bit < stride * 8; bit++)
                EXPECT_EQ((row[bit / 8] >> (7 - bit % 8)) & 1, 0) << "unused bit " << bit << " of row " << r;
        }
    }
}

// The copy belongs to the clipboard, which alone holds it: drawing over the copied pixels, undoing
// that, opening another picture and making a new one change nothing of what other programs get
// or of what the next paste gives.
TEST(Copy, TheCopyOutlivesEveryChangeOfTheDocument)
{
    std::vector<BYTE> dib = PackedDib(30, 20, 24, {}, Distinct24);
    Scenario s;
    s.Start();
    OpenPicture(s, dib);
    CopySelection(s, 3, 2, 23, 17);
    const std::vector<BYTE> copied = HeadlessClipboardDib();
    ASSERT_EQ(HeaderOf(copied).biWidth, 20);

    ChooseTool(s, TOOL_BRUSH);
    s.Drag(0, 0, 29, 19);
    EXPECT_EQ(HeadlessClipboardDib(), copied) << "a stroke over the copied pixels";
    s.Menu(IDM_EDIT_UNDO);
    EXPECT_EQ(HeadlessClipboardDib(), copied) << "its undo";
    OpenPicture(s, PackedDib(8, 8, 8, GrayPalette(256), [](int, int) { return 5u; }));
    EXPECT_EQ(HeadlessClipboardDib(), copied) << "another picture opened";
    s.NewImage(40, 40);
    EXPECT_EQ(HeadlessClipboardDib(), copied) << "a new picture";

    s.Menu(IDM_EDIT_PASTE);
    ASSERT_TRUE(SlotPresent(floating));
    ASSERT_EQ(floating.bitsSize + floating.infoSize, copied.size());
    EXPECT_EQ(memcmp(floating.info, copied.data(), 40), 0);
    EXPECT_EQ(memcmp(floating.bits, copied.data() + 40, floating.bitsSize), 0);
}
