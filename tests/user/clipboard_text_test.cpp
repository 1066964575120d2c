// CF_TEXT on the clipboard beside the image formats, another program's text, and the cursor over
// an edit of a dialog.
#include "fixture.h"
#include "test_resources.h"

#include <cstring>

namespace {

using ClipboardText = UserTest;

// A 2 x 1 24-bit packed DIB.
std::vector<BYTE> TinyDib()
{
    // 40 header bytes and one row of 6 color bytes padded to 8.
    std::vector<BYTE> dib(40 + 8, 0);
    BITMAPINFOHEADER h{40, 2, 1, 1, 24, BI_RGB, 8, 0, 0, 0, 0};
    std::memcpy(dib.data(), &h, 40);
    // One blue byte is enough to tell the image from an empty one; the second pixel stays black.
    dib[40] = 255;
    return dib;
}

// Takes a pointer and a size rather than a string, so a test can hand over text without its
// closing zero.
HGLOBAL BlockOf(const void* bytes, size_t size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    return block;
}

// The + 1 copies the closing zero into the block, which CF_TEXT data is expected to end with.
HGLOBAL TextBlock(const char* text) { return BlockOf(text, std::strlen(text) + 1); }

HGLOBAL DibBlock()
{
    std::vector<BYTE> dib = TinyDib();
    return BlockOf(dib.data(), dib.size());
}

// Keeps the signed result: 0 means an empty clipboard, -1 one that holds none of the listed
// formats.
int Priority(std::initializer_list<UINT> formats)
{
    std::vector<UINT> list(formats);
    return GetPriorityClipboardFormat(list.data(), static_cast<int>(list.size()));
}

// The text of the clipboard's CF_TEXT block, checked to end with its zero.
std::string ClipboardTextNow()
{
    // Opens and closes the clipboard itself, so it must be called while the clipboard is closed.
    // When there is no text it returns an empty string.
    EXPECT_TRUE(OpenClipboard(nullptr));
    std::string text;
    if (HGLOBAL block = GetClipboardData(CF_TEXT)) {
        const char* p = static_cast<const char*>(GlobalLock(block));
        size_t size = GlobalSize(block);
        EXPECT_GT(size, 0u);
        // The last byte is checked because the assignment below reads up to the first zero and
        // takes no notice of the block's size.
        EXPECT_EQ(p[size - 1], '\0') << "the block ends with its zero";
        text = p;
        GlobalUnlock(block);
    }
    CloseClipboard();
    return text;
}

TEST_F(ClipboardText, TextPutIsOfferedToTheProgramAndToOtherProgramsButIsNoPicture)
{
    HGLOBAL block = TextBlock("幅 640");
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
    CloseClipboard();
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
    // The clipboard is not empty, so the documented answer here is -1; the test accepts 0 as well.
    EXPECT_LE(Priority({CF_DIB}), 0) << "the Edit menu's Paste stays off for text";
    EXPECT_EQ(Priority({CF_DIB, CF_TEXT}), (int)CF_TEXT);
    EXPECT_EQ(HeadlessClipboardText(), "幅 640");
    // Text is not turned into an image for other programs either.
    EXPECT_TRUE(HeadlessClipboardDib().empty());
    EXPECT_EQ(ClipboardTextNow(), "幅 640");

    EXPECT_EQ(GlobalFree(block), block) << "the clipboard's block may not be freed by the program";
    OpenClipboard(nullptr);
    EmptyClipboard();
    CloseClipboard();
    EXPECT_EQ(UserLiveObjectCount(USER_KIND_GLOBAL), liveGlobalsAtStart) << "emptying frees the handed-over text";
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(HeadlessClipboardHasText());
}

TEST_F(ClipboardText, TextAndImageOfOneRoundStayTogetherUntilEmptied)
{
    // Both orders are run, since the second SetClipboardData must add its format without dropping
    // the first. Only EmptyClipboard starts a new set.
    for (bool textFirst : {true, false}) {
        SCOPED_TRACE(textFirst ? "text first" : "image first");
        OpenClipboard(nullptr);
        EmptyClipboard();
        if (textFirst) SetClipboardData(CF_TEXT, TextBlock("12"));
        SetClipboardData(CF_DIB, DibBlock());
        if (!textFirst) SetClipboardData(CF_TEXT, TextBlock("12"));
        CloseClipboard();
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
        EXPECT_EQ(HeadlessClipboardText(), "12");
        EXPECT_EQ(HeadlessClipboardDib(), TinyDib());
        EXPECT_EQ(ClipboardTextNow(), "12");

        OpenClipboard(nullptr);
        EmptyClipboard();
        CloseClipboard();
        EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
        EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
        // The value 0 rather than -1 shows that nothing at all is left, not just that these two
        // formats are gone.
        EXPECT_EQ(Priority({CF_DIB, CF_TEXT}), 0);
        EXPECT_FALSE(HeadlessClipboardHasText());
        EXPECT_TRUE(HeadlessClipboardDib().empty());
        // Checked inside the loop, so a block lost in the first pass is reported under that pass's
        // trace.
        EXPECT_EQ(UserLiveObjectCount(USER_KIND_GLOBAL), liveGlobalsAtStart);
    }
}

// A block handed over without its zero is read only up to its end.
TEST_F(ClipboardText, TextWithoutItsZeroIsReadWithinItsBlock)
{
    OpenClipboard(nullptr);
    EmptyClipboard();
    // Size 4 leaves out the literal's closing zero, so the reader has to stop at the block's end
    // by itself.
    SetClipboardData(CF_TEXT, BlockOf("1234", 4));
    CloseClipboard();
    EXPECT_EQ(HeadlessClipboardText(), "1234");
}

TEST_F(ClipboardText, AnotherProgramsTextReplacesOurImageAndIsReadAfreshEachTime)
{
    OpenClipboard(nullptr);
    EmptyClipboard();
    SetClipboardData(CF_DIB, DibBlock());
    CloseClipboard();

    HeadlessSetForeignText("héllo\r\nworld");
    // The clipboard is closed at this moment, so the image is freed at once and not at a later
    // close.
    EXPECT_EQ(UserLiveObjectCount(USER_KIND_GLOBAL), liveGlobalsAtStart) << "our image is gone";
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HGLOBAL block = GetClipboardData(CF_TEXT);
    ASSERT_NE(block, nullptr);
    // The size counts bytes, not letters: the accented letter may take more than one. The line
    // break's two characters stay as they are, and 1 is added for the zero.
    EXPECT_EQ(GlobalSize(block), std::strlen("héllo\r\nworld") + 1);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(block)), "héllo\r\nworld");
    GlobalUnlock(block);
    // A second request while still open must not make another copy, or the first handle could go
    // stale while the program is using it.
    EXPECT_EQ(GetClipboardData(CF_TEXT), block) << "one block for the whole round";
    // Getting the handle back means the free was refused: the copy is the clipboard's, though it
    // was made for this program.
    EXPECT_EQ(GlobalFree(block), block);
    CloseClipboard();
    EXPECT_EQ(UserLiveObjectCount(USER_KIND_GLOBAL), liveGlobalsAtStart) << "the copy goes with the round";

    HeadlessSetForeignText("2");
    // A new round sees the new text, so nothing is kept from the block of the round before.
    EXPECT_EQ(ClipboardTextNow(), "2");
    HeadlessSetForeignClipboard(TinyDib());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT)) << "another program's image replaces its text";
    EXPECT_EQ(ClipboardTextNow(), "");
    HeadlessSetForeignText("");
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT)) << "empty text is no text";
}

// A modeless dialog run as the program's loop runs it, keys through the dialog manager.
class DialogEdit : public UserTest {
protected:
    // The dialog is made after its owner and shown explicitly. The queue is pumped last, so a test
    // starts without the messages of the creation waiting.
    void SetUp() override
    {
        UserTest::SetUp();
        main = MakeWindow(100, 100, 400, 300);
        dialog = CreateDialogParamA(TEST_INSTANCE, MAKEINTRESOURCEA(TEST_SIZE_DIALOG), main, DialogProc, 0);
        ASSERT_NE(dialog, nullptr);
        ShowWindow(dialog, SW_SHOW);
        width = GetDlgItem(dialog, 1000);
        Pump();
    }
    void TearDown() override
    {
        // The handlers go first: a test's lambdas refer to its local variables, which no longer
        // exist here, and destroying the windows sends messages that could still call them.
        handlers.clear();
        DestroyWindow(dialog);
        DestroyWindow(main);
        Pump();
        UserTest::TearDown();
    }
    // TRUE for WM_INITDIALOG lets the dialog manager place the first focus; FALSE for the rest
    // leaves the default handling in force.
    static INT_PTR DialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }
    void Pump()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // IsWindow is asked because TearDown pumps once more after the dialog is destroyed. A
            // message the dialog manager has taken must not be dispatched a second time.
            if (IsWindow(dialog) && IsDialogMessageA(dialog, &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    // The move only queues input. Pumping it lets the windows choose their cursor before the
    // caller looks at the shape.
    void MoveTo(HWND window, int x, int y)
    {
        POINT p = At(window, x, y);
        HeadlessMove(p.x, p.y);
        Pump();
    }
    std::string Text(HWND window)
    {
        // Room for 63 characters and the zero; longer text would be cut.
        char buffer[64] = "";
        GetWindowTextA(window, buffer, sizeof buffer);
        return buffer;
    }
    HWND main = nullptr;
    HWND dialog = nullptr;
    HWND width = nullptr;
};

TEST_F(DialogEdit, TheIBeamShowsOverAnEditAndTheDialogsClassCursorElsewhere)
{
    MoveTo(width, 5, 5);
    EXPECT_EQ(HeadlessCursorShape(), HOST_CURSOR_IBEAM);
    MoveTo(dialog, 2, 2);
    EXPECT_EQ(HeadlessCursorShape(), HOST_CURSOR_ARROW);
    // Going back to the edit shows that the arrow does not stick once the dialog has set it.
    MoveTo(width, 6, 5);
    EXPECT_EQ(HeadlessCursorShape(), HOST_CURSOR_IBEAM);
}

TEST_F(DialogEdit, AParentThatDecidesForItsChildWinsAndItsOwnSetCursorStillWins)
{
    ShowWindow(dialog, SW_HIDE);  // the main window's own child, then
    HWND child = CreateWindowExA(0, "edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 60, 21, main, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    HCURSOR cross = LoadCursorA(nullptr, IDC_CROSS);
    bool decide = false;
    // A child's default handling offers WM_SETCURSOR to its parent first, with the child as
    // wParam. TRUE ends the matter there; PASS_ON lets the child's class cursor be set.
    handlers[WM_SETCURSOR] = [&](HWND, WPARAM on, LPARAM) -> LRESULT {
        if (decide && reinterpret_cast<HWND>(on) == child) {
            SetCursor(wait);
            return TRUE;
        }
        return PASS_ON;
    };
    // The mouse message comes after WM_SETCURSOR, so a cursor set here replaces the class cursor
    // chosen just before.
    handlers[WM_MOUSEMOVE] = [&](HWND, WPARAM, LPARAM) -> LRESULT {
        SetCursor(cross);
        return 0;
    };
    MoveTo(child, 5, 5);
    EXPECT_EQ(HeadlessCursorShape(), HOST_CURSOR_IBEAM) << "the child's own class cursor";
    MoveTo(main, 200, 200);
    EXPECT_EQ(HeadlessCursorShape(), HOST_CURSOR_CROSS) << "set during the parent's WM_MOUSEMOVE";
    // The flag is shared by reference with the handler above, so the same handler now answers for
    // the child without being installed again.
    decide = true;
    MoveTo(child, 6, 5);
    EXPECT_EQ(HeadlessCursorShape(), HOST_CURSOR_WAIT) << "the parent decided for its child";
}

TEST_F(DialogEdit, AnotherProgramsDigitsArePastedWithCtrlVThroughTheDialogManager)
{
    // A limit of 4 leaves room for the three digits of the first line.
    SendMessageA(width, EM_LIMITTEXT, 4, 0);
    SetFocus(width);
    Pump();
    // Two lines for a single-line edit: only the part before the line break is expected in the
    // field.
    HeadlessSetForeignText("640\r\n480");
    HeadlessChord('V', HOST_MOD_CONTROL);
    Pump();
    EXPECT_EQ(Text(width), "640");
    // The last character is the letter O, not a zero. The whole paste is refused; the two leading
    // digits are not taken either.
    HeadlessSetForeignText("64O");
    HeadlessChord('V', HOST_MOD_CONTROL);
    Pump();
    EXPECT_EQ(Text(width), "640") << "a digits-only field refuses a paste with a letter";
}

}  // namespace
