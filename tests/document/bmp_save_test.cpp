// Saving the canvas: the file layout, and failures that keep the old file and say so.
#include "document_fixture.h"

#include <csignal>
#include <sys/resource.h>

namespace {

class BmpSave : public DocumentTest {
protected:
    // The names in the scratch folder, to show that no temporary file is left behind.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(BmpSave, TwentyFourBitImageSavesHeaderInfoAndRowsInOrder)
{
    Bytes rows(768 * 256);
    for (size_t i = 0; i < rows.size(); i++) rows[i] = uint8_t(i * 7);
    ASSERT_EQ(LoadBytes(BmpFile(InfoHeader({.width = 256, .height = 256}), rows), "new.bmp"), BMP_OK);
    ASSERT_EQ(SaveBitmapFile(Path("saved.bmp").c_str()), BMP_OK);

    const Bytes saved = ReadAll(Path("saved.bmp"));
    ASSERT_EQ(saved.size(), 14u + 40 + 768 * 256);
    EXPECT_EQ(Get16(saved, 0), 0x4D42);
    EXPECT_EQ(Get32(saved, 2), saved.size());
    EXPECT_EQ(Get32(saved, 6), 0u) << "reserved fields";
    EXPECT_EQ(Get32(saved, 10), 54u);
    EXPECT_EQ(Get32(saved, 14 + 20), 768u * 256) << "biSizeImage";
    EXPECT_EQ(Bytes(saved.begin() + 54, saved.end()), rows);
    EXPECT_STREQ(currentFileName, Path("new.bmp").c_str()) << "Save As keeps the document's name";
    EXPECT_EQ(Names(), std::vector<std::string>({"new.bmp", "saved.bmp"}));
}

TEST_F(BmpSave, OffsetsFollowTheInfoBlock)
{
    Bytes masks;
    for (uint32_t m : {0xF800u, 0x07E0u, 0x001Fu}) Put32(masks, m);
    struct { const char* what; Bytes file; uint32_t offBits; } cases[] = {
        {"8-bit, 256 colors", BmpFile(Concat({InfoHeader({.bpp = 8}), Palette(256)}), Bytes(4, 3)), 1078},
        {"16-bit bit fields", BmpFile(Concat({InfoHeader({.bpp = 16, .compression = BI_BITFIELDS}), masks}),
                                      Bytes(4, 3)), 66},
        {"24-bit with a table it does not keep", BmpFile(Concat({InfoHeader({.clrUsed = 5}), Palette(5)}), Bytes(4, 3)),
         54},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(LoadBytes(c.file), BMP_OK) << c.what;
        ASSERT_EQ(SaveBitmapFile(Path("out.bmp").c_str()), BMP_OK) << c.what;
        const Bytes saved = ReadAll(Path("out.bmp"));
        EXPECT_EQ(Get32(saved, 10), c.offBits) << c.what;
        EXPECT_EQ(saved.size(), c.offBits + 4) << c.what;
        EXPECT_EQ(Bytes(saved.begin() + 14, saved.end()), Concat({CanvasInfo(), CanvasBits()})) << c.what;
    }
}

TEST_F(BmpSave, ReplacesAnExistingFileButNeverSomeoneElsesTemporaryName)
{
    WriteAll(Path("out.bmp"), {'o', 'l', 'd'});
    WriteAll(Path("out.bmp.~00.tmp"), {'k', 'e', 'e', 'p'});
    ASSERT_EQ(LoadBytes(BmpFile(InfoHeader({}), Bytes(4, 9))), BMP_OK);
    ASSERT_EQ(SaveBitmapFile(Path("out.bmp").c_str()), BMP_OK);
    EXPECT_EQ(ReadAll(Path("out.bmp")).size(), 58u);
    EXPECT_EQ(ReadAll(Path("out.bmp.~00.tmp")), Bytes({'k', 'e', 'e', 'p'}));
    EXPECT_EQ(Names(), std::vector<std::string>({"in.bmp", "out.bmp", "out.bmp.~00.tmp"}));
}

TEST_F(BmpSave, FailuresKeepTheOldFileAndLeaveNoTemporaryFile)
{
    EXPECT_EQ(SaveBitmapFile(Path("empty.bmp").c_str()), BMP_ERR_NO_IMAGE);
    ASSERT_EQ(LoadBytes(BmpFile(InfoHeader({.width = 64, .height = 64}), Bytes(192 * 64, 1))), BMP_OK);
    EXPECT_EQ(SaveBitmapFile(Path("no/such/folder/x.bmp").c_str()), BMP_ERR_FOLDER_MISSING);
    EXPECT_EQ(SaveBitmapFile(std::string(MAX_PATH - 4, 'a').c_str()), BMP_ERR_PATH_TOO_LONG);

    // A folder where the file should go cannot be replaced by it, and there is no old file to keep.
    std::filesystem::create_directory(Path("folder.bmp"));
    EXPECT_EQ(SaveBitmapFile(Path("folder.bmp").c_str()), BMP_ERR_IS_FOLDER);
    EXPECT_TRUE(std::filesystem::is_directory(Path("folder.bmp")));

    // A full disk, as a file size limit: the write fails part-way.
    WriteAll(Path("old.bmp"), {'o', 'l', 'd'});
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    const BmpStatus full = SaveBitmapFile(Path("old.bmp").c_str());
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(full, BMP_ERR_DISK_FULL);
    EXPECT_EQ(ReadAll(Path("old.bmp")), Bytes({'o', 'l', 'd'}));

    EXPECT_EQ(Names(), std::vector<std::string>({"folder.bmp", "in.bmp", "old.bmp"}));
    EXPECT_TRUE(SlotPresent(canvas)) << "a failed save changes no slot";
}

TEST_F(BmpSave, RoundTripToolExitCodesAndOutput)
{
    const std::string tool = BMP_ROUNDTRIP_PATH;
    const Bytes file = BmpFile(Concat({InfoHeader({.width = 3, .bpp = 8, .sizeImage = 4, .clrUsed = 2}), Palette(2)}),
                                 {1, 0, 1, 0});
    WriteAll(Path("a.bmp"), file);
    EXPECT_EQ(std::system((tool + " " + Path("a.bmp") + " " + Path("b.bmp")).c_str()), 0);
    EXPECT_EQ(ReadAll(Path("b.bmp")), file);

    WriteAll(Path("bad.bmp"), {'B', 'A'});
    const int refused = std::system((tool + " " + Path("bad.bmp") + " " + Path("c.bmp") + " 2>/dev/null").c_str());
    EXPECT_EQ(WEXITSTATUS(refused), 2);
    EXPECT_FALSE(std::filesystem::exists(Path("c.bmp")));

    const int failed = std::system((tool + " " + Path("a.bmp") + " " + Path("none/d.bmp") + " 2>/dev/null").c_str());
    EXPECT_EQ(WEXITSTATUS(failed), 1);
}

}  // namespace
