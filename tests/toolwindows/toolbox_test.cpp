// The toolbox: its geometry, the pressed picture of the current tool, WM_TOOL_CHANGING, cursors.
#include <gtest/gtest.h>

#include "app/app.h"
#include "canvas/canvas.h"
#include "canvas/floating.h"
#include "resources/resource_ids.h"
#include "tests/scenario/scenario.h"
#include "toolwindows/toolwindows.h"

namespace {

// The tool number doubles as the button's control id in the toolbox. The result is in screen
// coordinates, which is what MoveAt, PressAt and ReleaseAt take.
POINT ButtonCenter(ToolId tool)
{
    RECT r;
    GetWindowRect(GetDlgItem(toolboxWindow, tool), &r);
    POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    return p;
}

// Each step returns once the editor waits for input again, so a caller can read currentTool or the
// screen straight afterwards.
void PressButton(Scenario& s, ToolId tool, int button = HOST_BUTTON_LEFT)
{
    POINT p = ButtonCenter(tool);
    s.MoveAt(p).PressAt(p, button).ReleaseAt(p, button);
}

// Client pixel (1, 1) of a button: the white bevel when normal, the dark gray band when pressed.
COLORREF BevelPixel(ToolId tool)
{
    // Two columns at a pitch of 27 from a margin of 2: tool 3 is column 1, row 1, so its pixel is
    // (30, 30) in the toolbox's client area.
    return HeadlessScreenPixel(toolboxWindow, 2 + (tool % 2) * 27 + 1, 2 + (tool / 2) * 27 + 1);
}

}  // namespace

TEST(Toolbox, ClientSizeAndButtonPlaces)
{
    Scenario s;
    s.Start();
    RECT client;
    GetClientRect(toolboxWindow, &client);
    // Width is 2 + 27 + 28 + 2 = 59; six rows give a height of 2 + 5 * 27 + 28 + 2 = 167.
    EXPECT_EQ(client.right, 59);
    EXPECT_EQ(client.bottom, 167);
    for (ToolId tool = 0; tool < TOOL_COUNT; tool++) {
        HWND button = GetDlgItem(toolboxWindow, tool);
        ASSERT_NE(button, nullptr) << "tool " << tool;
        RECT r;
        GetWindowRect(button, &r);
        POINT origin = {r.left, r.top};
        ScreenToClient(toolboxWindow, &origin);
        EXPECT_EQ(origin.x, 2 + (tool % 2) * 27) << "tool " << tool;
        EXPECT_EQ(origin.y, 2 + (tool / 2) * 27) << "tool " << tool;
        // One more than the pitch of 27, so neighboring buttons overlap by one pixel.
        EXPECT_EQ(r.right - r.left, 28);
        EXPECT_EQ(r.bottom - r.top, 28);
    }
}

TEST(Toolbox, CurrentToolShowsPressedPicture)
{
    Scenario s;
    s.Start();
    EXPECT_EQ(currentTool, TOOL_PENCIL);
    EXPECT_EQ(BevelPixel(TOOL_PENCIL), RGB(128, 128, 128));
    EXPECT_EQ(BevelPixel(TOOL_LINE), RGB(255, 255, 255));

    PressButton(s, TOOL_LINE);
    EXPECT_EQ(currentTool, TOOL_LINE);
    EXPECT_EQ(BevelPixel(TOOL_LINE), RGB(128, 128, 128));
    // The button left behind must be repainted too, not just the one pressed.
    EXPECT_EQ(BevelPixel(TOOL_PENCIL), RGB(255, 255, 255));
}

TEST(Toolbox, RightClickDoesNothing)
{
    Scenario s;
    s.Start();
    PressButton(s, TOOL_RECT, HOST_BUTTON_RIGHT);
    EXPECT_EQ(currentTool, TOOL_PENCIL);
}

// Pressing the current selection tool again still reaches the main window: the marquee goes.
TEST(Toolbox, PressOnCurrentToolStillAnnouncesTheChange)
{
    Scenario s;
    s.Start().NewImage(40, 30);
    PressButton(s, TOOL_SELECT);
    s.Drag(5, 5, 20, 20);
    // Without a marquee here, the check for white after the second press would prove nothing.
    ASSERT_NE(s.Pixel(5, 5), RGB(255, 255, 255)) << "the marquee is in the canvas pixels";
    PressButton(s, TOOL_SELECT);
    EXPECT_EQ(s.Pixel(5, 5), RGB(255, 255, 255));
    // The selection is back to the whole 40 x 30 canvas, not the dragged area.
    EXPECT_EQ(selection.right, 40);
    EXPECT_EQ(selection.bottom, 30);
}

TEST(Toolbox, ClosedToolboxKeepsDrivingTheCanvas)
{
    Scenario s;
    s.Start().NewImage(40, 30);
    PressButton(s, TOOL_FILLED_RECT);
    s.CloseBox(toolboxWindow);
    EXPECT_FALSE(IsWindowVisible(toolboxWindow));
    // The editor is parked between steps, so the test can set its global directly.
    primaryColor = RGB(0, 0, 255);
    s.Drag(2, 2, 10, 10);
    // (5, 5) lies well inside the dragged rectangle, so an outline alone would not color it.
    EXPECT_EQ(s.Pixel(5, 5), RGB(0, 0, 255));
}

TEST(Toolbox, CanvasCursorFollowsTheTool)
{
    Scenario s;
    s.Start().NewImage(40, 30);
    const ToolId tools[] = {TOOL_PENCIL, TOOL_BRUSH, TOOL_RECT, TOOL_FILL, TOOL_PICKER};
    for (ToolId tool : tools) {
        PressButton(s, tool);
        s.Move(10, 10).Move(11, 11);
        EXPECT_EQ(GetCursor(), toolTable[tool].cursor) << "tool " << tool;
        // Two null handles would also compare equal above.
        EXPECT_NE(toolTable[tool].cursor, nullptr);
    }
    EXPECT_EQ(toolTable[TOOL_LINE].cursor, toolTable[TOOL_GRADIENT].cursor);
}

// The 22 pictures go with the toolbox; no bitmap of the run is left behind.
TEST(Toolbox, ExitReleasesEveryPicture)
{
    Scenario s;
    // Counted before Start, so that everything the editor creates falls into the difference.
    ObjectCounts before = CountLiveObjects();
    s.Start();
    // A lower bound, because start-up may create other bitmaps; 22 is a normal and a selected
    // picture for each tool.
    EXPECT_GE(CountLiveObjects().gdi[GDI_KIND_BITMAP], before.gdi[GDI_KIND_BITMAP] + 22);
    PressButton(s, TOOL_GRADIENT);
    // Returns only after WinMain has ended, so the globals below hold their final values.
    s.Exit();
    for (ToolId tool = 0; tool < TOOL_COUNT; tool++) {
        EXPECT_EQ(toolTable[tool].bitmap, nullptr) << "tool " << tool;
        EXPECT_EQ(toolTable[tool].selectedBitmap, nullptr) << "tool " << tool;
    }
    EXPECT_EQ(toolboxWindow, nullptr);
    EXPECT_EQ(CountLiveObjects().gdi[GDI_KIND_BITMAP], before.gdi[GDI_KIND_BITMAP]);
}
