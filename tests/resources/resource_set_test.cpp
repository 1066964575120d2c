// The resource set as a whole: every number the editor loads is there with its size, depth and
// color table, each block holds exactly what its header promises, and no other number answers.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "platform/win32.h"
#include "resources/resource_ids.h"
#include "tests/resources/dib_pixels.h"

namespace {

// What one image must look like. A tableEntries of 0 means that the pixels hold their colors
// directly.
struct ImageShape {
    WORD type;
    WORD id;
    int width, height, depth, tableEntries;
};

std::vector<ImageShape> ExpectedImages()
{
    // The two transparency icons are 31 rows high, not 32; their masks are checked against the
    // same height.
    std::vector<ImageShape> shapes = {
        {RT_ICON, IDI_APP, 32, 32, 4, 16},
        {RT_ICON, IDI_TRANSPARENT_OFF, 32, 31, 4, 16},
        {RT_ICON, IDI_TRANSPARENT_ON, 32, 31, 4, 16},
    };
    // The loops take every number between the two ends, so the bitmap and cursor numbers must stay
    // consecutive, and a new image outside the range has to be added here.
    for (WORD id = IDB_PENCIL; id <= IDB_GRADIENT_SELECTED; id++) shapes.push_back({RT_BITMAP, id, 28, 28, 4, 16});
    // The move cursor is the one with 32 bits a pixel; the others have 24, and none has a color
    // table.
    for (WORD id = IDC_CURSOR_PENCIL; id <= IDC_CURSOR_SKEW; id++)
        shapes.push_back({RT_CURSOR, id, 32, 32, id == IDC_CURSOR_MOVE ? 32 : 24, 0});
    return shapes;
}

// Every (type, number) pair the set must answer.
std::set<std::pair<WORD, WORD>> ExpectedEntries()
{
    std::set<std::pair<WORD, WORD>> all;
    for (const ImageShape& s : ExpectedImages()) all.insert({s.type, s.id});
    all.insert({RT_MENU, IDR_MAIN_MENU});
    for (WORD id : {IDD_IMAGE_SIZE, IDD_ALPHA_BOX, IDD_COLOR_BOX}) all.insert({RT_DIALOG, id});
    return all;
}

// Header, table and rows together. A 28 x 28 bitmap at 4 bits gives 40 + 4 * 16 + 16 * 28 = 552
// bytes.
uint32_t BlockSize(const DibView& v) { return 40 + 4 * v.tableEntries + v.stride * v.height; }

void ExpectShape(const char* what, const BYTE* dib, DWORD size, int width, int height, int depth, int entries)
{
    DibView v = ViewDib(dib, size);
    // An invalid view has null pointers, so the helper stops here before it reads a pixel.
    ASSERT_TRUE(v.valid) << what;
    EXPECT_EQ(v.width, width) << what;
    EXPECT_EQ(v.height, height) << what;
    EXPECT_EQ(v.depth, depth) << what;
    EXPECT_EQ(v.tableEntries, entries) << what;
    // ViewDib accepts a block larger than it needs, so spare bytes at the end show up only through
    // this comparison.
    EXPECT_EQ(size, BlockSize(v)) << what << ": the block holds more or less than its header describes";
    // Above 8 bits the pixels are colors and not table indexes, so there is nothing to hold
    // against the table.
    if (depth > 8) return;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            ASSERT_LT(DibIndex(v, x, y), entries) << what << " pixel " << x << "," << y << " is outside the table";
}

}  // namespace

TEST(ResourceSet, EveryImageHasItsSizeDepthAndTable)
{
    for (const ImageShape& s : ExpectedImages()) {
        SCOPED_TRACE(testing::Message() << "type " << s.type << " number " << s.id);
        const RES_ENTRY* entry = FindEntry(s.type, s.id);
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(entry->data, nullptr);
        // A bitmap is a single DIB, while icons and cursors carry a color DIB and a mask DIB, each
        // with its own header and size.
        if (s.type == RT_BITMAP) {
            auto* bitmap = static_cast<const RES_BITMAP*>(entry->data);
            ExpectShape("bitmap", bitmap->dib, bitmap->size, s.width, s.height, s.depth, s.tableEntries);
            continue;
        }
        auto* image = static_cast<const RES_ICONIMAGE*>(entry->data);
        ExpectShape("color image", image->colorDib, image->colorSize, s.width, s.height, s.depth, s.tableEntries);
        // The mask has the color image's full width and height, at 1 bit a pixel with two table
        // entries.
        ExpectShape("mask", image->maskDib, image->maskSize, s.width, s.height, 1, 2);
    }
}

TEST(ResourceSet, MenuAndDialogsAreThere)
{
    const RES_ENTRY* menu = FindEntry(RT_MENU, IDR_MAIN_MENU);
    ASSERT_NE(menu, nullptr);
    EXPECT_GT(static_cast<const RES_MENU*>(menu->data)->count, 0);
    for (WORD id : {IDD_IMAGE_SIZE, IDD_ALPHA_BOX, IDD_COLOR_BOX}) {
        const RES_ENTRY* dialog = FindEntry(RT_DIALOG, id);
        ASSERT_NE(dialog, nullptr) << id;
        EXPECT_GT(static_cast<const RES_DIALOG*>(dialog->data)->count, 0) << id;
    }
}

// Only the listed pairs are in the set, each once (a second entry would shadow or be shadowed),
// so the unused 137 and 141, the numbers around the set and other types find nothing.
TEST(ResourceSet, NoOtherNumberAnswers)
{
    std::set<std::pair<WORD, WORD>> expected = ExpectedEntries();
    std::set<std::pair<WORD, WORD>> seen;
    for (int i = 0; i < moduleResources.count; i++) {
        const RES_ENTRY& e = moduleResources.entries[i];
        EXPECT_TRUE(seen.insert({e.type, e.id}).second) << "listed twice: type " << e.type << " number " << e.id;
        EXPECT_TRUE(expected.count({e.type, e.id})) << "unexpected: type " << e.type << " number " << e.id;
    }
    // The loop has shown that what was seen is expected and listed once, so equal sizes mean that
    // nothing expected is missing either.
    EXPECT_EQ(seen.size(), expected.size());
    // These lookups go through FindEntry itself: ten numbers under 17 types, 170 in all, and each
    // must come back null.
    for (WORD id : {0, 100, 137, 141, 142, 1000, 32512, 40000, 40012, 65535})
        for (WORD type = 0; type <= 16; type++)
            EXPECT_EQ(FindEntry(type, id), nullptr) << "type " << type << " number " << id;
}
