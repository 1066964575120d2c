// Dialogs: keys and the pointer reaching the runtime's controls, and the system dialogs shown
// without a modal loop of Qt's own while the runtime's loop keeps every window painting.
#include "qt_fixture.h"

#include "resources/resource_ids.h"

#include <QApplication>
#include <QColorDialog>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Shared by every dialog that PlainDialogProc serves and kept from one test to the next, so a test
// must clear it before the input it wants to measure.
std::vector<int> scrollCodes;  // LOWORD(wParam) of each WM_VSCROLL the dialog received

// The dialog procedure behind OpenDialog. TRUE marks a message as handled, and FALSE leaves it to
// the dialog's default handling.
INT_PTR CALLBACK PlainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        // The range comes before the position, because a trackbar clamps its position to the range
        // it has. With the usual Win32 default of 0 to 100, a 128 set first would end as 100.
        SendDlgItemMessageA(dialog, IDC_ALPHA_SLIDER, TBM_SETRANGE, TRUE, MAKELPARAM(0, 255));
        // 128 is the middle of 0 to 255. The slider test counts on it twice: to find the thumb at
        // the slider's middle, and as the value the drag must exceed.
        SendDlgItemMessageA(dialog, IDC_ALPHA_SLIDER, TBM_SETPOS, TRUE, 128);
        return TRUE;
    case WM_VSCROLL: scrollCodes.push_back(LOWORD(wParam)); return TRUE;
    default: return FALSE;
    }
}

HWND OpenDialog(int id, HWND owner)
{
    HWND dialog = CreateDialogParamA(testInstance, MAKEINTRESOURCEA(id), owner, PlainDialogProc, 0);
    ShowWindow(dialog, SW_SHOW);
    PumpUntil([&] { return Shown(dialog) && Told(dialog); }, kSettleMs, dialog);
    return dialog;
}

// Ticks of WhileModal: its step runs every 50 ms for at most 20 s (a loaded machine is slow to
// map windows), then for 10 s more every dialog shown is rejected, also one that a rejected
// question opens again, so that a failing test ends instead of waiting for ever.
constexpr int MODAL_TICK_MS = 50;
constexpr int MODAL_STEP_TICKS = 400;
constexpr int MODAL_REJECT_TICKS = 200;

// Call this just before the blocking dialog call: the timer fires from the loop which that call
// runs, and `step` plays the user. A step returns false to be called again and true when done. It
// mostly captures the test's locals by reference, so the blocking call must return before those
// locals go.
void WhileModal(std::function<bool()> step)
{
    auto* timer = new QTimer;
    auto ticks = std::make_shared<int>(0);
    // The timer is also the context object, so deleting it ends the connection. The count sits
    // behind a shared pointer because a lambda that is not mutable cannot change its own copies.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step, ticks] {
        ++*ticks;
        if (*ticks <= MODAL_STEP_TICKS) {
            // The timer is still emitting the signal that runs this lambda, so its deletion is
            // left to the event loop.
            if (step()) timer->deleteLater();
            return;
        }
        // Equality makes tick 401 alone report the failure, while the rejecting below goes on
        // until tick 601 removes the timer.
        if (*ticks == MODAL_STEP_TICKS + 1) ADD_FAILURE() << "the dialog never reached the state the test waits for";
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
        }
        if (*ticks > MODAL_STEP_TICKS + MODAL_REJECT_TICKS) timer->deleteLater();
    });
    timer->start(MODAL_TICK_MS);
}

// An empty a.bmp in `folder`, for the file dialog to list and select.
QString EmptyPictureIn(const QTemporaryDir& folder)
{
    const QString path = folder.filePath("a.bmp");
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement, leaving zero bytes.
    QFile(path).open(QIODevice::WriteOnly);
    return path;
}

// The filter list the editor's own file dialogs give.
const char BMP_FILTER[] = "ビットマップ (*.bmp)\0*.bmp\0すべてのファイル (*.*)\0*.*\0";

// A file dialog request owned by `owner`, its name read from and written to `file`.
OPENFILENAMEA FileRequest(HWND owner, char (&file)[MAX_PATH], DWORD flags, const char* filter = nullptr)
{
    // The request keeps a pointer to `file`, so the buffer must outlive the dialog call. It must
    // also hold a string beforehand: an empty one proposes no name.
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    // A filter is a run of label and pattern strings, each ended by a NUL, with an empty string
    // closing the list. BMP_FILTER gets that last NUL from the literal's own terminator.
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = file;
    // The parameter is a reference to an array, so sizeof gives MAX_PATH here and not the size of
    // a pointer.
    ofn.nMaxFile = sizeof file;
    ofn.Flags = flags;
    return ofn;
}

// Returns the names the dialog's model holds for `folder` right now. QFileSystemModel reads
// folders in the background, so an early call can give too few or none, and callers ask again
// until enough are there. A set makes the comparison independent of the sort order.
std::set<QString> Listed(QFileDialog* d, const QString& folder)
{
    std::set<QString> names;
    auto* model = d->findChild<QFileSystemModel*>();
    if (!model) return names;
    QModelIndex root = model->index(folder);
    for (int i = 0; i < model->rowCount(root); ++i) names.insert(model->index(i, 0, root).data().toString());
    return names;
}

// Types text with the pointer in the screen's far corner, away from every window, so that only the
// keyboard focus decides where the keys go; xdotool runs on its own while the loop goes on.
int TypeAwayFromWindows(const char* text)
{
    // bottomRight is the last pixel inside the rectangle, (1023, 767) for a 1024 by 768 screen at
    // the origin, so the pointer stays on the screen. The returned process id goes to StopProgram
    // once the dialog has closed.
    QPoint corner = QGuiApplication::primaryScreen()->geometry().bottomRight();
    return StartProgram({"xdotool", "mousemove", std::to_string(corner.x()), std::to_string(corner.y()), "type",
                         "--delay", "20", text});
}

}  // namespace

using DialogsTest = QtHostTest;

TEST_F(DialogsTest, TypedDigitsReachGetDlgItemText)
{
    HWND main = MakeWindow(100, 100, 300, 200);
    HWND dialog = OpenDialog(IDD_IMAGE_SIZE, main);
    ASSERT_TRUE(dialog);
    // Emptied first, so that the text read back consists of the typed digits alone.
    SetDlgItemTextA(dialog, IDC_WIDTH_EDIT, "");
    SetFocus(GetDlgItem(dialog, IDC_WIDTH_EDIT));
    if (OnX11()) {
        QWidget* top = QtHostTopLevel(dialog);
        top->activateWindow();
        // xdotool's keys go to whichever window has the X input focus. Typing before the dialog is
        // active would send digits elsewhere.
        ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == top; }, 3000, dialog));
        // Activation can move the focus inside the dialog, so the edit is given it again just
        // before the typing.
        SetFocus(GetDlgItem(dialog, IDC_WIDTH_EDIT));
        ASSERT_EQ(RunProgram({"xdotool", "type", "--delay", "20", "427"}), 0);
    } else {
        // Without X11 the key events are handed straight to the dialog's client widget, and the
        // runtime passes them on to its focused control.
        QTest::keyClicks(QtHostClientWidget(dialog), "427");
    }
    char text[32] = {};
    // Keys arrive one by one, so the field is read again until it holds three characters. The
    // result is not checked here: after a timeout the comparison below shows what did arrive.
    PumpUntil([&] { return GetDlgItemTextA(dialog, IDC_WIDTH_EDIT, text, sizeof text) == 3; }, 3000, dialog);
    EXPECT_STREQ(text, "427");
    DestroyWindow(dialog);
}

// A dialog at template position (0, 0) keeps its caption off the owner's menu bar.
TEST_F(DialogsTest, DialogFrameStartsAtTheOwnersClientOrigin)
{
    HWND main = MakeWindow(100, 100, 400, 300, 0, nullptr, 0, LoadMenuA(testInstance, MAKEINTRESOURCEA(IDR_MAIN_MENU)));
    ASSERT_TRUE(PumpUntil([&] { return Shown(main) && Told(main); }, kSettleMs));
    HWND dialog = OpenDialog(IDD_IMAGE_SIZE, main);
    ASSERT_TRUE(dialog);
    POINT origin{0, 0};
    ClientToScreen(main, &origin);
    auto placed = [&] { return FrameOf(dialog).left == origin.x && FrameOf(dialog).top == origin.y; };
    PumpUntil([&] { return Shown(dialog) && placed() && Told(dialog); }, kSettleMs, dialog);
    RECT frame = FrameOf(dialog);
    EXPECT_EQ(frame.left, origin.x) << "the frame starts at the owner's client origin";
    EXPECT_EQ(frame.top, origin.y);
    RECT reported;
    GetWindowRect(dialog, &reported);
    EXPECT_EQ(reported.left, frame.left) << "GetWindowRect tells where the frame really is";
    EXPECT_EQ(reported.top, frame.top);
    DestroyWindow(dialog);
}

TEST_F(DialogsTest, SliderDragGivesThumbTrackThenPositionThenEnd)
{
    HWND main = MakeWindow(100, 100, 300, 200);
    HWND dialog = OpenDialog(IDD_ALPHA_BOX, main);
    ASSERT_TRUE(dialog);
    scrollCodes.clear();
    RECT slider;
    GetWindowRect(GetDlgItem(dialog, IDC_ALPHA_SLIDER), &slider);
    // At the middle of its range the thumb sits at the middle of the slider.
    POINT from{(slider.left + slider.right) / 2 - 2, (slider.top + slider.bottom) / 2};
    // The drag goes 20 pixels straight down. For a slider from y 40 to 240 it starts at 140,
    // passes 150 and ends at 160.
    POINT to{from.x, from.y + 20};
    if (OnX11()) {
        // Two moves are made while the button is down, so there is movement to track before the
        // release.
        ASSERT_EQ(RunProgram({"xdotool", "mousemove", std::to_string(from.x), std::to_string(from.y), "mousedown", "1",
                              "mousemove", std::to_string(to.x), std::to_string(to.y - 10), "mousemove",
                              std::to_string(to.x), std::to_string(to.y), "mouseup", "1"}),
                  0);
    } else {
        QWidget* client = QtHostClientWidget(dialog);
        QPoint origin = client->mapToGlobal(QPoint(0, 0));
        // QTest takes positions relative to the widget, while GetWindowRect gave screen
        // coordinates, so the client's origin is subtracted from both points.
        QPoint a(from.x - origin.x(), from.y - origin.y()), b(to.x - origin.x(), to.y - origin.y());
        QTest::mousePress(client, Qt::LeftButton, {}, a);
        QTest::mouseMove(client, (a + b) / 2);
        QTest::mouseMove(client, b);
        QTest::mouseRelease(client, Qt::LeftButton, {}, b);
    }
    // TB_ENDTRACK closes a drag, so once it is the last code the whole sequence has arrived.
    PumpUntil([] { return !scrollCodes.empty() && scrollCodes.back() == TB_ENDTRACK; }, 3000, dialog);
    // Asserted before the indexing below: with fewer than two codes, size() - 2 would wrap round.
    // How many TB_THUMBTRACK codes come depends on how the moves are delivered, so only the first
    // and the last two codes are compared.
    ASSERT_GE(scrollCodes.size(), 3u);
    EXPECT_EQ(scrollCodes[0], TB_THUMBTRACK);
    EXPECT_EQ(scrollCodes[scrollCodes.size() - 2], TB_THUMBPOSITION);
    EXPECT_EQ(scrollCodes.back(), TB_ENDTRACK);
    EXPECT_GT(SendDlgItemMessageA(dialog, IDC_ALPHA_SLIDER, TBM_GETPOS, 0, 0), 128) << "dragged down, the value grew";
    DestroyWindow(dialog);
}

TEST_F(DialogsTest, OpenDialogMatchesEveryNameForStarDotStarAndIgnoresCase)
{
    QTemporaryDir folder;
    for (const char* name : {"a.BMP", "b.bmp", "c.txt", "noext"}) {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    int paints = 0;
    handlers[WM_PAINT] = [&](HWND h, WPARAM, LPARAM) {
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        ++paints;
        return LRESULT(0);
    };
    HWND main = MakeWindow(100, 100, 300, 200);
    ASSERT_TRUE(PumpUntil([&] { return Shown(main); }, kSettleMs));
    std::set<QString> bitmaps, everything;
    bool modalInQt = true, ownerEnabled = true;
    int paintsWhileOpen = 0;
    int step = 0;
    WhileModal([&] {
        auto* d = ShownDialog<QFileDialog>();
        if (!d) return false;
        if (step == 0) {
            modalInQt = d->isModal() || QApplication::activeModalWidget() != nullptr;
            ownerEnabled = IsWindowEnabled(main);
            d->setDirectory(folder.path());
            paints = 0;
            InvalidateRect(main, nullptr, FALSE);
            step = 1;
            return false;
        }
        if (step == 1) {
            bitmaps = Listed(d, folder.path());
            if (bitmaps.size() < 2) return false;
            paintsWhileOpen = paints;
            d->selectNameFilter(d->nameFilters().value(1));
            step = 2;
            return false;
        }
        everything = Listed(d, folder.path());
        if (everything.size() < 4) return false;
        auto* name = d->findChild<QLineEdit*>("fileNameEdit");
        if (name) name->setText("a.BMP");
        static_cast<QDialog*>(d)->accept();
        return true;
    });
    char file[MAX_PATH] = "";
    OPENFILENAMEA ofn = FileRequest(main, file, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, BMP_FILTER);
    ofn.nFilterIndex = 1;
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_FALSE(modalInQt) << "Qt runs no modal loop of its own";
    EXPECT_FALSE(ownerEnabled) << "the runtime disabled the owner";
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_GE(paintsWhileOpen, 1) << "the owner kept painting while the dialog was open";
    EXPECT_EQ(bitmaps, (std::set<QString>{"a.BMP", "b.bmp"}));
    EXPECT_EQ(everything, (std::set<QString>{"a.BMP", "b.bmp", "c.txt", "noext"}));
    EXPECT_EQ(QString::fromUtf8(file), folder.filePath("a.BMP"));
    EXPECT_EQ(ofn.nFilterIndex, 2u);
}

// A bare name typed in Open gets the default extension where only the name with it is there, and
// is opened as typed where that file is there.
TEST_F(DialogsTest, OpenAddsTheDefaultExtensionToABareNameOnlyWhereThatFileIsThere)
{
    QTemporaryDir folder;
    for (const char* name : {"pic.bmp", "both", "both.bmp"}) {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    HWND main = MakeWindow(100, 100, 300, 200);
    ASSERT_TRUE(PumpUntil([&] { return Shown(main); }, kSettleMs));
    const struct {
        const char* typed;
        const char* opened;
    } cases[] = {{"pic", "pic.bmp"}, {"both", "both"}};
    for (const auto& c : cases) {
        WhileModal([&] {
            auto* d = ShownDialog<QFileDialog>();
            if (!d) return false;
            d->setDirectory(folder.path());
            auto* name = d->findChild<QLineEdit*>("fileNameEdit");
            if (!name) return false;
            name->setText(QString::fromUtf8(c.typed));
            static_cast<QDialog*>(d)->accept();
            return true;
        });
        char file[MAX_PATH] = "";
        OPENFILENAMEA ofn = FileRequest(main, file, OFN_HIDEREADONLY, BMP_FILTER);
        ofn.lpstrDefExt = "bmp";
        ASSERT_TRUE(GetOpenFileNameA(&ofn)) << c.typed;
        EXPECT_EQ(QString::fromUtf8(file), folder.filePath(c.opened)) << c.typed;
    }
}

// Qt holds names as text; a proposed name that is not UTF-8 still comes back with its own bytes.
TEST_F(DialogsTest, SaveDialogGivesBackAProposedNameThatIsNotUtf8ByteForByte)
{
    QTemporaryDir temp;
    const std::string folder = QFile::encodeName(temp.path()).toStdString();
    const std::vector<std::string> made = {folder + "/\xff\xfe.bmp", folder + "/\xfe\xff.bmp"};
    for (size_t i = 0; i < made.size(); ++i) {
        std::FILE* f = std::fopen(made[i].c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    HWND main = MakeWindow(100, 100, 300, 200);
    ASSERT_TRUE(PumpUntil([&] { return Shown(main); }, kSettleMs));
    struct {
        const char* what;
        std::string proposed;
    } cases[] = {
        {"one of two names that look the same", made[1]},
        {"a name not there yet", folder + "/new\xff.bmp"},
    };
    for (const auto& c : cases) {
        WhileModal([&] {
            auto* d = ShownDialog<QFileDialog>();
            if (!d) return false;
            static_cast<QDialog*>(d)->accept();
            return true;
        });
        char file[MAX_PATH] = "";
        std::snprintf(file, sizeof file, "%s", c.proposed.c_str());
        OPENFILENAMEA ofn = FileRequest(main, file, OFN_HIDEREADONLY);
        ASSERT_TRUE(GetSaveFileNameA(&ofn)) << c.what;
        EXPECT_EQ(std::string(file), c.proposed) << c.what;
    }
    // Qt cannot remove names it cannot represent.
    for (const std::string& path : made) std::remove(path.c_str());
}

TEST_F(DialogsTest, ColorChooserStartsWithAndReturnsTheCustomColors)
{
    HWND main = MakeWindow(100, 100, 300, 200);
    ASSERT_TRUE(PumpUntil([&] { return Shown(main); }, kSettleMs));
    COLORREF custom[16];
    for (int i = 0; i < 16; ++i) custom[i] = RGB(i * 10, 255 - i * 10, i);
    QColor seenCustom5, seenInitial;
    WhileModal([&] {
        auto* d = ShownDialog<QColorDialog>();
        if (!d) return false;
        seenCustom5 = QColorDialog::customColor(5);
        seenInitial = d->currentColor();
        QColorDialog::setCustomColor(3, QColor(1, 2, 3));
        d->setCurrentColor(QColor(10, 20, 30));
        d->accept();
        return true;
    });
    CHOOSECOLORA cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = main;
    cc.rgbResult = RGB(200, 100, 50);
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT;
    ASSERT_TRUE(ChooseColorA(&cc));
    EXPECT_EQ(seenCustom5, QColor(50, 205, 5));
    EXPECT_EQ(seenInitial, QColor(200, 100, 50));
    EXPECT_EQ(cc.rgbResult, RGB(10, 20, 30));
    EXPECT_EQ(custom[3], RGB(1, 2, 3));
    EXPECT_EQ(custom[4], RGB(40, 215, 4));
}

TEST_F(DialogsTest, MessageBoxAnswersTheButtonClicked)
{
    HWND main = MakeWindow(100, 100, 300, 200);
    ASSERT_TRUE(PumpUntil([&] { return Shown(main); }, kSettleMs));
    QString text;
    WhileModal([&] {
        auto* box = ShownDialog<QMessageBox>();
        if (!box) return false;
        text = box->text();
        for (QAbstractButton* b : box->buttons()) {
            if (b->text().startsWith(QString::fromUtf8("いいえ"))) b->click();
        }
        return true;
    });
    EXPECT_EQ(MessageBoxA(main, "上書きしますか?", "Tavrolin", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(text, QString::fromUtf8("上書きしますか?"));
}

// Without a window manager nothing else places a message box: it must be centred on its owner.
TEST_F(DialogsTest, MessageBoxIsCentredOnItsOwner)
{
    if (TestDisplay() == TestScreen::XvfbWithWindowManager) GTEST_SKIP() << "the window manager places dialogs";
    const RECT owners[] = {{100, 120, 400, 320}, {420, 300, 760, 560}};  // on the smallest test screen
    constexpr int kSlack = 2;
    for (const RECT& r : owners) {
        HWND main = MakeWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
        ASSERT_TRUE(PumpUntil([&] { return Shown(main) && Told(main); }, kSettleMs));
        QPoint boxCentre, ownerCentre;
        WhileModal([&] {
            auto* box = ShownDialog<QMessageBox>();
            if (!box) return false;
            boxCentre = box->frameGeometry().center();
            ownerCentre = QtHostTopLevel(main)->frameGeometry().center();
            box->buttons().first()->click();
            return true;
        });
        MessageBoxA(main, "ファイルを開けません。\n別のファイルを選んでください。", "Tavrolin", MB_OK | MB_ICONERROR);
        EXPECT_LE(std::abs(boxCentre.x() - ownerCentre.x()), kSlack) << "owner at " << r.left << "," << r.top;
        EXPECT_LE(std::abs(boxCentre.y() - ownerCentre.y()), kSlack) << "owner at " << r.left << "," << r.top;
        DestroyWindow(main);
    }
}

// Answered with a click, the replace question gives the keyboard back to the file dialog.
TEST_F(DialogsTest, KeysReachTheFileDialogAfterItsReplaceQuestion)
{
    REQUIRE_X11();
    QTemporaryDir folder;
    const QString existing = EmptyPictureIn(folder);
    HWND main = MakeWindow(300, 200, 500, 400);
    ASSERT_TRUE(PumpUntil([&] { return Shown(main); }, kSettleMs));
    int step = 0, waited = 0;
    std::vector<int> inputs;  // xdotool runs on its own: the runtime's loop must keep going
    QString typed;
    WhileModal([&] {
        if (step == 0) {
            auto* d = ShownDialog<QFileDialog>();
            if (!d) return false;
            static_cast<QDialog*>(d)->accept();
            step = 1;
        } else if (step == 1) {
            // Clicked where it is once the window manager has placed it: shown and active.
            auto* box = ShownDialog<QMessageBox>();
            if (!box || QApplication::activeWindow() != box) return false;
            for (QAbstractButton* b : box->buttons()) {
                if (!b->text().startsWith(QString::fromUtf8("いいえ"))) continue;
                QPoint at = b->mapToGlobal(b->rect().center());
                inputs.push_back(StartProgram(
                    {"xdotool", "mousemove", std::to_string(at.x()), std::to_string(at.y()), "click", "1"}));
                step = 2;
            }
        } else if (step == 2) {
            auto* d = ShownDialog<QFileDialog>();
            if (ShownDialog<QMessageBox>() || !d || QApplication::activeWindow() != d) return false;
            inputs.push_back(TypeAwayFromWindows("xyz"));
            step = 3;
        } else {
            auto* d = ShownDialog<QFileDialog>();
            typed = d->findChild<QLineEdit*>("fileNameEdit")->text();
            if (typed != QLatin1String("xyz") && ++waited < 40) return false;
            static_cast<QDialog*>(d)->reject();
            return true;
        }
        return false;
    });
    char file[MAX_PATH];
    std::snprintf(file, sizeof file, "%s", QFile::encodeName(existing).constData());
    OPENFILENAMEA ofn = FileRequest(main, file, OFN_OVERWRITEPROMPT);
    EXPECT_FALSE(GetSaveFileNameA(&ofn));
    for (int pid : inputs) StopProgram(pid);
    EXPECT_EQ(typed.toStdString(), "xyz") << "typed after answering no, the name replaces the selected one";
}

// Dates and sizes in Japanese whatever the system's locale, and at the dialog's first size no
// column title, cell or sidebar entry cut short.
TEST_F(DialogsTest, FileDialogShowsJapaneseDatesAndSizesInWholeColumns)
{
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    const QDateTime modified(QDate(2024, 3, 5), QTime(14, 7));
    // The presentation's type is wider than any the columns are first made for.
    struct {
        const char* name;
        int bytes;
        const char* size;
    } files[] = {
        {"small.bmp", 5, "5 バイト"},
        {"larger.bmp", 1536, "1.50 KiB"},
        {"slides.pptx", 0, "0 バイト"},
    };
    for (const auto& f : files) {
        QFile out(folder.filePath(f.name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(f.bytes, 'x'));
        out.close();
        struct timespec times[2] = {{modified.toSecsSinceEpoch(), 0}, {modified.toSecsSinceEpoch(), 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(out.fileName()).constData(), times, 0), 0);
    }
    HWND main = MakeWindow(100, 100, 300, 200);
    ASSERT_TRUE(PumpUntil([&] { return Shown(main); }, kSettleMs));
    // Listed in details, and listed as a list and then shown in details.
    for (const auto listedIn : {QFileDialog::Detail, QFileDialog::List}) {
        SCOPED_TRACE(listedIn == QFileDialog::Detail ? "listed in details" : "listed as a list");
        std::map<QString, std::array<QString, 3>> shown;  // name: size, type, date
        std::vector<std::string> cut;
        int step = 0;
        WhileModal([&] {
            auto* d = ShownDialog<QFileDialog>();
            auto* view = d ? d->findChild<QTreeView*>("treeView") : nullptr;
            auto* sidebar = d ? d->findChild<QListView*>("sidebar") : nullptr;
            if (!view || !sidebar) return false;
            if (step == 0) {
                d->setViewMode(listedIn);
                d->selectNameFilter(d->nameFilters().value(1));
                d->setDirectory(folder.path());
                step = 1;
                return false;
            }
            QAbstractItemModel* model = view->model();
            QModelIndex root = view->rootIndex();
            shown.clear();
            for (int row = 0; row < model->rowCount(root); ++row) {
                shown[model->index(row, 0, root).data().toString()] = {model->index(row, 1, root).data().toString(),
                                                                       model->index(row, 2, root).data().toString(),
                                                                       model->index(row, 3, root).data().toString()};
            }
            if (shown.size() < std::size(files) || shown.begin()->second[2].isEmpty()) return false;
            // A few ticks for the folder's own events, then details.
            if (step < 5) {
                ++step;
                return false;
            }
            d->setViewMode(QFileDialog::Detail);
            // Once the folder is read the columns fit what it holds: until then they may be cut.
            cut.clear();
            QHeaderView* header = view->header();
            for (int column = 0; column < header->count(); ++column) {
                if (header->isSectionHidden(column)) continue;
                const std::string title = model->headerData(column, Qt::Horizontal).toString().toStdString();
                if (header->sectionSize(column) < header->sectionSizeHint(column)) cut.push_back("title " + title);
                if (header->sectionSize(column) < static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column))
                    cut.push_back("cells of " + title);
            }
            if (view->horizontalScrollBar()->isVisible()) cut.push_back("the list scrolls sideways");
            if (sidebar->viewport()->width() < static_cast<QAbstractItemView*>(sidebar)->sizeHintForColumn(0))
                cut.push_back("the sidebar");
            if (!cut.empty()) return false;
            static_cast<QDialog*>(d)->reject();
            return true;
        });
        char file[MAX_PATH];
        std::snprintf(file, sizeof file, "%s/", QFile::encodeName(elsewhere.path()).constData());
        OPENFILENAMEA ofn = FileRequest(main, file, 0, BMP_FILTER);
        EXPECT_FALSE(GetOpenFileNameA(&ofn));
        for (const auto& f : files) {
            EXPECT_EQ(shown[f.name][0].toStdString(), f.size) << f.name;
            EXPECT_EQ(shown[f.name][2].toStdString(), "2024/03/05 14:07") << f.name;
        }
        // Each file has the type of its own extension.
        EXPECT_EQ(shown["small.bmp"][1], shown["larger.bmp"][1]);
        EXPECT_NE(shown["small.bmp"][1], shown["slides.pptx"][1]);
        EXPECT_EQ(cut, std::vector<std::string>{}) << "cut short at the default size";
    }
}

// Qt's own question (Delete on a file: delete it?) answered, the keyboard is the file dialog's again.
TEST_F(DialogsTest, KeysReachTheFileDialogAfterQtsOwnQuestion)
{
    REQUIRE_X11();
    QTemporaryDir folder;
    const QString kept = EmptyPictureIn(folder);
    HWND main = MakeWindow(300, 200, 500, 400);
    ASSERT_TRUE(PumpUntil([&] { return Shown(main); }, kSettleMs));
    int step = 0, waited = 0;
    std::vector<int> inputs;
    QString typed;
    bool activeAgain = false;
    WhileModal([&] {
        auto* d = ShownDialog<QFileDialog>();
        if (!d) return false;
        auto* name = d->findChild<QLineEdit*>("fileNameEdit");
        if (step == 0) {
            auto* view = d->findChild<QTreeView*>("treeView");
            if (QApplication::activeWindow() != d || view->model()->rowCount(view->rootIndex()) < 1) return false;
            view->setFocus();
            view->setCurrentIndex(view->model()->index(0, 0, view->rootIndex()));
            inputs.push_back(StartProgram({"xdotool", "key", "Delete"}));
            step = 1;
        } else if (step == 1) {
            auto* box = ShownDialog<QMessageBox>();
            if (!box || QApplication::activeWindow() != box) return false;
            inputs.push_back(StartProgram({"xdotool", "key", "Escape"}));
            step = 2;
        } else if (step == 2) {
            if (ShownDialog<QMessageBox>()) return false;
            if (QApplication::activeWindow() != d && ++waited < 40) return false;
            activeAgain = QApplication::activeWindow() == d;
            name->setFocus();
            inputs.push_back(TypeAwayFromWindows("xyz"));
            step = 3;
            waited = 0;
        } else {
            typed = name->text();
            if (!typed.endsWith(QLatin1String("xyz")) && ++waited < 40) return false;
            static_cast<QDialog*>(d)->reject();
            return true;
        }
        return false;
    });
    char file[MAX_PATH];
    std::snprintf(file, sizeof file, "%s/", QFile::encodeName(folder.path()).constData());
    OPENFILENAMEA ofn = FileRequest(main, file, 0);
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    for (int pid : inputs) StopProgram(pid);
    EXPECT_TRUE(QFile::exists(kept)) << "answered no, the file stays";
    EXPECT_TRUE(activeAgain) << "the file dialog is the active window again";
    EXPECT_TRUE(typed.endsWith(QLatin1String("xyz"))) << "the name field holds " << typed.toStdString();
}

namespace {

// Shows `folder` in an Open dialog, in the view `mode`, until it lists `rows` rows (each with its
// type, when `types`; in order from `top` to `bottom`, when given: the model sorts a folder after
// it has listed it), then types `name` and takes it. The longest stall of the user-interface
// thread while it did, or -1 when it never did; in `listedStall` the longest until all rows were
// there.
qint64 ListAndOpen(HWND owner, const QString& folder, const QString& name, int rows, std::string* opened,
                   bool types = true, QFileDialog::ViewMode mode = QFileDialog::Detail, const QString& top = QString(),
                   const QString& bottom = QString(), qint64* listedStall = nullptr)
{
    LongestGap gap;
    int step = 0;
    WhileModal([&] {
        auto* d = ShownDialog<QFileDialog>();
        auto* model = d ? d->findChild<QFileSystemModel*>() : nullptr;
        if (!model) return false;
        if (step == 0) {
            d->setViewMode(mode);
            gap.Start();
            d->selectNameFilter(d->nameFilters().value(1));
            d->setDirectory(folder);
            step = 1;
            return false;
        }
        QModelIndex root = model->index(folder);
        if (model->rowCount(root) < rows) return false;
        for (int i = 0; types && i < model->rowCount(root); ++i) {
            if (model->index(i, 2, root).data().toString().isEmpty()) return false;
        }
        if (step == 1 && listedStall) *listedStall = gap.Milliseconds();
        step = 2;
        const int last = model->rowCount(root) - 1;
        if (!top.isEmpty() && (model->index(0, 0, root).data().toString() != top ||
                               model->index(last, 0, root).data().toString() != bottom))
            return false;
        d->findChild<QLineEdit*>("fileNameEdit")->setText(name);
        static_cast<QDialog*>(d)->accept();
        return true;
    });
    char file[MAX_PATH] = "";
    OPENFILENAMEA ofn = FileRequest(owner, file, OFN_HIDEREADONLY, BMP_FILTER);
    const bool chosen = GetOpenFileNameA(&ofn);
    *opened = file;
    return chosen ? gap.Milliseconds() : -1;
}

}  // namespace

// Listing a folder reads no file: /proc (where, for root, a read of kmsg waits for ever) and a
// process's own files list with their types, and a name typed there is taken, also that of a pipe
// with no writer (Qt lists no pipes) and of links to the pipe and to kmsg (the link to kmsg is
// listed, as a file).
TEST_F(DialogsTest, FileDialogListsProcAndPipesWithoutReadingAnyFile)
{
    QTemporaryDir folder;
    ASSERT_EQ(mkfifo(QFile::encodeName(folder.filePath("pipe.bmp")).constData(), 0600), 0);
    ASSERT_EQ(symlink("pipe.bmp", QFile::encodeName(folder.filePath("to-pipe")).constData()), 0);
    ASSERT_EQ(symlink("/proc/kmsg", QFile::encodeName(folder.filePath("to-kmsg")).constData()), 0);
    EmptyPictureIn(folder);
    HWND main = MakeWindow(100, 100, 300, 200);
    ASSERT_TRUE(PumpUntil([&] { return Shown(main); }, kSettleMs));
    if (geteuid() != 0) std::printf("not root: /proc/kmsg cannot be opened, so it cannot stall the listing here\n");
    const struct {
        QString folder;
        QString name;
        int rows;
    } cases[] = {
        {QStringLiteral("/proc"), QStringLiteral("kmsg"), 20},
        {QFileInfo(QStringLiteral("/proc/self")).canonicalFilePath(), QStringLiteral("mem"), 20},
        {folder.path(), QStringLiteral("pipe.bmp"), 2},
        {folder.path(), QStringLiteral("to-pipe"), 2},
        {folder.path(), QStringLiteral("to-kmsg"), 2},
    };
    for (const auto& c : cases) {
        std::string opened;
        const qint64 stall = ListAndOpen(main, c.folder, c.name, c.rows, &opened);
        std::printf("%s: longest stall %lld ms\n", qPrintable(c.folder), static_cast<long long>(stall));
        EXPECT_GE(stall, 0) << qPrintable(c.folder);
        EXPECT_EQ(opened, QFile::encodeName(c.folder + QLatin1Char('/') + c.name).toStdString());
    }
}

// The same listing as a user without privileges: the test above, in this program run again as
// nobody, offscreen.
TEST_F(DialogsTest, FileDialogListsProcAndPipesAsAnUnprivilegedUser)
{
    if (geteuid() != 0) GTEST_SKIP() << "not root: the test above already ran as a user without privileges";
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) GTEST_SKIP() << "there is no user nobody to run as";
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    // Everything the child needs is made before the fork: after it, only calls safe between fork and exec.
    std::vector<std::string> settings = {"QT_QPA_PLATFORM=offscreen", "HOME=/tmp"};
    for (const char* dropped : {"PATH", "LANG", "LC_ALL"}) {
        if (const char* value = getenv(dropped)) settings.push_back(std::string(dropped) + "=" + value);
    }
    std::vector<char*> environment;
    for (std::string& setting : settings) environment.push_back(setting.data());
    environment.push_back(nullptr);
    char program[] = "qt_tests";
    char filter[] = "--gtest_filter=DialogsTest.FileDialogListsProcAndPipesWithoutReadingAnyFile";
    char* arguments[] = {program, filter, nullptr};
    const pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(126);
        execve("/proc/self/exe", arguments, environment.data());
        _exit(127);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    QElapsedTimer clock;
    clock.start();
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (clock.elapsed() > 60000) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            FAIL() << "the listing as nobody did not end within a minute";
        }
        usleep(20000);
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A proposed folder that has gone: the dialog shows the nearest folder left, says so, keeps the
// name, and takes it there; never the working folder.
TEST_F(DialogsTest, SaveDialogForAFolderThatHasGoneShowsTheNearestOneLeftAndSaysSo)
{
    QTemporaryDir folder;
    HWND main = MakeWindow(100, 100, 300, 200);
    ASSERT_TRUE(PumpUntil([&] { return Shown(main); }, kSettleMs));
    QString shown, note, name;
    WhileModal([&] {
        auto* d = ShownDialog<QFileDialog>();
        auto* edit = d ? d->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        if (!edit) return false;
        shown = d->directory().path();
        if (auto* label = d->findChild<QLabel*>("missingFolderNote"); label && label->isVisible()) note = label->text();
        name = edit->text();
        static_cast<QDialog*>(d)->accept();
        return true;
    });
    char file[MAX_PATH];
    std::snprintf(file, sizeof file, "%s", QFile::encodeName(folder.filePath("gone/deeper/pic.bmp")).constData());
    OPENFILENAMEA ofn = FileRequest(main, file, OFN_HIDEREADONLY, BMP_FILTER);
    ASSERT_TRUE(GetSaveFileNameA(&ofn));
    EXPECT_EQ(shown, folder.path());
    EXPECT_TRUE(note.contains("gone/deeper") && note.contains("もうありません")) << note.toStdString();
    EXPECT_EQ(name, QStringLiteral("pic.bmp"));
    EXPECT_EQ(QString::fromUtf8(file), folder.filePath("pic.bmp"));
}

// A name longer than the folder takes is explained, and the dialog stays with the name to shorten.
TEST_F(DialogsTest, SaveDialogExplainsANameTooLongAndKeepsIt)
{
    QTemporaryDir folder;
    HWND main = MakeWindow(100, 100, 300, 200);
    ASSERT_TRUE(PumpUntil([&] { return Shown(main); }, kSettleMs));
    const QString tooLong = QString(300, QLatin1Char('a')) + QStringLiteral(".bmp");
    QString said, kept;
    bool stayed = false;
    int step = 0;
    WhileModal([&] {
        auto* d = ShownDialog<QFileDialog>();
        auto* edit = d ? d->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        if (!edit) return false;
        if (step == 0) {
            d->setDirectory(folder.path());
            edit->setText(tooLong);
            static_cast<QDialog*>(d)->accept();
            step = 1;
            return false;
        }
        auto* box = ShownDialog<QMessageBox>();
        if (!box) return false;
        said = box->text();
        box->accept();
        stayed = d->isVisible();
        kept = edit->text();
        static_cast<QDialog*>(d)->reject();
        return true;
    });
    char file[MAX_PATH] = "";
    OPENFILENAMEA ofn = FileRequest(main, file, OFN_HIDEREADONLY, BMP_FILTER);
    EXPECT_FALSE(GetSaveFileNameA(&ofn));
    EXPECT_TRUE(said.contains("ファイル名が長すぎます")) << said.toStdString();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(kept, tooLong);
}

// A folder of 100,000 files, made here and removed after: a name typed as it is shown is taken,
// and the dialog lists it whole and in order, in details and as a list; the longest the
// user-interface thread was held each time is printed.
TEST_F(DialogsTest, FileDialogListsAHundredThousandFilesAndTakesANameTypedThere)
{
    constexpr int FILES = 100000;
    QTemporaryDir folder;
    for (int i = 0; i < FILES; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/%06d.bmp", i);
        const int fd = open((QFile::encodeName(folder.path()) + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        close(fd);
    }
    HWND main = MakeWindow(100, 100, 300, 200);
    ASSERT_TRUE(PumpUntil([&] { return Shown(main); }, kSettleMs));
    const std::string wanted = QFile::encodeName(folder.filePath("054321.bmp")).toStdString();
    // A name typed as the folder is shown is taken at once, the listing still to come.
    LongestGap gap;
    QElapsedTimer typing;
    WhileModal([&] {
        auto* d = ShownDialog<QFileDialog>();
        auto* edit = d ? d->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        if (!edit) return false;
        gap.Start();
        typing.start();
        d->setDirectory(folder.path());
        edit->setText(QStringLiteral("054321.bmp"));
        static_cast<QDialog*>(d)->accept();
        return true;
    });
    char file[MAX_PATH] = "";
    OPENFILENAMEA ofn = FileRequest(main, file, OFN_HIDEREADONLY, BMP_FILTER);
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    std::printf("100,000 files: a name typed at once taken after %lld ms, longest stall %lld ms\n",
                static_cast<long long>(typing.elapsed()), static_cast<long long>(gap.Milliseconds()));
    EXPECT_EQ(std::string(file), wanted);
    // Details last: the dialog keeps the view it was left in for the next one.
    for (const auto mode : {QFileDialog::List, QFileDialog::Detail}) {
        std::string opened;
        qint64 listed = -1;
        const qint64 stall = ListAndOpen(main, folder.path(), QStringLiteral("054321.bmp"), FILES, &opened, false, mode,
                                         QStringLiteral("000000.bmp"), QStringLiteral("099999.bmp"), &listed);
        std::printf("100,000 files: longest stall while listing in %s %lld ms, %lld ms until every row was there\n",
                    mode == QFileDialog::Detail ? "details" : "the list", static_cast<long long>(stall),
                    static_cast<long long>(listed));
        EXPECT_EQ(opened, wanted);
    }
}
