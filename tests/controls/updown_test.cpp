// Up-down controls bound to the edit before them: attachment, range and position, the arrows
// and the Up and Down keys, digits written into the buddy, and the WM_VSCROLL notifications.
#include "fixture.h"

namespace {

// Pairs an edit with an up-down control and checks that they act as one field: the spin resizes
// the edit, writes its position there as text, and reads typed text back before stepping. Most
// tests start from MakePair, which leaves the position at 256 in a range of 0..4096 and the
// notices empty; the others build a pair by hand to vary the style or keep the default range.
// Clicks and keys then go to either window, and the results are read from the edit's text,
// UDM_GETPOS and the WM_VSCROLL notices.
const DWORD kSpinStyle = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS;

// GetWindowRect answers in screen coordinates, so the top-left corner is mapped into the parent's
// client area and the size is added back to it. This lets the layout test compare with the
// coordinates passed to Make.
RECT RectInParent(HWND parent, HWND control)
{
    RECT r;
    GetWindowRect(control, &r);
    POINT origin{r.left, r.top};
    ScreenToClient(parent, &origin);
    return RECT{origin.x, origin.y, origin.x + (r.right - r.left), origin.y + (r.bottom - r.top)};
}

}  // namespace

class UpDownTest : public ControlsTest {
protected:
    // The Image size dialog's pair: a digits-only edit of four, and its spin over 0..4096 at 256.
    void MakePair(DWORD spinStyle = kSpinStyle)
    {
        // The edit must be created before the spin, because UDS_AUTOBUDDY picks the window just
        // before the spin in z-order as its buddy.
        edit = Make("edit", "", WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_RIGHT | ES_AUTOHSCROLL, 20, 20, 60, 21, 1000);
        spin = Make(UPDOWN_CLASSA, "Spin1", spinStyle, 95, 23, 15, 21, 1002);
        SendMessageA(edit, EM_LIMITTEXT, 4, 0);
        // The low word is the upper end and the high word the lower end, the reverse of the
        // trackbar's range message.
        SendMessageA(spin, UDM_SETRANGE, 0, MAKELPARAM(4096, 0));
        SendMessageA(spin, UDM_SETPOS, 0, MAKELPARAM(256, 0));
        Run();
        notices.clear();
    }
    // The arrow buttons: the spin covers the edit's 2-pixel edge on its left and carries the
    // edge on its other sides, so the buttons are (2, 2)..(13, 19), split at row 10.
    void ClickUp() { Click(spin, 7, 5); }
    // Row 15 lies below the split at row 10, so this hits the lower button, while ClickUp's row 5
    // hits the upper one.
    void ClickDown() { Click(spin, 7, 15); }

    HWND edit = nullptr;
    HWND spin = nullptr;
};

TEST_F(UpDownTest, ItAttachesToTheRightEdgeOfTheEditBeforeIt)
{
    MakePair();
    EXPECT_EQ(SendMessageA(spin, UDM_GETBUDDY, 0, 0), reinterpret_cast<LRESULT>(edit));
    RECT e = RectInParent(parent, edit);
    RECT s = RectInParent(parent, spin);
    // The edit gives up the spin's width less the edge the spin covers; together they keep the
    // edit's old extent, and the spin takes the edit's row and height.
    EXPECT_EQ(e.left, 20);
    // 20 + 60 - 15 + 2 = 67. The spin then starts at 65, overlapping the edit by two pixels, and
    // its width of 15 ends at 80, where the edit ended before.
    EXPECT_EQ(e.right, 20 + 60 - 15 + 2);
    EXPECT_EQ(s.left, e.right - 2);
    EXPECT_EQ(s.right, 80);
    EXPECT_EQ(s.top, 20);
    EXPECT_EQ(s.bottom, 41);
    EXPECT_EQ(e.bottom, 41);
}

TEST_F(UpDownTest, RangeAndPositionAreReadBackAndThePositionIsWrittenAsDigits)
{
    MakePair();
    EXPECT_EQ(Text(edit), "256");
    EXPECT_EQ(SendMessageA(spin, UDM_GETRANGE, 0, 0), MAKELONG(4096, 0));
    EXPECT_EQ(SendMessageA(spin, UDM_GETPOS, 0, 0), MAKELONG(256, 0));
    // UDM_SETPOS returns the position it replaces, here the 256 from MakePair, while 9000 is cut
    // to 4096.
    EXPECT_EQ(SendMessageA(spin, UDM_SETPOS, 0, MAKELPARAM(9000, 0)), 256) << "the old position";
    EXPECT_EQ(Text(edit), "4096") << "a set position stays within the range";
    EXPECT_TRUE(Notices(WM_VSCROLL).empty()) << "setting by message sends no scroll notification";
}

TEST_F(UpDownTest, TheArrowsStepWithinTheRangeWhateverWasTyped)
{
    // The step is applied to the typed number first and the result is then limited: 9999 down is
    // 9998, which becomes 4096 and not 4095. A case has moved false when the value is already at
    // the end it steps toward, and then only the end of scrolling is reported.
    struct Case {
        const char* start;
        bool up;
        const char* expected;
        bool moved;
    } cases[] = {
        {"256", true, "257", true},         {"256", false, "255", true},
        {"4095", true, "4096", true},       {"4096", true, "4096", false},
        {"0", false, "0", false},           {"1", false, "0", true},
        {"9999", true, "4096", true},       {"9999", false, "4096", true},
        {"2147483647", true, "4096", true},  // the step past INT_MAX used to wrap to the lower end
    };
    MakePair();
    // UDM_GETPOS returns the position in its low word and an error flag in its high word, hence
    // the LOWORD on stateThen below.
    probe = UDM_GETPOS;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + (c.up ? " up" : " down"));
        SetWindowTextA(edit, c.start);
        notices.clear();
        if (c.up) ClickUp();
        else ClickDown();
        EXPECT_EQ(Text(edit), c.expected);
        std::vector<Notice> scrolls = Notices(WM_VSCROLL);
        ASSERT_EQ(scrolls.size(), c.moved ? 2u : 1u);
        if (c.moved) {
            EXPECT_EQ(scrolls[0].low, SB_THUMBPOSITION);
            EXPECT_EQ(std::to_string(scrolls[0].high), c.expected);
            EXPECT_EQ(scrolls[0].control, spin);
            EXPECT_EQ(std::to_string(LOWORD(scrolls[0].stateThen)), c.expected) << "the buddy already shows it";
        }
        EXPECT_EQ(scrolls.back().low, SB_ENDSCROLL);
    }
}

TEST_F(UpDownTest, TypedTextIsNotLimitedByTheRange)
{
    MakePair();
    SetFocus(edit);
    // Four digits fit the limit set in MakePair although 9999 is above the range's 4096.
    // UDM_GETPOS reports the number unchanged, with a high word of 0 because it could be read.
    Type("9999");
    EXPECT_EQ(Text(edit), "9999");
    EXPECT_EQ(SendMessageA(spin, UDM_GETPOS, 0, 0), MAKELONG(9999, 0));
    SetWindowTextA(edit, "");
    LRESULT empty = SendMessageA(spin, UDM_GETPOS, 0, 0);
    EXPECT_NE(HIWORD(empty), 0) << "no number in the buddy";
    EXPECT_EQ(LOWORD(empty), 9999) << "the last position stays";
}

TEST_F(UpDownTest, TheUpAndDownKeysInTheBuddyStepItWithArrowKeys)
{
    struct Case {
        DWORD style;
        const char* afterUp;
        const char* afterTwoDowns;
    } cases[] = {
        {kSpinStyle, "257", "255"},
        {kSpinStyle & ~UDS_ARROWKEYS, "256", "256"},
    };
    // With the arrow keys taken over, 256 goes up to 257 and two steps down give 255; without that
    // style the text stays at 256.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style & UDS_ARROWKEYS ? "with UDS_ARROWKEYS" : "without");
        MakePair(c.style);
        SetFocus(edit);
        Key(VK_UP);
        EXPECT_EQ(Text(edit), c.afterUp);
        Key(VK_DOWN);
        Key(VK_DOWN);
        EXPECT_EQ(Text(edit), c.afterTwoDowns);
        // Both windows go before the next case, which creates a new pair with the same ids.
        DestroyWindow(spin);
        DestroyWindow(edit);
    }
}

TEST_F(UpDownTest, ThousandsAreSeparatedUnlessAskedNotTo)
{
    struct Case {
        DWORD style;
        int position;
        const char* text;
    } cases[] = {
        {kSpinStyle, 4096, "4096"},
        {kSpinStyle & ~UDS_NOTHOUSANDS, 4096, "4,096"},
        {kSpinStyle & ~UDS_NOTHOUSANDS, 999, "999"},
        {kSpinStyle & ~UDS_SETBUDDYINT, 4096, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        HWND e = Make("edit", "", WS_BORDER, 20, 60, 60, 21, 1000);
        HWND s = Make(UPDOWN_CLASSA, "", c.style, 95, 60, 15, 21, 1002);
        SendMessageA(s, UDM_SETRANGE, 0, MAKELPARAM(5000, 0));
        SendMessageA(s, UDM_SETPOS, 0, MAKELPARAM(c.position, 0));
        EXPECT_EQ(Text(e), c.text);
        // For "4,096" the separator has to be skipped to get 4096 back. In the last case the edit
        // stays empty because UDS_SETBUDDYINT is off, so the position comes from the spin itself.
        EXPECT_EQ(LOWORD(SendMessageA(s, UDM_GETPOS, 0, 0)), c.position) << "read back through the separator";
        DestroyWindow(s);
        DestroyWindow(e);
    }
}

TEST_F(UpDownTest, TheUpArrowMovesTowardTheUpperEndEvenWhenItIsTheSmallerNumber)
{
    HWND e = Make("edit", "", WS_BORDER, 20, 60, 60, 21, 1000);
    HWND s = Make(UPDOWN_CLASSA, "", kSpinStyle, 95, 60, 15, 21, 1002);
    // The classic default range: 100 at the lower end, 0 at the upper end.
    EXPECT_EQ(SendMessageA(s, UDM_GETRANGE, 0, 0), MAKELONG(0, 100));
    // No range is set here, so up leads from 100 toward 0 and one step from 50 gives 49.
    SendMessageA(s, UDM_SETPOS, 0, MAKELPARAM(50, 0));
    Click(s, 7, 5);
    EXPECT_EQ(Text(e), "49");
}

TEST_F(UpDownTest, TheFieldAndItsArrowsAreDrawnAsOneSunkenBox)
{
    MakePair();
    EXPECT_EQ(Pixel(spin, 0, 0), GetSysColor(COLOR_BTNSHADOW)) << "the edit's top edge runs on";
    EXPECT_EQ(Pixel(spin, 14, 10), GetSysColor(COLOR_BTNHIGHLIGHT)) << "the right edge is the spin's";
    // The edit is now 47 pixels wide, so columns 45 and 46 are its last two, where its right
    // border would be. The spin starts at column 45 and covers them.
    EXPECT_EQ(Pixel(edit, 45, 10), GetSysColor(COLOR_WINDOW)) << "no edge between field and arrows";
    EXPECT_EQ(Pixel(edit, 46, 10), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(Pixel(spin, 2, 2), GetSysColor(COLOR_BTNHIGHLIGHT)) << "a raised arrow button";
    EXPECT_FALSE(ColumnsWith(spin, 3, 9, RGB(0, 0, 0)).empty()) << "the up arrow's glyph";
    EXPECT_FALSE(ColumnsWith(spin, 11, 18, RGB(0, 0, 0)).empty()) << "the down arrow's glyph";
}

TEST_F(UpDownTest, ASpinWhoseBuddyIsGoneStillSteps)
{
    MakePair();
    // With no text left to read, the spin must step from the position it keeps itself: 256 becomes
    // 257, reported with the usual two notices.
    DestroyWindow(edit);
    Run();
    ClickUp();
    std::vector<Notice> scrolls = Notices(WM_VSCROLL);
    ASSERT_EQ(scrolls.size(), 2u);
    EXPECT_EQ(scrolls[0].high, 257);
}
