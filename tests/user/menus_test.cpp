// Menus from the resource set: positions, states set by position and by command, the pop-up
// protocol of WM_INITMENUPOPUP, and paints done before a chosen command runs.
#include "fixture.h"
#include "test_resources.h"

namespace {

// Adds to the base fixture a main window carrying the test resource menu, with its 400 x 300
// client area at (100, 100) below the bar. The menu belongs to the window once attached and is
// freed with it.
class Menus : public UserTest {
protected:
    void SetUp() override
    {
        // Must come first: it starts the host and registers "LogClass", which the window below
        // needs.
        UserTest::SetUp();
        menu = LoadMenuA(TEST_INSTANCE, MAKEINTRESOURCEA(TEST_MENU));
        ASSERT_NE(menu, nullptr);
        RECT r{100, 100, 500, 400};
        // TRUE leaves room for the menu bar above the client area.
        AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, TRUE, 0);
        main = CreateWindowExA(WS_EX_ACCEPTFILES, "LogClass", "Tavrolin", WS_OVERLAPPEDWINDOW | WS_VISIBLE, r.left,
                               r.top, r.right - r.left, r.bottom - r.top, nullptr, menu, TEST_INSTANCE, nullptr);
        ASSERT_NE(main, nullptr);
        // Handles the creation messages and first paints now, so they don't mix with what a test
        // logs.
        HeadlessRunUntilIdle();
    }
    HMENU menu = nullptr;
    HWND main = nullptr;
};

TEST_F(Menus, PositionsCountSeparatorsAndPopupsHoldTheirItems)
{
    EXPECT_EQ(GetMenuItemCount(menu), 3);
    HMENU file = GetSubMenu(menu, 0);
    EXPECT_EQ(GetMenuItemCount(file), 6);
    // The separator at position 2 takes up a position of its own, so Save is at 3.
    EXPECT_EQ(GetMenuItemID(file, 3), (UINT)TEST_CMD_SAVE);
    EXPECT_EQ(GetMenuState(file, 2, MF_BYPOSITION) & MF_SEPARATOR, (UINT)MF_SEPARATOR);
    EXPECT_EQ(GetMenuItemID(GetSubMenu(menu, 1), 0), (UINT)TEST_CMD_UNDO);
    EXPECT_EQ(GetMenuItemID(GetSubMenu(menu, 2), 0), (UINT)TEST_CMD_TOOLBOX);
    char text[64];
    GetMenuStringA(menu, 1, text, sizeof(text), MF_BYPOSITION);
    EXPECT_STREQ(text, "編集(E)");
    EXPECT_EQ(GetMenu(main), menu);
    EXPECT_EQ(HeadlessMenuBar(main), menu);
}

TEST_F(Menus, StatesSetDuringInitMenuPopupAreTheOnesShown)
{
    std::vector<std::pair<HMENU, LPARAM>> popups;
    handlers[WM_INITMENUPOPUP] = [&](HWND, WPARAM wParam, LPARAM lParam) -> LRESULT {
        popups.emplace_back(reinterpret_cast<HMENU>(wParam), lParam);
        HMENU popup = reinterpret_cast<HMENU>(wParam);
        // The low word is the pop-up's position in the bar: 0 is the file menu, whose item 3 is
        // Save.
        if (LOWORD(lParam) == 0) EnableMenuItem(popup, 3, MF_BYPOSITION | MF_GRAYED);
        if (LOWORD(lParam) == 2) {
            MENUITEMINFOA info{};
            info.cbSize = MENUITEMINFOA_SIZE32;
            info.fMask = MIIM_STATE;
            info.fState = MFS_CHECKED;
            EXPECT_TRUE(SetMenuItemInfoA(popup, TEST_CMD_TOOLBOX, FALSE, &info));
        }
        return 0;
    };
    HeadlessOpenMenu(main, 0);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].first, GetSubMenu(menu, 0));
    EXPECT_EQ(LOWORD(popups[0].second), 0);
    HostMenuItem item{};
    // Reads the item as the host sees it, after the handler has changed it.
    ASSERT_TRUE(UserMenuItem(GetSubMenu(menu, 0), 3, &item));
    EXPECT_TRUE(item.grayed);
    // Asked of the bar, yet the item lies in a pop-up: a lookup by command searches the sub-menus
    // too.
    EXPECT_EQ(GetMenuState(menu, TEST_CMD_SAVE, MF_BYCOMMAND) & MF_GRAYED, (UINT)MF_GRAYED);
    // Replaces the fixture's handler, which would fail the test on the refusal expected next.
    HeadlessSetFailureHandler([this](const std::string& m) { failures.push_back(m); });
    HeadlessChooseMenuItem(main, TEST_CMD_SAVE);  // grayed: cannot be chosen
    EXPECT_EQ(failures.size(), 1u);
    HeadlessOpenMenu(main, 2);
    ASSERT_TRUE(UserMenuItem(GetSubMenu(menu, 2), 0, &item));
    EXPECT_TRUE(item.checked);
    EXPECT_FALSE(item.grayed);
    // The return value is the state before the call, so it is still grayed although the call
    // enables the item.
    EXPECT_EQ(EnableMenuItem(GetSubMenu(menu, 0), 3, MF_BYPOSITION | MF_ENABLED), MF_GRAYED);
}

TEST_F(Menus, PendingPaintsRunBeforeTheChosenCommand)
{
    HWND other = MakeWindow(700, 100, 100, 100);
    HeadlessRunUntilIdle();
    handlers[WM_INITMENUPOPUP] = [&](HWND, WPARAM, LPARAM) -> LRESULT {
        InvalidateRect(other, nullptr, FALSE);  // painted while the pop-up is open
        return 0;
    };
    messageLog.clear();
    HeadlessOpenMenu(main, 1);
    // The test ran no message loop since opening the menu, so the paint happened inside
    // HeadlessOpenMenu.
    EXPECT_EQ(Logged(other, WM_PAINT).size(), 1u);
    // Leaves a paint pending before the command is chosen; the single PeekMessageA below must run
    // it and still return the command.
    InvalidateRect(main, nullptr, FALSE);
    HeadlessChooseMenuItem(main, TEST_CMD_UNDO);
    PostMessageA(main, WM_NULL, 0, 0);  // the queue is not empty, so only the menu rule paints now
    messageLog.clear();
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    ASSERT_EQ(msg.message, (UINT)WM_COMMAND);
    EXPECT_EQ(LOWORD(msg.wParam), TEST_CMD_UNDO);
    EXPECT_EQ(Logged(main, WM_PAINT).size(), 1u);  // the paint ran as the command was taken
    DispatchMessageA(&msg);
}

TEST_F(Menus, PointerOverTheMenuBarGivesNonClientMessages)
{
    // Negative client y lies above the client area; half the bar height is the middle of the bar.
    POINT overBar = At(main, 50, -HEADLESS_MENU_BAR / 2);
    messageLog.clear();
    HeadlessMove(overBar.x, overBar.y);
    HeadlessRunUntilIdle();
    auto moves = Logged(main, WM_NCMOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].wParam, (WPARAM)HTMENU);
    // Non-client messages carry screen coordinates, so the point comes back unconverted.
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), overBar.x);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), overBar.y);
    RECT frame;
    GetWindowRect(main, &frame);
    POINT origin = At(main, 0, 0);
    EXPECT_EQ(origin.y - frame.top, HEADLESS_SIZING_FRAME + HEADLESS_CAPTION + HEADLESS_MENU_BAR);
}

TEST_F(Menus, MenusGoWithTheirWindow)
{
    int menusBefore = UserLiveObjectCount(USER_KIND_MENU);
    EXPECT_EQ(menusBefore, 4);  // the bar and its three pop-ups
    DestroyWindow(main);
    EXPECT_EQ(UserLiveObjectCount(USER_KIND_MENU), 0);
    // The handle is stale now, and -1 tells that apart from an empty menu, which would count 0.
    EXPECT_EQ(GetMenuItemCount(menu), -1);
}

}  // namespace
