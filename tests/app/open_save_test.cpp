// File > Open and Save As, dropped files and the command-line file, with what each failure tells.
#include "tests/scenario/scenario.h"

#include "app/app.h"
#include "canvas/canvas.h"
#include "canvas/floating.h"
#include "document/bmp_file.h"
#include "document/slots.h"
#include "toolwindows/toolwindows.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A COLORREF keeps red in its low byte and blue in the third, the reverse of the usual RRGGBB
// notation.
const COLORREF RED = 0x000000FF;
const COLORREF GREEN = 0x0000FF00;
const COLORREF BLUE = 0x00FF0000;

// Reads four bytes with the lowest first: 54, 0, 0, 0 gives 54. The top byte is widened before the
// shift because 128 or more shifted by 24 does not fit a signed int. The caller must make sure
// that at + 3 is inside the vector.
uint32_t LE32(const std::vector<BYTE>& bytes, size_t at)
{
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | ((uint32_t)bytes[at + 3] << 24);
}

// The document a failed load must leave alone: an 8 x 6 picture with an undo state.
std::string StartWithEditedPicture(Scenario& s)
{
    std::string path = s.WriteFile("current.bmp", MakeBmp24(8, 6, GREEN));
    // The answer is queued before the command, because the dialog opens and takes it while Menu is
    // still running.
    s.AnswerFile(path).Start().Menu(IDM_FILE_OPEN);
    // Black differs from the green picture, so the stroke is a real change and leaves an undo
    // state. It starts and ends at (0, 5), in the bottom row, away from the pixel (3, 3) that
    // ExpectPictureKept reads.
    primaryColor = 0;
    s.Drag(0, 5, 0, 5);
    return path;
}

// The counterpart of StartWithEditedPicture: the size, the green and the whole selection are
// repeated here as constants, so the two must change together. A failed ASSERT leaves only this
// helper, and the calling test goes on.
void ExpectPictureKept(Scenario& s, const std::string& path)
{
    ASSERT_TRUE(s.HasCanvas());
    EXPECT_EQ(canvas.width, 8);
    EXPECT_EQ(canvas.height, 6);
    EXPECT_EQ(s.Pixel(3, 3), GREEN);
    EXPECT_TRUE(UndoPresent());
    EXPECT_EQ(std::string(currentFileName), path);
    RECT whole = {0, 0, 8, 6};
    EXPECT_TRUE(EqualRect(&selection, &whole));
}

// An empty path: the message cannot name the file (the dialog gave none back).
void ExpectLoadMessage(Scenario& s, const std::string& path, const char* reason)
{
    const HeadlessDialogRecord* message = s.LastDialog(HOST_DIALOG_MESSAGE);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->owner, s.Main());
    EXPECT_EQ(message->title, "開く");
    // The mask keeps the icon bits of the message box type and drops the button bits.
    EXPECT_EQ(message->messageType & 0xF0u, (UINT)MB_ICONERROR);
    // A long name is shortened in the message, so for a path of more than 200 bytes only the first
    // 100 are looked for; a path of 5005 bytes could never be found whole.
    std::string name = path.size() > 200 ? path.substr(0, 100) : path;
    if (!path.empty()) {
        // With the bracket in front, the name must begin right where the quotation opens, not
        // somewhere inside a longer one.
        EXPECT_NE(message->text.find("「" + name), std::string::npos) << message->text;
    }
    EXPECT_NE(message->text.find(reason), std::string::npos) << message->text;
}

}  // namespace

TEST(OpenFile, TheDialogAsksForBitmapsAndTheFileBecomesTheWholeSelection)
{
    Scenario s;
    std::string path = s.WriteFile("red.bmp", MakeBmp24(20, 10, RED));
    s.Start();
    // A selection of another size is put in first, so the later comparison shows that opening the
    // file replaced it.
    selection = {1, 1, 2, 2};
    s.AnswerFile(path).Menu(IDM_FILE_OPEN);
    const HeadlessDialogRecord* asked = s.LastDialog(HOST_DIALOG_OPEN);
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->owner, s.Main());
    ASSERT_EQ(asked->filters.size(), 2u);
    EXPECT_EQ(asked->filters[0], std::make_pair(std::string("ビットマップ (*.bmp)"), std::string("*.bmp")));
    EXPECT_EQ(asked->filters[1], std::make_pair(std::string("すべてのファイル (*.*)"), std::string("*.*")));
    // The filter index counts from 1, so this is the bitmap filter, filters[0] above.
    EXPECT_EQ(asked->filterIndex, 1);
    EXPECT_EQ(asked->defaultExtension, "bmp");
    // The flags are compared as a whole, so one flag more fails the test as surely as one less.
    EXPECT_EQ(asked->fileFlags, (DWORD)OFN_HIDEREADONLY);
    EXPECT_EQ(asked->initialPath, "");
    ASSERT_TRUE(s.HasCanvas());
    EXPECT_EQ(canvas.width, 20);
    // (19, 9) is the last pixel of the 20 x 10 picture. It is read from the canvas here and from
    // the screen on the next line, so a load that is not painted would fail.
    EXPECT_EQ(s.Pixel(19, 9), RED);
    EXPECT_EQ(s.ScreenPixel(19, 9), RED);
    RECT whole = {0, 0, 20, 10};
    EXPECT_TRUE(EqualRect(&selection, &whole));
    EXPECT_EQ(std::string(currentFileName), path);
}

TEST(OpenFile, CancelStillResetsTheSelectionAndRepaintsWithErase)
{
    Scenario s;
    s.Start().NewImage(24, 16);
    selection = {2, 2, 5, 5};
    // The counters are cleared after the set-up, so the presents counted below come from the
    // cancelled command alone.
    HeadlessResetCounters();
    s.AnswerCancel().Menu(IDM_FILE_OPEN);
    RECT whole = {0, 0, 24, 16};
    EXPECT_TRUE(EqualRect(&selection, &whole));
    EXPECT_GT(HeadlessGetCounters().presents, 0);
    // The erase paints the class background beyond the canvas.
    EXPECT_EQ(s.ScreenPixel(100, 100), GetSysColor(COLOR_MENU));
    EXPECT_EQ(canvas.width, 24);
}

// A file that cannot be loaded leaves the picture, its undo state and its name, and says why.
TEST(OpenFile, AFileThatCannotBeLoadedKeepsThePictureAndSaysWhichAndWhy)
{
    // 5005 characters, beyond the 4096 that Linux allows for a path.
    const std::string tooLong = "/" + std::string(5000, 'a') + ".bmp";
    struct Case {
        std::string name;
        std::vector<BYTE> bytes;  // empty: no such file is written
        const char* reason;
    } cases[] = {
        {"missing.bmp", {}, "見つかりません"},
        {"text.bmp", {'h', 'e', 'l', 'l', 'o'}, "ビットマップ (*.bmp) ファイルではありません"},
        {"truncated.bmp", {'B', 'M', 60, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0}, "ビットマップ"},
        {"folder.bmp", {}, "フォルダーのため"},
        {tooLong, {}, "長すぎる"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 40));
        // Each case gets its own Scenario, so the last dialog and the kept picture cannot come
        // from the case before.
        Scenario s;
        std::string current = StartWithEditedPicture(s);
        // The overlong name is used as it stands, a case without bytes gets only a path, and the
        // others are written to disk. The folder case has no bytes either; its directory is made
        // just below.
        std::string path = c.name == tooLong ? tooLong
                           : c.bytes.empty() ? s.TempPath(c.name)
                                             : s.WriteFile(c.name, c.bytes);
        if (c.name == "folder.bmp") mkdir(path.c_str(), 0700);
        // The answers are queued in the order the boxes come: first the file dialog, then the
        // message about the failure.
        s.AnswerFile(path).AnswerMessage(IDOK).Menu(IDM_FILE_OPEN);
        // For the overlong path the expected name is left empty, and ExpectLoadMessage then checks
        // the reason but no name.
        ExpectLoadMessage(s, c.name == tooLong ? "" : path, c.reason);
        ExpectPictureKept(s, current);
    }
}

TEST(SaveFile, ANewImageSavesAs24BitsAndTheNextSaveAsProposesTheEarlierName)
{
    Scenario s;
    std::string first = s.WriteFile("first.bmp", MakeBmp24(256, 256, BLUE));
    s.Start().NewImage(256, 256);
    std::string fresh = s.TempPath("fresh.bmp");
    s.AnswerFile(fresh).Menu(IDM_FILE_SAVE_AS);
    const HeadlessDialogRecord* asked = s.LastDialog(HOST_DIALOG_SAVE);
    ASSERT_NE(asked, nullptr);
    // A picture that was never loaded from a file is proposed under this name.
    EXPECT_EQ(asked->initialPath, "new.bmp");
    EXPECT_EQ(asked->fileFlags, (DWORD)(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
    EXPECT_EQ(asked->defaultExtension, "bmp");
    EXPECT_EQ(asked->filters.size(), 2u);
    std::vector<BYTE> bytes = Scenario::ReadFile(fresh);
    // A row of 256 pixels takes 768 bytes, already a multiple of 4, so there is no padding: 54 +
    // 196608 = 196662 bytes.
    ASSERT_EQ(bytes.size(), 14u + 40u + 768u * 256u);
    // Offset 10 of a BMP file holds the start of the pixel data, 14 + 40 = 54; the next line reads
    // the image size field, 20 bytes into the info header.
    EXPECT_EQ(LE32(bytes, 10), 54u);
    EXPECT_EQ(LE32(bytes, 14 + 20), 768u * 256u);
    // The first byte of pixel data, 255 because a new image is white.
    EXPECT_EQ(bytes[54], 255);

    s.AnswerFile(first).Menu(IDM_FILE_OPEN);
    s.AnswerFile(s.TempPath("second.bmp")).Menu(IDM_FILE_SAVE_AS);
    // Saving under second.bmp does not take over that name: the document keeps the name it was
    // opened by, and the next dialog proposes it again.
    EXPECT_EQ(std::string(currentFileName), first);
    // Cancelling is enough here: the dialog is recorded with the name it proposes, and nothing
    // more is written.
    s.AnswerCancel().Menu(IDM_FILE_SAVE_AS);
    EXPECT_EQ(s.LastDialog(HOST_DIALOG_SAVE)->initialPath, first);
    // Opening a 24-bit file and saving it unchanged gives back the same bytes, headers included.
    EXPECT_EQ(Scenario::ReadFile(s.TempPath("second.bmp")), Scenario::ReadFile(first));
}

// Save As after the picture's folder was deleted proposes its name in the nearest folder left,
// never in the working folder, and the picture is saved there.
TEST(SaveFile, SaveAsAfterThePicturesFolderWentShowsTheNearestFolderLeft)
{
    Scenario s;
    const std::string folder = s.TempPath("gone");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string picture = s.WriteFile("gone/pic.bmp", MakeBmp24(3, 3, RED));
    s.Start().AnswerFile(picture).Menu(IDM_FILE_OPEN);
    ASSERT_EQ(std::string(currentFileName), picture);
    // The picture has to go first, since rmdir removes only an empty folder.
    ASSERT_EQ(std::remove(picture.c_str()), 0);
    ASSERT_EQ(rmdir(folder.c_str()), 0);
    const std::string saved = s.TempPath("pic.bmp");
    s.AnswerFile(saved).Menu(IDM_FILE_SAVE_AS);
    const HeadlessDialogRecord* asked = s.LastDialog(HOST_DIALOG_SAVE);
    ASSERT_NE(asked, nullptr);
    // The dialog is still given the full old path; shownFolder on the next line is where it really
    // opens, here the parent of the deleted folder.
    EXPECT_EQ(asked->initialPath, picture);
    EXPECT_EQ(asked->shownFolder + "/", s.TempPath(""));
    // Three pixels take 9 bytes, padded to 12 a row, so the file has 54 + 36 = 90 bytes.
    EXPECT_EQ(Scenario::ReadFile(saved).size(), 14u + 40u + 12u * 3u);
}

TEST(SaveFile, ReplacingAFileAsksFirst)
{
    Scenario s;
    std::string target = s.WriteFile("old.bmp", MakeBmp24(3, 3, RED));
    std::vector<BYTE> old = Scenario::ReadFile(target);
    s.Start().NewImage(5, 5);
    // Declining brings the file dialog back, as on the desktop; cancelling it then saves nothing.
    s.AnswerFile(target).AnswerMessage(IDNO).AnswerCancel().Menu(IDM_FILE_SAVE_AS);
    // One dialog for the first try and one after the answer No.
    EXPECT_EQ(s.CountDialogs(HOST_DIALOG_SAVE), 2);
    EXPECT_EQ(Scenario::ReadFile(target), old);
    s.AnswerFile(target).AnswerMessage(IDYES).Menu(IDM_FILE_SAVE_AS);
    // Five pixels take 15 bytes, padded to 16 a row: 54 + 80 = 134 bytes, against 90 for the old 3
    // x 3 file.
    EXPECT_EQ(Scenario::ReadFile(target).size(), 14u + 40u + 16u * 5u);
}

// A save that fails says so in Japanese, leaves what was on disk, and brings the dialog back with
// the name chosen.
TEST(SaveFile, AFailedSaveSaysWhyAndLeavesTheOldFile)
{
    // One Scenario serves all the cases, so the dialog counts keep growing and each case has to
    // measure from the counts it started with.
    Scenario s;
    s.Start().NewImage(6, 4);
    std::string folder = s.TempPath("folder.bmp");
    mkdir(folder.c_str(), 0700);
    struct Case {
        std::string path;
        bool exists;  // the runtime first asks whether to replace it
        const char* reason;
        // Only the last case sets this to false; the others leave it out and get true.
        bool again = true;  // the dialog comes back; a path the dialog cannot give back ends it
    } cases[] = {
        {s.TempPath("no-such-folder/x.bmp"), false, "保存先のフォルダーがありません"},
        {folder, true, "フォルダーのため"},
        {"/proc/x.bmp", false, "ファイルを作ることができません"},
        {s.TempPath(std::string(300, 'a') + ".bmp"), false, "長すぎる"},
        {std::string(5000, 'a') + ".bmp", false, "長すぎる", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.substr(0, 80));
        int before = s.CountDialogs(HOST_DIALOG_MESSAGE);
        int dialogs = s.CountDialogs(HOST_DIALOG_SAVE);
        s.AnswerFile(c.path);
        // The answers must follow the order of the boxes: the question about replacing, the
        // failure message, and then the file dialog that comes back.
        if (c.exists) s.AnswerMessage(IDYES);
        s.AnswerMessage(IDOK);
        if (c.again) s.AnswerCancel();
        s.Menu(IDM_FILE_SAVE_AS);
        // The bool counts as 0 or 1: the folder case shows two boxes, the question and the
        // failure, and the others one.
        ASSERT_EQ(s.CountDialogs(HOST_DIALOG_MESSAGE), before + 1 + c.exists);
        const HeadlessDialogRecord* message = s.LastDialog(HOST_DIALOG_MESSAGE);
        EXPECT_EQ(message->title, "名前を付けて保存");
        EXPECT_EQ(message->owner, s.Main());
        EXPECT_NE(message->text.find(c.reason), std::string::npos) << message->text;
        // Counted the same way: two file dialogs when it comes back, one when it does not.
        EXPECT_EQ(s.CountDialogs(HOST_DIALOG_SAVE), dialogs + 1 + c.again);
        if (c.again) {
            EXPECT_EQ(s.LastDialog(HOST_DIALOG_SAVE)->initialPath, c.path) << "it comes back with the name";
        }
        // A failed save leaves the document's name alone, so each case starts from the same state.
        EXPECT_STREQ(currentFileName, "new.bmp");
    }
    struct stat info;
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode)) << "the folder is left as it was";
}

TEST(DropFiles, OnlyTheFirstOfSeveralIsLoadedAndTheDropIsFreed)
{
    Scenario s;
    std::string a = s.WriteFile("a.bmp", MakeBmp24(9, 5, RED));
    std::string b = s.WriteFile("b.bmp", MakeBmp24(7, 3, GREEN));
    std::string c = s.WriteFile("c.bmp", MakeBmp24(4, 4, BLUE));
    // The old picture is larger than the dropped 9 x 5 one on purpose: (20, 20) lies inside the
    // old and outside the new, so it shows whether the old one was erased.
    s.Start().NewImage(30, 30);
    selection = {1, 1, 3, 3};
    s.AnswerMessage(IDOK);
    ASSERT_TRUE(s.Drop({a, b, c}));
    EXPECT_EQ(canvas.width, 9);
    EXPECT_EQ(s.Pixel(0, 0), RED);
    EXPECT_EQ(std::string(currentFileName), a);
    RECT whole = {0, 0, 9, 5};
    EXPECT_TRUE(EqualRect(&selection, &whole));
    EXPECT_EQ(s.ScreenPixel(8, 4), RED);
    EXPECT_EQ(s.ScreenPixel(20, 20), GetSysColor(COLOR_MENU)) << "the old picture is erased";
    // No drop handle may stay alive after the message, even though files b and c were not used.
    EXPECT_EQ(UserLiveObjectCount(USER_KIND_DROP), 0);
    // The person learns which one was opened and that the others were not.
    ASSERT_EQ(s.CountDialogs(HOST_DIALOG_MESSAGE), 1);
    const HeadlessDialogRecord* notice = s.LastDialog(HOST_DIALOG_MESSAGE);
    EXPECT_EQ(notice->owner, s.Main());
    EXPECT_EQ(notice->title, "開く");
    EXPECT_EQ(notice->messageType & 0xF0u, (UINT)MB_ICONINFORMATION);
    EXPECT_NE(notice->text.find("「" + a + "」を開きました"), std::string::npos) << notice->text;
    EXPECT_NE(notice->text.find("ほかのファイルは開いていません"), std::string::npos) << notice->text;
}

// Only a drop of several whose first file opened has others to tell of; a first file that fails
// is explained alone, as a single one is.
TEST(DropFiles, TheNoticeOfFilesNotOpenedComesOnlyAfterTheFirstOpened)
{
    struct Case {
        const char* name;
        std::vector<std::string> dropped;  // "good", "bad": a picture, a broken file
        const char* said;                  // the one message expected, or null for none
    } cases[] = {
        {"one picture", {"good"}, nullptr},
        {"a picture and a broken file", {"good", "bad"}, "ほかのファイルは開いていません"},
        {"a broken file first", {"bad", "good"}, "ビットマップ (*.bmp) ファイルではありません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario s;
        std::vector<std::string> paths;
        for (const std::string& kind : c.dropped)
            paths.push_back(kind == "good" ? s.WriteFile("good.bmp", MakeBmp24(5, 5, BLUE))
                                           : s.WriteFile("bad.bmp", {'B', 'M', 0, 0}));
        s.Start().NewImage(30, 30);
        // An answer is queued only where a message is expected; a box without one is reported by
        // the host as a failure.
        if (c.said) s.AnswerMessage(IDOK);
        ASSERT_TRUE(s.Drop(paths));
        // The first file alone decides: its width of 5 if it is good, else the 30 of the picture
        // already there.
        EXPECT_EQ(canvas.width, c.dropped[0] == "good" ? 5 : 30);
        ASSERT_EQ(s.CountDialogs(HOST_DIALOG_MESSAGE), c.said ? 1 : 0);
        // Without a message there is no record to read the text from.
        if (!c.said) continue;
        const std::string& text = s.LastDialog(HOST_DIALOG_MESSAGE)->text;
        EXPECT_NE(text.find(c.said), std::string::npos) << text;
        EXPECT_NE(text.find("「" + paths[0] + "」"), std::string::npos) << "names the first file: " << text;
    }
}

TEST(DropFiles, AFileThatCannotBeLoadedKeepsThePictureAndSaysWhy)
{
    for (bool tooLong : {false, true}) {
        SCOPED_TRACE(tooLong ? "a path longer than the layer's limit" : "a short file");
        Scenario s;
        std::string current = StartWithEditedPicture(s);
        // Unlike the file dialog, a drop does hand over an overlong path, so the message is
        // expected to name it and the path is passed on below in both cases.
        std::string bad = tooLong ? "/" + std::string(5000, 'd') + ".bmp" : s.WriteFile("bad.bmp", {'B', 'M', 0, 0});
        s.AnswerMessage(IDOK);
        ASSERT_TRUE(s.Drop({bad}));
        ExpectLoadMessage(s, bad, tooLong ? "長すぎる" : "ビットマップ");
        ExpectPictureKept(s, current);
        EXPECT_EQ(UserLiveObjectCount(USER_KIND_DROP), 0);
    }
}

TEST(CommandLine, OnlyTheFirstArgumentIsLoadedAndSelected)
{
    Scenario s;
    // The space in the name checks that the argument stays one file name and is not split.
    std::string a = s.WriteFile("a b.bmp", MakeBmp24(11, 4, BLUE));
    std::string b = s.WriteFile("b.bmp", MakeBmp24(3, 3, RED));
    s.Start({a, b});
    ASSERT_TRUE(s.HasCanvas());
    EXPECT_EQ(canvas.width, 11);
    EXPECT_EQ(std::string(currentFileName), a);
    RECT whole = {0, 0, 11, 4};
    EXPECT_TRUE(EqualRect(&selection, &whole));
    EXPECT_EQ(s.ScreenPixel(10, 3), BLUE) << "the first paint shows the picture";
    // The second argument is passed over without a word, unlike the further files of a drop, which
    // bring up a notice.
    EXPECT_EQ(s.CountDialogs(HOST_DIALOG_MESSAGE), 0);
}

// The editor starts with no picture and explains, over its shown and painted main window.
TEST(CommandLine, AFileThatCannotBeLoadedIsExplainedAfterTheWindowShows)
{
    struct Case {
        std::string name;
        const char* reason;
    } cases[] = {
        {"missing.bmp", "開けません"},
        {std::string(5000, 'x'), "長すぎる"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 40));
        Scenario s;
        std::string path = c.name.size() > 100 ? c.name : s.TempPath(c.name);
        // The answer has to be queued before Start, because the message box opens during start-up.
        s.AnswerMessage(IDOK).Start({path});
        ASSERT_TRUE(s.Running());
        EXPECT_FALSE(s.HasCanvas());
        // The path is passed even when it is overlong: a command-line argument is known to the
        // program, so the message must begin with its first 100 characters.
        ExpectLoadMessage(s, path, c.reason);
        EXPECT_TRUE(HeadlessWindowShown(s.Main()));
        EXPECT_TRUE(IsWindowVisible(toolboxWindow));
        EXPECT_FALSE(s.MenuEnabledWhenOpened(IDM_FILE_SAVE_AS));
    }
}

// With no answer scripted, the host reports the message box the moment it starts: that is when
// the main window must already be on the screen and painted.
TEST(CommandLine, TheFailureMessageWaitsForTheShownAndPaintedMainWindow)
{
    Scenario s;
    bool reported = false;
    bool shown = false;
    long presents = 0;
    HeadlessSetFailureHandler([&](const std::string& message) {
        // The handler replaces the usual reporting, so a failure other than the expected message
        // has to be passed on here or it would be lost.
        if (message.find("開けません") == std::string::npos) ADD_FAILURE() << message;
        reported = true;
        // The window's state is taken at the moment the box starts. Read after Start it would
        // prove nothing, since the window could have appeared later.
        shown = mainWindow && HeadlessWindowShown(mainWindow);
        presents = HeadlessGetCounters().presents;
    });
    s.Start({s.TempPath("missing.bmp")});
    // If the message never came, the two values below would still hold their starting values and
    // say nothing about the order.
    ASSERT_TRUE(reported);
    EXPECT_TRUE(shown);
    EXPECT_GT(presents, 0);
}

// A drop replaces the whole old document, the floating picture with it; paste mode itself ends
// only with the next press on the client area.
TEST(DropFiles, ADropWhileAPictureFloatsDiscardsItAndPasteModeWaitsForThePress)
{
    Scenario s;
    std::string dropped = s.WriteFile("dropped.bmp", MakeBmp24(12, 12, GREEN));
    s.Start().NewImage(30, 30);
    HeadlessSetForeignClipboard(PackedDibOf(MakeBmp24(4, 4, RED)));
    s.Menu(IDM_EDIT_PASTE);
    ASSERT_TRUE(pasteMode);
    // Confirms that there is a floating picture to discard; otherwise the check after the drop
    // would pass for nothing.
    ASSERT_TRUE(SlotPresent(floating));
    ASSERT_TRUE(s.Drop({dropped}));
    EXPECT_FALSE(SlotPresent(floating));
    // (1, 1) lies within the 4 x 4 red picture pasted at the top left corner, so red here would
    // mean that it was merged into the new document or is still drawn over it.
    EXPECT_EQ(s.Pixel(1, 1), GREEN);
    EXPECT_EQ(s.ScreenPixel(1, 1), GREEN);
    // The mode and its transparency box outlast the picture they belonged to; the click below ends
    // both.
    EXPECT_TRUE(pasteMode);
    EXPECT_TRUE(IsWindowVisible(alphaBoxWindow));
    s.Click(6, 6);
    EXPECT_FALSE(pasteMode);
    EXPECT_FALSE(IsWindowVisible(alphaBoxWindow));
}

// Names that are not stored files are refused before anything is read, however they come in: a
// pipe with no writer would otherwise hold the program until one came.
TEST(SpecialFiles, APipeADeviceASocketOrAKernelFileIsRefusedAtOnceByWhatItIs)
{
    struct Kind {
        const char* name;
        const char* reason;
    } kinds[] = {
        {"pipe", "名前付きパイプかソケット"},
        {"socket", "名前付きパイプかソケット"},
        {"/dev/null", "デバイス"},
        {"/proc/self/mem", "システムが情報を見せるための特別なファイル"},
    };
    // The trace prints the way as a number: 0 is OPEN, 1 is DROP and 2 is COMMAND_LINE.
    enum Way { OPEN, DROP, COMMAND_LINE };
    for (const Kind& kind : kinds) {
        for (Way way : {OPEN, DROP, COMMAND_LINE}) {
            SCOPED_TRACE(std::string(kind.name) + " way " + std::to_string(way));
            Scenario s;
            // A name starting with a slash is a path the system already has. The others are made
            // in the temporary folder with the ending .bmp, so the refusal cannot come from the
            // name.
            std::string path = kind.name[0] == '/' ? kind.name : s.TempPath(std::string(kind.name) + ".bmp");
            // -1 means that no socket was opened, and the close at the end of the case is then
            // skipped.
            int listening = -1;
            if (std::string(kind.name) == "pipe") {
                ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
            }
            if (std::string(kind.name) == "socket") {
                listening = socket(AF_UNIX, SOCK_STREAM, 0);
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                // sun_path holds only 108 bytes on Linux, so the temporary path has to be short
                // enough to fit with its terminator.
                std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
                // bind is what creates the socket's name in the file system; the descriptor stays
                // open until the case has been checked.
                ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
                ASSERT_EQ(listen(listening, 1), 0);
            }
            if (way == COMMAND_LINE) {
                s.AnswerMessage(IDOK).Start({path});
                ASSERT_TRUE(s.Running());
                EXPECT_FALSE(s.HasCanvas());
                EXPECT_TRUE(HeadlessWindowShown(s.Main()));
                ExpectLoadMessage(s, path, kind.reason);
            } else {
                // This helper starts the editor itself, so the pipe or socket is made before it,
                // and Start is called directly only in the command-line branch, which has no
                // earlier picture to keep.
                std::string current = StartWithEditedPicture(s);
                if (way == OPEN) {
                    s.AnswerFile(path).AnswerMessage(IDOK).Menu(IDM_FILE_OPEN);
                } else {
                    s.AnswerMessage(IDOK);
                    ASSERT_TRUE(s.Drop({path}));
                }
                ExpectLoadMessage(s, path, kind.reason);
                ExpectPictureKept(s, current);
            }
            if (listening >= 0) close(listening);
        }
    }
}
