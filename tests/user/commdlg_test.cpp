// File dialogs, the color chooser and message boxes as the host answers them: what is asked,
// the owner disabled, the default extension, the prompt before replacing, paths that do not fit.
#include "fixture.h"
#include "test_resources.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <unistd.h>

namespace {

// The tests here follow one pattern: queue the user's answers on the headless host, call the
// dialog function, then check its return value, the caller's buffers and the record the host kept
// of what was asked. Answers are queued before the call because the call does not return until the
// dialog is finished. This filter is a list of label and pattern pairs separated by NULs; the
// written final NUL plus the literal's own terminator form the double NUL that ends it, so it
// holds two pairs.
const char kFilter[] = "ビットマップ (*.bmp)\0*.bmp\0すべてのファイル (*.*)\0*.*\0";

class CommonDialogs : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        main = MakeWindow(100, 100, 400, 300);
        // An empty path means no name is proposed; tests that want a proposal write it here before
        // calling.
        std::memset(path, 0, sizeof(path));
    }
    // The struct is returned by value, but lpstrFile points at the fixture's path, so results land
    // there. path is not cleared here: a second request in the same test proposes whatever the
    // last one left. size counts the terminating NUL.
    OPENFILENAMEA Request(DWORD flags, DWORD size = 260)
    {
        OPENFILENAMEA ofn{};
        ofn.lStructSize = OPENFILENAMEA_SIZE32;
        ofn.hwndOwner = main;
        ofn.lpstrFilter = kFilter;
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = path;
        ofn.nMaxFile = size;
        ofn.Flags = flags;
        ofn.lpstrDefExt = "bmp";
        return ofn;
    }
    HWND main = nullptr;
    // Larger than the 260 bytes Request declares by default, so the size limit under test is
    // nMaxFile and not the end of the array.
    char path[MAX_PATH + 16];
};

TEST_F(CommonDialogs, OpenAsksWithTheFilterAndAddsTheDefaultExtension)
{
    // The third case has its dot in the folder name, which must not count as an extension of the
    // file.
    struct Case {
        const char* typed;
        const char* expected;
    } cases[] = {
        {"/tmp/pictures/cat", "/tmp/pictures/cat.bmp"},
        {"/tmp/pictures/cat.png", "/tmp/pictures/cat.png"},
        {"/tmp/pic.tures/cat", "/tmp/pic.tures/cat.bmp"},
    };
    for (const Case& c : cases) {
        HeadlessAnswerFile(c.typed);
        OPENFILENAMEA ofn = Request(OFN_HIDEREADONLY);
        ASSERT_TRUE(GetOpenFileNameA(&ofn)) << c.typed;
        EXPECT_STREQ(path, c.expected);
        // nFileOffset is the index just past the last slash: for "/tmp/pictures/cat.bmp" the slash
        // is at 13, so the offset is 14 and the rest reads "cat.bmp".
        EXPECT_EQ(std::string(path + ofn.nFileOffset),
                  std::string(c.expected).substr(std::string(c.expected).rfind('/') + 1));
    }
    // A file that is there under the name as typed is opened as it is, extension or not.
    const std::string plain = ::testing::TempDir() + "user_test_plain";
    // The temporary stream closes at the end of this statement, so the file exists before the
    // dialog looks for it.
    std::ofstream(plain) << "x";
    HeadlessAnswerFile(plain);
    OPENFILENAMEA ofn = Request(OFN_HIDEREADONLY);
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(std::string(path), plain);
    std::remove(plain.c_str());
    // The record of the first dialog in the loop above, not of the one just answered.
    const HeadlessDialogRecord& asked = HeadlessDialogsAsked().front();
    EXPECT_EQ(asked.kind, HOST_DIALOG_OPEN);
    EXPECT_EQ(asked.owner, main);
    EXPECT_FALSE(asked.ownerEnabledWhileOpen);
    ASSERT_EQ(asked.filters.size(), 2u);
    EXPECT_EQ(asked.filters[0], (std::pair<std::string, std::string>{"ビットマップ (*.bmp)", "*.bmp"}));
    EXPECT_EQ(asked.filters[1], (std::pair<std::string, std::string>{"すべてのファイル (*.*)", "*.*"}));
    EXPECT_EQ(asked.filterIndex, 1);
    EXPECT_EQ(asked.defaultExtension, "bmp");
    EXPECT_TRUE(IsWindowEnabled(main));
}

TEST_F(CommonDialogs, CancelFailsWithoutAnError)
{
    HeadlessAnswerCancel();
    std::strcpy(path, "new.bmp");
    OPENFILENAMEA ofn = Request(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    EXPECT_FALSE(GetSaveFileNameA(&ofn));
    // Zero is what tells a cancel from a real failure, as both return FALSE.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_STREQ(path, "new.bmp");
    EXPECT_EQ(HeadlessDialogsAsked().front().initialPath, "new.bmp");
}

// A path longer than the buffer fails: cutting it would open or overwrite another file.
TEST_F(CommonDialogs, PathThatDoesNotFitFailsInsteadOfBeingCut)
{
    // The limit is 259 characters, since the terminator takes the last of the 260 bytes.
    struct Case {
        size_t length;
        bool fits;
    } cases[] = {{258, true}, {259, true}, {260, false}, {300, false}};
    for (const Case& c : cases) {
        // One slash, length - 5 letters and the four characters of ".bmp": 258 gives 1 + 253 + 4.
        // The extension is already there, so the default one cannot change the length.
        std::string typed = "/" + std::string(c.length - 5, 'a') + ".bmp";
        ASSERT_EQ(typed.size(), c.length);
        HeadlessAnswerFile(typed);
        // A known old value shows that a failed call leaves the buffer untouched.
        std::strcpy(path, "old.bmp");
        OPENFILENAMEA ofn = Request(OFN_HIDEREADONLY);
        EXPECT_EQ(GetOpenFileNameA(&ofn) != FALSE, c.fits) << c.length;
        EXPECT_EQ(CommDlgExtendedError(), c.fits ? 0u : (DWORD)FNERR_BUFFERTOOSMALL) << c.length;
        EXPECT_EQ(std::string(path), c.fits ? typed : "old.bmp") << c.length;
    }
}

TEST_F(CommonDialogs, SaveAsksBeforeReplacingAnExistingFile)
{
    std::string existing = ::testing::TempDir() + "user_test_existing.bmp";
    std::ofstream(existing) << "x";
    std::string base = existing.substr(0, existing.size() - 4);  // typed without the extension
    // No: the dialog comes back with the name; then another name is taken.
    HeadlessAnswerFile(base);
    // Answers are used in order: the file dialog, the prompt, then the file dialog again. The
    // fresh name matches no file, so it brings no second prompt.
    HeadlessAnswerMessage(IDNO);
    HeadlessAnswerFile(::testing::TempDir() + "user_test_fresh");
    OPENFILENAMEA ofn = Request(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    ASSERT_TRUE(GetSaveFileNameA(&ofn));
    EXPECT_EQ(std::string(path), ::testing::TempDir() + "user_test_fresh.bmp");
    const auto& asked = HeadlessDialogsAsked();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[1].kind, HOST_DIALOG_MESSAGE);
    EXPECT_NE(asked[1].text.find("user_test_existing.bmp"), std::string::npos) << asked[1].text;
    // The low four bits hold the button set; the mask drops icon and other flags.
    EXPECT_EQ(asked[1].messageType & 0xF, (UINT)MB_YESNO);
    // The reopened dialog proposes the refused name with its extension added, not the shorter text
    // typed.
    EXPECT_EQ(asked[2].initialPath, existing);
    // Yes: the existing name is taken.
    HeadlessAnswerFile(base);
    HeadlessAnswerMessage(IDYES);
    ofn = Request(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    ASSERT_TRUE(GetSaveFileNameA(&ofn));
    EXPECT_EQ(std::string(path), existing);
    std::remove(existing.c_str());
}

// A proposed path whose folder has gone is shown in the nearest folder left (the home folder when
// only the root is), which the host says; a folder that is there, or a bare name, is shown as it is.
TEST_F(CommonDialogs, SaveForAFolderThatHasGoneShowsTheNearestFolderLeft)
{
    // mkdtemp replaces the X characters in place, so this must be a writable array.
    char made[] = "/tmp/commdlg_test_XXXXXX";
    ASSERT_NE(mkdtemp(made), nullptr);
    const std::string folder = made;
    const char* home = std::getenv("HOME");
    // An empty shown means the host reports no substitute folder. In the first case two missing
    // levels are climbed to reach folder; in the third only the root remains, so HOME is expected,
    // or "/" if HOME is unset or empty.
    struct Case {
        std::string proposed;
        std::string shown;
    } cases[] = {
        {folder + "/gone/deeper/pic.bmp", folder},
        {folder + "/pic.bmp", ""},
        {"/commdlg_test_gone_from_root/pic.bmp", home && *home ? home : "/"},
        {"/pic.bmp", ""},
        {"new.bmp", ""},
    };
    for (const Case& c : cases) {
        HeadlessAnswerCancel();
        std::snprintf(path, sizeof path, "%s", c.proposed.c_str());
        OPENFILENAMEA ofn = Request(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
        EXPECT_FALSE(GetSaveFileNameA(&ofn));
        // The proposed path itself is passed on unchanged even when another folder is shown.
        EXPECT_EQ(HeadlessDialogsAsked().back().initialPath, c.proposed);
        EXPECT_EQ(HeadlessDialogsAsked().back().shownFolder, c.shown) << c.proposed;
    }
    // rmdir needs an empty folder, which holds because each dialog was cancelled and nothing was
    // written.
    rmdir(made);
}

TEST_F(CommonDialogs, ColorChooserStartsWithTheColorAndKeepsCustomColors)
{
    COLORREF custom[16];
    for (COLORREF& c : custom) c = RGB(255, 255, 255);
    COLORREF defined[16] = {};
    defined[0] = RGB(1, 2, 3);
    HeadlessAnswerColorWithCustom(RGB(10, 20, 30), defined);
    CHOOSECOLORA cc{};
    cc.lStructSize = CHOOSECOLORA_SIZE32;
    cc.hwndOwner = main;
    cc.rgbResult = RGB(200, 100, 50);
    cc.lpCustColors = custom;
    // CC_RGBINIT makes rgbResult the starting color as well as the output.
    cc.Flags = CC_RGBINIT;
    ASSERT_TRUE(ChooseColorA(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(10, 20, 30));
    EXPECT_EQ(custom[0], RGB(1, 2, 3));
    const HeadlessDialogRecord& asked = HeadlessDialogsAsked().front();
    EXPECT_EQ(asked.color, RGB(200, 100, 50));
    // The record holds the colors as offered, before the answer replaced the array.
    EXPECT_EQ(asked.customColors[5], RGB(255, 255, 255));
    EXPECT_FALSE(asked.ownerEnabledWhileOpen);
    HeadlessAnswerCancel();
    EXPECT_FALSE(ChooseColorA(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(10, 20, 30));
    EXPECT_EQ(HeadlessDialogsAsked().back().customColors[0], RGB(1, 2, 3));  // offered again
    // A structure size other than the expected one must be refused; no answer is queued for this
    // call.
    cc.lStructSize = 40;
    EXPECT_FALSE(ChooseColorA(&cc));
}

TEST_F(CommonDialogs, MessageBoxRecordsWhatItSaysAndReturnsTheButton)
{
    HeadlessAnswerMessage(IDOK);
    EXPECT_EQ(MessageBoxA(main, "開けません", "Tavrolin", MB_OK | MB_ICONERROR), IDOK);
    const HeadlessDialogRecord& asked = HeadlessDialogsAsked().front();
    EXPECT_EQ(asked.text, "開けません");
    EXPECT_EQ(asked.title, "Tavrolin");
    EXPECT_EQ(asked.messageType, (UINT)(MB_OK | MB_ICONERROR));
    EXPECT_FALSE(asked.ownerEnabledWhileOpen);
}

TEST_F(CommonDialogs, UnansweredDialogFailsClearly)
{
    // Collects the report in failures so the test can check its wording.
    HeadlessSetFailureHandler([this](const std::string& m) { failures.push_back(m); });
    EXPECT_EQ(MessageBoxA(main, "text", "caption", MB_OK), 0);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("nobody answered the message box \"caption\" saying \"text\""), std::string::npos)
        << failures[0];
    // The owner must be enabled again even when the dialog fails.
    EXPECT_TRUE(IsWindowEnabled(main));
}

// Exit chosen while a color chooser owned by a tool window is open: the chooser goes with its
// owner, its loop ends, and the program's loop ends with the quit code 0.
TEST_F(CommonDialogs, ExitWhileAToolWindowsColorChooserIsOpenEndsCleanly)
{
    // The fixture's window has no menu, so it is replaced by one that can receive the exit
    // command.
    DestroyWindow(main);
    HMENU menu = LoadMenuA(TEST_INSTANCE, MAKEINTRESOURCEA(TEST_MENU));
    main = CreateWindowExA(0, "LogClass", "Tavrolin", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, nullptr, menu,
                           TEST_INSTANCE, nullptr);
    // Owned by main, so destroying main destroys this window too, and with it the chooser's owner.
    HWND tool = MakeWindow(500, 50, 60, 160, WS_EX_TOOLWINDOW, main);
    // Starts as TRUE so that the final check proves the chooser returned FALSE.
    BOOL chooserResult = TRUE;
    bool toolDisabled = false, mainEnabled = false;
    // ChooseColorA runs its own message loop inside this handler, so the exit command is handled
    // while this call is still on the stack.
    handlers[WM_USER] = [&](HWND hwnd, WPARAM, LPARAM) -> LRESULT {
        COLORREF custom[16] = {};
        CHOOSECOLORA cc{CHOOSECOLORA_SIZE32, hwnd, nullptr, 0, custom, CC_RGBINIT, 0, nullptr, nullptr};
        chooserResult = ChooseColorA(&cc);
        return 0;
    };
    handlers[WM_COMMAND] = [&](HWND hwnd, WPARAM wParam, LPARAM) -> LRESULT {
        if (LOWORD(wParam) == TEST_CMD_EXIT) SendMessageA(hwnd, WM_CLOSE, 0, 0);
        return 0;
    };
    // The quit is posted while the chooser's inner loop is still running, so that loop must end
    // without losing it, or the outer loop below would never finish.
    handlers[WM_CLOSE] = [&](HWND hwnd, WPARAM, LPARAM) -> LRESULT {
        DestroyWindow(hwnd);
        PostQuitMessage(0);
        return 0;
    };
    HeadlessAnswerStayOpen();
    // Posted rather than sent, so this action returns at once instead of blocking until the
    // chooser closes, and the next action can run while it is open.
    HeadlessQueueAction([&] { PostMessageA(tool, WM_USER, 0, 0); });
    HeadlessQueueAction([&] {
        // Sampled now because both windows are gone by the time the checks run.
        toolDisabled = !IsWindowEnabled(tool);
        mainEnabled = IsWindowEnabled(main);
        HeadlessOpenMenu(main, 0);
        HeadlessChooseMenuItem(main, TEST_CMD_EXIT);
    });
    MSG msg;
    // GetMessageA returns 0 on WM_QUIT, leaving the exit code in msg.wParam.
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_TRUE(toolDisabled);
    // Just the chooser's direct owner is disabled; main stays enabled, which lets its menu be
    // used.
    EXPECT_TRUE(mainEnabled);
    EXPECT_FALSE(chooserResult);
    EXPECT_FALSE(IsWindow(main) || IsWindow(tool));
    EXPECT_EQ(UserLiveObjectCount(USER_KIND_WINDOW), liveWindowsAtStart);
    EXPECT_TRUE(failures.empty());
}

}  // namespace
