// Scenario fixture for the canvas: the editor started on the headless host with a white picture,
// tools chosen by clicking the toolbox, and a check that the layer's objects come back to where
// they were once the editor has ended. Tests only.
#pragma once

#include "app/app.h"
#include "canvas/canvas.h"
#include "canvas/floating.h"
#include "resources/resource_ids.h"
#include "tests/canvas/canvas_fixture.h"
#include "tests/scenario/scenario.h"
#include "toolwindows/toolwindows.h"

#include <gtest/gtest.h>

class CanvasScenario : public ::testing::Test {
protected:
    // Stock and system brushes live as long as the process once made, so a first run of the
    // editor sets the baseline that each scenario must come back to.
    static void SetUpTestSuite()
    {
        Scenario warm;
        warm.Start().NewImage(8, 8);
        warm.Exit();
    }
    void SetUp() override { before_ = CountLiveObjects(); }
    void TearDown() override
    {
        s.Exit();
        HeadlessClearForeignClipboard();  // what the clipboard holds is the clipboard's own
        ObjectCounts after = CountLiveObjects();
        for (int k = 0; k < GDI_KIND_COUNT; k++)
            EXPECT_EQ(before_.gdi[k], after.gdi[k]) << "GDI objects leaked: " << DescribeCounts(after);
        for (UserObjectKind k : {USER_KIND_WINDOW, USER_KIND_MENU, USER_KIND_GLOBAL})
            EXPECT_EQ(before_.user[k], after.user[k]) << "window objects leaked: " << DescribeCounts(after);
    }

    // Starts the editor with a white picture of the given size, black on the left button.
    void StartWith(int width, int height)
    {
        s.Start().NewImage(width, height);
        ASSERT_TRUE(s.HasCanvas());
        primaryColor = kBlack;
        secondaryColor = kWhite;
    }
    // A click on the tool's button, as a person chooses a tool.
    void UseTool(ToolId tool)
    {
        s.ClickIn(GetDlgItem(toolboxWindow, tool), 3, 3);
        ASSERT_EQ(tool, currentTool);
    }
    // Press, one move, release: the shortest gesture from a to b.
    void Stroke(int x0, int y0, int x1, int y1, int button = HOST_BUTTON_LEFT)
    {
        s.Move(x0, y0).Press(x0, y0, button).Move(x1, y1).Release(x1, y1, button);
    }
    // Pushes a move and the release after it with no paint between them, then lets the editor run.
    void MoveAndReleaseAtOnce(int x, int y, int button = HOST_BUTTON_LEFT)
    {
        POINT p = s.ScreenPoint(s.Main(), x, y);
        HeadlessMove(p.x, p.y);
        HeadlessRelease(p.x, p.y, button);
        s.Idle();
    }
    // What another program would have on the clipboard: a 24-bit picture of one color.
    void PasteOneColor(int width, int height, COLORREF color)
    {
        std::vector<BYTE> file = MakeBmp24(width, height, color);
        HeadlessSetForeignClipboard(std::vector<BYTE>(file.begin() + 14, file.end()));
        s.Menu(IDM_EDIT_PASTE);
        ASSERT_TRUE(pasteMode);
        ASSERT_TRUE(SlotPresent(floating));
    }

    Scenario s;

private:
    ObjectCounts before_;
};
