// Nothing the editor is handed makes it wait: a pipe named on the command line is refused over the
// shown main window at once, and a file dragged from another program opens as soon as it is dropped.
#include "qt_fixture.h"

#include "app/app.h"
#include "document/bmp_file.h"
#include "platform/user/entry.h"
#include "tests/scenario/scenario.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <sys/stat.h>

namespace {

// A blocking open of the pipe returns only when a writer comes, and none does: a bound far above the
// usual 50 ms tells the two apart even on a loaded machine. The times themselves are printed.
constexpr qint64 PIPE_REFUSED_MS = 5000;
// Asking the drag source again for the dropped names cost 5 s: half of that still tells it apart.
constexpr qint64 DROP_OPENED_MS = 2500;
// A deadline for a test that fails, so that it ends.
constexpr qint64 GIVE_UP_MS = 20000;

}  // namespace

TEST(EditorWaits, APipeOnTheCommandLineIsRefusedOverTheShownWindowAtOnce)
{
    if (TestDisplay() == TestScreen::Missing) GTEST_SKIP() << "Xvfb is not installed: scripts/deps.sh test";
    QTemporaryDir folder;
    const std::string pipe = QFile::encodeName(folder.filePath("pipe.bmp")).toStdString();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    QString said;
    bool windowShown = false;
    qint64 messageAfter = -1;
    QElapsedTimer clock;
    clock.start();
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (clock.elapsed() > GIVE_UP_MS) {
            if (mainWindow) PostMessageA(mainWindow, WM_CLOSE, 0, 0);
            driver.stop();
            return;
        }
        auto* box = ShownDialog<QMessageBox>();
        if (!box || messageAfter >= 0) return;
        messageAfter = clock.elapsed();
        said = box->text();
        windowShown = mainWindow && IsWindowVisible(mainWindow);
        box->accept();
        QTimer::singleShot(100, [] { PostMessageA(mainWindow, WM_CLOSE, 0, 0); });
        driver.stop();
    });
    driver.start(10);
    std::string program = "tavrolin";
    std::vector<char*> argv{program.data(), const_cast<char*>(pipe.c_str()), nullptr};
    const int code = RunWinMain(2, argv.data(), QtHostTable(), testInstance);
    std::printf("the message came %lld ms after the start\n", static_cast<long long>(messageAfter));
    EXPECT_GE(messageAfter, 0) << "no message";
    EXPECT_LT(messageAfter, PIPE_REFUSED_MS);
    EXPECT_TRUE(windowShown);
    EXPECT_TRUE(said.contains(QString::fromUtf8("名前付きパイプ"))) << said.toStdString();
    EXPECT_EQ(code, 0) << "as for any file that cannot be opened";
}

TEST(EditorWaits, AFileDraggedFromAnotherProgramOpensAsSoonAsItIsDropped)
{
    REQUIRE_X11();
    if (!HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed: scripts/deps.sh test";
    QTemporaryDir folder;
    const std::string picture = QFile::encodeName(folder.filePath("dropped.bmp")).toStdString();
    std::vector<BYTE> bytes = MakeBmp24(20, 10, RGB(200, 10, 30));
    std::FILE* f = std::fopen(picture.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    int helper = -1;
    POINT dragTo{};
    PointerDrag drag;
    int phase = 0;
    qint64 released = -1, opened = -1;
    QElapsedTimer clock;
    clock.start();
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (clock.elapsed() > GIVE_UP_MS) phase = 9;
        switch (phase) {
        case 0: {
            if (!mainWindow || !IsWindowVisible(mainWindow) || !Shown(mainWindow) || !Told(mainWindow)) return;
            POINT target{300, 200};
            ClientToScreen(mainWindow, &target);
            helper = StartProgram({TAVROLIN_DRAG_HELPER, picture, "1200", "900"});
            dragTo = target;
            phase = 1;
            return;
        }
        case 1:
            // The drag starts at a press on the helper's window, once it is on top under the pointer.
            if (!ActivateWindowUnderPointer(helper, POINT{1210, 910}, kSettleMs)) {
                drag.failed = "the helper's window never came under the pointer";
                phase = 9;
                return;
            }
            StartPointerDrag(drag, POINT{1210, 910}, dragTo);
            phase = 2;
            return;
        case 2:
            if (!PointerDragStep(drag)) return;
            released = clock.elapsed();
            phase = drag.failed.empty() ? 3 : 9;
            return;
        case 3:
            if (std::string(currentFileName) != picture) return;
            opened = clock.elapsed();
            phase = 9;
            return;
        default:
            if (mainWindow) PostMessageA(mainWindow, WM_CLOSE, 0, 0);
            driver.stop();
        }
    });
    driver.start(10);
    std::string program = "tavrolin";
    std::vector<char*> argv{program.data(), nullptr};
    RunWinMain(1, argv.data(), QtHostTable(), testInstance);
    StopPointerDrag(drag);
    StopProgram(helper);
    ASSERT_TRUE(drag.failed.empty()) << drag.failed;
    ASSERT_GE(opened, 0) << "the dropped file was never opened";
    std::printf("the picture opened %lld ms after the release\n", static_cast<long long>(opened - released));
    EXPECT_LT(opened - released, DROP_OPENED_MS);
}
