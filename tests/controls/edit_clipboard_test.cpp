// Edits and the clipboard's text: pasting through the digit rule, the limit and the first line,
// copying and cutting the selection, by keys and by message; and text kept inside its rectangle.
#include "fixture.h"

#include <cstring>

namespace {

const DWORD kNumberStyle = WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_RIGHT | ES_AUTOHSCROLL;

// This program's own copy of some text.
void PutText(const char* text)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
    std::memcpy(GlobalLock(block), text, std::strlen(text) + 1);
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
}

int Count(const std::vector<Notice>& notices, WORD code)
{
    int count = 0;
    for (const Notice& n : notices)
        if (n.message == WM_COMMAND && n.high == code) ++count;
    return count;
}

enum Route { BY_KEYS, BY_MESSAGE };

class EditClipboard : public ControlsTest {
protected:
    void TearDown() override
    {
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            CloseClipboard();
        }
        ControlsTest::TearDown();
    }
    // Ctrl+<letter> typed into the edit, focused first if it is not, or the matching message.
    void Command(HWND edit, Route route, UINT letter, UINT message)
    {
        if (route == BY_KEYS) {
            if (GetFocus() != edit) SetFocus(edit);
            HeadlessChord(letter, HOST_MOD_CONTROL);
        } else {
            SendMessageA(edit, message, 0, 0);
        }
        Run();
    }
    void Select(HWND edit, int start, int end)
    {
        SendMessageA(edit, EM_SETSEL, start, end);
        Run();
    }
};

TEST_F(EditClipboard, PastingKeepsToDigitsTheLimitAndTheFirstLine)
{
    struct Case {
        const char* name;
        DWORD style;
        const char* typed;  // typed first, with the limit of 4 in force
        const char* clipboard;
        bool foreign;  // copied by another program
        const char* expected;
        int maxText;  // EN_MAXTEXT heard
    } cases[] = {
        {"a letter refuses the whole paste", kNumberStyle, "", "12a", false, "", 0},
        {"the limit cuts the paste", kNumberStyle, "", "123456", false, "1234", 1},
        {"typed digits and a paste share the limit", kNumberStyle, "12", "3456", false, "1234", 1},
        {"only the first line is taken", kNumberStyle, "", "12\r\n34", false, "12", 0},
        {"a line feed alone ends the line too", kNumberStyle, "9", "8\n7", false, "98", 0},
        {"another program's digits", kNumberStyle, "", "800", true, "800", 0},
        {"another program's letters are refused", kNumberStyle, "", "80O", true, "", 0},
        {"a plain edit takes letters", WS_BORDER, "", "12a", true, "12a", 0},
        {"a plain edit keeps to the limit", WS_BORDER, "x", "abcdef\ngh", false, "xabc", 1},
    };
    for (Route route : {BY_KEYS, BY_MESSAGE}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (route == BY_KEYS ? " (Ctrl+V)" : " (WM_PASTE)"));
            HWND edit = Make("edit", "", c.style, 10, 10, 60, 21, 1000);
            SendMessageA(edit, EM_LIMITTEXT, 4, 0);
            SetFocus(edit);
            Type(c.typed);
            if (c.foreign) {
                HeadlessSetForeignText(c.clipboard);
            } else {
                PutText(c.clipboard);
            }
            notices.clear();
            Command(edit, route, 'V', WM_PASTE);
            EXPECT_EQ(Text(edit), c.expected);
            EXPECT_EQ(Count(notices, EN_MAXTEXT), c.maxText);
            EXPECT_EQ(Count(notices, EN_CHANGE), std::strcmp(c.expected, c.typed) != 0 ? 1 : 0);
            DestroyWindow(edit);
        }
    }
}

TEST_F(EditClipboard, CopyAndCutTakeTheSelectionToAnotherEdit)
{
    int globalsAtStart = UserLiveObjectCount(USER_KIND_GLOBAL);
    for (Route route : {BY_KEYS, BY_MESSAGE}) {
        SCOPED_TRACE(route == BY_KEYS ? "Ctrl+C, Ctrl+X, Ctrl+V" : "WM_COPY, WM_CUT, WM_PASTE");
        HWND source = Make("edit", "1234", kNumberStyle, 10, 10, 60, 21, 1000);
        HWND target = Make("edit", "", kNumberStyle, 10, 40, 60, 21, 1001);
        SetFocus(source);
        Select(source, 1, 3);
        notices.clear();
        Command(source, route, 'C', WM_COPY);
        EXPECT_EQ(HeadlessClipboardText(), "23") << "other programs see the copy";
        EXPECT_EQ(Text(source), "1234");
        EXPECT_EQ(Count(notices, EN_CHANGE), 0);
        Command(target, route, 'V', WM_PASTE);
        EXPECT_EQ(Text(target), "23");

        SetFocus(source);
        Select(source, 0, 1);
        notices.clear();
        Command(source, route, 'X', WM_CUT);
        EXPECT_EQ(Text(source), "234");
        EXPECT_EQ(Count(notices, EN_CHANGE), 1);
        EXPECT_EQ(HeadlessClipboardText(), "1");
        SetFocus(target);
        Select(target, 2, 2);
        Command(target, route, 'V', WM_PASTE);
        EXPECT_EQ(Text(target), "231");

        // With nothing selected, copy and cut leave the clipboard and the text as they were.
        SetFocus(source);
        Select(source, 2, 2);
        Command(source, route, 'C', WM_COPY);
        Command(source, route, 'X', WM_CUT);
        EXPECT_EQ(HeadlessClipboardText(), "1");
        EXPECT_EQ(Text(source), "234");
        DestroyWindow(source);
        DestroyWindow(target);
    }
    EXPECT_EQ(UserLiveObjectCount(USER_KIND_GLOBAL), globalsAtStart + 1) << "only the clipboard's last copy is alive";
}

// Keys are read with the modifiers held when they were pressed: a "v" typed just before Ctrl
// went down used to paste, and Ctrl+V followed at once by Ctrl's release used to type a "v".
TEST_F(EditClipboard, ModifiersAreThoseOfTheKeyBeingHandled)
{
    PutText("X");
    HWND edit = Make("edit", "", WS_BORDER, 10, 10, 60, 21, 1000);
    SetFocus(edit);
    HeadlessType("v");
    UserPushKey(VK_CONTROL, TRUE, 0, HOST_MOD_CONTROL);
    Run();
    EXPECT_EQ(Text(edit), "v");
    HeadlessChord('V', HOST_MOD_CONTROL);
    UserPushKey(VK_CONTROL, FALSE, 0, 0);
    Run();
    EXPECT_EQ(Text(edit), "vX");
    DestroyWindow(edit);
}

// Text wider or taller than its rectangle used to be drawn to the edge of the window.
TEST_F(EditClipboard, TextStaysInsideItsRectangle)
{
    onParentPaint = [](HDC dc) {
        RECT narrow{10, 10, 22, 30};  // two of the six characters fit
        DrawTextA(dc, "abcdef", -1, &narrow, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
        RECT low{10, 50, 100, 54};  // the top four rows of each character
        UserDrawText(dc, "ab", -1, &low, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX, RGB(255, 0, 0));
    };
    InvalidateRect(parent, nullptr, TRUE);
    Run();
    COLORREF ground = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(Pixel(parent, 10, 10), RGB(0, 0, 0));
    EXPECT_EQ(Pixel(parent, 16, 17), RGB(0, 0, 0)) << "the second character is whole";
    EXPECT_EQ(ColumnsWith(parent, 10, 18, RGB(0, 0, 0)), (std::vector<int>{10, 11, 12, 13, 16, 17, 18, 19}));
    EXPECT_EQ(Pixel(parent, 10, 53), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(parent, 10, 54), ground) << "rows below the rectangle stay";
    EXPECT_EQ(Pixel(parent, 16, 57), ground);
}

}  // namespace
