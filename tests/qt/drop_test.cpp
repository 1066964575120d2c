// File drops: a file dragged from another program (a tiny Qt drag source, or the Thunar file
// manager where it is installed, moved by xdotool) reaches WM_DROPFILES of the window under the
// pointer without holding the user-interface thread.
#include "qt_fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Far less than the five seconds a wait on the drag source would take, and room for a loaded machine.
constexpr int DROP_DEADLINE_MS = 2000;
// The longest the user-interface thread may be held while a drag passes over and drops: a person
// sees a window stop for longer.
constexpr qint64 LONGEST_HOLD_MS = 500;

class DropTest : public QtHostTest {
protected:
    // Drags with xdotool from `from` on the screen onto a window that takes drops, and checks that
    // exactly `path` arrived soon, the thread never held long. A `source` program's window is first
    // made active and waited for under the pointer.
    void DragOntoWindowAndCheck(POINT from, const std::string& path, int source = -1)
    {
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
        // After the window above: showing it made it the active one.
        if (source > 0) {
            ASSERT_TRUE(ActivateWindowUnderPointer(source, from, kSettleMs));
        }
        // The drop is handed on at once: the files came with the drag, nothing waits on the source.
        // The events run while the drag does.
        LongestGap gap;
        gap.Start();
        PointerDrag drag;
        StartPointerDrag(drag, from, target);
        PumpUntil([&] { return PointerDragStep(drag); }, 4 * kSettleMs);
        StopPointerDrag(drag);
        ASSERT_TRUE(drag.failed.empty()) << drag.failed;
        QElapsedTimer released;
        released.start();
        PumpUntil([&] { return !dropped.empty(); }, DROP_DEADLINE_MS);
        const qint64 held = gap.Milliseconds();
        std::printf("the drop reached the window %lld ms after the release; the user-interface thread was held at "
                    "most %lld ms\n",
                    static_cast<long long>(released.elapsed()), static_cast<long long>(held));
        EXPECT_LT(released.elapsed(), DROP_DEADLINE_MS);
        EXPECT_LT(held, LONGEST_HOLD_MS);
        ASSERT_EQ(dropped.size(), 1u);
        EXPECT_EQ(dropped[0], path);
    }
};

// An empty file of that name in folder; its path.
QString EmptyFile(const QTemporaryDir& folder, const char* name)
{
    const QString path = folder.filePath(QString::fromUtf8(name));
    QFile(path).open(QIODevice::WriteOnly);
    return path;
}

// The bounds of the largest patch of pixels that differ between two pictures of one size (the
// selected file, not the status line that names it); empty when none differ.
QRect LargestChange(const QImage& before, const QImage& after)
{
    constexpr int CELL = 4;
    const int columns = (after.width() + CELL - 1) / CELL, rows = (after.height() + CELL - 1) / CELL;
    std::vector<int> changed(columns * rows, 0);
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            if (after.pixel(x, y) != before.pixel(x, y)) ++changed[(y / CELL) * columns + x / CELL];
        }
    }
    std::vector<bool> seen(changed.size(), false);
    QRect largest;
    int largestCount = 0;
    for (int start = 0; start < int(changed.size()); ++start) {
        if (!changed[start] || seen[start]) continue;
        QRect bounds;
        int count = 0;
        std::vector<int> todo{start};
        seen[start] = true;
        while (!todo.empty()) {
            const int cell = todo.back();
            todo.pop_back();
            const int cx = cell % columns, cy = cell / columns;
            count += changed[cell];
            bounds |= QRect(cx * CELL, cy * CELL, CELL, CELL);
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = cx + dx, ny = cy + dy;
                    if (nx < 0 || ny < 0 || nx >= columns || ny >= rows) continue;
                    const int next = ny * columns + nx;
                    if (changed[next] && !seen[next]) {
                        seen[next] = true;
                        todo.push_back(next);
                    }
                }
            }
        }
        if (count > largestCount) {
            largestCount = count;
            largest = bounds;
        }
    }
    return largest;
}

}  // namespace

// The helper answers nothing once its drag has ended, so a drop that asked it again would wait.
TEST_F(DropTest, FileDraggedFromAnotherProgramReachesWmDropFiles)
{
    REQUIRE_X11();
    if (!HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed: scripts/deps.sh test";
    QTemporaryDir folder;
    const QString path = EmptyFile(folder, "落とす.bmp");
    int helper = StartProgram({TAVROLIN_DRAG_HELPER, path.toStdString(), "900", "700"});
    // The drag starts at a press on the helper's window.
    DragOntoWindowAndCheck(POINT{920, 720}, path.toStdString(), helper);
    StopProgram(helper);
}

// Thunar shows a folder holding one file; the file is found on the screen by what changes when
// it is selected, and dragged from there.
TEST_F(DropTest, FileDraggedFromThunarReachesWmDropFiles)
{
    REQUIRE_X11();
    if (!HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed: scripts/deps.sh test";
    if (!HaveProgram("thunar") || !HaveProgram("dbus-run-session")) GTEST_SKIP() << "Thunar is not installed";
    QTemporaryDir folder, home;
    ASSERT_TRUE(QDir(folder.path()).mkdir("shown"));
    const QString path = EmptyFile(folder, "shown/落とす.bmp");
    // A home and a session bus of its own, so that it keeps no settings and meets no other Thunar.
    int thunar = StartProgram({"env", "HOME=" + home.path().toStdString(), "dbus-run-session", "--", "thunar",
                               folder.filePath("shown").toStdString()});
    std::string window;
    ASSERT_EQ(RunProgram({"xdotool", "search", "--sync", "--onlyvisible", "--class", "thunar"}, 20000, &window), 0);
    window = window.substr(0, window.find('\n'));
    // Away from the window the file is dropped on, which it would cover without a window manager.
    ASSERT_EQ(RunProgram({"xdotool", "windowmove", "--sync", window, "700", "450"}, kSettleMs), 0);
    std::string geometry;
    ASSERT_EQ(RunProgram({"xdotool", "getwindowgeometry", "--shell", window}, kSettleMs, &geometry), 0);
    auto value = [&](const char* key) {
        const size_t at = geometry.find(std::string(key) + "=");
        return at == std::string::npos ? 0 : std::atoi(geometry.c_str() + at + std::strlen(key) + 1);
    };
    const QRect frame(value("X"), value("Y"), value("WIDTH"), value("HEIGHT"));
    // Listed once the window stops changing. A click on the empty part of the list gives it the
    // keyboard; then selecting every file changes the screen only where the one file is.
    auto settled = [&] {
        QImage last, now;
        PumpUntil(
            [&] {
                now = GrabScreen(frame.x(), frame.y(), frame.width(), frame.height());
                const bool still = !last.isNull() && now == last;
                last = now;
                return still;
            },
            20000);
        return now;
    };
    settled();
    const QPoint empty = frame.topLeft() + QPoint(frame.width() * 3 / 4, frame.height() * 2 / 3);
    ASSERT_EQ(RunProgram({"xdotool", "mousemove", std::to_string(empty.x()), std::to_string(empty.y()), "click", "1"},
                         kSettleMs),
              0);
    const QImage before = settled();
    ASSERT_EQ(RunProgram({"xdotool", "key", "ctrl+a"}, kSettleMs), 0);
    QRect selected;
    PumpUntil(
        [&] {
            selected = LargestChange(before, GrabScreen(frame.x(), frame.y(), frame.width(), frame.height()));
            return !selected.isEmpty();
        },
        kSettleMs);
    ASSERT_FALSE(selected.isEmpty()) << "selecting the file in Thunar changed nothing on the screen";
    const QPoint file = frame.topLeft() + selected.center();
    DragOntoWindowAndCheck(POINT{file.x(), file.y()}, path.toStdString());
    RunProgram({"xdotool", "windowclose", window}, kSettleMs);
    StopProgram(thunar);
}
