// File > New: the Image size dialog, the white canvas it builds, cancel, and refused sizes.
#include "tests/scenario/scenario.h"

#include "app/app.h"
#include "canvas/canvas.h"
#include "document/bmp_file.h"
#include "document/slots.h"
#include "toolwindows/toolwindows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include <sys/resource.h>
#include <unistd.h>

// Takes File > New through its dialog and reads the outcome from the shared canvas, selection and
// file name, and from the screen. Menu comes back with the dialog still open, so the calls after
// it type into the fields and then end it with OK, Cancel, Enter or Esc; NewImage does the whole
// round in one call. Tests that only look at the dialog cancel it before they finish.
TEST(NewImage, TheDialogOpensAt256By256OverTheDisabledMainWindow)
{
    Scenario s;
    s.Start().Menu(IDM_FILE_NEW);
    HWND dialog = s.ActiveDialog();
    ASSERT_NE(dialog, s.Main());
    char caption[64] = "";
    GetWindowTextA(dialog, caption, sizeof caption);
    EXPECT_STREQ(caption, "画像のサイズ");
    EXPECT_EQ(s.ControlText(IDC_WIDTH_EDIT), "256");
    EXPECT_EQ(s.ControlText(IDC_HEIGHT_EDIT), "256");
    EXPECT_FALSE(IsWindowEnabled(s.Main()));
    // The message loop offers keys to the dialog handling of activeToolWindow, so the dialog has
    // to be there while it is open and must be gone from there once it is destroyed.
    EXPECT_EQ(activeToolWindow, dialog);
    s.ClickControl(IDCANCEL);
    EXPECT_TRUE(IsWindowEnabled(s.Main()));
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_NE(activeToolWindow, dialog);
}

TEST(NewImage, AFifthDigitCannotBeTypedAndTheArrowsStayWithin0To4096)
{
    Scenario s;
    s.Start().Menu(IDM_FILE_NEW);
    // The limit is on the number of digits, not on the value: 9999 can still be typed, although
    // the arrows stop at 4096.
    s.TypeInto(IDC_WIDTH_EDIT, "12345");
    EXPECT_EQ(s.ControlText(IDC_WIDTH_EDIT), "1234");
    // Each end is tried from the limit itself, where the key must do nothing, and from one step
    // before it, where the key must just reach it.
    struct Case {
        const char* typed;
        UINT key;
        const char* expected;
    } cases[] = {
        {"4096", VK_UP, "4096"},
        {"4095", VK_UP, "4096"},
        {"0", VK_DOWN, "0"},
        {"1", VK_DOWN, "0"},
    };
    for (const Case& c : cases) {
        s.TypeInto(IDC_HEIGHT_EDIT, c.typed).Key(c.key);
        EXPECT_EQ(s.ControlText(IDC_HEIGHT_EDIT), c.expected) << c.typed;
    }
    s.ClickControl(IDCANCEL);
}

TEST(NewImage, OkBuildsAWhite24BitCanvasNamedNewBmp)
{
    struct Case {
        int width, height;
        int32_t stride;
    } cases[] = {{256, 256, 768}, {10, 2, 32}, {1, 1, 4}};
    // The stride is three bytes per pixel rounded up to a multiple of four: 256 pixels give 768
    // exactly, 10 give 30 and so 32, and 1 gives 3 and so 4. For 10 x 2 the pixels therefore take
    // 64 bytes.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        Scenario s;
        s.Start().NewImage(c.width, c.height);
        ASSERT_TRUE(s.HasCanvas());
        // Only the 40-byte header is expected, since a 24-bit picture needs no colour table after
        // it.
        EXPECT_EQ(canvas.infoSize, 40u);
        EXPECT_EQ(canvas.info->biSize, 40u);
        EXPECT_EQ(canvas.info->biBitCount, 24);
        EXPECT_EQ(canvas.info->biPlanes, 1);
        EXPECT_EQ(canvas.info->biCompression, (DWORD)BI_RGB);
        EXPECT_EQ(canvas.stride, c.stride);
        EXPECT_EQ(canvas.bitsSize, (uint32_t)(c.stride * c.height));
        EXPECT_EQ(canvas.info->biSizeImage, canvas.bitsSize);
        EXPECT_EQ(canvas.width, c.width);
        EXPECT_EQ(canvas.height, c.height);
        RECT whole = {0, 0, c.width, c.height};
        EXPECT_TRUE(EqualRect(&canvas.bounds, &whole));
        EXPECT_TRUE(EqualRect(&selection, &whole));
        EXPECT_STREQ(currentFileName, "new.bmp");
        for (int y = 0; y < c.height; ++y) {
            // Rows are taken in memory order; as every pixel is white, it makes no difference
            // whether the first one is the top or the bottom of the picture.
            const BYTE* row = canvas.bits + (size_t)y * canvas.stride;
            for (int i = 0; i < c.width * 3; ++i) ASSERT_EQ(row[i], 255) << "row " << y << " byte " << i;
            // The padding after the last pixel is left as the new section holds it.
            for (int i = c.width * 3; i < c.stride; ++i) ASSERT_EQ(row[i], 0) << "row " << y << " byte " << i;
        }
        EXPECT_EQ(s.ScreenPixel(c.width - 1, c.height - 1), 0x00FFFFFFu);
    }
}

TEST(NewImage, CancelAfterTypingKeepsThePictureItsUndoAndItsName)
{
    Scenario s;
    // The picture comes from a file so that its name differs from "new.bmp"; a cancelled New that
    // still renamed the document would be noticed.
    std::string path = s.WriteFile("kept.bmp", MakeBmp24(8, 6, 0x00336699));
    s.AnswerFile(path).Start().Menu(IDM_FILE_OPEN);
    s.Drag(1, 1, 5, 4);
    ASSERT_TRUE(UndoPresent());
    s.Menu(IDM_FILE_NEW).TypeInto(IDC_WIDTH_EDIT, "20").TypeInto(IDC_HEIGHT_EDIT, "30").ClickControl(IDCANCEL);
    EXPECT_EQ(canvas.width, 8);
    EXPECT_EQ(canvas.height, 6);
    EXPECT_TRUE(UndoPresent());
    EXPECT_EQ(std::string(currentFileName), path);
}

TEST(NewImage, CancelStillSuppressesToolDrawingAndResetsTheSelection)
{
    Scenario s;
    s.Start().NewImage(40, 30);
    // Both values are set to the opposite of what is expected below, so the checks can pass only
    // if the cancelled command changed them.
    selection = {3, 3, 9, 9};
    toolPaintSuppressed = false;
    s.Menu(IDM_FILE_NEW).ClickControl(IDCANCEL);
    EXPECT_TRUE(toolPaintSuppressed);
    RECT whole = {0, 0, 40, 30};
    EXPECT_TRUE(EqualRect(&selection, &whole));
}

// An empty size is refused with a message over the dialog; the dialog keeps what was typed.
TEST(NewImage, AZeroOrEmptySizeIsRefusedAndTheDialogStaysOpen)
{
    struct Case {
        const char* width;
        const char* height;
    } cases[] = {{"0", "10"}, {"10", "0"}, {"", "10"}, {"0", "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.width + "' x '" + c.height + "'");
        Scenario s;
        // A picture of a known size is in place first, so that the refusal can be seen to leave it
        // alone.
        s.Start().NewImage(12, 7);
        s.Menu(IDM_FILE_NEW);
        HWND dialog = s.ActiveDialog();
        s.TypeInto(IDC_WIDTH_EDIT, c.width).TypeInto(IDC_HEIGHT_EDIT, c.height);
        // The answer to the message is queued before OK is clicked, because the message box opens
        // during that click.
        s.AnswerMessage(IDOK).ClickControl(IDOK);
        const HeadlessDialogRecord* message = s.LastDialog(HOST_DIALOG_MESSAGE);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->owner, dialog);
        EXPECT_EQ(message->title, "画像のサイズ");
        EXPECT_NE(message->text.find("1 以上"), std::string::npos) << message->text;
        // The mask keeps the icon bits of the message type and drops the button set.
        EXPECT_EQ(message->messageType & 0xF0u, (UINT)MB_ICONWARNING);
        EXPECT_EQ(s.ActiveDialog(), dialog) << "the dialog stays open";
        EXPECT_EQ(s.ControlText(IDC_WIDTH_EDIT), c.width);
        EXPECT_EQ(s.ControlText(IDC_HEIGHT_EDIT), c.height);
        EXPECT_EQ(canvas.width, 12);
        EXPECT_EQ(canvas.height, 7);
        // The same dialog must still accept a proper size, so the refusal has not left it stuck.
        s.TypeInto(IDC_WIDTH_EDIT, "3").TypeInto(IDC_HEIGHT_EDIT, "2").ClickControl(IDOK);
        EXPECT_EQ(canvas.width, 3);
        EXPECT_EQ(canvas.height, 2);
    }
}

TEST(NewImage, EnterIsOkAndEscIsCancel)
{
    Scenario s;
    s.Start().Menu(IDM_FILE_NEW).TypeInto(IDC_WIDTH_EDIT, "5").TypeInto(IDC_HEIGHT_EDIT, "4").Key(VK_RETURN);
    ASSERT_TRUE(s.HasCanvas());
    EXPECT_EQ(canvas.width, 5);
    // Width 9 is typed but not taken: the canvas keeps the 5 that Enter accepted.
    s.Menu(IDM_FILE_NEW).TypeInto(IDC_WIDTH_EDIT, "9").Key(VK_ESCAPE);
    EXPECT_EQ(canvas.width, 5);
    EXPECT_TRUE(IsWindowEnabled(s.Main()));
}

#if !defined(__SANITIZE_ADDRESS__)
// With the address space capped, the 9999 x 9999 picture (300 MB) cannot be had: the size is
// refused with a message and the picture in hand stays.
TEST(NewImage, ASizeWhosePixelsCannotBeHadIsRefusedAndThePictureKept)
{
    Scenario s;
    s.Start().NewImage(12, 7).Menu(IDM_FILE_NEW);
    s.TypeInto(IDC_WIDTH_EDIT, "9999").TypeInto(IDC_HEIGHT_EDIT, "9999");
    long pages = 0;
    // The first number in statm is the total size of the process's address space in pages, the
    // quantity that RLIMIT_AS limits.
    FILE* statm = std::fopen("/proc/self/statm", "r");
    ASSERT_NE(statm, nullptr);
    ASSERT_EQ(std::fscanf(statm, "%ld", &pages), 1);
    std::fclose(statm);
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
    struct rlimit capped = saved;
    // The cap leaves 64 MiB above the present use. The picture needs a stride of 30000 bytes times
    // 9999 rows, about 300 million bytes, so it cannot fit, while smaller allocations such as
    // those for the message still can.
    capped.rlim_cur = (rlim_t)pages * (rlim_t)sysconf(_SC_PAGESIZE) + ((rlim_t)64 << 20);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &capped), 0);
    s.AnswerMessage(IDOK).ClickControl(IDOK);
    // The old limit is restored before the next check, so a failing assertion cannot leave the
    // rest of the program running under the cap.
    setrlimit(RLIMIT_AS, &saved);
    const HeadlessDialogRecord* message = s.LastDialog(HOST_DIALOG_MESSAGE);
    ASSERT_NE(message, nullptr);
    EXPECT_NE(message->text.find("9999 × 9999"), std::string::npos) << message->text;
    EXPECT_NE(message->text.find("メモリー"), std::string::npos) << message->text;
    EXPECT_EQ(s.ControlText(IDC_WIDTH_EDIT), "9999");
    EXPECT_EQ(canvas.width, 12);
    EXPECT_EQ(canvas.height, 7);
    s.ClickControl(IDCANCEL);
}
#endif

// The old picture must not stay on screen around a smaller new one.
TEST(NewImage, ASmallerPictureLeavesTheBackgroundAroundIt)
{
    Scenario s;
    s.Start().NewImage(300, 200);
    primaryColor = RGB(0, 0, 255);
    s.ClickIn(GetDlgItem(toolboxWindow, TOOL_FILLED_RECT), 14, 14);
    s.Drag(0, 0, 290, 190);
    // The point lies inside the blue rectangle but outside the coming 50 x 40 picture; it must be
    // blue now for the last check to show an erase.
    ASSERT_EQ(s.ScreenPixel(100, 100), RGB(0, 0, 255));
    s.NewImage(50, 40);
    EXPECT_EQ(s.ScreenPixel(20, 20), RGB(255, 255, 255)) << "the new white canvas";
    EXPECT_EQ(s.ScreenPixel(100, 100), GetSysColor(COLOR_MENU)) << "the class background, not the old picture";
}
