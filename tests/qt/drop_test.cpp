// File drops: a file dragged from another program (a tiny Qt drag source moved by xdotool)
// reaches WM_DROPFILES of the window under the pointer.
#include "qt_fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using DropTest = QtHostTest;

// Far less than the five seconds a wait on the drag source would take, and room for a loaded machine.
constexpr int DROP_DEADLINE_MS = 2000;
// The longest the user-interface thread may be held while a drag passes over and drops: a person
// sees a window stop for longer.
constexpr qint64 LONGEST_HOLD_MS = 500;

TEST_F(DropTest, FileDraggedFromAnotherProgramReachesWmDropFiles)
{
    REQUIRE_X11();
    if (!HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed: scripts/deps.sh test";
    QTemporaryDir folder;
    QString path = folder.filePath("落とす.bmp");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    std::vector<std::string> dropped;
    handlers[WM_DROPFILES] = [&](HWND, WPARAM wParam, LPARAM) {
        HDROP drop = reinterpret_cast<HDROP>(wParam);
        char name[MAX_PATH];
        UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            if (DragQueryFileA(drop, i, name, sizeof name)) dropped.push_back(name);
        }
        DragFinish(drop);
        return LRESULT(0);
    };
    HWND w = MakeWindow(100, 100, 300, 200, WS_EX_ACCEPTFILES);
    ASSERT_TRUE(PumpUntil([&] { return Shown(w) && Told(w); }, kSettleMs));
    int helper = StartProgram({TAVROLIN_DRAG_HELPER, path.toStdString(), "900", "700"});
    // The drag starts at a press on the helper's window, once it is on the screen.
    ASSERT_EQ(RunProgram({"xdotool", "search", "--sync", "--onlyvisible", "--pid", std::to_string(helper)}, kSettleMs),
              0);
    POINT target{150, 100};
    ClientToScreen(w, &target);
    const std::vector<std::string> drag = DragCommand(POINT{920, 720}, target);
    // The drop is handed on at once: the files came with the drag, nothing waits on the source,
    // which answers nothing once its drag has ended. The events run while the drag does.
    QElapsedTimer dragging;
    dragging.start();
    LongestGap gap;
    gap.Start();
    EXPECT_EQ(RunProgram(drag), 0);
    PumpUntil([&] { return !dropped.empty(); }, DROP_DEADLINE_MS);
    const qint64 held = gap.Milliseconds();
    std::printf("the drop reached the window %lld ms after the drag began (the drag takes %d ms); the "
                "user-interface thread was held at most %lld ms\n",
                static_cast<long long>(dragging.elapsed()), DRAG_MS, static_cast<long long>(held));
    EXPECT_LT(dragging.elapsed(), DRAG_MS + DROP_DEADLINE_MS);
    EXPECT_LT(held, LONGEST_HOLD_MS);
    StopProgram(helper);
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0], path.toStdString());
}
