// The clipboard's two formats, each made from the other, ownership of handed-over data, and the
// system clipboard behind it; global memory blocks.
#include "fixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <functional>

namespace {

using Clipboard = UserTest;

// A 2 x 1 24-bit packed DIB: blue, then red.
std::vector<BYTE> TinyDib()
{
    // The header takes 40 bytes. Two pixels of 3 bytes make a row of 6, padded to 8 because DIB
    // rows end on a 4-byte boundary.
    std::vector<BYTE> dib(40 + 8, 0);
    BITMAPINFOHEADER h{40, 2, 1, 1, 24, BI_RGB, 8, 0, 0, 0, 0};
    std::memcpy(dib.data(), &h, 40);
    // Bytes go blue, green, red: 255, 0, 0 is the blue pixel and 0, 0, 255 the red one. The last
    // two bytes are row padding.
    BYTE pixels[8] = {255, 0, 0, 0, 0, 255, 0, 0};
    std::memcpy(dib.data() + 40, pixels, 8);
    return dib;
}

// The block belongs to the caller until SetClipboardData accepts it. It is unlocked before it is
// returned, as a block must be when it is handed to the clipboard.
HGLOBAL BlockOf(const std::vector<BYTE>& bytes)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

// The list order decides: CF_DIB wins when both formats are there. An empty clipboard gives 0; one
// that holds only other formats gives -1, which the cast turns into the largest UINT.
UINT Priority()
{
    UINT formats[] = {CF_DIB, CF_BITMAP};
    return static_cast<UINT>(GetPriorityClipboardFormat(formats, 2));
}

TEST_F(Clipboard, DibPutAfterOpenWithNoOwnerIsAlsoOfferedAsBitmap)
{
    EXPECT_EQ(Priority(), 0u);  // empty
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(EmptyClipboard());
    HGLOBAL block = BlockOf(TinyDib());
    // Success returns the same handle, and from here on the clipboard owns the block.
    EXPECT_EQ(SetClipboardData(CF_DIB, block), block);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_EQ(Priority(), (UINT)CF_DIB);
    EXPECT_EQ(HeadlessClipboardDib(), TinyDib());  // other programs see the copy
    ASSERT_TRUE(OpenClipboard(nullptr));
    HBITMAP bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    ASSERT_NE(bitmap, nullptr);
    BITMAP bm{};
    // Twenty-four bytes are enough for the width and height read below.
    ASSERT_EQ(GetObjectA(bitmap, 24, &bm), 24);
    EXPECT_EQ(bm.bmWidth, 2);
    EXPECT_EQ(bm.bmHeight, 1);
    // The original handle comes back even after the bitmap was made from it, so the conversion
    // does not replace the DIB.
    EXPECT_EQ(GetClipboardData(CF_DIB), block);
    CloseClipboard();
}

TEST_F(Clipboard, BitmapPutIsAlsoOfferedAsDib)
{
    std::vector<BYTE> dib = TinyDib();
    void* bits = nullptr;
    HBITMAP bitmap =
        CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(dib.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    // CreateDIBSection reads only the header, so the pixels that follow it at offset 40 are copied
    // in by hand.
    std::memcpy(bits, dib.data() + 40, 8);
    OpenClipboard(nullptr);
    EmptyClipboard();
    SetClipboardData(CF_BITMAP, bitmap);
    CloseClipboard();
    EXPECT_EQ(Priority(), (UINT)CF_DIB);
    OpenClipboard(nullptr);
    HGLOBAL block = GetClipboardData(CF_DIB);
    ASSERT_NE(block, nullptr);
    // 40 bytes of header and one padded row of 8.
    ASSERT_EQ(GlobalSize(block), 48u);
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(block));
    // Only the 6 color bytes are compared; the 2 padding bytes carry no picture.
    EXPECT_EQ(std::vector<BYTE>(p + 40, p + 46), (std::vector<BYTE>{255, 0, 0, 0, 0, 255}));
    GlobalUnlock(block);
    CloseClipboard();
}

TEST_F(Clipboard, HandedOverDataBelongsToTheClipboard)
{
    // Taken before the bitmap exists, so the equal count at the end shows that the clipboard
    // deleted it.
    int bitmapsBefore = GdiLiveObjectCount(GDI_KIND_BITMAP);
    std::vector<BYTE> dib = TinyDib();
    void* bits = nullptr;
    HBITMAP bitmap =
        CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(dib.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
    HGLOBAL block = BlockOf(dib);
    OpenClipboard(nullptr);
    EmptyClipboard();
    SetClipboardData(CF_BITMAP, bitmap);
    // Both formats are given explicitly in one round, so the clipboard has two objects to release,
    // not one and a conversion.
    SetClipboardData(CF_DIB, block);
    CloseClipboard();
    // GlobalFree returns null on success and the handle itself on failure.
    EXPECT_EQ(GlobalFree(block), block);  // the program may no longer free it
    EXPECT_EQ(GlobalSize(block), 48u);
    OpenClipboard(nullptr);
    EmptyClipboard();  // the next copy frees the data of the last one
    CloseClipboard();
    // Size 0 is the answer for a handle that no longer names a block.
    EXPECT_EQ(GlobalSize(block), 0u);
    EXPECT_EQ(UserLiveObjectCount(USER_KIND_GLOBAL), liveGlobalsAtStart);
    EXPECT_EQ(GdiLiveObjectCount(GDI_KIND_BITMAP), bitmapsBefore);
    EXPECT_EQ(Priority(), 0u);
    EXPECT_TRUE(HeadlessClipboardDib().empty());
}

// The pixels a bitmap shows, as 24-bit rows.
std::vector<BYTE> PixelsOf(HBITMAP bitmap)
{
    BITMAP bm{};
    if (!GetObjectA(bitmap, sizeof bm, &bm)) return {};
    BITMAPINFO info{};
    info.bmiHeader = {40, bm.bmWidth, bm.bmHeight, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<BYTE> rows(size_t((bm.bmWidth * 3 + 3) & ~3) * size_t(bm.bmHeight));
    HDC dc = CreateCompatibleDC(nullptr);
    int got = GetDIBits(dc, bitmap, 0, UINT(bm.bmHeight), rows.data(), &info, DIB_RGB_COLORS);
    DeleteDC(dc);
    return got == bm.bmHeight ? rows : std::vector<BYTE>{};
}

// A 2 x 1 24-bit packed DIB of two blue, green, red triples.
std::vector<BYTE> TwoPixels(std::initializer_list<BYTE> bgr)
{
    std::vector<BYTE> dib = TinyDib();
    std::copy(bgr.begin(), bgr.end(), dib.begin() + 40);
    return dib;
}

// A bitmap put beside a DIB of the same pixels is not kept: the picture is held once, by the DIB,
// and a bitmap asked for is made from it. One that shows other pixels is the program's own
// choice and is kept as put. What other programs get is read from the DIB each time.
TEST_F(Clipboard, APictureInBothFormatsIsHeldOnce)
{
    std::vector<BYTE> eightBit(40 + 2 * 4 + 4, 0);
    BITMAPINFOHEADER h8{40, 2, 1, 1, 8, BI_RGB, 4, 0, 0, 2, 0};
    std::memcpy(eightBit.data(), &h8, 40);
    const BYTE table[8] = {0, 0, 255, 0, 10, 200, 30, 0};  // red, a green
    std::memcpy(&eightBit[40], table, 8);
    eightBit[48] = 1;  // the green, then red
    struct Case {
        const char* what;
        std::vector<BYTE> dib, bitmapPixels;
        bool kept;
    } cases[] = {
        {"24 bits, the same pixels", TinyDib(), TinyDib(), false},
        {"8 bits through a table, the same colors", eightBit, TwoPixels({10, 200, 30, 0, 0, 255}), false},
        {"one channel of one pixel differs", TinyDib(), TwoPixels({255, 0, 0, 0, 0, 254}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        int bitmapsBefore = GdiLiveObjectCount(GDI_KIND_BITMAP);
        const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(c.bitmapPixels.data());
        HBITMAP bitmap = CreateDIBitmap(nullptr, h, CBM_INIT, c.bitmapPixels.data() + 40,
                                        reinterpret_cast<const BITMAPINFO*>(h), DIB_RGB_COLORS);
        std::vector<BYTE> shown = PixelsOf(bitmap);
        SetClipboardData(CF_BITMAP, bitmap);
        SetClipboardData(CF_DIB, BlockOf(c.dib));
        CloseClipboard();
        EXPECT_EQ(GdiLiveObjectCount(GDI_KIND_BITMAP), bitmapsBefore + (c.kept ? 1 : 0));
        EXPECT_EQ(HeadlessClipboardDib(), c.dib) << "other programs get the DIB";
        ASSERT_TRUE(OpenClipboard(nullptr));
        HBITMAP back = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
        ASSERT_NE(back, nullptr);
        if (c.kept) {
            EXPECT_EQ(back, bitmap);
        }
        EXPECT_EQ(PixelsOf(back), shown);
        HGLOBAL block = GetClipboardData(CF_DIB);
        ASSERT_EQ(GlobalSize(block), c.dib.size());
        EXPECT_EQ(std::memcmp(GlobalLock(block), c.dib.data(), c.dib.size()), 0);
        GlobalUnlock(block);
        CloseClipboard();
    }
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    EXPECT_TRUE(HeadlessClipboardDib().empty());
}

TEST_F(Clipboard, AnotherProgramsImageIsOfferedInBothFormats)
{
    OpenClipboard(nullptr);
    EmptyClipboard();
    SetClipboardData(CF_DIB, BlockOf(TinyDib()));
    CloseClipboard();
    std::vector<BYTE> foreign = TinyDib();
    // Offset 40 is the first pixel byte. It was 255, so a 7 read back can only come from the other
    // program's image.
    foreign[40] = 7;
    HeadlessSetForeignClipboard(foreign);
    EXPECT_EQ(UserLiveObjectCount(USER_KIND_GLOBAL), liveGlobalsAtStart);  // our old copy is gone
    EXPECT_EQ(Priority(), (UINT)CF_DIB);
    OpenClipboard(nullptr);
    HGLOBAL block = GetClipboardData(CF_DIB);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(static_cast<const BYTE*>(GlobalLock(block))[40], 7);
    GlobalUnlock(block);
    EXPECT_NE(GetClipboardData(CF_BITMAP), nullptr);
    CloseClipboard();
    HeadlessClearForeignClipboard();
    EXPECT_EQ(Priority(), 0u);
    OpenClipboard(nullptr);
    EXPECT_EQ(GetClipboardData(CF_DIB), nullptr);
    CloseClipboard();
}

TEST_F(Clipboard, DataIsHadOnlyWhileTheClipboardIsOpen)
{
    OpenClipboard(nullptr);
    EXPECT_FALSE(OpenClipboard(nullptr));  // already open
    EmptyClipboard();
    // The open call that failed above did not end the first one: data can still be put.
    SetClipboardData(CF_DIB, BlockOf(TinyDib()));
    CloseClipboard();
    EXPECT_EQ(GetClipboardData(CF_DIB), nullptr);
    HGLOBAL refused = BlockOf(TinyDib());
    // The clipboard is closed, so the block is refused and ownership does not pass; freeing it
    // here is the test's job.
    EXPECT_EQ(SetClipboardData(CF_DIB, refused), nullptr);
    EXPECT_EQ(GlobalFree(refused), nullptr);  // refused data stays the program's
    EXPECT_FALSE(CloseClipboard());
}

TEST_F(Clipboard, AnotherProgramsChangeWaitsUntilTheClipboardIsClosed)
{
    OpenClipboard(nullptr);
    EmptyClipboard();
    SetClipboardData(CF_DIB, BlockOf(TinyDib()));
    CloseClipboard();
    OpenClipboard(nullptr);
    HGLOBAL block = GetClipboardData(CF_DIB);
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(block));
    // The new data is all zeros, so the first byte tells which image is being read: 40, the low
    // byte of the header's size field, or 0.
    HeadlessSetForeignClipboard(std::vector<BYTE>(TinyDib().size(), 0));
    EXPECT_EQ(p[0], 40);  // still readable while the program holds it open
    GlobalUnlock(block);
    CloseClipboard();
    // The old block could be dropped only at the close; now the count is back at its start.
    EXPECT_EQ(UserLiveObjectCount(USER_KIND_GLOBAL), liveGlobalsAtStart);
}

// A foreign DIB whose header claims more pixels than its bytes hold makes no bitmap.
TEST_F(Clipboard, TruncatedForeignDibGivesNoBitmap)
{
    std::vector<BYTE> dib = TinyDib();
    // 40 bytes of header and only 4 of the 8 pixel bytes the header calls for.
    dib.resize(44);
    HeadlessSetForeignClipboard(dib);
    OpenClipboard(nullptr);
    // The raw bytes are still handed out; only the conversion to a bitmap depends on their being
    // complete.
    EXPECT_NE(GetClipboardData(CF_DIB), nullptr);
    EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr);
    CloseClipboard();
}

// The headless host, except that another program replaces the clipboard just before the host
// copies its content out, after it gave the size.
const HostTable* headlessHost = nullptr;
std::function<void()> replaceBeforeCopy;

void ReplaceOnce(bool copying)
{
    if (!copying || !replaceBeforeCopy) return;
    std::function<void()> replace = std::move(replaceBeforeCopy);
    replaceBeforeCopy = nullptr;
    replace();
}

size_t GetDibReplaced(BYTE* buffer, size_t capacity)
{
    ReplaceOnce(buffer != nullptr);
    return headlessHost->clipboardGetDib(buffer, capacity);
}

size_t GetTextReplaced(char* buffer, size_t size)
{
    ReplaceOnce(buffer != nullptr);
    return headlessHost->clipboardGetText(buffer, size);
}

// The runtime asks the size, makes the block and lets the host fill it: content that changed in
// between gives nothing that round and leaves no block behind, and the next round has it whole.
TEST_F(Clipboard, ContentReplacedBetweenSizeAndCopyIsReadTheNextRound)
{
    std::vector<BYTE> tall = TinyDib();
    tall.resize(40 + 16, 0x5A);
    reinterpret_cast<BITMAPINFOHEADER*>(tall.data())->biHeight = 2;
    const std::string longer = "3456";
    struct Case {
        UINT format;
        std::function<void()> putFirst, replace;
        size_t replacedBytes;
    } cases[] = {
        {CF_DIB, [] { HeadlessSetForeignClipboard(TinyDib()); }, [&] { HeadlessSetForeignClipboard(tall); },
         tall.size()},
        {CF_TEXT, [] { HeadlessSetForeignText("12"); }, [&] { HeadlessSetForeignText(longer); }, longer.size() + 1},
    };
    headlessHost = UserHost();
    HostTable replacing = *headlessHost;
    replacing.clipboardGetDib = GetDibReplaced;
    replacing.clipboardGetText = GetTextReplaced;
    UserSetHost(&replacing);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        c.putFirst();
        replaceBeforeCopy = c.replace;
        ASSERT_TRUE(OpenClipboard(nullptr));
        EXPECT_EQ(GetClipboardData(c.format), nullptr);
        EXPECT_EQ(UserLiveObjectCount(USER_KIND_GLOBAL), liveGlobalsAtStart);
        CloseClipboard();
        ASSERT_TRUE(OpenClipboard(nullptr));
        HANDLE block = GetClipboardData(c.format);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(GlobalSize(block), c.replacedBytes);
        if (c.format == CF_TEXT) EXPECT_STREQ(static_cast<const char*>(GlobalLock(block)), longer.c_str());
        else EXPECT_EQ(std::memcmp(GlobalLock(block), tall.data(), tall.size()), 0);
        GlobalUnlock(block);
        CloseClipboard();
    }
    UserSetHost(headlessHost);
}

TEST_F(Clipboard, GlobalBlocksAreCountedAndStaleHandlesAreHarmless)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 10);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(UserLiveObjectCount(USER_KIND_GLOBAL), liveGlobalsAtStart + 1);
    EXPECT_EQ(GlobalSize(block), 10u);
    BYTE* p = static_cast<BYTE*>(GlobalLock(block));
    // The last of the 10 bytes reads as zero although GMEM_ZEROINIT was not asked for.
    EXPECT_EQ(p[9], 0);
    EXPECT_FALSE(GlobalUnlock(block));  // no lock left
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalLock(block), nullptr);
    // A second free fails by returning the handle, and the count below shows that it was not
    // lowered twice.
    EXPECT_EQ(GlobalFree(block), block);
    EXPECT_EQ(UserLiveObjectCount(USER_KIND_GLOBAL), liveGlobalsAtStart);
}

TEST_F(Clipboard, OnlyTheProcessHeapIsCompacted)
{
    std::vector<void*> blocks;
    for (int i = 0; i < 64; i++) blocks.push_back(std::malloc(16 * 1024));
    for (size_t i = 0; i < blocks.size(); i += 2) std::free(blocks[i]);
    SetLastError(0);
    HeapCompact(GetProcessHeap(), 0);
    EXPECT_EQ(GetLastError(), 0u);
    for (size_t i = 1; i < blocks.size(); i += 2) std::free(blocks[i]);
    HANDLE other = reinterpret_cast<HANDLE>(static_cast<char*>(GetProcessHeap()) + 1);
    EXPECT_EQ(HeapCompact(other, 0), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// The clipboard's limit is the program's: a block holds the largest packed DIB it takes, not a byte
// more, and a refusal says why. The memory is never touched, so the big block costs nothing.
TEST_F(Clipboard, GlobalBlockHoldsTheLargestPackedDibAndNoMore)
{
    HGLOBAL largest = GlobalAlloc(GMEM_MOVEABLE, GDI_MAX_PACKED_DIB_BYTES);
    ASSERT_NE(largest, nullptr);
    EXPECT_EQ(GlobalSize(largest), GDI_MAX_PACKED_DIB_BYTES);
    EXPECT_EQ(GlobalFree(largest), nullptr);
    SetLastError(0);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, GDI_MAX_PACKED_DIB_BYTES + 1), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_EQ(UserLiveObjectCount(USER_KIND_GLOBAL), liveGlobalsAtStart);
}

}  // namespace
