// Queue order and coalescing, painting, cursors, geometry messages, activation and destruction.
#include "fixture.h"

#include <cstdio>
#include <filesystem>

namespace {

using Messages = UserTest;

// Moves merge only with a move that is last in the queue. The press stands between the first move
// and the later two, so three of the four inputs survive: move, press, move.
TEST_F(Messages, MovePressMoveKeepsThePressBetweenTheTwoPoints)
{
    HWND w = MakeWindow(100, 100, 300, 200);
    HeadlessRunUntilIdle();
    messageLog.clear();
    HeadlessMove(110, 110);
    HeadlessPress(120, 120);
    HeadlessMove(130, 130);
    HeadlessMove(140, 140);  // replaces the move before it: that one is the last message
    HeadlessRunUntilIdle();
    std::vector<UINT> kinds = LoggedKinds(w, {WM_MOUSEMOVE, WM_LBUTTONDOWN});
    ASSERT_EQ(kinds, (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_MOUSEMOVE}));
    auto moves = Logged(w, WM_MOUSEMOVE);
    // Client coordinates: screen (110,110) less the client origin (100,100). The last move, at
    // (140,140), gives (40,40), so (130,130) was the one replaced.
    EXPECT_EQ(moves[0].lParam, MAKELPARAM(10, 10));
    EXPECT_EQ(moves[1].lParam, MAKELPARAM(40, 40));
    EXPECT_EQ(Logged(w, WM_LBUTTONDOWN)[0].lParam, MAKELPARAM(20, 20));
    // The button is still held during the second move.
    EXPECT_EQ(moves[1].wParam & MK_LBUTTON, (WPARAM)MK_LBUTTON);
}

TEST_F(Messages, MovesForDifferentWindowsAreNotMerged)
{
    HWND a = MakeWindow(100, 100, 100, 100);
    HWND b = MakeWindow(300, 100, 100, 100);
    HeadlessRunUntilIdle();
    messageLog.clear();
    HeadlessMove(150, 150);
    HeadlessMove(350, 150);
    // Goes to the first window again, but the move for the other window is now last in the queue,
    // so nothing is replaced and the first window sees two moves.
    HeadlessMove(160, 150);
    HeadlessRunUntilIdle();
    EXPECT_EQ(Logged(a, WM_MOUSEMOVE).size(), 2u);
    EXPECT_EQ(Logged(b, WM_MOUSEMOVE).size(), 1u);
}

// A paint is produced only once the queue holds nothing else, so five invalidations between the
// moves collapse into one WM_PAINT at the end.
TEST_F(Messages, BurstOfMovesIsFollowedByOnePaint)
{
    HWND w = MakeWindow(100, 100, 300, 200);
    HeadlessRunUntilIdle();
    handlers[WM_MOUSEMOVE] = [](HWND hwnd, WPARAM, LPARAM) -> LRESULT {
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    };
    messageLog.clear();
    // Posted moves are ordinary messages and are not merged, unlike those from HeadlessMove, so
    // all five arrive.
    for (int i = 0; i < 5; ++i) PostMessageA(w, WM_MOUSEMOVE, 0, MAKELPARAM(i, i));
    HeadlessRunUntilIdle();
    std::vector<UINT> kinds = LoggedKinds(w, {WM_MOUSEMOVE, WM_PAINT});
    EXPECT_EQ(kinds,
              (std::vector<UINT>{WM_MOUSEMOVE, WM_MOUSEMOVE, WM_MOUSEMOVE, WM_MOUSEMOVE, WM_MOUSEMOVE, WM_PAINT}));
}

TEST_F(Messages, OnlyInvalidWindowsArePainted)
{
    HWND a = MakeWindow(100, 100, 100, 100);
    HWND b = MakeWindow(300, 100, 100, 100);
    HeadlessRunUntilIdle();
    messageLog.clear();
    InvalidateRect(b, nullptr, FALSE);
    HeadlessRunUntilIdle();
    EXPECT_EQ(Logged(a, WM_PAINT).size(), 0u);
    EXPECT_EQ(Logged(b, WM_PAINT).size(), 1u);
}

TEST_F(Messages, OnlyTheUpdateRegionIsPresented)
{
    HWND w = MakeWindow(100, 100, 300, 200);
    HeadlessRunUntilIdle();
    // Reset after the first full paint, which would otherwise be counted too.
    HeadlessResetCounters();
    RECT r{10, 10, 20, 30};
    InvalidateRect(w, &r, TRUE);
    HeadlessRunUntilIdle();
    HeadlessCounters c = HeadlessGetCounters();
    EXPECT_EQ(c.rects, 1);
    // The rectangle is 10 wide and 20 high, so 200 pixels reach the screen instead of the client
    // area's 60000.
    EXPECT_EQ(c.pixels, 200);
}

TEST_F(Messages, PresentsCanBeDumpedAsBitmapFiles)
{
    std::string folder = ::testing::TempDir() + "user_test_dump";
    // Clears files of an earlier run, so the open below can only find a bitmap written by this
    // one.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Turned on before the window exists, so that its first present gets number 1.
    HeadlessDumpPresents(folder);
    HWND w = MakeWindow(100, 100, 30, 20);
    HeadlessRunUntilIdle();
    HeadlessDumpPresents("");
    char name[64];
    // File names hold the present's number in five digits and the window handle in at least eight
    // hex digits.
    std::snprintf(name, sizeof(name), "/%05d-%08lx.bmp", 1, (unsigned long)(uintptr_t)w);
    FILE* f = std::fopen((folder + name).c_str(), "rb");
    ASSERT_NE(f, nullptr) << folder + name;
    // A bitmap file starts with a 14-byte file header and a 40-byte info header. Width and height
    // are little-endian at offsets 18 and 22, so for 30 and 20 the low byte is enough.
    BYTE header[54];
    ASSERT_EQ(std::fread(header, 1, sizeof(header), f), sizeof(header));
    std::fclose(f);
    EXPECT_EQ(header[0], 'B');
    EXPECT_EQ(header[18], 30);  // width
    EXPECT_EQ(header[22], 20);  // height
    std::filesystem::remove_all(folder);
}

// Erasing paints the class brush, system-color brushes included.
TEST_F(Messages, EraseFillsWithTheClassBrush)
{
    // A system color index plus one, cast to a brush, stands for that color; the one added keeps
    // index 0 from looking like a null brush.
    struct Case {
        const char* name;
        HBRUSH brush;
        COLORREF expected;
    } cases[] = {
        {"WindowBrush", (HBRUSH)(COLOR_WINDOW + 1), GetSysColor(COLOR_WINDOW)},
        {"MenuBrush", (HBRUSH)(COLOR_MENU + 1), GetSysColor(COLOR_MENU)},
        {"SolidBrush", CreateSolidBrush(RGB(1, 2, 3)), RGB(1, 2, 3)},
    };
    for (const Case& c : cases) {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = LogWindowProc;
        wc.hbrBackground = c.brush;
        // The brush belongs to the class, so each case registers its own class under the case
        // name.
        wc.lpszClassName = c.name;
        ASSERT_NE(RegisterClassExA(&wc), 0) << c.name;
        HWND w = CreateWindowExA(0, c.name, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 200, nullptr, nullptr,
                                 nullptr, nullptr);
        HeadlessRunUntilIdle();
        EXPECT_EQ(HeadlessScreenPixel(w, 5, 5), c.expected) << c.name;
        DestroyWindow(w);
    }
    // Only the solid brush was created here; the other two are color indexes, not objects. It is
    // deleted after the last window using it is gone. The index relies on the order of the cases.
    DeleteObject(cases[2].brush);
}

// The child covers x 5 to 24 and y 7 to 16 in its parent. The test reads its first and last pixel,
// then the pixels just left and just right of them, to catch an offset or clip that is off by one.
TEST_F(Messages, ChildWindowsDrawIntoTheirTopLevelSurfaceAtTheirOffset)
{
    HWND parent = MakeWindow(100, 100, 200, 200);
    HWND child =
        CreateWindowExA(0, "LogClass", "", WS_CHILD | WS_VISIBLE, 5, 7, 20, 10, parent, (HMENU)3, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    handlers[WM_PAINT] = [child](HWND hwnd, WPARAM, LPARAM) -> LRESULT {
        // The parent goes on to the default handling, which erases it with the white class brush.
        if (hwnd != child) return PASS_ON;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        RECT all{-100, -100, 100, 100};  // clipped to the child's client area
        FillRect(dc, &all, red);
        DeleteObject(red);
        EndPaint(hwnd, &ps);
        return 0;
    };
    HeadlessRunUntilIdle();
    EXPECT_EQ(HeadlessScreenPixel(parent, 5, 7), RGB(255, 0, 0));
    EXPECT_EQ(HeadlessScreenPixel(parent, 24, 16), RGB(255, 0, 0));
    EXPECT_EQ(HeadlessScreenPixel(parent, 4, 7), RGB(255, 255, 255));
    EXPECT_EQ(HeadlessScreenPixel(parent, 25, 16), RGB(255, 255, 255));
    // For a child window the menu argument of CreateWindowExA is its control ID.
    EXPECT_EQ(GetDlgCtrlID(child), 3);
}

// The handler changes the cursor to the wait shape, yet the second move sees the arrow again: the
// class cursor is put back before each move is delivered. After the last move nothing resets it,
// so the wait shape stays.
TEST_F(Messages, ClassCursorIsSetBeforeEachMoveAndSetCursorDuringItWins)
{
    HWND w = MakeWindow(100, 100, 300, 200);
    HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    std::vector<HCURSOR> seenInMove;
    handlers[WM_MOUSEMOVE] = [&](HWND, WPARAM, LPARAM) -> LRESULT {
        seenInMove.push_back(GetCursor());
        SetCursor(wait);
        EXPECT_EQ(HeadlessCursorShape(), HOST_CURSOR_WAIT);  // shown at once
        return 0;
    };
    HeadlessRunUntilIdle();
    HeadlessMove(150, 150);
    HeadlessRunUntilIdle();
    HeadlessMove(160, 150);
    HeadlessRunUntilIdle();
    EXPECT_EQ(seenInMove, (std::vector<HCURSOR>{arrow, arrow}));
    EXPECT_EQ(HeadlessCursorShape(), HOST_CURSOR_WAIT);
    EXPECT_EQ(GetCursor(), wait);
    (void)w;
}

TEST_F(Messages, SizeAndMoveOnCreationShowingAndMinimising)
{
    HWND w = MakeWindow(100, 120, 300, 200);
    // Nothing has been pumped yet, so these messages were sent directly while the window was
    // created and shown.
    auto sizes = Logged(w, WM_SIZE);
    auto moves = Logged(w, WM_MOVE);
    ASSERT_GE(sizes.size(), 1u);
    ASSERT_GE(moves.size(), 1u);
    // WM_SIZE carries the client size and WM_MOVE the client origin on screen, not the frame. The
    // last of each counts, as creation may send several.
    EXPECT_EQ(sizes.back().lParam, MAKELPARAM(300, 200));
    EXPECT_EQ(moves.back().lParam, MAKELPARAM(100, 120));
    messageLog.clear();
    HeadlessMinimize(w);
    sizes = Logged(w, WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].wParam, (WPARAM)SIZE_MINIMIZED);
    // A minimised window reports a zero client size, so code that divides by the size must expect
    // it.
    EXPECT_EQ(sizes[0].lParam, 0);
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(client.right - client.left, 0);
    messageLog.clear();
    HeadlessRestore(w);
    sizes = Logged(w, WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].wParam, (WPARAM)SIZE_RESTORED);
    EXPECT_EQ(sizes[0].lParam, MAKELPARAM(300, 200));
}

TEST_F(Messages, OwnedWindowsGoWithAMinimisedOwnerAndComeBack)
{
    HWND main = MakeWindow(100, 100, 300, 200);
    HWND shown = MakeWindow(500, 100, 50, 50, WS_EX_TOOLWINDOW, main);
    HWND hidden = MakeWindow(600, 100, 50, 50, WS_EX_TOOLWINDOW, main);
    // Hidden by the program before the owner is minimised; restoring must bring back only what the
    // minimising itself hid.
    ShowWindow(hidden, SW_HIDE);
    HeadlessMinimize(main);
    EXPECT_FALSE(IsWindowVisible(shown));
    // Checked apart from IsWindowVisible, so both the window state and what the host shows have to
    // agree.
    EXPECT_FALSE(HeadlessWindowShown(shown));
    HeadlessRestore(main);
    EXPECT_TRUE(IsWindowVisible(shown));
    EXPECT_TRUE(HeadlessWindowShown(shown));
    EXPECT_FALSE(IsWindowVisible(hidden));  // what the program hid stays hidden
    DestroyWindow(main);
}

TEST_F(Messages, WindowManagerMovesReachTheProgramAsMoveAndSize)
{
    HWND w = MakeWindow(100, 120, 300, 200);
    RECT frame;
    GetWindowRect(w, &frame);
    messageLog.clear();
    // Takes frame coordinates. The frame shifts by (50,10), and so does the client origin, from
    // (100,120) to (150,130).
    HeadlessMoveFrame(w, frame.left + 50, frame.top + 10);
    auto moves = Logged(w, WM_MOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].lParam, MAKELPARAM(150, 130));
    POINT p{0, 0};
    ClientToScreen(w, &p);
    EXPECT_EQ(p.x, 150);
    EXPECT_EQ(p.y, 130);
}

// A move of the frame used to send WM_SIZE too, and a resize WM_MOVE.
TEST_F(Messages, WindowManagerSendsOnlyWhatChanged)
{
    // The d values are changes to the frame's position and size; the last two fields are how many
    // WM_SIZE and WM_MOVE messages should follow.
    struct Case {
        const char* name;
        int dx, dy, dw, dh;
        size_t sizes, moves;
    } cases[] = {
        {"Move", 50, 10, 0, 0, 0, 1},
        {"Resize", 0, 0, 40, 30, 1, 0},
        {"MoveAndResize", 5, 0, 0, 7, 1, 1},
        {"Nothing", 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        HWND w = MakeWindow(100, 120, 300, 200);
        RECT frame;
        GetWindowRect(w, &frame);
        messageLog.clear();
        if (c.dx || c.dy) HeadlessMoveFrame(w, frame.left + c.dx, frame.top + c.dy);
        // Called even when the size stays the same, so "Move" and "Nothing" also show that an
        // unchanged size sends no WM_SIZE.
        HeadlessResizeFrame(w, frame.right - frame.left + c.dw, frame.bottom - frame.top + c.dh);
        EXPECT_EQ(Logged(w, WM_SIZE).size(), c.sizes) << c.name;
        EXPECT_EQ(Logged(w, WM_MOVE).size(), c.moves) << c.name;
        DestroyWindow(w);
    }
}

TEST_F(Messages, MoveWindowKeepsTheClientSizeTheFrameImplies)
{
    HWND w = MakeWindow(100, 120, 300, 200);
    RECT r{0, 0, 400, 250};
    AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
    // MoveWindow takes the frame, so the 400 x 250 client area is first grown to its frame size.
    // The grown rectangle does not start at 0, hence the differences. Position (10,20) is likewise
    // the frame's corner, not the client's.
    MoveWindow(w, 10, 20, r.right - r.left, r.bottom - r.top, TRUE);
    RECT client, frame;
    GetClientRect(w, &client);
    GetWindowRect(w, &frame);
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 250);
    EXPECT_EQ(frame.left, 10);
    EXPECT_EQ(frame.top, 20);
}

TEST_F(Messages, ActiveWindowGetsActivateZeroBeforeItIsDestroyed)
{
    HWND main = MakeWindow(100, 100, 300, 200);
    HWND tool = MakeWindow(500, 100, 100, 100, WS_EX_TOOLWINDOW, main);
    // Creating a visible window activates it, so the tool window holds the activation without a
    // further call.
    ASSERT_EQ(GetActiveWindow(), tool);
    messageLog.clear();
    DestroyWindow(tool);
    std::vector<UINT> kinds = LoggedKinds(tool, {WM_ACTIVATE, WM_DESTROY});
    // The loss of activation must arrive while the window still exists. The assertion also guards
    // the index on the next line.
    ASSERT_EQ(kinds, (std::vector<UINT>{WM_ACTIVATE, WM_DESTROY}));
    EXPECT_EQ(Logged(tool, WM_ACTIVATE)[0].wParam, (WPARAM)WA_INACTIVE);
    EXPECT_EQ(GetActiveWindow(), main);  // activation goes back to the owner
    DestroyWindow(main);
}

// Expects owned windows to go first, then children from the deepest up, and the window itself
// last. A handler of WM_DESTROY in the main window therefore finds its owned and child windows
// already gone.
TEST_F(Messages, DestroyingAWindowDestroysOwnedAndChildWindowsFirst)
{
    HWND main = MakeWindow(100, 100, 300, 200);
    HWND owned = MakeWindow(500, 100, 100, 100, WS_EX_TOOLWINDOW, main);
    HWND child =
        CreateWindowExA(0, "LogClass", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, main, nullptr, nullptr, nullptr);
    HWND grandchild = CreateWindowExA(0, "LogClass", "", WS_CHILD, 0, 0, 5, 5, child, nullptr, nullptr, nullptr);
    // Four windows: main, owned, child and grandchild. Counting from the baseline leaves out any
    // that existed before the test.
    EXPECT_EQ(UserLiveObjectCount(USER_KIND_WINDOW), liveWindowsAtStart + 4);
    messageLog.clear();
    DestroyWindow(main);
    // Taken from the whole log, because the fixture's queries look at one window and could not
    // show the order between windows.
    std::vector<HWND> order;
    for (const LoggedMessage& m : messageLog)
        if (m.message == WM_DESTROY) order.push_back(m.hwnd);
    EXPECT_EQ(order, (std::vector<HWND>{owned, grandchild, child, main}));
    EXPECT_FALSE(IsWindow(owned) || IsWindow(child) || IsWindow(grandchild) || IsWindow(main));
    EXPECT_EQ(UserLiveObjectCount(USER_KIND_WINDOW), liveWindowsAtStart);
    EXPECT_FALSE(ShowWindow(main, SW_SHOW));  // a stale handle is a harmless no-op
}

// A button press alone does not capture the pointer. The release over the caption therefore
// arrives as a non-client message, and input outside the window does not reach it at all.
TEST_F(Messages, PointerOverTheFrameGivesNonClientMessagesWithoutCapture)
{
    HWND w = MakeWindow(100, 100, 300, 200);
    HeadlessRunUntilIdle();
    messageLog.clear();
    HeadlessPress(150, 150);
    // The client area starts at y 100 and the caption lies directly above it, so half a caption
    // height up is its middle.
    HeadlessMove(150, 100 - HEADLESS_CAPTION / 2);  // over the caption
    HeadlessRelease(150, 100 - HEADLESS_CAPTION / 2);
    HeadlessMove(1500, 1500);  // outside every window: not seen
    HeadlessRelease(1500, 1500);
    HeadlessRunUntilIdle();
    std::vector<UINT> kinds =
        LoggedKinds(w, {WM_LBUTTONDOWN, WM_NCMOUSEMOVE, WM_NCLBUTTONUP, WM_LBUTTONUP, WM_MOUSEMOVE});
    EXPECT_EQ(kinds, (std::vector<UINT>{WM_LBUTTONDOWN, WM_NCMOUSEMOVE, WM_NCLBUTTONUP}));
    auto up = Logged(w, WM_NCLBUTTONUP);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].wParam, (WPARAM)HTCAPTION);
    // Non-client messages carry screen coordinates, here the very point of the release.
    EXPECT_EQ(GET_X_LPARAM(up[0].lParam), 150);
    EXPECT_EQ(GET_Y_LPARAM(up[0].lParam), 100 - HEADLESS_CAPTION / 2);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Messages, PointerGoesToTheTopmostWindowAndNotToDisabledOnes)
{
    HWND main = MakeWindow(100, 100, 400, 300);
    HWND tool = MakeWindow(150, 150, 100, 100, WS_EX_TOOLWINDOW, main);
    SetActiveWindow(main);  // the owned tool window still lies above its owner
    HeadlessRunUntilIdle();
    messageLog.clear();
    // The point lies in both client areas, so only the stacking order decides who gets the move.
    HeadlessMove(160, 160);
    HeadlessRunUntilIdle();
    EXPECT_EQ(Logged(tool, WM_MOUSEMOVE).size(), 1u);
    EXPECT_EQ(Logged(main, WM_MOUSEMOVE).size(), 0u);
    EnableWindow(main, FALSE);
    messageLog.clear();
    // Inside the main window but clear of the tool window, which ends at (250,250), so only the
    // disabled state can keep the clicks away.
    HeadlessPress(400, 350);
    HeadlessRelease(400, 350);
    HeadlessRunUntilIdle();
    EXPECT_EQ(LoggedKinds(main, {WM_LBUTTONDOWN, WM_LBUTTONUP}).size(), 0u);
    DestroyWindow(main);
}

TEST_F(Messages, WaitingWithNothingScriptedFailsInsteadOfHanging)
{
    // The failure is expected here, so it is recorded instead of failing the test as the fixture's
    // handler would.
    HeadlessSetFailureHandler([this](const std::string& message) { failures.push_back(message); });
    MakeWindow(100, 100, 100, 100);
    // Empties the queue first, so that GetMessageA really has nothing to return.
    HeadlessRunUntilIdle();
    MSG msg;
    // On this failure the host hands out WM_QUIT, so a program's own message loop ends as well.
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, (UINT)WM_QUIT);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("no scripted action"), std::string::npos) << failures[0];
}

TEST_F(Messages, AWindowThatNeverValidatesFailsInsteadOfHanging)
{
    HeadlessSetFailureHandler([this](const std::string& message) { failures.push_back(message); });
    HWND w = MakeWindow(100, 100, 100, 100);
    // Returns without BeginPaint, so the window stays invalid and would be asked to paint again
    // without end.
    handlers[WM_PAINT] = [](HWND, WPARAM, LPARAM) -> LRESULT { return 0; };
    HeadlessRunUntilIdle();
    ASSERT_EQ(failures.size(), 1u);
    // The host gave up after one reported failure, and the window no longer has an update region
    // that could start the cycle again.
    EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
}

TEST_F(Messages, QueuedActionsDriveARealMessageLoop)
{
    HWND w = MakeWindow(100, 100, 100, 100);
    handlers[WM_CLOSE] = [](HWND hwnd, WPARAM, LPARAM) -> LRESULT {
        DestroyWindow(hwnd);
        // The exit code travels as wParam of WM_QUIT, which makes GetMessageA return zero and end
        // the loop below.
        PostQuitMessage(7);
        return 0;
    };
    // Queued before the loop starts: once the pending messages run out, GetMessageA takes this
    // action instead of failing for want of one.
    HeadlessQueueAction([w] { HeadlessCloseBox(w); });
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(Messages, KeysGoToTheFocusAndTranslateMakesCharacters)
{
    HWND w = MakeWindow(100, 100, 100, 100);
    // The new window got the focus by being shown; the test never sets it.
    EXPECT_EQ(GetFocus(), w);
    messageLog.clear();
    HeadlessType("4");
    HeadlessRunUntilIdle();
    // The character comes from translating the key-down and has to arrive before the key-up.
    EXPECT_EQ(LoggedKinds(w, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    EXPECT_EQ(Logged(w, WM_CHAR)[0].wParam, (WPARAM)'4');
}

}  // namespace
