// A file named on the command line with a name that is not UTF-8: the editor opens it under its
// own bytes, and Save As through the Qt dialog replaces that very file.
#include "qt_fixture.h"

#include "app/app.h"
#include "document/bmp_file.h"
#include "platform/user/entry.h"
#include "resources/resource_ids.h"
#include "tests/scenario/scenario.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

namespace {

// The inode number tells a replaced file from one rewritten in place, which keeps its number. A
// path that stat cannot read gives 0.
ino_t InodeOf(const std::string& path)
{
    struct stat st = {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

}  // namespace

TEST(EditorFileNames, ACommandLineNameThatIsNotUtf8IsOpenedAndSavedUnderItsOwnBytes)
{
    if (TestDisplay() == TestScreen::Missing) GTEST_SKIP() << "Xvfb is not installed: scripts/deps.sh test";
    QTemporaryDir folder;
    // The bytes 0xFF and 0xFE occur nowhere in valid UTF-8, so a round trip through a UTF-8
    // decoder could not give this name back.
    const std::string picture = QFile::encodeName(folder.path()).toStdString() + "/\xff\xfe.bmp";
    std::vector<BYTE> bytes = MakeBmp24(20, 10, RGB(10, 200, 30));
    std::FILE* f = std::fopen(picture.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    const ino_t before = InodeOf(picture);

    std::string loadedAs;
    bool asked = false;
    int phase = 0;
    QElapsedTimer clock;
    clock.start();
    QTimer driver;
    // The timer ticks inside the editor's own event loop, modal dialogs included, and each tick
    // takes at most one step.
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (!mainWindow || !IsWindowVisible(mainWindow)) return;
        if (clock.elapsed() > 20000) phase = 9;
        switch (phase) {
        case 0:
            loadedAs = currentFileName;
            // Posted rather than sent: the callback returns before the dialog's modal loop starts,
            // and the timer can tick on inside it.
            PostMessageA(mainWindow, WM_COMMAND, IDM_FILE_SAVE_AS, 0);
            phase = 1;
            return;
        case 1:  // the dialog proposes the document's name; Save keeps it
            if (auto* d = ShownDialog<QFileDialog>()) {
                // QFileDialog::accept is protected; through QDialog it is public, and the virtual
                // call still reaches the file dialog's own version.
                static_cast<QDialog*>(d)->accept();
                phase = 2;
            }
            return;
        case 2:  // and the runtime asks before replacing it
            if (auto* box = ShownDialog<QMessageBox>()) {
                asked = true;
                for (QAbstractButton* b : box->buttons()) {
                    if (box->buttonRole(b) == QMessageBox::YesRole) b->click();
                }
                phase = 3;
            }
            return;
        case 3:
            // Saving may still be under way after the click, so the phase holds until the path
            // leads to another inode.
            if (InodeOf(picture) == before) return;
            phase = 9;
            return;
        default: PostMessageA(mainWindow, WM_CLOSE, 0, 0); driver.stop();
        }
    });
    driver.start(50);
    std::string program = "tavrolin";
    std::vector<char*> argv{program.data(), const_cast<char*>(picture.c_str()), nullptr};
    RunWinMain(2, argv.data(), QtHostTable(), testInstance);

    EXPECT_EQ(loadedAs, picture) << "the document keeps the name's own bytes";
    EXPECT_TRUE(asked) << "Save As proposed the existing file";
    EXPECT_NE(InodeOf(picture), before) << "the very file was replaced";
    size_t files = 0;
    // A save under a re-encoded name would leave the original beside it and make the count 2.
    for (const auto& entry : std::filesystem::directory_iterator(QFile::encodeName(folder.path()).toStdString())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1u) << "no file under another name";
    // Deleted by its raw bytes, since QTemporaryDir clears its folder through QString names, which
    // may not carry them.
    std::remove(picture.c_str());
}
