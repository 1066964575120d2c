// The frame the runtime draws for captioned tool windows, and for dialogs where nothing frames
// windows: what the screen shows of it, its hit testing, the close box and moving by the caption,
// all through the host's input path.
#include "fixture.h"
#include "test_resources.h"

namespace {

using DrawnFrame = UserTest;

// A 38 x 100 client gives a 44-pixel frame: borders of 3, a caption of 17 over x 3..40. The close
// box is the 13-pixel square at x 26..38, y 5..17; the title starts at x 5, its glyphs at y 5.
constexpr int kClient = 38;
constexpr POINT kCaption{10, 10};
constexpr POINT kCloseBox{32, 11};
constexpr int kGlyphTop = 5;
int GlyphLeft(int index) { return 5 + index * HEADLESS_CHAR_WIDTH; }

COLORREF Sys(int index) { return GetSysColor(index); }

POINT OnFrame(HWND window, POINT p)
{
    RECT frame;
    GetWindowRect(window, &frame);
    return POINT{frame.left + p.x, frame.top + p.y};
}

LRESULT HitAt(HWND window, POINT framePoint)
{
    POINT s = OnFrame(window, framePoint);
    return SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(s.x, s.y));
}

// The caption shows the whole title in the colors of the window's activation.
TEST_F(DrawnFrame, CaptionShowsTheWholeTitleInItsActivationColors)
{
    HWND main = MakeWindow(100, 100, 300, 200);
    HWND tool = MakeWindow(500, 100, kClient, 100, WS_EX_TOOLWINDOW, main);
    SetWindowTextA(tool, "ﾂｰﾙ");
    struct Case {
        const char* name;
        HWND active;
        COLORREF caption, text;
    } cases[] = {
        {"owner active", main, Sys(COLOR_INACTIVECAPTION), Sys(COLOR_INACTIVECAPTIONTEXT)},
        {"tool window active", tool, Sys(COLOR_ACTIVECAPTION), Sys(COLOR_CAPTIONTEXT)},
    };
    for (const Case& c : cases) {
        SetActiveWindow(c.active);
        HeadlessRunUntilIdle();
        EXPECT_EQ(HeadlessScreenFramePixel(tool, 4, 4), c.caption) << c.name;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(HeadlessScreenFramePixel(tool, GlyphLeft(i) + 1, kGlyphTop + 1), c.text)
                << c.name << ": glyph " << i << " of the title";
            EXPECT_EQ(HeadlessScreenFramePixel(tool, GlyphLeft(i) + 4, kGlyphTop + 1), c.caption) << c.name;
        }
        EXPECT_EQ(HeadlessScreenFramePixel(tool, 28, 8), Sys(COLOR_BTNTEXT)) << c.name << ": the close glyph";
        EXPECT_EQ(HeadlessScreenFramePixel(tool, 26, 5), Sys(COLOR_BTNHIGHLIGHT)) << c.name << ": raised close box";
        EXPECT_EQ(HeadlessScreenFramePixel(tool, 0, 0), Sys(COLOR_BTNHIGHLIGHT)) << c.name << ": border";
        EXPECT_EQ(HeadlessScreenFramePixel(tool, 10, 30), Sys(COLOR_WINDOW)) << c.name << ": the client area";
    }

    SetWindowTextA(tool, "ab");
    EXPECT_EQ(HeadlessScreenFramePixel(tool, GlyphLeft(1) + 1, kGlyphTop + 1), Sys(COLOR_CAPTIONTEXT));
    EXPECT_EQ(HeadlessScreenFramePixel(tool, GlyphLeft(2) + 1, kGlyphTop + 1), Sys(COLOR_ACTIVECAPTION))
        << "a shorter title leaves no old glyph behind";

    // The host shows exactly what the runtime drew around the client area.
    HostSurface drawn{};
    ASSERT_TRUE(UserWindowNonClient(tool, &drawn));
    RECT frame, client;
    GetWindowRect(tool, &frame);
    GetClientRect(tool, &client);
    ASSERT_EQ(drawn.width, frame.right - frame.left);
    ASSERT_EQ(drawn.height, frame.bottom - frame.top);
    int differing = 0;
    for (int y = 0; y < drawn.height; ++y)
        for (int x = 0; x < drawn.width; ++x) {
            bool inClient = x >= 3 && x < 3 + client.right && y >= 20 && y < 20 + client.bottom;
            if (inClient) continue;
            uint32_t v = drawn.pixels[y * drawn.strideBytes / 4 + x];
            if (HeadlessScreenFramePixel(tool, x, y) != RGB((v >> 16) & 255, (v >> 8) & 255, v & 255)) ++differing;
        }
    EXPECT_EQ(differing, 0);
    HostSurface none{};
    EXPECT_FALSE(UserWindowNonClient(main, &none)) << "the window manager frames the main window";
}

TEST_F(DrawnFrame, HitTestingFindsCaptionCloseBoxBorderAndClient)
{
    HWND main = MakeWindow(100, 100, 300, 200);
    HWND tool = MakeWindow(500, 100, kClient, 100, WS_EX_TOOLWINDOW, main);
    HWND noClose = MakeWindow(700, 100, kClient, 100, WS_EX_TOOLWINDOW, main, WS_POPUP | WS_CAPTION);
    struct Case {
        const char* name;
        HWND window;
        POINT at;
        LRESULT hit;
    } cases[] = {
        {"caption", tool, kCaption, HTCAPTION},
        {"caption just left of the close box", tool, {25, 10}, HTCAPTION},
        {"close box", tool, kCloseBox, HTCLOSE},
        {"caption right of the close box", tool, {40, 3}, HTCLOSE},
        {"top border", tool, {20, 1}, HTBORDER},
        {"left border", tool, {1, 60}, HTBORDER},
        {"bottom border", tool, {20, 121}, HTBORDER},
        {"client", tool, {10, 30}, HTCLIENT},
        {"past the right edge", tool, {44, 10}, HTNOWHERE},
        {"no WS_SYSMENU, no close box", noClose, kCloseBox, HTCAPTION},
    };
    for (const Case& c : cases) EXPECT_EQ(HitAt(c.window, c.at), c.hit) << c.name;
}

// A press on the close box pushes it in; only a release on it closes the window.
TEST_F(DrawnFrame, CloseBoxClosesWhenReleasedOnIt)
{
    HWND main = MakeWindow(100, 100, 300, 200);
    handlers[WM_CLOSE] = [](HWND hwnd, WPARAM, LPARAM) -> LRESULT {
        ShowWindow(hwnd, SW_HIDE);
        return 0;
    };
    struct Case {
        const char* name;
        POINT press;  // frame points of the tool window; far is off every window
        POINT via;    // a move between press and release
        POINT release;
        bool closes;
    } cases[] = {
        {"released on it", kCloseBox, kCloseBox, kCloseBox, true},
        {"left and came back", kCloseBox, kCaption, kCloseBox, true},
        {"released on the caption", kCloseBox, kCloseBox, kCaption, false},
        {"released off every window", kCloseBox, {1000, 1000}, {1000, 1000}, false},
        {"pressed on the caption", kCaption, kCloseBox, kCloseBox, false},
    };
    for (const Case& c : cases) {
        HWND tool = MakeWindow(500, 100, kClient, 100, WS_EX_TOOLWINDOW, main);
        messageLog.clear();
        POINT press = OnFrame(tool, c.press), via = OnFrame(tool, c.via), release = OnFrame(tool, c.release);
        HeadlessPress(press.x, press.y);
        HeadlessRunUntilIdle();
        bool onBox = c.press.x == kCloseBox.x && c.press.y == kCloseBox.y;
        EXPECT_EQ(HeadlessScreenFramePixel(tool, 26, 5), Sys(onBox ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT))
            << c.name << ": pushed in while held on it";
        HeadlessMove(via.x, via.y);
        HeadlessRunUntilIdle();
        HeadlessRelease(release.x, release.y);
        HeadlessRunUntilIdle();
        EXPECT_EQ(IsWindowVisible(tool) == FALSE, c.closes) << c.name;
        EXPECT_EQ(Logged(tool, WM_CLOSE).size(), c.closes ? 1u : 0u) << c.name;
        EXPECT_EQ(HeadlessScreenFramePixel(tool, 26, 5), Sys(COLOR_BTNHIGHLIGHT)) << c.name << ": raised again";
        DestroyWindow(tool);
    }
}

// With no window manager the host moves the window while the button is held on its caption.
TEST_F(DrawnFrame, CaptionDragMovesTheWindowUntilTheRelease)
{
    HWND main = MakeWindow(100, 100, 300, 200);
    HWND tool = MakeWindow(500, 100, kClient, 100, WS_EX_TOOLWINDOW, main);
    RECT start;
    GetWindowRect(tool, &start);
    POINT grab = OnFrame(tool, kCaption);
    HeadlessPress(grab.x, grab.y);
    HeadlessRunUntilIdle();
    messageLog.clear();
    HeadlessMove(grab.x - 200, grab.y + 50);
    HeadlessMove(grab.x - 300, grab.y + 70);
    HeadlessRunUntilIdle();
    RECT moved;
    GetWindowRect(tool, &moved);
    EXPECT_EQ(moved.left, start.left - 300);
    EXPECT_EQ(moved.top, start.top + 70);
    EXPECT_EQ(Logged(tool, WM_MOVE).size(), 2u);
    EXPECT_TRUE(Logged(main, WM_MOUSEMOVE).empty()) << "the moves of a drag reach no window";
    HeadlessRelease(grab.x - 300, grab.y + 70);
    HeadlessMove(grab.x, grab.y);
    HeadlessRunUntilIdle();
    RECT after;
    GetWindowRect(tool, &after);
    EXPECT_EQ(after.left, moved.left) << "the release ends the move";

    // A click on the caption that the program takes after its release moves nothing.
    POINT again = OnFrame(tool, kCaption);
    HeadlessPress(again.x, again.y);
    HeadlessRelease(again.x, again.y);
    HeadlessRunUntilIdle();
    HeadlessMove(again.x + 40, again.y + 40);
    HeadlessRunUntilIdle();
    GetWindowRect(tool, &after);
    EXPECT_EQ(after.left, moved.left);
    EXPECT_EQ(after.top, moved.top);
}

// The size dialog where nothing frames windows: a 183-pixel wide client inside borders of 3 and a
// caption of 21 (a frame 189 wide). The close box is the 17-pixel square at x 167..183, y 5..21;
// the title starts at x 7, its glyphs at y 7.
constexpr POINT kDialogCaption{60, 12};
constexpr POINT kDialogCloseBox{175, 13};
constexpr int kDialogGlyphTop = 7;
int DialogGlyphLeft(int index) { return 7 + index * HEADLESS_CHAR_WIDTH; }

INT_PTR CancelRecorder(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) return TRUE;
    if (message != WM_COMMAND) return FALSE;
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
}

HWND OpenSizeDialog(HWND owner)
{
    HWND dialog = CreateDialogParamA(TEST_INSTANCE, MAKEINTRESOURCEA(TEST_SIZE_DIALOG), owner, CancelRecorder, 0);
    ShowWindow(dialog, SW_SHOW);
    HeadlessRunUntilIdle();
    return dialog;
}

// Where a window manager frames windows the dialog is framed by it; where none does, the runtime
// draws the dialog's frame at full size, with the title whole, and the main window stays unframed.
TEST_F(DrawnFrame, DialogsHaveTheRuntimesFrameOnlyWhereNothingFramesWindows)
{
    struct Case {
        const char* name;
        bool unframed;
        int border, caption;
        bool drawn;
    } cases[] = {
        {"window manager", false, HEADLESS_FIXED_FRAME, HEADLESS_CAPTION, false},
        {"none", true, HEADLESS_DIALOG_FRAME, HEADLESS_DIALOG_CAPTION, true},
    };
    for (const Case& c : cases) {
        HeadlessSetUnframed(c.unframed);
        HWND main = MakeWindow(100, 100, 400, 300);
        HWND dialog = OpenSizeDialog(main);
        ASSERT_TRUE(dialog) << c.name;
        POINT origin{0, 0};
        ClientToScreen(dialog, &origin);
        RECT frame;
        GetWindowRect(dialog, &frame);
        EXPECT_EQ(origin.x - frame.left, c.border) << c.name;
        EXPECT_EQ(origin.y - frame.top, c.border + c.caption) << c.name;
        HostSurface drawn{};
        EXPECT_EQ(UserWindowNonClient(dialog, &drawn) != FALSE, c.drawn) << c.name;
        EXPECT_FALSE(UserWindowNonClient(main, &drawn)) << c.name << ": the main window has no frame of the runtime's";
        if (c.drawn) {
            EXPECT_EQ(HeadlessScreenFramePixel(dialog, 4, 4), Sys(COLOR_ACTIVECAPTION));
            for (int i = 0; i < 6; ++i) {
                EXPECT_EQ(HeadlessScreenFramePixel(dialog, DialogGlyphLeft(i) + 1, kDialogGlyphTop + 1),
                          Sys(COLOR_CAPTIONTEXT))
                    << "glyph " << i << " of the title";
                EXPECT_EQ(HeadlessScreenFramePixel(dialog, DialogGlyphLeft(i) + 5, kDialogGlyphTop + 1),
                          Sys(COLOR_ACTIVECAPTION));
            }
            EXPECT_EQ(HeadlessScreenFramePixel(dialog, 167, 5), Sys(COLOR_BTNHIGHLIGHT)) << "raised close box";
            EXPECT_EQ(HeadlessScreenFramePixel(dialog, 0, 0), Sys(COLOR_BTNHIGHLIGHT)) << "border";
            EXPECT_EQ(HeadlessScreenFramePixel(dialog, 2, 60), Sys(COLOR_BTNFACE)) << "border";
            SetActiveWindow(main);
            HeadlessRunUntilIdle();
            EXPECT_EQ(HeadlessScreenFramePixel(dialog, 4, 4), Sys(COLOR_INACTIVECAPTION)) << "inactive";
            struct Hit {
                POINT at;
                LRESULT hit;
            } hits[] = {
                {kDialogCaption, HTCAPTION}, {kDialogCloseBox, HTCLOSE},
                {{185, 4}, HTCLOSE},         {{1, 60}, HTBORDER},
                {{187, 60}, HTBORDER},       {{60, static_cast<int>(frame.bottom - frame.top) - 2}, HTBORDER},
                {{60, 40}, HTCLIENT},
            };
            for (const Hit& h : hits) EXPECT_EQ(HitAt(dialog, h.at), h.hit) << h.at.x << "," << h.at.y;
        }
        DestroyWindow(dialog);
        DestroyWindow(main);
    }
}

// With nothing framing windows, a click on the drawn close box is the dialog's Cancel, and a drag
// of its caption moves it.
TEST_F(DrawnFrame, UnframedDialogsCloseBoxCancelsAndItsCaptionMovesIt)
{
    HeadlessSetUnframed(true);
    HWND main = MakeWindow(100, 100, 400, 300);
    HWND dialog = nullptr;
    RECT start{}, moved{};
    HeadlessQueueAction([&] {
        dialog = GetActiveWindow();
        GetWindowRect(dialog, &start);
        POINT grab = OnFrame(dialog, kDialogCaption);
        HeadlessPress(grab.x, grab.y);
    });
    HeadlessQueueAction([&] {
        POINT grab = OnFrame(dialog, kDialogCaption);
        HeadlessMove(grab.x + 150, grab.y + 40);
        HeadlessRelease(grab.x + 150, grab.y + 40);
    });
    HeadlessQueueAction([&] {
        GetWindowRect(dialog, &moved);
        POINT close = OnFrame(dialog, kDialogCloseBox);
        HeadlessClick(close.x, close.y);
    });
    INT_PTR result = DialogBoxParamA(TEST_INSTANCE, MAKEINTRESOURCEA(TEST_SIZE_DIALOG), main, CancelRecorder, 0);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(moved.left, start.left + 150);
    EXPECT_EQ(moved.top, start.top + 40);
    EXPECT_EQ(moved.right - moved.left, start.right - start.left);
}

}  // namespace
