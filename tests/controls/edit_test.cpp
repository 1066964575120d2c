// Single-line edits: digits only, the text limit, the editing keys, the text messages and
// EN_CHANGE, alignment, caret and selection as drawn.
#include "fixture.h"

#include <cstring>

namespace {

const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);
// Digits only, right-aligned. Tests that don't depend on the digit rule mostly use plain
// WS_BORDER, which also takes letters and aligns left.
const DWORD kNumberStyle = WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_RIGHT | ES_AUTOHSCROLL;

// Matches on the notification code alone, whichever control sent it, so a test with earlier
// traffic clears notices first.
int Changes(const std::vector<Notice>& notices, WORD code = EN_CHANGE)
{
    int count = 0;
    for (const Notice& n : notices)
        if (n.message == WM_COMMAND && n.high == code) ++count;
    return count;
}

// The pair is a half-open range of character positions: {1, 3} in "1234" covers "23", and equal
// values mean a bare caret.
std::pair<DWORD, DWORD> Selection(HWND edit)
{
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

}  // namespace

using EditTest = ControlsTest;

TEST_F(EditTest, TypingKeepsToDigitsAndTheLimit)
{
    // A refused character sends no EN_CHANGE, so changes equals the characters that got in: "12a3"
    // under ES_NUMBER gives 3, and "123456" against the limit of 4 gives 4.
    struct Case {
        DWORD style;
        const char* typed;
        const char* expected;
        int changes;
    } cases[] = {
        {kNumberStyle, "12a3", "123", 3}, {kNumberStyle, "1 2", "12", 2},   {kNumberStyle, "123456", "1234", 4},
        {WS_BORDER, "12a3", "12a3", 4},   {WS_BORDER, "abcdef", "abcd", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Cleared before the edit is made, so a change sent during creation would be counted too
        // and fail the case.
        notices.clear();
        HWND edit = Make("edit", "", c.style, 10, 10, 60, 21, 1000);
        SendMessageA(edit, EM_LIMITTEXT, 4, 0);
        SetFocus(edit);
        Type(c.typed);
        EXPECT_EQ(Text(edit), c.expected);
        EXPECT_EQ(Changes(notices), c.changes);
        DestroyWindow(edit);
    }
}

TEST_F(EditTest, AFullFieldTakesATypedDigitInPlaceOfItsSelection)
{
    HWND edit = Make("edit", "", kNumberStyle, 10, 10, 60, 21, 1000);
    SendMessageA(edit, EM_LIMITTEXT, 4, 0);
    SetWindowTextA(edit, "1234");
    SetFocus(edit);
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD(0), DWORD(4))) << "focus selects the whole text";
    // All four digits are selected, so they give way to the one typed even though the field is at
    // its limit.
    Type("9");
    EXPECT_EQ(Text(edit), "9");
    // Three places are left after "9", so "876" fits and the "5" is refused.
    Type("8765");
    EXPECT_EQ(Text(edit), "9876");
    // Positions 1 to 3 cover the "87" of the full "9876". Typing "5" removes them first, which
    // makes the room, and leaves "956".
    SendMessageA(edit, EM_SETSEL, 1, 3);
    Type("5");
    EXPECT_EQ(Text(edit), "956");
}

TEST_F(EditTest, TheEditingKeys)
{
    struct Step {
        UINT key;
        bool shift;
    };
    // Each case starts with the whole of "1234" selected by the focus. The keys then move the
    // caret or edit, and the typed text shows where the caret or selection ended up: End and two
    // Shift+Left select "34", so "0" gives "120".
    struct Case {
        const char* name;
        std::vector<Step> keys;
        const char* typed;
        const char* expected;
    } cases[] = {
        {"End, Backspace", {{VK_END, false}, {VK_BACK, false}}, "", "123"},
        {"Home, Delete", {{VK_HOME, false}, {VK_DELETE, false}}, "", "234"},
        {"Home, Right, Backspace", {{VK_HOME, false}, {VK_RIGHT, false}, {VK_BACK, false}}, "", "234"},
        {"End, Left, Left, Delete",
         {{VK_END, false}, {VK_LEFT, false}, {VK_LEFT, false}, {VK_DELETE, false}},
         "",
         "124"},
        {"Backspace over the selection", {{VK_BACK, false}}, "", ""},
        {"Left ends the selection at its start", {{VK_LEFT, false}}, "9", "91234"},
        {"Right ends it at its end", {{VK_RIGHT, false}}, "9", "12349"},
        {"Shift+Left selects", {{VK_END, false}, {VK_LEFT, true}, {VK_LEFT, true}}, "0", "120"},
        {"Shift+Home selects to the start", {{VK_END, false}, {VK_LEFT, false}, {VK_HOME, true}}, "", "1234"},
        {"Delete at the end does nothing", {{VK_END, false}, {VK_DELETE, false}}, "", "1234"},
        {"Backspace at the start does nothing", {{VK_HOME, false}, {VK_BACK, false}}, "", "1234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND edit = Make("edit", "1234", kNumberStyle, 10, 10, 60, 21, 1000);
        // One more than the text's length, so a character typed without a selection still fits, as
        // in "91234".
        SendMessageA(edit, EM_LIMITTEXT, 5, 0);
        SetFocus(edit);
        for (const Step& k : c.keys) Key(k.key, k.shift);
        Type(c.typed);
        EXPECT_EQ(Text(edit), c.expected);
        DestroyWindow(edit);
    }
}

// A buffer too small for the text used to end inside a character, leaving a broken UTF-8 tail.
TEST_F(EditTest, TextCutToABufferEndsOnACharacter)
{
    // The size counts the terminating zero, and each of the first two characters takes three
    // bytes. Size 6 leaves five bytes, enough for one whole character but not two; size 7 leaves
    // six and takes both. The whole text needs 8.
    struct Case {
        int size;
        const char* expected;
    } cases[] = {
        {1, ""},
        {3, ""},
        {4, "\xE3\x81\x82"},
        {6, "\xE3\x81\x82"},
        {7, "\xE3\x81\x82\xE3\x81\x84"},
        {9, "\xE3\x81\x82\xE3\x81\x84"
            "a"},
    };
    const char* text = "\xE3\x81\x82\xE3\x81\x84"
                       "a";  // "あい" and a letter
    HWND edit = Make("edit", text, WS_BORDER, 10, 10, 60, 21, 1000);
    HWND label = Make("static", text, SS_LEFT, 10, 40, 60, 21, 1001);
    // The parent passes WM_GETTEXT on to DefWindowProcA, so the same cut is checked for a plain
    // window as well as for the two controls.
    SetWindowTextA(parent, text);
    for (HWND window : {edit, label, parent}) {
        for (const Case& c : cases) {
            char buffer[16];
            // Filled with a non-zero byte so that a missing terminator shows up as stray "x"
            // characters in the comparison.
            std::memset(buffer, 'x', sizeof buffer);
            LRESULT copied = SendMessageA(window, WM_GETTEXT, c.size, reinterpret_cast<LPARAM>(buffer));
            EXPECT_STREQ(buffer, c.expected) << "size " << c.size << (window == parent ? " (window)" : " (control)");
            EXPECT_EQ(copied, static_cast<LRESULT>(std::strlen(c.expected))) << "size " << c.size;
        }
    }
}

TEST_F(EditTest, SetTextIgnoresTheLimitAndTellsTheParent)
{
    HWND edit = Make("edit", "", kNumberStyle, 10, 10, 60, 21, 1000);
    SendMessageA(edit, EM_LIMITTEXT, 4, 0);
    EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 4);
    notices.clear();
    // The limit of 4 holds back typing, not text set by the program: all six digits go in, with a
    // single EN_CHANGE.
    SetDlgItemTextA(parent, 1000, "123456");
    EXPECT_EQ(Changes(notices), 1);
    EXPECT_EQ(SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0), 6);
    // Room for two digits and the terminator; the returned count of 2 leaves the terminator out.
    char small[3] = "";
    EXPECT_EQ(SendMessageA(edit, WM_GETTEXT, sizeof small, reinterpret_cast<LPARAM>(small)), 2);
    EXPECT_STREQ(small, "12");
    SetFocus(edit);
    // Focus selected the whole text, and typing over it would free room. End drops the selection,
    // so the "7" has to be refused, and the change count stays at 1.
    Key(VK_END);
    Type("7");
    EXPECT_EQ(Text(edit), "123456") << "no room for typing in an over-full field";
    EXPECT_EQ(Changes(notices), 1);
    // A limit of zero stands for the largest limit, not for a field that takes nothing.
    SendMessageA(edit, EM_LIMITTEXT, 0, 0);
    EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), EDIT_MAX_LIMIT);
}

TEST_F(EditTest, TheDialogReadsWhatWasTyped)
{
    HWND edit = Make("edit", "", kNumberStyle, 10, 10, 60, 21, 1000);
    SetFocus(edit);
    Type("640");
    char text[256] = "";
    EXPECT_EQ(GetDlgItemTextA(parent, 1000, text, sizeof text), 3u);
    EXPECT_STREQ(text, "640");
}

TEST_F(EditTest, ReplacingTheSelectionByMessageKeepsToTheLimit)
{
    HWND edit = Make("edit", "12", WS_BORDER, 10, 10, 60, 21, 1000);
    SendMessageA(edit, EM_LIMITTEXT, 4, 0);
    // The caret goes after "12", leaving room for two of the three characters offered. The
    // insertion is cut to "34" rather than refused, so both EN_MAXTEXT and EN_CHANGE are heard and
    // the caret ends at 4.
    SendMessageA(edit, EM_SETSEL, 2, 2);
    notices.clear();
    SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("345"));
    EXPECT_EQ(Text(edit), "1234");
    EXPECT_EQ(Changes(notices, EN_MAXTEXT), 1);
    EXPECT_EQ(Changes(notices), 1);
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD(4), DWORD(4)));
}

TEST_F(EditTest, AClickPlacesTheCaretAtTheNearestCharacterBoundary)
{
    // Left-aligned: the text starts 3 pixels in (2 of edge, 1 of margin); headless characters
    // are 6 pixels wide.
    HWND edit = Make("edit", "1234", WS_BORDER, 10, 10, 60, 21, 1000);
    // Leaves room for the one digit typed after the click.
    SendMessageA(edit, EM_LIMITTEXT, 5, 0);
    // Column 10 is 7 pixels into the text, and the nearest boundary is at 6 pixels, after the
    // first character.
    Click(edit, 10, 10);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD(1), DWORD(1)));
    Type("9");
    EXPECT_EQ(Text(edit), "19234");
    // Five characters end at column 33, so a click far to their right goes to the end of the text.
    Click(edit, 58, 10);
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD(5), DWORD(5)));
}

TEST_F(EditTest, DraggingSelectsAndTypingReplacesTheSelection)
{
    HWND edit = Make("edit", "1234", WS_BORDER, 10, 10, 60, 21, 1000);
    // Boundaries lie at 3 + 6 * n: column 9 is position 1 and column 21 is position 3, which
    // selects "23". The press also gives the edit the focus that Type needs.
    Press(edit, 9, 10);
    Move(edit, 21, 10);
    Release(edit, 21, 10);
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD(1), DWORD(3)));
    Type("0");
    EXPECT_EQ(Text(edit), "104");
    // The mouse capture must be given up on release, or later pointer input would keep going to
    // this edit.
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(EditTest, RightAlignedTextEndsAtTheRightMarginAndShowsItsCaretAndSelection)
{
    // 60 pixels wide: the text area runs from 3 to 57, its last column kept for the caret, so
    // "12" right-aligned covers 44..55; each character is a 4 x 8 box at its cell's top-left.
    HWND right = Make("edit", "12", kNumberStyle, 10, 10, 60, 21, 1000);
    HWND left = Make("edit", "12", WS_BORDER, 10, 40, 60, 21, 1001);
    // Read before either edit has the focus, because a black caret would add a column of its own.
    std::vector<int> rightColumns = ColumnsWith(right, 3, 18, kBlack);
    std::vector<int> expectedRight{44, 45, 46, 47, 50, 51, 52, 53};
    EXPECT_EQ(rightColumns, expectedRight);
    std::vector<int> leftColumns = ColumnsWith(left, 3, 18, kBlack);
    std::vector<int> expectedLeft{3, 4, 5, 6, 9, 10, 11, 12};
    EXPECT_EQ(leftColumns, expectedLeft);
    EXPECT_EQ(Pixel(right, 1, 1), GetSysColor(COLOR_3DDKSHADOW)) << "sunken edge";

    // Focused, the whole text is selected: highlight-colored text on a highlight band (rows 4..15).
    SetFocus(right);
    Run();
    // Column 48 falls in the gap between the two character boxes (44..47 and 50..53), so it shows
    // the background; column 44 at row 6 lies on the first character.
    EXPECT_EQ(Pixel(right, 48, 14), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(Pixel(right, 44, 6), GetSysColor(COLOR_HIGHLIGHTTEXT));
    // End drops the selection, which takes the band away and puts the caret at 44 + 2 * 6 = 56,
    // the column kept free for it.
    Key(VK_END);
    EXPECT_EQ(Pixel(right, 48, 14), kWhite);
    EXPECT_EQ(Pixel(right, 56, 14), kBlack) << "the caret after the last character";
    SetFocus(left);
    Run();
    EXPECT_EQ(Pixel(right, 56, 14), kWhite) << "no caret without the focus";
}

TEST_F(EditTest, LongTextScrollsToKeepTheCaretInside)
{
    HWND edit = Make("edit", "", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 40, 21, 1000);
    SetFocus(edit);
    Type("abcdefghijkl");
    EXPECT_EQ(Text(edit), "abcdefghijkl");
    // The caret at the end stays inside the area (3..36), and nothing spills over the edge.
    std::vector<int> columns = ColumnsWith(edit, 3, 18, kBlack);
    // Twelve characters need 72 pixels and the area has 34, so the text must have scrolled. The
    // scan covers the full client width, so black pixels spilling past either side would show up
    // as the first or last column.
    ASSERT_FALSE(columns.empty());
    EXPECT_GE(columns.front(), 3);
    EXPECT_LE(columns.back(), 36);
    EXPECT_EQ(Pixel(edit, 38, 10), GetSysColor(COLOR_3DLIGHT)) << "right edge intact";
    Key(VK_HOME);
    columns = ColumnsWith(edit, 3, 18, kBlack);
    ASSERT_FALSE(columns.empty());
    EXPECT_EQ(columns.front(), 3) << "scrolled back to the first character";
}

// The parent may destroy the edit while it is told of a change.
TEST_F(EditTest, AnEditDestroyedByItsChangeNotificationIsLeftAlone)
{
    // Runs inside the edit's own handling of the key: when DestroyWindow returns, control goes
    // back to code whose window is gone, and that code must not touch the edit again.
    onNotice = [](const Notice& n) {
        if (n.message == WM_COMMAND && n.high == EN_CHANGE) DestroyWindow(n.control);
    };
    HWND edit = Make("edit", "", kNumberStyle, 10, 10, 60, 21, 1000);
    SetFocus(edit);
    // The first digit brings about the destruction; the second arrives when the edit no longer
    // exists.
    Type("12");
    EXPECT_FALSE(IsWindow(edit));
}

TEST_F(EditTest, TabbingIntoAFieldSelectsItsWholeTextSoTypingReplacesIt)
{
    HWND width = Make("edit", "256", kNumberStyle, 10, 10, 60, 21, 1000);
    HWND height = Make("edit", "256", kNumberStyle, 10, 40, 60, 21, 1001);
    SetFocus(width);
    // Puts the caret after "256" with nothing selected, so a tab character reaching this edit
    // would be added to its text.
    Key(VK_END);
    // Keys go through the dialog manager here, as the program's loop hands them over.
    auto dialogKey = [this](UINT key, UINT character) {
        UserPushKey(key, TRUE, character, 0);
        UserPushKey(key, FALSE, 0, 0);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // A message the dialog manager has handled must not be translated and dispatched as
            // well, or the Tab that moved the focus would also be delivered as an ordinary key.
            if (!IsDialogMessageA(parent, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
        Run();
    };
    dialogKey(VK_TAB, '\t');
    ASSERT_EQ(GetFocus(), height);
    EXPECT_EQ(Selection(height), std::make_pair(DWORD(0), DWORD(3)));
    // Replaces the selected "256"; had the Tab left only a caret, the digit would have been added
    // to the old text.
    dialogKey('7', '7');
    EXPECT_EQ(Text(height), "7");
    EXPECT_EQ(Text(width), "256") << "the tab itself typed nothing";
}
