// When memory runs out, a slot is either complete or empty and the document is kept.
#include "document_fixture.h"

#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressLimitWorks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressLimitWorks = false;
#else
constexpr bool kAddressLimitWorks = true;
#endif
#else
constexpr bool kAddressLimitWorks = true;
#endif

// Caps the address space at what is in use now plus `extra` bytes, for the object's lifetime.
class AddressLimit {
public:
    explicit AddressLimit(uint64_t extra)
    {
        uint64_t pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        getrlimit(RLIMIT_AS, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = pages * uint64_t(sysconf(_SC_PAGESIZE)) + extra;
        setrlimit(RLIMIT_AS, &limit);
    }
    ~AddressLimit() { setrlimit(RLIMIT_AS, &saved_); }

private:
    rlimit saved_;
};

class OutOfMemory : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        if (!kAddressLimitWorks) GTEST_SKIP() << "the sanitizer reserves the address space it needs up front";
    }
};

TEST_F(OutOfMemory, LoadKeepsTheDocumentWhenThePixelsCannotBeHad)
{
    ASSERT_EQ(LoadBytes(BmpFile(InfoHeader({}), Bytes(4, 7)), "kept.bmp"), BMP_OK);
    SaveUndo();
    const int bitmaps = GdiLiveObjectCount(GDI_KIND_BITMAP);
    // Four bytes of RLE may rightly describe 16384 x 16384 at 8 bits: 256 MiB of rows.
    WriteAll(
        Path("big.bmp"),
        BmpFile(Concat({InfoHeader({.width = 16384, .height = 16384, .bpp = 8, .compression = BI_RLE8, .clrUsed = 2}),
                        Palette(2)}),
                {0, 0, 0, 1}));
    BmpStatus status;
    {
        AddressLimit limit(64 << 20);
        status = LoadBitmapFile(Path("big.bmp").c_str());
    }
    EXPECT_EQ(status, BMP_ERR_NO_MEMORY);
    EXPECT_EQ(CanvasBits(), Bytes(4, 7));
    EXPECT_TRUE(UndoPresent());
    EXPECT_STREQ(currentFileName, Path("kept.bmp").c_str());
    EXPECT_EQ(GdiLiveObjectCount(GDI_KIND_BITMAP), bitmaps);
}

TEST_F(OutOfMemory, AnUndoStateThatCannotBeSavedWholeLeavesNoHalfState)
{
    // 4096 x 4096 at 32 bits: 64 MiB that the whole copy cannot get.
    ASSERT_EQ(LoadBytes(BmpFile(InfoHeader({.width = 4096, .height = 4096, .bpp = 32}), {1, 2, 3})), BMP_OK);
    const int bitmaps = GdiLiveObjectCount(GDI_KIND_BITMAP);
    {
        AddressLimit limit(16 << 20);
        SaveUndo();
        EXPECT_TRUE(UndoPresent()) << "the press itself needs next to no memory";
        SaveUndoArea(RECT{0, 4000, 300, 4096});
        EXPECT_TRUE(UndoPresent()) << "a few tiles fit";
        SaveUndoWhole();
    }
    EXPECT_FALSE(UndoPresent());
    EXPECT_EQ(undoImage.info, nullptr);
    EXPECT_EQ(undoImage.hBitmap, nullptr);
    EXPECT_EQ(undoTiles.saved, nullptr);
    EXPECT_EQ(GdiLiveObjectCount(GDI_KIND_BITMAP), bitmaps);
    EXPECT_TRUE(SlotPresent(canvas));
    EXPECT_EQ(canvas.bits[0], 1);
}

}  // namespace
