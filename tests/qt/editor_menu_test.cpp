// The editor's menus in real windows: opening Edit while a pasted picture floats and the
// transparency box is the active window ends paste mode first, then shows the states set.
#include "qt_fixture.h"
#include "editor_menus.h"

#include "app/app.h"
#include "canvas/floating.h"
#include "platform/user/entry.h"
#include "resources/resource_ids.h"
#include "tests/scenario/scenario.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <fstream>

namespace {

// Copies a small 24-bit picture as another part of the program would.
void CopyPicture()
{
    std::vector<BYTE> file = MakeBmp24(30, 20, RGB(200, 30, 30));
    // CF_DIB holds a bitmap without the 14-byte file header, so the copy starts at byte 14. For 30
    // x 20 pixels a row is 90 bytes padded to 92, the file 54 + 92 * 20 = 1894 bytes and the block
    // 1880.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, file.size() - 14);
    std::memcpy(GlobalLock(block), file.data() + 14, file.size() - 14);
    GlobalUnlock(block);
    OpenClipboard(mainWindow);
    EmptyClipboard();
    // On success the clipboard owns the block, so it is not freed here.
    SetClipboardData(CF_DIB, block);
    CloseClipboard();
}

}  // namespace

TEST(EditorMenus, EditOpenedWhileAPictureFloatsEndsPasteModeFirst)
{
    if (TestDisplay() == TestScreen::Missing) GTEST_SKIP() << "Xvfb is not installed: scripts/deps.sh test";
    QTemporaryDir folder;
    std::string picture = folder.filePath("picture.bmp").toStdString();
    std::vector<BYTE> bytes = MakeBmp24(200, 150, RGB(255, 255, 255));
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // editor opens it.
    std::ofstream(picture, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

    bool floated = false, boxShown = false, boxActive = false, openedAgain = false;
    // Both start as the value the checks reject, so a run that never reaches phase 4 cannot pass
    // them.
    bool pasteModeAtShow = true, boxShownAtShow = true;
    std::vector<bool> enabled;
    int phase = 0;
    QElapsedTimer clock;
    clock.start();
    qint64 phaseStart = 0;
    QTimer driver;
    // Restarts the count behind waited, which gives phases 2 to 4 their own 3000 ms limit.
    auto next = [&](int to) {
        phase = to;
        phaseStart = clock.elapsed();
    };
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (!mainWindow || !alphaBoxWindow || !IsWindowVisible(mainWindow)) return;
        qint64 waited = clock.elapsed() - phaseStart;
        QMenu* edit = EditMenu();
        if (clock.elapsed() > 30000) phase = 9;
        switch (phase) {
        case 0:
            if (!Shown(mainWindow)) return;
            CopyPicture();
            OpenEditMenu();
            next(1);
            return;
        case 1:  // Edit > Paste
            if (!edit || !edit->isVisible()) return;
            // The separator counts as an action: Undo is 0, the separator 1, Copy 2 and Paste 3.
            QTest::mouseClick(edit, Qt::LeftButton, {}, edit->actionGeometry(edit->actions()[3]).center());
            next(2);
            return;
        case 2:
            // Past the limit the phase goes on and records what it finds, so the checks at the end
            // name the step that failed.
            if (!pasteMode && waited < 3000) return;
            floated = pasteMode;
            boxShown = IsWindowVisible(alphaBoxWindow);
            QtHostTopLevel(alphaBoxWindow)->activateWindow();
            next(3);
            return;
        case 3:
            // Activation can come later than the request, so the phase polls until the editor
            // itself has noted the box as active.
            if (activeToolWindow != alphaBoxWindow && waited < 3000) return;
            boxActive = activeToolWindow == alphaBoxWindow;
            OpenEditMenu();
            next(4);
            return;
        case 4:
            if ((!edit || !edit->isVisible()) && waited < 3000) return;
            openedAgain = edit && edit->isVisible();
            // Read while the pop-up is still open, for paste mode must have ended by then, not
            // merely after it closes.
            pasteModeAtShow = pasteMode;
            boxShownAtShow = IsWindowVisible(alphaBoxWindow);
            if (edit) {
                for (QAction* a : edit->actions()) enabled.push_back(a->isEnabled());
                edit->hide();
            }
            next(9);
            return;
        default: PostMessageA(mainWindow, WM_CLOSE, 0, 0); driver.stop();
        }
    });
    driver.start(50);
    RunEditorOn(picture);

    EXPECT_TRUE(floated) << "Edit > Paste made the picture float";
    EXPECT_TRUE(boxShown) << "the transparency box came with it";
    EXPECT_TRUE(boxActive) << "the transparency box was the active window";
    // Fatal, because the states below say nothing unless the menu was seen open.
    ASSERT_TRUE(openedAgain) << "Edit opened while the picture floated";
    EXPECT_FALSE(pasteModeAtShow) << "WM_INITMENUPOPUP ended paste mode before the pop-up showed";
    EXPECT_FALSE(boxShownAtShow);
    EXPECT_EQ(enabled, (std::vector<bool>{true, true, true, true})) << "Undo, separator, Copy and Paste";
}
