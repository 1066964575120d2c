// Paste: what fills the slot, the fallback to CF_BITMAP, paste mode, and the mends of outside input.
#include <gtest/gtest.h>

#include "app/app.h"
#include "canvas/canvas.h"
#include "canvas/floating.h"
#include "document/slots.h"
#include "resources/resource_ids.h"
#include "tests/clipboard/dib_fixtures.h"
#include "tests/scenario/scenario.h"
#include "toolwindows/toolwindows.h"

namespace {

const COLORREF white = RGB(255, 255, 255);

// The value is packed as 0x00RRGGBB, so its low byte is blue, the first byte of a 24-bit DIB
// pixel. COLORREF keeps red in the low byte instead, hence the swap: RGB(0, 0, 255) becomes
// 0x0000FF.
std::vector<BYTE> Solid24(int width, int height, COLORREF color)
{
    uint32_t v = (uint32_t)GetBValue(color) | ((uint32_t)GetGValue(color) << 8) | ((uint32_t)GetRValue(color) << 16);
    return PackedDib(width, height, 24, {}, [v](int, int) { return v; });
}

// Another program puts a CF_DIB and a CF_BITMAP of its own choosing on the clipboard.
void PutDibAndBitmap(const std::vector<BYTE>* dib, const std::vector<BYTE>* bitmapPicture)
{
    OpenClipboard(nullptr);
    EmptyClipboard();
    if (dib) {
        // SetClipboardData wants a movable block and the clipboard owns it after a successful
        // call, so nothing here frees it. The same goes for the bitmap below.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, dib->size());
        memcpy(GlobalLock(block), dib->data(), dib->size());
        GlobalUnlock(block);
        SetClipboardData(CF_DIB, block);
    }
    if (bitmapPicture) {
        const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)bitmapPicture->data();
        // The rows start after the 40-byte header and biClrUsed entries of 4 bytes, so an 8-bit
        // picture must state its table size: 256 entries put the rows at 40 + 1024 = 1064. A count
        // of 0 is taken as no table.
        const BYTE* rows = bitmapPicture->data() + 40 + h->biClrUsed * 4;
        // The header is passed twice: once to size the bitmap, once as the BITMAPINFO whose color
        // table translates the rows. An 8-bit source therefore reaches the clipboard as colors,
        // not as indices.
        HBITMAP bitmap = CreateDIBitmap(nullptr, h, CBM_INIT, rows, (const BITMAPINFO*)h, DIB_RGB_COLORS);
        SetClipboardData(CF_BITMAP, bitmap);
    }
    CloseClipboard();
}

void Paste(Scenario& s, const std::vector<BYTE>& dib)
{
    HeadlessSetForeignClipboard(dib);
    s.Menu(IDM_EDIT_PASTE);
}

}  // namespace

TEST(Paste, A24BitPictureFillsTheFloatingSlot)
{
    Scenario s;
    s.Start().NewImage(40, 30);
    Paste(s, Solid24(10, 5, RGB(0, 0, 255)));
    ASSERT_TRUE(SlotPresent(floating));
    EXPECT_EQ(floating.width, 10);
    EXPECT_EQ(floating.height, 5);
    // 10 pixels take 30 bytes, rounded up to a multiple of 4: 32. Five such rows make the 160
    // bytes below, and a 24-bit picture has no color table, so its info is the bare 40-byte
    // header.
    EXPECT_EQ(floating.stride, 32);
    EXPECT_EQ(floating.bitsSize, 160u);
    EXPECT_EQ(floating.infoSize, 40u);
    EXPECT_EQ(floating.bounds.right, 10);
    EXPECT_EQ(floating.bounds.bottom, 5);
    EXPECT_TRUE(pasteMode);
    EXPECT_TRUE(IsWindowVisible(alphaBoxWindow));
    EXPECT_EQ(currentTool, TOOL_SELECT);
    EXPECT_TRUE(UndoPresent());
}

TEST(Paste, An8BitPictureKeepsItsOwnColorTable)
{
    std::vector<RGBQUAD> palette = GrayPalette(256);
    // One entry is not gray, so a table rebuilt as a gray ramp instead of copied would fail the
    // memcmp below.
    palette[3] = RGBQUAD{9, 8, 7, 0};
    std::vector<BYTE> dib = PackedDib(6, 4, 8, palette, [](int x, int) { return (uint32_t)x; });
    Scenario s;
    s.Start().NewImage(40, 30);
    Paste(s, dib);
    ASSERT_TRUE(SlotPresent(floating));
    EXPECT_EQ(floating.info->biBitCount, 8);
    // The 40-byte header plus 256 entries of 4 bytes.
    EXPECT_EQ(floating.infoSize, 1064u);
    EXPECT_EQ(memcmp((const BYTE*)floating.info + 40, palette.data(), 1024), 0);
}

TEST(Paste, ABitmapOnlyClipboardGivesA24BitPicture)
{
    std::vector<BYTE> picture = PackedDib(5, 3, 8, GrayPalette(256), [](int, int) { return 200u; });
    Scenario s;
    s.Start().NewImage(40, 30);
    PutDibAndBitmap(nullptr, &picture);
    s.Menu(IDM_EDIT_PASTE);
    ASSERT_TRUE(SlotPresent(floating));
    EXPECT_EQ(floating.info->biBitCount, 24);
    EXPECT_EQ(floating.infoSize, 40u);
    EXPECT_EQ(floating.info->biSizeImage, floating.bitsSize);
    // Index 200 is gray 200 in the table. A raw copy of the index would give the same byte, so the
    // depth check above is what shows that the colors were resolved.
    EXPECT_EQ(floating.bits[0], 200);
}

// A block that breaks the file rules is unreadable, so the CF_BITMAP is used instead.
TEST(Paste, AnUnreadableDibFallsBackToTheBitmap)
{
    const std::vector<BYTE> good = Solid24(4, 4, RGB(0, 255, 0));
    // Each block breaks one rule. The 20 bytes of 0x28 read as a header size of 0x28282828, far
    // more than the block holds, and 100000 colors exceed the 256 that 8 bits can index.
    struct Case {
        const char* fault;
        std::vector<BYTE> block;
    } cases[] = {
        {"depth 7",
         [] {
             auto b = Solid24(4, 4, 0);
             ((BITMAPINFOHEADER*)b.data())->biBitCount = 7;
             return b;
         }()},
        {"header larger than the block", std::vector<BYTE>(20, 0x28)},
        {"JPEG compression",
         [] {
             auto b = Solid24(4, 4, 0);
             ((BITMAPINFOHEADER*)b.data())->biCompression = BI_JPEG;
             return b;
         }()},
        {"more colors than 8 bits allow",
         [] {
             auto b = PackedDib(2, 2, 8, GrayPalette(256), [](int, int) { return 0u; });
             ((BITMAPINFOHEADER*)b.data())->biClrUsed = 100000;
             return b;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Scenario s;
        s.Start().NewImage(40, 30);
        PutDibAndBitmap(&c.block, &good);
        s.Menu(IDM_EDIT_PASTE);
        ASSERT_TRUE(SlotPresent(floating));
        EXPECT_EQ(floating.width, 4);
        EXPECT_EQ(floating.info->biBitCount, 24);
        // Two of the broken blocks are also 4 pixels wide but black, so the width alone does not
        // tell which format was used. Byte 1 is the green of the first pixel.
        EXPECT_EQ(floating.bits[1], 255) << "green from the bitmap";
    }
}

// No NewImage here, so there is no canvas to float over. The picture goes straight into the canvas
// slot, with no paste mode, no undo state and the pencil still chosen.
TEST(Paste, WithoutAPictureItBecomesTheCanvas)
{
    Scenario s;
    s.Start();
    Paste(s, Solid24(10, 5, RGB(0, 0, 255)));
    ASSERT_TRUE(s.HasCanvas());
    EXPECT_EQ(canvas.width, 10);
    EXPECT_FALSE(pasteMode);
    EXPECT_FALSE(UndoPresent());
    EXPECT_EQ(currentTool, TOOL_PENCIL);
    EXPECT_EQ(s.Pixel(3, 3), RGB(0, 0, 255));
}

// A failed paste leaves a floating picture as it was.
TEST(Paste, AFailedPasteKeepsTheFloatingPicture)
{
    Scenario s;
    s.Start().NewImage(40, 30);
    Paste(s, Solid24(10, 5, RGB(0, 0, 255)));
    ASSERT_TRUE(pasteMode);
    // The address is kept, not the pixels, so that freeing the slot and filling it again with an
    // equal picture would show as well.
    BYTE* bitsBefore = floating.bits;
    std::vector<BYTE> broken = Solid24(4, 4, 0);
    ((BITMAPINFOHEADER*)broken.data())->biBitCount = 7;
    HeadlessSetForeignClipboard(broken);
    // The answer is set up before the command runs, because the message box opens while Idle works
    // through the queue.
    s.AnswerMessage();
    PostMessageA(mainWindow, WM_COMMAND, IDM_EDIT_PASTE, 0);
    s.Idle();
    ASSERT_NE(s.LastDialog(HOST_DIALOG_MESSAGE), nullptr);
    EXPECT_EQ(s.LastDialog(HOST_DIALOG_MESSAGE)->title, "貼り付け") << "the person is told, in Japanese";
    ASSERT_TRUE(SlotPresent(floating));
    EXPECT_EQ(floating.bits, bitsBefore);
    EXPECT_EQ(floating.width, 10);
    EXPECT_TRUE(pasteMode);
}

// Paste mode ended but the merge still waits for a paint: Paste merges it first.
TEST(Paste, APendingMergeIsNotLost)
{
    Scenario s;
    s.Start().NewImage(40, 30);
    Paste(s, Solid24(10, 5, RGB(0, 0, 255)));
    HeadlessSetForeignClipboard(Solid24(3, 3, RGB(255, 0, 0)));
    // Both messages are queued before Idle runs, so the tool change ends paste mode and the paste
    // command follows directly behind it, ahead of the paint that would do the merge.
    PostMessageA(mainWindow, WM_TOOL_CHANGING, TOOL_SELECT, 0);
    PostMessageA(mainWindow, WM_COMMAND, IDM_EDIT_PASTE, 0);
    s.Idle();
    // (8, 4) lies inside the first picture of 10 x 5 and outside the second of 3 x 3, so the blue
    // can only come from the merge.
    EXPECT_EQ(s.Pixel(8, 4), RGB(0, 0, 255)) << "the first picture is in the canvas";
    ASSERT_TRUE(SlotPresent(floating));
    EXPECT_EQ(floating.width, 3);
    EXPECT_TRUE(pasteMode);
}

// The layer paints before a menu command, so Save As writes the merged picture the person sees.
TEST(Paste, SaveAsRightAfterAPasteWritesTheMergedPicture)
{
    Scenario s;
    s.Start().NewImage(20, 10);
    Paste(s, Solid24(4, 4, RGB(0, 0, 255)));
    std::string path = s.TempPath("merged.bmp");
    s.AnswerFile(path).Menu(IDM_FILE_SAVE_AS);
    std::vector<BYTE> file = Scenario::ReadFile(path);
    // 20 pixels take 60 bytes, already a multiple of 4, in 10 rows after 54 bytes of headers.
    ASSERT_EQ(file.size(), 54u + 60 * 10);
    const BYTE* topLeft = file.data() + 54 + 9 * 60;  // picture row 0 is the last row in the file
    EXPECT_EQ(topLeft[0], 255);
    // White also has blue 255, so it is the red of 0 that tells the pasted picture from the canvas
    // behind it.
    EXPECT_EQ(topLeft[2], 0);
    // Pixel 10 of the top row, well to the right of the 4-pixel picture.
    const BYTE* outside = file.data() + 54 + 9 * 60 + 3 * 10;
    EXPECT_EQ(outside[0], 255);
    EXPECT_EQ(outside[2], 255) << "no frame or handle in the saved picture";
}

// Nothing is selected, so Copy takes the whole 12 x 8 canvas, and the first byte is the white of a
// new image.
TEST(Paste, CopyThenPasteGivesTheCopiedPictureBack)
{
    Scenario s;
    s.Start().NewImage(12, 8);
    s.Menu(IDM_EDIT_COPY);
    s.Menu(IDM_EDIT_PASTE);
    ASSERT_TRUE(SlotPresent(floating));
    EXPECT_EQ(floating.width, 12);
    EXPECT_EQ(floating.height, 8);
    EXPECT_EQ(floating.info->biBitCount, 24);
    EXPECT_EQ(floating.bits[0], 255);
}
