// The message table: every failure code reaches a message of its own kind, and texts carry the subject.
#include "app/open_save.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <set>
#include <string>

TEST(Messages, EveryFailureOfLoadAndSaveHasAJapaneseErrorMessage)
{
    // The loop relies on BMP_OK coming just before the failures and BMP_STATUS_COUNT after the
    // last one; a code added between them is covered without a change here.
    for (int code = BMP_OK + 1; code < BMP_STATUS_COUNT; ++code) {
        for (MessageId id : {MessageForLoad((BmpStatus)code), MessageForSave((BmpStatus)code)}) {
            // This has to be an ASSERT: id indexes messageTable on the next lines, and MSG_COUNT
            // would read past its end.
            ASSERT_LT(id, MSG_COUNT) << "status " << code;
            EXPECT_EQ(messageTable[id].icon, (UINT)MB_ICONERROR) << "status " << code;
            EXPECT_GT(std::strlen(messageTable[id].caption), 0u) << "status " << code;
        }
    }
    // Success maps to MSG_COUNT, the id that ShowMessage turns away without opening a box.
    EXPECT_EQ(MessageForLoad(BMP_OK), MSG_COUNT);
    EXPECT_EQ(MessageForSave(BMP_OK), MSG_COUNT);
}

TEST(Messages, SpecificCodesReachSpecificTexts)
{
    // The mapping functions run while this array is being filled, so the loop below only compares
    // two stored ids.
    struct Case {
        MessageId id;
        MessageId expected;
    } cases[] = {
        {MessageForLoad(BMP_ERR_OPEN), MSG_LOAD_OPEN},
        {MessageForLoad(BMP_ERR_NOT_BMP), MSG_LOAD_NOT_BMP},
        {MessageForLoad(BMP_ERR_UNSUPPORTED), MSG_LOAD_UNSUPPORTED},
        {MessageForLoad(BMP_ERR_PATH_TOO_LONG), MSG_LOAD_PATH_TOO_LONG},
        {MessageForSave(BMP_ERR_CREATE), MSG_SAVE_CREATE},
        {MessageForSave(BMP_ERR_WRITE), MSG_SAVE_WRITE},
        {MessageForSave(BMP_ERR_NO_IMAGE), MSG_SAVE_NO_IMAGE},
        {MessageForLoad(BMP_ERR_NOT_FOUND), MSG_LOAD_NOT_FOUND},
        {MessageForLoad(BMP_ERR_FOLDER_MISSING), MSG_LOAD_FOLDER_MISSING},
        {MessageForLoad(BMP_ERR_ACCESS_DENIED), MSG_LOAD_ACCESS_DENIED},
        {MessageForLoad(BMP_ERR_IS_FOLDER), MSG_LOAD_IS_FOLDER},
        {MessageForSave(BMP_ERR_FOLDER_MISSING), MSG_SAVE_FOLDER_MISSING},
        {MessageForSave(BMP_ERR_ACCESS_DENIED), MSG_SAVE_ACCESS_DENIED},
        {MessageForSave(BMP_ERR_READ_ONLY), MSG_SAVE_READ_ONLY},
        {MessageForSave(BMP_ERR_READ_ONLY_DISK), MSG_SAVE_READ_ONLY_DISK},
        {MessageForSave(BMP_ERR_DISK_FULL), MSG_SAVE_DISK_FULL},
        {MessageForSave(BMP_ERR_IS_FOLDER), MSG_SAVE_IS_FOLDER},
        {MessageForSave(BMP_ERR_WRITE_NEW), MSG_SAVE_WRITE_NEW},
    };
    for (const Case& c : cases) EXPECT_EQ(c.id, c.expected);
    // Distinct reasons give distinct texts, so the person learns why.
    EXPECT_STRNE(messageTable[MSG_LOAD_OPEN].text, messageTable[MSG_LOAD_NOT_BMP].text);
    EXPECT_STRNE(messageTable[MSG_SAVE_CREATE].text, messageTable[MSG_SAVE_WRITE].text);
    // Only a save that had an old file to keep says it was kept.
    const char* kept = "元のファイルはそのまま残っています";
    // Every entry is checked in both directions: the sentence must be in the two named texts and
    // missing from all others, MSG_SAVE_WRITE_NEW included.
    for (int id = 0; id < MSG_COUNT; ++id) {
        const bool says = std::strstr(messageTable[id].text, kept) != nullptr;
        EXPECT_EQ(says, id == MSG_SAVE_WRITE || id == MSG_SAVE_READ_ONLY) << messageTable[id].text;
    }
}

TEST(Messages, EachKindOfDamageHasATextOfItsOwn)
{
    const BmpStatus damage[] = {BMP_ERR_HEADER_SIZE,  BMP_ERR_HEADER_CUT,   BMP_ERR_PLANES,
                                BMP_ERR_DIMENSIONS,   BMP_ERR_TOP_DOWN_RLE, BMP_ERR_MASKS_CUT,
                                BMP_ERR_COLOR_COUNT,  BMP_ERR_NO_COLORS,    BMP_ERR_COLORS_CUT,
                                BMP_ERR_PIXEL_OFFSET, BMP_ERR_NO_PIXELS,    BMP_ERR_PIXELS_MISSING};
    // A set drops duplicates, so twelve damage codes give twelve entries only if no two share a
    // text. The strings are compared by content, not by pointer.
    std::set<std::string> messages, logTexts;
    for (BmpStatus status : damage) {
        messages.insert(messageTable[MessageForLoad(status)].text);
        logTexts.insert(BmpStatusText(status));
    }
    EXPECT_EQ(messages.size(), std::size(damage));
    EXPECT_EQ(logTexts.size(), std::size(damage));
}

TEST(Messages, FormatPutsTheFileNameIntoTheText)
{
    char text[512];
    FormatMessageText(MSG_LOAD_NOT_BMP, "/tmp/絵.bmp", text, sizeof text);
    EXPECT_EQ(std::string(text), "ファイル「/tmp/絵.bmp」はビットマップ (*.bmp) ファイルではありません。");
}

TEST(Messages, FormatShortensALongNameAtACharacterBoundary)
{
    // 300 three-byte characters: the cut must not split one of them.
    std::string name;
    // This makes a name of 900 bytes, 300 characters of three bytes each.
    for (int i = 0; i < 300; ++i) name += "絵";
    char text[1024];
    FormatMessageText(MSG_LOAD_OPEN, name.c_str(), text, sizeof text);
    std::string shown(text);
    EXPECT_NE(shown.find("絵…」"), std::string::npos) << shown;
    EXPECT_LT(shown.size(), name.size());
    // The opening bracket takes three bytes in UTF-8, so the name starts 3 past it. Stepping by
    // three up to the ellipsis, each step must find a whole character; a cut inside one would put
    // the last step out of line.
    for (size_t i = shown.find("「") + 3; i < shown.find("…"); i += 3) ASSERT_EQ(shown.compare(i, 3, "絵"), 0) << i;
}

TEST(Messages, FormatNeverOverrunsASmallBuffer)
{
    char text[16];
    // The fill makes a stray write visible. The call is told of 10 bytes while the array has 16,
    // so text[10] is the first byte it must not touch and can still be read here.
    std::memset(text, 'x', sizeof text);
    // A size of 10 leaves nine bytes of text and one for the terminator.
    FormatMessageText(MSG_SAVE_WRITE, "a.bmp", text, 10);
    EXPECT_LT(std::strlen(text), 10u);
    EXPECT_EQ(text[10], 'x');
    // Each character of the table is three bytes, so nine bytes hold three whole ones.
    EXPECT_EQ(std::string(text), "ファイ");
}

TEST(Messages, EveryEntryOfTheTableIsFilledIn)
{
    for (int id = 0; id < MSG_COUNT; ++id) {
        // A null ends the test here; other tests hand these pointers to strlen and strstr, which
        // need a real string.
        ASSERT_NE(messageTable[id].caption, nullptr) << id;
        ASSERT_NE(messageTable[id].text, nullptr) << id;
        UINT icon = messageTable[id].icon;
        // ShowMessage combines this value with MB_OK as the style of the box, so it must be
        // exactly one icon flag.
        EXPECT_TRUE(icon == MB_ICONERROR || icon == MB_ICONWARNING || icon == MB_ICONINFORMATION) << id;
    }
}
