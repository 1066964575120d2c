// Buttons: clicks by pointer and Space, the automatic check box drawn push-like with an icon, and
// the looks of the default, pushed and checked states.
#include "fixture.h"

namespace {

const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);

// WM_COMMAND carries the control ID in its low word and the notification code in its high word.
// The window handle is matched too, so a notice from another control with the same ID is not
// counted.
int ClicksFrom(const std::vector<Notice>& notices, HWND button)
{
    int count = 0;
    for (const Notice& n : notices)
        if (n.message == WM_COMMAND && n.high == BN_CLICKED && n.control == button && n.low == GetDlgCtrlID(button))
            ++count;
    return count;
}

}  // namespace

using ButtonTest = ControlsTest;

TEST_F(ButtonTest, APointerClickCountsOnlyWhenPressedAndReleasedOverTheButton)
{
    // Points are relative to the button, which is 75 x 21, so x = 150 and x = -20 both lie outside
    // it. What counts is where the press and the release fall; leaving and coming back in between
    // does no harm.
    struct Path {
        const char* name;
        POINT press;
        std::vector<POINT> moves;
        POINT release;
        int clicks;
    } paths[] = {
        {"press and release inside", {10, 10}, {}, {20, 12}, 1},
        {"dragged off and released outside", {10, 10}, {{150, 10}}, {150, 10}, 0},
        {"dragged off and back in", {10, 10}, {{150, 10}, {30, 10}}, {30, 10}, 1},
        {"released outside after a press inside", {10, 10}, {}, {-20, 10}, 0},
        {"pressed outside, released inside", {-20, 10}, {}, {10, 10}, 0},
    };
    for (const Path& p : paths) {
        SCOPED_TRACE(p.name);
        // The notices pile up in the fixture, so they are cleared for each path to make the count
        // belong to this button alone.
        notices.clear();
        HWND button = Make("button", "OK", BS_PUSHBUTTON | WS_TABSTOP, 40, 40, 75, 21, IDOK);
        Press(button, p.press.x, p.press.y);
        for (POINT m : p.moves) Move(button, m.x, m.y);
        Release(button, p.release.x, p.release.y);
        EXPECT_EQ(ClicksFrom(notices, button), p.clicks);
        EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0) << "still drawn pushed";
        DestroyWindow(button);
    }
}

TEST_F(ButtonTest, HeldDownItIsDrawnPushedOnlyWhileThePointerIsOverIt)
{
    // The corner pixel serves as the sign of the state throughout: white while raised, black while
    // pushed. It is checked together with BM_GETSTATE, so that the drawing and the reported state
    // cannot drift apart.
    HWND button = Make("button", "OK", BS_PUSHBUTTON, 40, 40, 75, 21, IDOK);
    EXPECT_EQ(Pixel(button, 0, 0), kWhite) << "raised: light top-left edge";
    Press(button, 10, 10);
    EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
    EXPECT_EQ(Pixel(button, 0, 0), kBlack) << "pushed: dark frame";
    Move(button, 150, 10);
    EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    EXPECT_EQ(Pixel(button, 0, 0), kWhite);
    // The button is let go at the end so that the pointer is not left held down.
    Release(button, 150, 10);
}

TEST_F(ButtonTest, SpaceClicksTheFocusedButtonOnRelease)
{
    HWND button = Make("button", "OK", BS_PUSHBUTTON | WS_TABSTOP, 40, 40, 75, 21, IDOK);
    SetFocus(button);
    Run();
    EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_FOCUS, BST_FOCUS);
    // Key down and key up are pushed separately, with a Run after each, so that the pushed state
    // between them can be seen.
    UserPushKey(VK_SPACE, TRUE, ' ', 0);
    Run();
    EXPECT_EQ(ClicksFrom(notices, button), 0) << "nothing before the key comes up";
    EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
    UserPushKey(VK_SPACE, FALSE, 0, 0);
    Run();
    EXPECT_EQ(ClicksFrom(notices, button), 1);
    // The count must stay at the 1 left by Space.
    Key(VK_RETURN);
    EXPECT_EQ(ClicksFrom(notices, button), 1) << "Enter is the dialog manager's, not the button's";
}

TEST_F(ButtonTest, TheDefaultButtonHasADarkFrameAndTheFocusedOneAFocusRectangle)
{
    HWND plain = Make("button", "A", BS_PUSHBUTTON | WS_TABSTOP, 10, 10, 75, 21, 10);
    HWND def = Make("button", "B", BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 40, 75, 21, 11);
    EXPECT_EQ(Pixel(plain, 0, 0), kWhite);
    EXPECT_EQ(Pixel(def, 0, 0), kBlack);
    // The default frame takes the outermost pixel, which moves the raised edge in from (0, 0) to
    // (1, 1).
    EXPECT_EQ(Pixel(def, 1, 1), kWhite) << "the raised edge inside the frame";
    EXPECT_EQ(SendMessageA(def, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(SendMessageA(plain, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);

    // The dialog manager moves the default look with BM_SETSTYLE.
    SendMessageA(plain, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    Run();
    EXPECT_EQ(Pixel(plain, 0, 0), kBlack);
    // BM_SETSTYLE replaces the button style in the low word only. If it overwrote the whole style,
    // the button would lose its visibility and its place in the tab order.
    EXPECT_EQ(GetWindowLongA(plain, GWL_STYLE) & (WS_CHILD | WS_VISIBLE | WS_TABSTOP),
              WS_CHILD | WS_VISIBLE | WS_TABSTOP)
        << "window style bits survive";

    COLORREF face = GetSysColor(COLOR_BTNFACE);
    // A focus rectangle is dotted, so one pixel could fall in a gap; any marked pixel along the
    // row is enough. The check made before the focus is set shows that the label does not reach
    // this row.
    auto focusRowMarked = [&](HWND b) {
        for (int x = 5; x < 30; ++x)
            if (Pixel(b, x, 4) != face) return true;
        return false;
    };
    EXPECT_FALSE(focusRowMarked(def));
    SetFocus(def);
    Run();
    EXPECT_TRUE(focusRowMarked(def));
}

TEST_F(ButtonTest, APushLikeCheckBoxTogglesBeforeItsClickAndStaysDownWhileChecked)
{
    HWND box = Make("button", "Check1", BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_ICON | WS_TABSTOP, 20, 20, 40, 40, 1006);
    HICON icon = LoadIconA(nullptr, IDI_APPLICATION);
    ASSERT_NE(icon, nullptr);
    // BM_SETIMAGE returns the image it replaces, and a new button has none.
    EXPECT_EQ(SendMessageA(box, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)), 0);
    EXPECT_EQ(SendMessageA(box, BM_GETIMAGE, IMAGE_ICON, 0), reinterpret_cast<LRESULT>(icon));
    Run();
    // The 32 x 32 icon is centered in the face (the 34 x 34 inside the edges, from (3, 3)); its
    // frame is black. Held in, everything shifts one pixel down and right.
    EXPECT_EQ(Pixel(box, 4, 20), kBlack);
    EXPECT_EQ(Pixel(box, 0, 0), kWhite);

    // The check state is recorded as each notice arrives. Reading it after the click could not
    // show whether the box toggled before or after telling its parent, and a parent reads it while
    // handling the click.
    probe = BM_GETCHECK;
    Click(box, 20, 20);
    ASSERT_EQ(ClicksFrom(notices, box), 1);
    EXPECT_EQ(notices.back().stateThen, BST_CHECKED) << "checked when BN_CLICKED arrives";
    EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(Pixel(box, 0, 0), GetSysColor(COLOR_BTNSHADOW)) << "sunken while checked";
    // The icon's left column is 3 + (34 - 32) / 2 = 4 while raised and 5 while held in, so the
    // black frame must have left x = 4 for x = 5.
    EXPECT_EQ(Pixel(box, 5, 20), kBlack);
    EXPECT_NE(Pixel(box, 4, 20), kBlack);

    Click(box, 20, 20);
    // The notices are not cleared between the clicks, so the count is a running total.
    ASSERT_EQ(ClicksFrom(notices, box), 2);
    EXPECT_EQ(notices.back().stateThen, BST_UNCHECKED);
    EXPECT_EQ(Pixel(box, 0, 0), kWhite);

    // Setting the state by message tells nobody.
    SendMessageA(box, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    // Still 2: a program that sets the box itself must not receive a click in return.
    EXPECT_EQ(ClicksFrom(notices, box), 2);
    // The pending paint has to run before the corner pixel can show the new state.
    Run();
    EXPECT_EQ(Pixel(box, 0, 0), GetSysColor(COLOR_BTNSHADOW));
}

TEST_F(ButtonTest, APushButtonHasNoCheckState)
{
    HWND button = Make("button", "OK", BS_PUSHBUTTON, 10, 10, 75, 21, IDOK);
    // Neither a message nor a click may check a plain push button; only the check box styles hold
    // that state.
    SendMessageA(button, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessageA(button, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    Click(button, 5, 5);
    EXPECT_EQ(SendMessageA(button, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

// The parent may destroy the button while it is being told of the click.
TEST_F(ButtonTest, AButtonDestroyedByItsOwnClickIsLeftAlone)
{
    // The window goes away inside the notification, so the button's own code resumes with its
    // window already destroyed and must not touch it again.
    onNotice = [](const Notice& n) {
        if (n.message == WM_COMMAND && n.high == BN_CLICKED) DestroyWindow(n.control);
    };
    HWND pointer = Make("button", "OK", BS_PUSHBUTTON, 10, 10, 75, 21, IDOK);
    Click(pointer, 5, 5);
    EXPECT_FALSE(IsWindow(pointer));
    // The second button takes the Space route and is a check box, so both ways of clicking are
    // covered with a different kind of button each.
    HWND keyed = Make("button", "Check1", BS_AUTOCHECKBOX | BS_PUSHLIKE, 10, 40, 75, 21, 1006);
    SetFocus(keyed);
    Key(VK_SPACE);
    EXPECT_FALSE(IsWindow(keyed));
    // A capture left behind by a destroyed button would keep pointer input from reaching other
    // windows.
    EXPECT_EQ(GetCapture(), nullptr);
}
