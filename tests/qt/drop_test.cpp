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
    POINT target{150, 100};
    ClientToScreen(w, &target);
    FileDrag drag;
    StartFileDrag(drag, path.toStdString(), folder.filePath("drag.log").toStdString(), POINT{920, 720}, target);
    // The events run while the drag does: the window answers it.
    PumpUntil([&] { return FileDragStep(drag); }, 4 * kSettleMs);
    ASSERT_TRUE(drag.failed.empty()) << drag.failed;
    // The drop is handed on at once: the files came with the drag, nothing waits on the source.
    QElapsedTimer released;
    released.start();
    PumpUntil([&] { return !dropped.empty(); }, DROP_DEADLINE_MS);
    std::printf("the drop reached the window %lld ms after the release\n", static_cast<long long>(released.elapsed()));
    EXPECT_LT(released.elapsed(), DROP_DEADLINE_MS);
    StopFileDrag(drag);
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0], path.toStdString());
}
