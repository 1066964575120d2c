// The editor beside another program that owns the clipboard and never answers, answers only its
// list of formats, or keeps taking the clipboard again without answering: the window comes at
// once, drawing goes on when the owner changes, Edit opens, and Paste gives up quickly with its
// message and keeps the picture.
#include "qt_fixture.h"
#include "editor_menus.h"

#include "app/app.h"
#include "canvas/floating.h"
#include "document/slots.h"
#include "platform/host/host.h"
#include "platform/user/entry.h"
#include "resources/messages.h"
#include "tests/scenario/scenario.h"
#include "toolwindows/toolwindows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <fstream>

namespace {

// Generous against a loaded machine, far below the minute Qt's own requests used to take.
const qint64 kBoundMs = 3000;
const qint64 kGiveUpMs = 20000;  // a phase that has not happened by then has failed
// Counted from 0 among the Edit menu's actions, so this must follow a change in the menu's order.
const int kPasteItem = 3;

QMessageBox* ShownMessageBox()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
    return nullptr;
}

// Returns a copy, so that a later state of the canvas can be compared with it. Without a canvas it
// is empty.
std::vector<BYTE> CanvasBytes()
{
    return canvas.bits ? std::vector<BYTE>(canvas.bits, canvas.bits + canvas.bitsSize) : std::vector<BYTE>();
}

// Takes client coordinates of the main window and applies no zoom or scroll position.
POINT OnCanvas(int x, int y)
{
    POINT p{x, y};
    ClientToScreen(mainWindow, &p);
    return p;
}

// Filled in by the timer's phases and checked after the editor has closed. A time still at -1
// means its phase was never reached, which is why the checks ask for at least 0 before comparing
// with the bound.
struct Measured {
    qint64 firstWindowMs = -1;
    qint64 longestStallMs = 0;  // the longest time the loop did not run the timer
    bool drew = false;
    qint64 editOpenMs = -1;
    bool pasteEnabled = false;
    qint64 pasteMessageMs = -1;
    std::string message;
    bool pictureKept = false;
    std::vector<std::string> asked;  // of the owner that took over while the editor ran
};

// The parameter is the mode handed to the clipboard owner program: it answers nothing, or only its
// list of formats.
class EditorBesideOwner : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(EditorBesideOwner, NeverWaitsLongOnIt)
{
    REQUIRE_X11();
    if (!*TAVROLIN_CLIPBOARD_OWNER) GTEST_SKIP() << "built without xcb: no clipboard owner program";
    static bool ranBefore = false;
    if (ranBefore) GTEST_SKIP() << "one editor run per process; run the owners one at a time";
    ranBefore = true;
    const bool listsImage = GetParam() == "list-only";
    QTemporaryDir folder;
    std::string picture = folder.filePath("picture.bmp").toStdString();
    std::vector<BYTE> bytes = MakeBmp24(200, 150, RGB(255, 255, 255));
    std::ofstream(picture, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    ClipboardOwner first = StartClipboardOwner(GetParam().c_str(), folder.filePath("first").toStdString());
    ASSERT_GT(first.pid, 0);

    Measured m;
    ClipboardOwner second;
    std::vector<BYTE> drawn;
    int phase = 0;
    QElapsedTimer clock, inPhase, sinceTick;
    clock.start();
    auto next = [&](int to) {
        phase = to;
        inPhase.restart();
    };
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (sinceTick.isValid()) m.longestStallMs = std::max(m.longestStallMs, sinceTick.elapsed());
        sinceTick.restart();
        if (!mainWindow || !IsWindowVisible(mainWindow)) return;
        if (inPhase.isValid() && inPhase.elapsed() > kGiveUpMs) phase = 99;
        QMenu* edit = EditMenu();
        switch (phase) {
        case 0:  // the window is there; another program takes the clipboard over
            m.firstWindowMs = clock.elapsed();
            second = StartClipboardOwner(GetParam().c_str(), folder.filePath("second").toStdString());
            SelectTool(TOOL_PENCIL);
            primaryColor = RGB(0, 0, 0);
            UserPushPointerMove(OnCanvas(20, 20), 0);
            UserPushPointerButton(OnCanvas(20, 20), HOST_BUTTON_LEFT, TRUE, 0);
            next(1);
            return;
        case 1:  // drawing goes on meanwhile
            UserPushPointerMove(OnCanvas(20 + static_cast<int>(inPhase.elapsed() / 10), 40), 0);
            if (inPhase.elapsed() < 600) return;
            UserPushPointerButton(OnCanvas(90, 40), HOST_BUTTON_LEFT, FALSE, 0);
            next(2);
            return;
        case 2:  // until the stroke reaches the canvas, or the phase gives up
            drawn = CanvasBytes();
            m.drew = drawn != std::vector<BYTE>(drawn.size(), 0xFF);
            if (!m.drew) return;
            next(3);
            OpenEditMenu();
            return;
        case 3:
            if (!edit || !edit->isVisible()) return;
            m.editOpenMs = inPhase.elapsed();
            m.pasteEnabled = edit->actions()[kPasteItem]->isEnabled();
            if (!m.pasteEnabled) {
                edit->hide();
                next(99);
                return;
            }
            next(4);
            QTest::mouseClick(edit, Qt::LeftButton, {}, edit->actionGeometry(edit->actions()[kPasteItem]).center());
            return;
        case 4:
            if (QMessageBox* box = ShownMessageBox()) {
                m.pasteMessageMs = inPhase.elapsed();
                m.message = box->text().toStdString();
                box->buttons().front()->click();
                next(5);
            }
            return;
        case 5:
            if (ShownMessageBox()) return;
            // Paste mode ends once the box has closed: until then, or the bound, nothing is kept yet.
            m.pictureKept = CanvasBytes() == drawn && !floating.bits && !pasteMode;
            if (!m.pictureKept && inPhase.elapsed() < kBoundMs) return;
            next(99);
            return;
        default:
            m.asked = AskedOf(second);
            PostMessageA(mainWindow, WM_CLOSE, 0, 0);
            driver.stop();
        }
    });
    driver.start(20);
    RunEditorOn(picture);
    StopProgram(second.pid);
    StopProgram(first.pid);

    EXPECT_GE(m.firstWindowMs, 0);
    EXPECT_LT(m.firstWindowMs, kBoundMs) << "start-up does not wait on the clipboard";
    EXPECT_LT(m.longestStallMs, kBoundMs) << "the loop kept running while the owner changed";
    EXPECT_TRUE(m.drew) << "a stroke drawn meanwhile reached the canvas";
    EXPECT_GE(m.editOpenMs, 0);
    EXPECT_LT(m.editOpenMs, kBoundMs) << "Edit opened";
    EXPECT_EQ(m.pasteEnabled, listsImage) << "Paste is offered only from a list naming a picture";
    if (listsImage) {
        EXPECT_GE(m.pasteMessageMs, 0);
        EXPECT_LT(m.pasteMessageMs, kBoundMs) << "Paste gave up";
        EXPECT_EQ(m.message, messageTable[MSG_PASTE_UNREADABLE].text);
        EXPECT_TRUE(m.pictureKept);
        // mutter keeps a copy of each new clipboard, and asks the owner the same questions.
        if (TestWindowManager() != "mutter") {
            EXPECT_EQ(m.asked, (std::vector<std::string>{"TARGETS", "image/bmp"})) << "each asked once";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Owners, EditorBesideOwner, ::testing::Values("silent", "list-only", "churn-silent"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
