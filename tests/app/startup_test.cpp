// Start-up from main, the windows it shows, the end through Exit or the close box, and what is freed.
#include "tests/scenario/scenario.h"

#include "app/app.h"
#include "canvas/canvas.h"
#include "document/slots.h"
#include "toolwindows/toolwindows.h"

#include <gtest/gtest.h>

namespace {

bool AllSlotsEmpty()
{
    return !canvas.info && !canvas.hBitmap && !floating.info && !floating.hBitmap && !undoImage.info &&
           !undoImage.hBitmap && !copyBuffer.info && !copyBuffer.bits && !SnapshotPresent();
}

}  // namespace

TEST(Startup, ShowsTheMainWindowWithItsMenuAndTheTwoToolWindows)
{
    Scenario s;
    s.Start();
    ASSERT_TRUE(s.Running());
    HWND main = s.Main();
    ASSERT_NE(main, nullptr);
    char title[64] = "";
    GetWindowTextA(main, title, sizeof title);
    EXPECT_STREQ(title, "Tavrolin");
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_TRUE(HeadlessWindowShown(main));
    EXPECT_EQ((DWORD)GetWindowLongA(main, GWL_STYLE) & 0x10CF0000u, 0x10CF0000u);
    EXPECT_EQ((DWORD)GetWindowLongA(main, GWL_EXSTYLE) & 0x210u, 0x210u);
    HMENU bar = GetMenu(main);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(HeadlessMenuBar(main), bar);
    EXPECT_EQ(GetMenuItemCount(bar), 3);
    EXPECT_TRUE(IsWindowVisible(toolboxWindow) && HeadlessWindowShown(toolboxWindow));
    EXPECT_TRUE(IsWindowVisible(colorBoxWindow) && HeadlessWindowShown(colorBoxWindow));
    EXPECT_TRUE(alphaBoxWindow != nullptr && !IsWindowVisible(alphaBoxWindow));
    EXPECT_EQ(GetWindow(toolboxWindow, GW_OWNER), main);
    EXPECT_EQ(GetWindow(colorBoxWindow, GW_OWNER), main);
    EXPECT_FALSE(s.HasCanvas());
}

// Stock and system brushes live as long as the process and the clipboard keeps what was copied,
// so a first run is the baseline: a second run doing the same must end with the same objects.
TEST(Startup, ExitEndsTheLoopWithCodeZeroAndFreesEverything)
{
    auto run = [](Scenario& s) {
        s.Start().NewImage(64, 48);
        ASSERT_TRUE(s.HasCanvas());
        s.Drag(5, 5, 30, 20).Menu(IDM_EDIT_UNDO).Drag(1, 1, 9, 9).Menu(IDM_EDIT_COPY);
        s.Exit();
        EXPECT_FALSE(s.Running());
        EXPECT_EQ(s.ExitCode(), 0);
        EXPECT_TRUE(AllSlotsEmpty());
        EXPECT_FALSE(IsWindow(mainWindow));
        EXPECT_FALSE(IsWindow(toolboxWindow));
    };
    ObjectCounts baseline;
    {
        Scenario s;
        run(s);
        baseline = CountLiveObjects();
    }
    EXPECT_EQ(baseline.user[USER_KIND_WINDOW], 0);
    Scenario s;
    run(s);
    ObjectCounts after = CountLiveObjects();
    EXPECT_TRUE(after == baseline) << "after: " << DescribeCounts(after) << "\nbaseline: " << DescribeCounts(baseline);
}

TEST(Startup, TheCloseBoxEndsWithoutAskingToSave)
{
    Scenario s;
    s.Start().NewImage(16, 16).Drag(2, 2, 10, 10);
    s.CloseBox();
    EXPECT_FALSE(s.Running());
    EXPECT_EQ(s.ExitCode(), 0);
    EXPECT_EQ(s.CountDialogs(HOST_DIALOG_MESSAGE), 0);
    EXPECT_TRUE(AllSlotsEmpty());
}

// A class of the same name already registered makes the editor's registration fail.
TEST(Startup, AFailedClassRegistrationEndsWithCodeZeroBeforeAnyWindow)
{
    for (const char* taken : {"ToolboxClass", "ToolBtnClass", "TavrolinClass"}) {
        SCOPED_TRACE(taken);
        Scenario s;
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = (HINSTANCE)&moduleResources;
        wc.lpszClassName = taken;
        ASSERT_NE(RegisterClassExA(&wc), 0);
        int windowsBefore = UserLiveObjectCount(USER_KIND_WINDOW);
        s.Start();
        EXPECT_FALSE(s.Running());
        EXPECT_EQ(s.ExitCode(), 0);
        EXPECT_EQ(UserLiveObjectCount(USER_KIND_WINDOW), windowsBefore);
    }
}

// A scenario that ends while the Image size dialog is open still ends the program cleanly.
TEST(Startup, AScenarioMayEndWithTheModalDialogOpen)
{
    Scenario s;
    s.Start().NewImage(8, 8).Menu(IDM_FILE_NEW);
    ASSERT_NE(s.ActiveDialog(), s.Main());
}
