// The dialog manager: modal loops, default handling of Enter, Esc and the close box, Tab order,
// dialog units, and the item helpers.
#include "fixture.h"
#include "test_resources.h"

namespace {

// Written by the dialog procedure, a plain function without access to a fixture, and read by the
// tests. It gathers entries until it is reset, so SetUp and each pass of a loop assign a new one.
struct DialogRecord {
    std::vector<int> commands;
    LPARAM initParam = 0;
    bool controlsAtInit = false;
};
DialogRecord record;

// Each command is logged before it is acted on. OK ends the box with 42 and Cancel with 7, values
// unlike the IDs themselves, so a test can tell EndDialog's value from a button's ID.
INT_PTR TestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        record.initParam = lParam;
        // Looks for an edit and a button, so it is true only if the controls already exist when
        // WM_INITDIALOG arrives.
        record.controlsAtInit = GetDlgItem(dialog, 1000) && GetDlgItem(dialog, IDOK);
        return TRUE;
    case WM_COMMAND:
        record.commands.push_back(LOWORD(wParam));
        if (LOWORD(wParam) == IDOK) EndDialog(dialog, 42);
        else if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 7);
        else return FALSE;
        return TRUE;
    default: return FALSE;
    }
}

class Dialogs : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        // The record is global and still holds the commands of the test before.
        record = DialogRecord{};
        main = MakeWindow(100, 100, 400, 300);
        // The messages of the window's creation are run off here, so they do not mix with the
        // dialog's.
        HeadlessRunUntilIdle();
    }
    // Runs queued messages of a modeless dialog as the program's loop does.
    void PumpModeless(HWND dialog)
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // TRUE means the message was handled, such as a Tab that moved the focus; dispatching
            // it as well would handle it twice.
            if (IsDialogMessageA(dialog, &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    HWND main = nullptr;
};

// A modal call gives its handle to no one outside the dialog procedure, so an action queued for
// its loop finds the box as the active window with an OK button. Null when the active window has
// none.
HWND FindDialog()
{
    HWND active = GetActiveWindow();
    return GetDlgItem(active, IDOK) ? active : nullptr;
}

TEST_F(Dialogs, ModalLoopDisablesExactlyTheOwnerAndReturnsEndDialogsValue)
{
    HWND other = MakeWindow(600, 100, 100, 100);
    // Owned by the main window, yet it must stay enabled: the modal loop disables the owner and
    // not the owner's other windows.
    HWND tool = MakeWindow(800, 100, 100, 100, WS_EX_TOOLWINDOW, main);
    HeadlessRunUntilIdle();
    // Each flag starts at the opposite of its expected value, so an action that was not run is
    // noticed.
    bool mainEnabled = true, otherEnabled = false, toolEnabled = false, otherPainted = false;
    // Queued beforehand because DialogBoxParamA does not return until the box ends; the actions
    // run from inside its loop.
    HeadlessQueueAction([&] {
        mainEnabled = IsWindowEnabled(main);
        otherEnabled = IsWindowEnabled(other);
        toolEnabled = IsWindowEnabled(tool);
        // The log is emptied before the window is marked for repainting, so the WM_PAINT found
        // later must be a new one.
        messageLog.clear();
        InvalidateRect(other, nullptr, TRUE);
    });
    // A separate action, so that the modal loop has a turn in between to deliver the paint
    // message.
    HeadlessQueueAction([&] {
        otherPainted = !Logged(other, WM_PAINT).empty();  // other windows keep repainting
        // Enter presses the default button OK, which ends the box with 42. Without it the loop
        // would go on waiting.
        HeadlessKey(VK_RETURN);
    });
    INT_PTR result = DialogBoxParamA(TEST_INSTANCE, MAKEINTRESOURCEA(TEST_SIZE_DIALOG), main, TestDialogProc, 99);
    EXPECT_EQ(result, 42);
    EXPECT_FALSE(mainEnabled);
    EXPECT_TRUE(otherEnabled);
    EXPECT_TRUE(toolEnabled);
    EXPECT_TRUE(otherPainted);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(record.initParam, 99);
    EXPECT_TRUE(record.controlsAtInit);
    EXPECT_EQ(GetActiveWindow(), main);
    // The main, other and tool windows remain; the dialog and its controls are destroyed.
    EXPECT_EQ(UserLiveObjectCount(USER_KIND_WINDOW), liveWindowsAtStart + 3);
}

TEST_F(Dialogs, EscapeAndTheCloseBoxMeanCancel)
{
    struct Case {
        const char* name;
        std::function<void()> input;
    } cases[] = {
        {"Escape", [] { HeadlessKey(VK_ESCAPE); }},
        {"CloseBox", [] { HeadlessCloseBox(FindDialog()); }},
        {"CancelButtonByTab",
         [] {
             HeadlessKey(VK_TAB);  // from OK, the first tab stop, to Cancel
             HeadlessKey(VK_RETURN);
         }},
    };
    for (const Case& c : cases) {
        record = DialogRecord{};
        HeadlessQueueAction(c.input);
        INT_PTR result = DialogBoxParamA(TEST_INSTANCE, MAKEINTRESOURCEA(TEST_SIZE_DIALOG), main, TestDialogProc, 0);
        EXPECT_EQ(result, 7) << c.name;
        // Exactly one command: the close box must not report the cancel a second time on its way
        // through WM_CLOSE.
        EXPECT_EQ(record.commands, (std::vector<int>{IDCANCEL})) << c.name;
        EXPECT_TRUE(IsWindowEnabled(main)) << c.name;
    }
}

// The close box used to cancel a box whose Cancel button is disabled, where Esc did nothing.
TEST_F(Dialogs, EscapeAndTheCloseBoxDoNothingWhileCancelIsDisabled)
{
    struct Case {
        const char* name;
        std::function<void()> input;
    } cases[] = {
        {"Escape", [] { HeadlessKey(VK_ESCAPE); }},
        {"CloseBox", [] { HeadlessCloseBox(FindDialog()); }},
    };
    for (const Case& c : cases) {
        record = DialogRecord{};
        // The button is disabled from inside the loop, since the box does not exist before the
        // modal call. The reference to the case holds because that call ends within the same pass.
        HeadlessQueueAction([&c] {
            EnableWindow(GetDlgItem(FindDialog(), IDCANCEL), FALSE);
            c.input();
        });
        // The box must still be open for this Enter, which ends it through OK. The result 42 and
        // the lone IDOK show that the input before it did nothing.
        HeadlessQueueAction([] { HeadlessKey(VK_RETURN); });
        INT_PTR result = DialogBoxParamA(TEST_INSTANCE, MAKEINTRESOURCEA(TEST_SIZE_DIALOG), main, TestDialogProc, 0);
        EXPECT_EQ(result, 42) << c.name;
        EXPECT_EQ(record.commands, (std::vector<int>{IDOK})) << c.name;
    }
}

TEST_F(Dialogs, QuitInsideTheModalLoopEndsItAndIsPostedAgain)
{
    // Quits with code 3 while the box is open; EndDialog is never called here.
    HeadlessQueueAction([] { PostQuitMessage(3); });
    INT_PTR result = DialogBoxParamA(TEST_INSTANCE, MAKEINTRESOURCEA(TEST_SIZE_DIALOG), main, TestDialogProc, 0);
    // With no value from EndDialog the call returns 0, and the owner is enabled all the same.
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(IsWindowEnabled(main));
    MSG msg;
    // GetMessageA returns FALSE only for WM_QUIT. The modal loop took the first one, so it must
    // post it again with its code, or the program's own loop would never end.
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(Dialogs, TabFollowsTemplateOrderAndShiftTabGoesBack)
{
    HWND dialog = CreateDialogParamA(TEST_INSTANCE, MAKEINTRESOURCEA(TEST_SIZE_DIALOG), main, TestDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(IsWindowVisible(dialog));  // the template has no WS_VISIBLE
    ShowWindow(dialog, SW_SHOW);
    // Starts with the control focused when the dialog came up, before a key is pressed.
    std::vector<int> order{GetDlgCtrlID(GetFocus())};
    for (int i = 0; i < 4; ++i) {
        HeadlessKey(VK_TAB);
        PumpModeless(dialog);
        order.push_back(GetDlgCtrlID(GetFocus()));
    }
    // The fourth Tab wraps from the last control back to OK.
    EXPECT_EQ(order, (std::vector<int>{IDOK, IDCANCEL, 1000, 1001, IDOK}));
    // The second argument holds Shift down: from OK, the first stop, the focus goes round to the
    // last one, 1001.
    HeadlessKey(VK_TAB, true);
    PumpModeless(dialog);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 1001);
    DestroyWindow(dialog);
}

TEST_F(Dialogs, EnterGivesTheDefaultButtonWhenTheFocusIsNotOnAButton)
{
    HWND dialog = CreateDialogParamA(TEST_INSTANCE, MAKEINTRESOURCEA(TEST_SIZE_DIALOG), main, TestDialogProc, 0);
    ShowWindow(dialog, SW_SHOW);
    // Moves the focus from OK to an edit, so Enter has to look for the default button instead of
    // pressing the focused one.
    SetFocus(GetDlgItem(dialog, 1000));
    HeadlessKey(VK_RETURN);
    PumpModeless(dialog);
    EXPECT_EQ(record.commands, (std::vector<int>{IDOK}));
    // The low word is the button's ID; the DC_HASDEFID in the high word says that there is one.
    EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
    DestroyWindow(dialog);
}

TEST_F(Dialogs, TemplatesAreLaidOutInDialogUnitsOfTheHostFont)
{
    HWND dialog = CreateDialogParamA(TEST_INSTANCE, MAKEINTRESOURCEA(TEST_SIZE_DIALOG), main, TestDialogProc, 0);
    RECT client;
    GetClientRect(dialog, &client);
    // Base units 6 x 12: x * 6 / 4 and y * 12 / 8, rounded.
    EXPECT_EQ(client.right, 183);
    // Both directions work out to 1.5 pixels a unit, so an odd count ends in a half that is
    // rounded up: 79 units give 118.5 and so 119.
    EXPECT_EQ(client.bottom, 119);
    RECT edit;
    GetWindowRect(GetDlgItem(dialog, 1000), &edit);
    POINT corner{edit.left, edit.top};
    // GetWindowRect answers in screen coordinates, while the template places its controls within
    // the client area.
    ScreenToClient(dialog, &corner);
    // 43 units are 64.5 pixels, rounded to 65; for the top, 7 units are 10.5, rounded to 11.
    EXPECT_EQ(corner.x, 65);
    EXPECT_EQ(corner.y, 11);
    EXPECT_EQ(edit.right - edit.left, 60);
    EXPECT_EQ(edit.bottom - edit.top, 21);
    RECT frame;
    GetWindowRect(dialog, &frame);
    POINT mainOrigin{0, 0};
    ClientToScreen(main, &mainOrigin);
    EXPECT_EQ(frame.left, mainOrigin.x);  // template position (0, 0) puts the frame at the owner's client origin
    EXPECT_EQ(frame.top, mainOrigin.y);
    DestroyWindow(dialog);
}

TEST_F(Dialogs, ItemHelpersReachTheControls)
{
    HWND dialog = CreateDialogParamA(TEST_INSTANCE, MAKEINTRESOURCEA(TEST_BOX_DIALOG), main, TestDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    // The mask picks out one bit, as other extended styles may be set too.
    EXPECT_EQ(GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, WS_EX_TOOLWINDOW);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1006), (UINT)BST_UNCHECKED);
    EXPECT_TRUE(CheckDlgButton(dialog, 1006, BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1006), (UINT)BST_CHECKED);
    DestroyWindow(dialog);
    HWND size = CreateDialogParamA(TEST_INSTANCE, MAKEINTRESOURCEA(TEST_SIZE_DIALOG), main, TestDialogProc, 0);
    SetDlgItemTextA(size, 1000, "256");
    char text[8];
    // The returned length leaves out the closing zero.
    EXPECT_EQ(GetDlgItemTextA(size, 1000, text, sizeof(text)), 3u);
    EXPECT_STREQ(text, "256");
    EXPECT_EQ(SendDlgItemMessageA(size, 1000, WM_GETTEXTLENGTH, 0, 0), 3);
    // No control has this ID: the length is 0 and the buffer is emptied, so the 256 from the call
    // above does not remain in it.
    EXPECT_EQ(GetDlgItemTextA(size, 4242, text, sizeof(text)), 0u);
    EXPECT_STREQ(text, "");
    DestroyWindow(size);
}

// Arrows move the focus within a group unless the control keeps them (WM_GETDLGCODE).
TEST_F(Dialogs, ArrowsMoveWithinTheGroupOrGoToAControlThatWantsThem)
{
    // The class must be registered before the dialog is created, or a control that names it could
    // not be made.
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpszClassName = "ArrowTaker";
    // A lambda without captures can serve as a window procedure; it reaches the shared record
    // because that is global. DLGC_WANTARROWS tells the dialog manager to leave the arrow keys to
    // this control.
    wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_GETDLGCODE) return DLGC_WANTARROWS;
        if (message == WM_KEYDOWN) record.commands.push_back(static_cast<int>(wParam));
        return DefWindowProcA(hwnd, message, wParam, lParam);
    };
    ASSERT_NE(RegisterClassExA(&wc), 0);
    HWND dialog = CreateDialogParamA(TEST_INSTANCE, MAKEINTRESOURCEA(TEST_ARROW_DIALOG), main, TestDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOW);
    std::vector<int> order{GetDlgCtrlID(GetFocus())};
    for (UINT key : {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_LEFT}) {
        HeadlessKey(key);
        PumpModeless(dialog);
        order.push_back(GetDlgCtrlID(GetFocus()));
    }
    // Right goes 10, 11, 12 and wraps to 10; Left from there wraps back to 12.
    EXPECT_EQ(order, (std::vector<int>{10, 11, 12, 10, 12}));
    SetFocus(GetDlgItem(dialog, 13));
    HeadlessKey(VK_DOWN);
    PumpModeless(dialog);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 13);
    // The log holds the key itself, so it reached the control; the focus staying on 13 shows that
    // it was not also used to move.
    EXPECT_EQ(record.commands, (std::vector<int>{VK_DOWN}));
    DestroyWindow(dialog);
}

TEST_F(Dialogs, BlackFrameLetsAReleaseReachTheDialog)
{
    HWND dialog = CreateDialogParamA(TEST_INSTANCE, MAKEINTRESOURCEA(TEST_BOX_DIALOG), main, TestDialogProc, 0);
    ShowWindow(dialog, SW_SHOW);
    // Clears the queue, so that what is collected below comes from the release alone.
    HeadlessRunUntilIdle();
    // The black frame covers the dialog; a release over it but off the button goes to the dialog.
    POINT p = At(dialog, 6, 6);
    HeadlessRelease(p.x, p.y);
    // A message for a window other than the dialog is noted as 0, so one that went to the frame
    // control would show up in the list.
    std::vector<UINT> seen;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) seen.push_back(msg.hwnd == dialog ? msg.message : 0);
    EXPECT_EQ(seen, (std::vector<UINT>{WM_LBUTTONUP}));
    DestroyWindow(dialog);
}

}  // namespace
