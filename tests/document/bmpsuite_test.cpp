// Every file of the shared BMP suite gives the outcome its README table names.
#include "document_fixture.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace {

// Runs one test for each file listed in the suite's README table and checks it against the outcome
// in its row. SuiteTable parses the table, and its rows become the parameters of BmpSuite. A
// refused file must leave the document that was open untouched. A file that loads is saved and
// checked for a standard layout, then compared with the input: byte for byte, or, when normalised
// from a plain layout, through ReadPlainLayout, which reads the input without the loader. A last
// test compares the table with the folder.
const std::string kSuite = std::string(TAVROLIN_SHARED_DIR) + "/bmpsuite";

struct SuiteFile {
    std::string name;     // as the table gives it, e.g. "g/pal8.bmp"
    std::string outcome;  // "round trip byte-exact", "load after normalising", "refuse", ...
};

void PrintTo(const SuiteFile& file, std::ostream* out) { *out << file.name << " (" << file.outcome << ")"; }

// Strips spaces only. For " g/pal8.bmp " a is 1 and b is 10, so 10 characters are kept; a cell of
// nothing but spaces gives an empty string.
std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(' ');
    const size_t b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The rows of the README's per-file table.
std::vector<SuiteFile> SuiteTable()
{
    std::vector<SuiteFile> files;
    std::ifstream in(kSuite + "/README.md");
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream row(line);
        std::string cell;
        while (std::getline(row, cell, '|')) cells.push_back(Trim(cell));
        // A table row starts with a bar, so cells[0] is the empty text before it, cells[1] the
        // file name and cells[10] the outcome. Headings, separators and other text are skipped.
        // The size checks come first because they guard the index 1 and the subtraction of 4.
        if (cells.size() < 11 || cells[1].size() < 6 || cells[1][1] != '/' ||
            cells[1].compare(cells[1].size() - 4, 4, ".bmp") != 0) {
            continue;
        }
        files.push_back({cells[1], cells[10]});
    }
    return files;
}

// GoogleTest accepts only letters, digits and underscores here, so "g/pal8-0.bmp" becomes
// "g_pal8_0_bmp". The results must also be unique: two files whose names differ only in
// punctuation would clash.
std::string TestName(const ::testing::TestParamInfo<SuiteFile>& info)
{
    std::string name = info.param.name;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

// A saved file that any reader takes: the 40-byte header, sizes and offsets as computed.
void ExpectStandardFile(const Bytes& f)
{
    ASSERT_GE(f.size(), 54u);
    EXPECT_EQ(Get16(f, 0), 0x4D42);
    EXPECT_EQ(Get32(f, 2), f.size()) << "bfSize";
    EXPECT_EQ(Get32(f, 6), 0u) << "reserved";
    BITMAPINFOHEADER h;
    std::memcpy(&h, f.data() + 14, sizeof h);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_GT(h.biWidth, 0);
    EXPECT_GT(h.biHeight, 0);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_TRUE(h.biCompression == BI_RGB || h.biCompression == BI_BITFIELDS) << h.biCompression;
    EXPECT_EQ(Get32(f, 10), 14u + DibInfoSize(h)) << "bfOffBits";
    EXPECT_EQ(h.biSizeImage, uint32_t(DibStride(h)) * uint32_t(h.biHeight));
    EXPECT_EQ(f.size(), 14u + DibInfoSize(h) + h.biSizeImage);
}

// What a plain file of this layout holds, read field by field from the input: the color
// table (4-byte entries), the masks, and the rows bottom-up with missing bytes as 0.
struct Expected {
    Bytes infoAfterHeader;
    Bytes rows;
};

Expected ReadPlainLayout(const Bytes& f)
{
    const uint32_t off = Get32(f, 10);
    const uint32_t size = Get32(f, 14);
    // The 12-byte header has unsigned 16-bit sizes and no fields for compression or color count,
    // which therefore count as 0. The longer headers have signed 32-bit sizes, and a negative
    // height means that the top row comes first.
    const bool core = size == 12;
    const int64_t width = core ? Get16(f, 18) : int32_t(Get32(f, 18));
    const int64_t height = core ? Get16(f, 20) : int32_t(Get32(f, 22));
    const uint32_t bpp = core ? Get16(f, 24) : Get16(f, 28);
    const uint32_t compression = core ? 0 : Get32(f, 30);
    const uint32_t clrUsed = core ? 0 : Get32(f, 46);
    Expected e;
    // The masks lie at offset 54 both after a 40-byte header and inside the longer ones, which
    // begin with the same 40 bytes.
    if (compression == BI_BITFIELDS) e.infoAfterHeader.assign(f.begin() + 54, f.begin() + 66);
    if (bpp <= 8) {
        const size_t start = 14 + size;
        const uint32_t full = 1u << bpp;
        // Without a count in the 12-byte header, the table is taken to fill the gap up to the
        // pixels with 3-byte entries: an offset of 794 gives (794 - 26) / 3 = 256. In the other
        // headers a clrUsed of 0 means the full table.
        const uint32_t count = core ? std::min<uint32_t>(full, (off - start) / 3) : (clrUsed ? clrUsed : full);
        for (uint32_t i = 0; i < count; i++) {
            const size_t at = start + i * (core ? 3 : 4);
            const uint8_t reserved = core ? 0 : f[at + 3];
            e.infoAfterHeader.insert(e.infoAfterHeader.end(), {f[at], f[at + 1], f[at + 2], reserved});
        }
    }
    // Rows are rounded up to 32 bits: 3 pixels at 8 bits give (24 + 31) / 32 = 1, so 4 bytes.
    const size_t stride = ((width * bpp + 31) / 32) * 4;
    const size_t rows = size_t(height < 0 ? -height : height);
    Bytes raw(stride * rows, 0);
    // Copies no more than the file holds; the rest of a cut-off picture stays 0.
    if (off < f.size()) std::copy_n(f.begin() + off, std::min(raw.size(), f.size() - off), raw.begin());
    if (height < 0) {
        for (size_t r = 0; r < rows; r++) {
            // Turns top-down rows round: with 2 rows, r = 0 takes row 1 and r = 1 takes row 0.
            e.rows.insert(e.rows.end(), raw.begin() + (rows - 1 - r) * stride, raw.begin() + (rows - r) * stride);
        }
    } else {
        e.rows = raw;
    }
    return e;
}

// The colors of the canvas through the raster core, row by row from the top.
std::vector<COLORREF> CanvasColors()
{
    std::vector<COLORREF> colors;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, canvas.hBitmap);
    for (int y = 0; y < canvas.height; y++) {
        for (int x = 0; x < canvas.width; x++) colors.push_back(GetPixel(dc, x, y));
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    return colors;
}

// Normalised files whose picture is the same, pixel for pixel, as a file kept as it is.
const std::map<std::string, std::string> kSamePictureAs = {
    {"g/pal4rle.bmp", "g/pal4.bmp"},
    {"g/pal8rle.bmp", "g/pal8.bmp"},
    {"g/pal8-0.bmp", "g/pal8.bmp"},
    {"g/pal8os2.bmp", "g/pal8.bmp"},
    {"g/pal8topdown.bmp", "g/pal8.bmp"},
    {"g/pal8v4.bmp", "g/pal8.bmp"},
    {"g/pal8v5.bmp", "g/pal8.bmp"},
    {"q/pal8offs.bmp", "g/pal8.bmp"},
    {"q/pal8os2sp.bmp", "g/pal8.bmp"},
    {"g/rgb24pal.bmp", "g/rgb24.bmp"},
    {"q/rgb24lprof.bmp", "g/rgb24.bmp"},
    {"q/rgb32h52.bmp", "g/rgb32.bmp"},
    {"g/rgb16-565pal.bmp", "g/rgb16-565.bmp"},
};

class BmpSuite : public DocumentTest, public ::testing::WithParamInterface<SuiteFile> {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        if (!std::filesystem::exists(kSuite + "/README.md")) GTEST_SKIP() << "no BMP suite at " << kSuite;
    }
    std::string Input() const { return kSuite + "/" + GetParam().name; }
    int RunTool(const std::string& out) const
    {
        const std::string command = std::string(BMP_ROUNDTRIP_PATH) + " '" + Input() + "' '" + out + "' 2>/dev/null";
        return WEXITSTATUS(std::system(command.c_str()));
    }
};

TEST_P(BmpSuite, GivesTheOutcomeItsTableNames)
{
    const SuiteFile& file = GetParam();
    const Bytes input = ReadAll(Input());
    ASSERT_FALSE(input.empty()) << Input();
    const std::string out = Path("out.bmp");

    if (file.outcome == "refuse") {
        ASSERT_EQ(LoadBytes(BmpFile(InfoHeader({.width = 2, .height = 2}), Bytes(16, 0x5A)), "previous.bmp"), BMP_OK);
        // Fills the undo slot, so that the checks below can see whether the refused load cleared
        // it.
        SaveUndo();
        const BYTE* bits = canvas.bits;
        const BmpStatus status = LoadBitmapFile(Input().c_str());
        EXPECT_NE(status, BMP_OK);
        EXPECT_NE(status, BMP_ERR_OPEN) << "refused for what it holds, not for being unreadable";
        EXPECT_EQ(canvas.bits, bits);
        EXPECT_EQ(CanvasBits(), Bytes(16, 0x5A));
        EXPECT_TRUE(UndoPresent());
        EXPECT_STREQ(currentFileName, Path("previous.bmp").c_str());
        EXPECT_EQ(RunTool(out), 2);
        EXPECT_FALSE(std::filesystem::exists(out));
        return;
    }

    const BmpStatus status = LoadBitmapFile(Input().c_str());
    // rfind with position 0 tests for a prefix. Rows with this outcome allow both results: a
    // refusal must leave the canvas empty, as nothing was loaded before, and a successful load
    // goes through the same checks as other files.
    if (file.outcome.rfind("refuse, or decode", 0) == 0 && status != BMP_OK) {
        EXPECT_FALSE(SlotPresent(canvas));
        return;
    }
    ASSERT_EQ(status, BMP_OK) << BmpStatusText(status);
    EXPECT_STREQ(currentFileName, Input().c_str());
    ASSERT_EQ(SaveBitmapFile(out.c_str()), BMP_OK);
    const Bytes saved = ReadAll(out);
    ExpectStandardFile(saved);

    if (file.outcome == "round trip byte-exact") {
        EXPECT_TRUE(saved == input) << "saved " << saved.size() << " bytes from " << input.size();
        const std::string viaTool = Path("tool.bmp");
        EXPECT_EQ(RunTool(viaTool), 0);
        EXPECT_TRUE(ReadAll(viaTool) == input);
        return;
    }

    // Normalised: what was saved loads and saves again unchanged.
    const Bytes info = CanvasInfo(), rows = CanvasBits();
    ASSERT_EQ(LoadBitmapFile(out.c_str()), BMP_OK);
    EXPECT_TRUE(CanvasInfo() == info && CanvasBits() == rows) << "the saved file is the loaded picture";

    const uint32_t compression = Get32(input, 14) == 12 ? 0 : Get32(input, 30);
    // Run-length data is not stored as plain rows, so ReadPlainLayout cannot read it. Such a file
    // is compared by color if kSamePictureAs lists it.
    if (compression != BI_RLE8 && compression != BI_RLE4) {
        const Expected e = ReadPlainLayout(input);
        EXPECT_TRUE(CanvasInfoAfterHeader() == e.infoAfterHeader) << "masks and colors as in the file";
        EXPECT_TRUE(CanvasBits() == e.rows) << "rows as in the file, bottom-up";
    }
    const auto same = kSamePictureAs.find(file.name);
    if (same != kSamePictureAs.end()) {
        const std::vector<COLORREF> colors = CanvasColors();
        ASSERT_EQ(LoadBitmapFile((kSuite + "/" + same->second).c_str()), BMP_OK);
        const std::vector<COLORREF> reference = CanvasColors();
        ASSERT_EQ(colors.size(), reference.size());
        size_t differ = 0;
        for (size_t i = 0; i < colors.size(); i++) differ += colors[i] != reference[i];
        EXPECT_EQ(differ, 0u) << "pixels whose color differs from " << same->second;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, BmpSuite, ::testing::ValuesIn(SuiteTable()), TestName);
// Without a README the table is empty and no test is made from it, which GoogleTest would
// otherwise report as a failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(BmpSuite);

TEST(BmpSuiteTable, NamesEveryFileOfTheFolder)
{
    if (!std::filesystem::exists(kSuite + "/README.md")) GTEST_SKIP() << "no BMP suite at " << kSuite;
    std::vector<std::string> listed, present;
    for (const SuiteFile& f : SuiteTable()) listed.push_back(f.name);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kSuite)) {
        if (entry.path().extension() == ".bmp") {
            present.push_back(std::filesystem::relative(entry.path(), kSuite).string());
        }
    }
    std::sort(listed.begin(), listed.end());
    std::sort(present.begin(), present.end());
    EXPECT_EQ(listed, present);
    // Two empty lists would also be equal, so the fixed count catches a table that no longer
    // parses together with a folder that lost its files.
    EXPECT_EQ(listed.size(), 89u);
}

}  // namespace
