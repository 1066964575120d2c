// The main menu 136: three pop-ups, their items at the positions the menu-state rules address
// (separators count), the commands and the texts as the user sees them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "resources/resource_ids.h"
#include "tests/resources/dib_pixels.h"

namespace {

struct Item {
    WORD flags, id;
    std::string text;
};

struct Popup {
    std::string text;
    std::vector<Item> items;
};

// Walks the flat template: a pop-up's entries follow it up to the one marked MF_END.
// Returns the number of entries used, so that a missing end mark shows as a wrong count.
int ReadMenu(const RES_MENU& menu, std::vector<Popup>& bar)
{
    int i = 0;
    while (i < menu.count) {
        const RES_MENUITEM& top = menu.items[i++];
        Popup popup{top.text ? top.text : "", {}};
        if (top.flags & MF_POPUP) {
            while (i < menu.count) {
                const RES_MENUITEM& item = menu.items[i++];
                popup.items.push_back({item.flags, item.id, item.text ? item.text : ""});
                if (item.flags & MF_END) break;
            }
        }
        bar.push_back(popup);
        if (top.flags & MF_END) break;
    }
    return i;
}

const RES_MENU& MainMenu()
{
    const RES_ENTRY* entry = FindEntry(RT_MENU, IDR_MAIN_MENU);
    EXPECT_NE(entry, nullptr);
    return *static_cast<const RES_MENU*>(entry->data);
}

constexpr WORD SEPARATOR = 0;

struct Expected {
    int popup, position;
    WORD id;  // SEPARATOR for a separator
    const char* text;
};

const Expected EXPECTED[] = {
    {0, 0, IDM_FILE_NEW, "新規作成(&N)..."},
    {0, 1, IDM_FILE_OPEN, "開く(&O)..."},
    {0, 2, SEPARATOR, ""},
    {0, 3, IDM_FILE_SAVE_AS, "名前を付けて保存(&A)..."},
    {0, 4, SEPARATOR, ""},
    {0, 5, IDM_FILE_EXIT, "終了(&X)"},
    {1, 0, IDM_EDIT_UNDO, "元に戻す(&U)"},
    {1, 1, SEPARATOR, ""},
    {1, 2, IDM_EDIT_COPY, "ｺﾋﾟｰ(&C)"},
    {1, 3, IDM_EDIT_PASTE, "貼り付け(&P)"},
    {2, 0, IDM_VIEW_TOOLBOX, "ﾂｰﾙﾎﾞｯｸｽ(&T)"},
    {2, 1, IDM_VIEW_COLOR_BOX, "ｶﾗｰﾎﾞｯｸｽ(C)"},
    {2, 2, IDM_VIEW_ALPHA_BOX, "透明度ﾎﾞｯｸｽ(&A)"},
    {2, 3, SEPARATOR, ""},
    {2, 4, IDM_VIEW_INITIAL_LAYOUT, "初期状態(&I)"},
};

// Full-width katakana (U+30A0 to U+30FF) are E3 82 A0 to E3 83 BF in UTF-8.
bool HasFullWidthKatakana(const std::string& s)
{
    for (size_t i = 0; i + 2 < s.size(); i++) {
        auto a = static_cast<unsigned char>(s[i]), b = static_cast<unsigned char>(s[i + 1]),
             c = static_cast<unsigned char>(s[i + 2]);
        if (a == 0xE3 && ((b == 0x82 && c >= 0xA0) || b == 0x83)) return true;
    }
    return false;
}

}  // namespace

TEST(MainMenu, ThreePopupsEachClosedByItsEndMark)
{
    std::vector<Popup> bar;
    EXPECT_EQ(ReadMenu(MainMenu(), bar), MainMenu().count) << "entries after the last end mark";
    ASSERT_EQ(bar.size(), 3u);
    EXPECT_EQ(bar[0].text, "ﾌｧｲﾙ(&F)");
    EXPECT_EQ(bar[1].text, "編集(E)");
    EXPECT_EQ(bar[2].text, "表示(&V)");
    EXPECT_EQ(bar[0].items.size(), 6u);
    EXPECT_EQ(bar[1].items.size(), 4u);
    EXPECT_EQ(bar[2].items.size(), 5u);
    for (int i = 0; i < MainMenu().count; i++) {
        const RES_MENUITEM& item = MainMenu().items[i];
        EXPECT_EQ(item.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED), 0u) << "item " << i << " starts with a state";
        if (item.flags & (MF_POPUP | MF_SEPARATOR)) {
            EXPECT_EQ(item.id, 0) << "item " << i;
        }
    }
}

TEST(MainMenu, ItemsAtTheirPositionsWithCommandsAndTexts)
{
    std::vector<Popup> bar;
    ReadMenu(MainMenu(), bar);
    ASSERT_EQ(bar.size(), 3u);
    for (const Expected& e : EXPECTED) {
        SCOPED_TRACE(testing::Message() << "pop-up " << e.popup << " position " << e.position);
        ASSERT_LT(e.position, static_cast<int>(bar[e.popup].items.size()));
        const Item& item = bar[e.popup].items[e.position];
        if (e.id == SEPARATOR) {
            EXPECT_TRUE(item.flags & MF_SEPARATOR);
            continue;
        }
        EXPECT_FALSE(item.flags & (MF_SEPARATOR | MF_POPUP));
        EXPECT_EQ(item.id, e.id);
        EXPECT_EQ(item.text, e.text);
    }
}

// The menu-state rules gray Save As, Copy and Paste by position, so a separator that went
// missing would gray the wrong item.
TEST(MainMenu, PositionsCountSeparators)
{
    std::vector<Popup> bar;
    ReadMenu(MainMenu(), bar);
    ASSERT_EQ(bar.size(), 3u);
    ASSERT_GE(bar[0].items.size(), 4u);
    ASSERT_GE(bar[1].items.size(), 4u);
    EXPECT_EQ(bar[0].items[3].id, IDM_FILE_SAVE_AS);
    EXPECT_EQ(bar[1].items[2].id, IDM_EDIT_COPY);
    EXPECT_EQ(bar[1].items[3].id, IDM_EDIT_PASTE);
}

// Half-width katakana stay half-width, and only the two labels written without an access key
// ("編集(E)" and "ｶﾗｰﾎﾞｯｸｽ(C)") lack the ampersand; every command is listed once.
TEST(MainMenu, TextsKeepHalfWidthKanaAndAccessKeys)
{
    std::set<WORD> commands;
    for (int i = 0; i < MainMenu().count; i++) {
        const RES_MENUITEM& item = MainMenu().items[i];
        if (item.flags & MF_SEPARATOR) continue;
        std::string text = item.text;
        EXPECT_FALSE(HasFullWidthKatakana(text)) << text;
        bool plain = text == "編集(E)" || text == "ｶﾗｰﾎﾞｯｸｽ(C)";
        EXPECT_EQ(text.find('&') == std::string::npos, plain) << text;
        if (!(item.flags & MF_POPUP)) {
            EXPECT_TRUE(commands.insert(item.id).second) << "command twice: " << item.id;
        }
    }
    EXPECT_EQ(commands.size(), 11u);
}
