// Docking of the three tool windows, the View menu's check marks and toggles, the initial layout.
#include <gtest/gtest.h>

#include <vector>

#include "app/app.h"
#include "canvas/floating.h"
#include "resources/resource_ids.h"
#include "tests/scenario/scenario.h"
#include "toolwindows/toolwindows.h"

namespace {

RECT WindowRect(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    return r;
}

// The toolbox at the client's top right, the color box under it, the transparency box to its left.
void ExpectDocked()
{
    // Client coordinates start at 0, so client.right is the width. It is converted to screen
    // coordinates because GetWindowRect reports those: a client area 600 wide with its origin at
    // (100, 50) gives (700, 50). Right and bottom edges are exclusive, so windows that touch have
    // equal edges. Hidden windows keep their rectangles, so the check holds for them as well.
    RECT client;
    GetClientRect(mainWindow, &client);
    POINT topRight = {client.right, 0};
    ClientToScreen(mainWindow, &topRight);
    RECT toolbox = WindowRect(toolboxWindow);
    RECT colorBox = WindowRect(colorBoxWindow);
    RECT alphaBox = WindowRect(alphaBoxWindow);
    EXPECT_EQ(toolbox.right, topRight.x);
    EXPECT_EQ(toolbox.top, topRight.y);
    EXPECT_EQ(colorBox.right, topRight.x);
    EXPECT_EQ(colorBox.top, toolbox.bottom);
    EXPECT_EQ(alphaBox.right, colorBox.left) << "the transparency box touches the color box";
    EXPECT_EQ(alphaBox.top, colorBox.top);
}

// A point of a window's frame, from its top-left corner, on the screen.
POINT OnFrame(HWND window, int x, int y)
{
    RECT r = WindowRect(window);
    return POINT{r.left + x, r.top + y};
}

// The close box's middle: the caption's rightmost square, inside a 3-pixel border.
POINT CloseBoxOf(HWND window)
{
    RECT r = WindowRect(window);
    return OnFrame(window, r.right - r.left - 12, 11);
}

std::vector<BYTE> PackedDib24(int width, int height, COLORREF color)
{
    std::vector<BYTE> file = MakeBmp24(width, height, color);
    return std::vector<BYTE>(file.begin() + sizeof(BITMAPFILEHEADER), file.end());
}

}  // namespace

TEST(Placement, DockedAtStartAndAfterMovesAndResizes)
{
    Scenario s;
    s.Start();
    ExpectDocked();

    HeadlessMoveFrame(mainWindow, 300, 200);
    // The frame is moved from the test's side; the editor docks its windows only when it gets its
    // turn to handle the resulting messages.
    s.Idle();
    ExpectDocked();

    // A closed color box must follow the new size without being shown again, and the transparency
    // box still lines up with it.
    s.CloseBox(colorBoxWindow);
    HeadlessResizeFrame(mainWindow, 700, 500);
    s.Idle();
    EXPECT_FALSE(IsWindowVisible(colorBoxWindow));
    ExpectDocked();
}

TEST(Placement, MinimisingAndRestoringDocksAgain)
{
    Scenario s;
    s.Start();
    HeadlessMinimize(mainWindow);
    // The editor handles the minimised state on its own before the restore, so docking is checked
    // after both changes.
    s.Idle();
    HeadlessRestore(mainWindow);
    s.Idle();
    ExpectDocked();
}

TEST(Placement, ViewMenuChecksShowVisibility)
{
    Scenario s;
    s.Start();
    // Bar positions count from 0, and 2 is the View menu. The marks are read after opening because
    // the editor sets them when the pop-up opens.
    s.OpenMenu(2);
    EXPECT_TRUE(s.MenuChecked(IDM_VIEW_TOOLBOX));
    EXPECT_TRUE(s.MenuChecked(IDM_VIEW_COLOR_BOX));
    EXPECT_FALSE(s.MenuChecked(IDM_VIEW_ALPHA_BOX));
    EXPECT_FALSE(s.MenuChecked(IDM_VIEW_INITIAL_LAYOUT));
    s.Choose(IDM_VIEW_TOOLBOX);
    EXPECT_FALSE(IsWindowVisible(toolboxWindow));

    s.CloseBox(colorBoxWindow);
    // The pop-up is opened again so that the marks reflect both ways of hiding: the menu command
    // for the toolbox and the close box for the color box.
    s.OpenMenu(2);
    EXPECT_FALSE(s.MenuChecked(IDM_VIEW_TOOLBOX));
    EXPECT_FALSE(s.MenuChecked(IDM_VIEW_COLOR_BOX));
    s.Choose(IDM_VIEW_COLOR_BOX);
    EXPECT_TRUE(IsWindowVisible(colorBoxWindow));
}

// A toggled window comes back where it was hidden, not docked.
TEST(Placement, ShownAgainWhereItWasHidden)
{
    Scenario s;
    s.Start();
    RECT docked = WindowRect(toolboxWindow);
    MoveWindow(toolboxWindow, 50, 60, docked.right - docked.left, docked.bottom - docked.top, TRUE);
    // The position is read back after the move, so the test compares real screen positions and
    // does not rely on 50 and 60.
    RECT moved = WindowRect(toolboxWindow);
    // The first command hides the toolbox and the second shows it.
    s.Menu(IDM_VIEW_TOOLBOX).Menu(IDM_VIEW_TOOLBOX);
    EXPECT_TRUE(IsWindowVisible(toolboxWindow));
    RECT shown = WindowRect(toolboxWindow);
    EXPECT_EQ(shown.left, moved.left);
    EXPECT_EQ(shown.top, moved.top);
}

// Each tool window's caption shows its whole title; its close box hides it, and the View menu
// shows it again where it was. The main window is the active one at start.
TEST(Placement, DrawnCaptionsShowTheTitleAndTheCloseBoxHides)
{
    Scenario s;
    s.Start();
    EXPECT_EQ(GetActiveWindow(), mainWindow);
    s.Menu(IDM_VIEW_ALPHA_BOX);
    struct Case {
        const char* title;
        HWND window;
        int glyphs;
        UINT command;
    } cases[] = {
        // The transparency box first: opening the View menu for another one would hide it.
        {"透明", alphaBoxWindow, 2, IDM_VIEW_ALPHA_BOX},
        {"ﾂｰﾙ", toolboxWindow, 3, IDM_VIEW_TOOLBOX},
        {"ｶﾗｰ", colorBoxWindow, 3, IDM_VIEW_COLOR_BOX},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(IsWindowVisible(c.window)) << c.title;
        COLORREF text = GetSysColor(GetActiveWindow() == c.window ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
        for (int i = 0; i < c.glyphs; ++i)
            EXPECT_EQ(HeadlessScreenFramePixel(c.window, 5 + i * HEADLESS_CHAR_WIDTH + 1, 6), text)
                << c.title << ": glyph " << i;
    }
    for (const Case& c : cases) {
        RECT before = WindowRect(c.window);
        s.PressAt(CloseBoxOf(c.window)).ReleaseAt(CloseBoxOf(c.window));
        EXPECT_FALSE(IsWindowVisible(c.window)) << c.title;
        s.Menu(c.command);
        EXPECT_TRUE(IsWindowVisible(c.window)) << c.title;
        RECT after = WindowRect(c.window);
        EXPECT_EQ(after.left, before.left) << c.title;
        EXPECT_EQ(after.top, before.top) << c.title;
    }
}

// A tool window dragged by its caption stays where it was dropped until the main window moves.
TEST(Placement, CaptionDragMovesAToolWindowUntilTheMainWindowMoves)
{
    Scenario s;
    s.Start();
    RECT docked = WindowRect(toolboxWindow);
    POINT grab = OnFrame(toolboxWindow, 8, 10);
    s.PressAt(grab).MoveAt(POINT{grab.x - 150, grab.y + 40}).ReleaseAt(POINT{grab.x - 150, grab.y + 40});
    RECT dropped = WindowRect(toolboxWindow);
    EXPECT_EQ(dropped.left, docked.left - 150);
    EXPECT_EQ(dropped.top, docked.top + 40);
    s.Menu(IDM_VIEW_TOOLBOX).Menu(IDM_VIEW_TOOLBOX);
    EXPECT_EQ(WindowRect(toolboxWindow).left, dropped.left) << "shown again where it was hidden";
    EXPECT_EQ(WindowRect(toolboxWindow).top, dropped.top);
    HeadlessMoveFrame(mainWindow, 300, 200);
    s.Idle();
    ExpectDocked();
}

TEST(Placement, TransparencyBoxFromTheViewMenuWithoutAPicture)
{
    Scenario s;
    s.Start();
    s.Menu(IDM_VIEW_ALPHA_BOX);
    EXPECT_TRUE(IsWindowVisible(alphaBoxWindow));
    // Visibility has to be checked before this step, because opening even the File menu hides the
    // box.
    s.OpenMenu(0);
    EXPECT_FALSE(IsWindowVisible(alphaBoxWindow)) << "opening a pop-up ends paste mode";
}

// The initial layout docks everything and shows the transparency box exactly in paste mode.
TEST(Placement, InitialLayoutFollowsPasteMode)
{
    Scenario s;
    s.Start().NewImage(40, 30);
    HeadlessSetForeignClipboard(PackedDib24(8, 8, RGB(0, 0, 255)));
    s.Menu(IDM_EDIT_PASTE);
    // Without paste mode the transparency box would have no reason to be shown, and the checks
    // below would test the wrong case.
    ASSERT_TRUE(pasteMode);
    // One window is hidden and another moved away, so the docked, visible result can only come
    // from the layout command.
    s.CloseBox(toolboxWindow);
    RECT colorBox = WindowRect(colorBoxWindow);
    MoveWindow(colorBoxWindow, 10, 10, colorBox.right - colorBox.left, colorBox.bottom - colorBox.top, TRUE);

    // The command is posted directly because Menu would open the pop-up first and so end paste
    // mode before the layout ran. PostMessageA only queues it; Idle lets the editor carry it out.
    PostMessageA(mainWindow, WM_COMMAND, IDM_VIEW_INITIAL_LAYOUT, 0);
    s.Idle();
    EXPECT_TRUE(IsWindowVisible(toolboxWindow));
    EXPECT_TRUE(IsWindowVisible(colorBoxWindow));
    EXPECT_TRUE(IsWindowVisible(alphaBoxWindow));
    ExpectDocked();

    // Through the menu, paste mode has already ended when the command runs, so the same layout now
    // leaves the transparency box hidden.
    s.Menu(IDM_VIEW_INITIAL_LAYOUT);
    EXPECT_FALSE(pasteMode);
    EXPECT_FALSE(IsWindowVisible(alphaBoxWindow));
}
