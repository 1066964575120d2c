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
           !undoImage.hBitmap && !copyBuffer.info && !copyBuffer.bits && !canvasSnapshot;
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
    EXPECT_TRUE(IsWindowVisible(toolboxWindow));
    EXPECT_TRUE(IsWindowVisible(colorBoxWindow));
    EXPECT_TRUE(alphaBoxWindow != nullptr && !IsWindowVisible(alphaBoxWindow));
    EXPECT_FALSE(s.HasCanvas());
}

TEST(Startup, ExitEndsTheLoopWithCodeZeroAndFreesEverything)
{
    Scenario s;
    ObjectCounts before = CountLiveObjects();
    s.Start().NewImage(64, 48);
    ASSERT_TRUE(s.HasCanvas());
    s.Drag(5, 5, 30, 20);
    s.Exit();
    EXPECT_FALSE(s.Running());
    EXPECT_EQ(s.ExitCode(), 0);
    EXPECT_TRUE(AllSlotsEmpty());
    EXPECT_FALSE(IsWindow(mainWindow));
    EXPECT_FALSE(IsWindow(toolboxWindow));
    ObjectCounts after = CountLiveObjects();
    EXPECT_EQ(after.gdi[GDI_KIND_BITMAP], before.gdi[GDI_KIND_BITMAP]) << DescribeCounts(after);
    EXPECT_EQ(after.gdi[GDI_KIND_DC], before.gdi[GDI_KIND_DC]) << DescribeCounts(after);
    EXPECT_EQ(after.gdi[GDI_KIND_PEN], before.gdi[GDI_KIND_PEN]) << DescribeCounts(after);
    EXPECT_EQ(after.gdi[GDI_KIND_BRUSH], before.gdi[GDI_KIND_BRUSH]) << DescribeCounts(after);
    EXPECT_EQ(after.user[USER_KIND_WINDOW], before.user[USER_KIND_WINDOW]) << DescribeCounts(after);
    EXPECT_EQ(after.user[USER_KIND_MENU], before.user[USER_KIND_MENU]) << DescribeCounts(after);
    EXPECT_EQ(after.user[USER_KIND_GLOBAL], before.user[USER_KIND_GLOBAL]) << DescribeCounts(after);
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
