// Scenario harness: starts the editor on the headless host as its entry routine does and drives it
// as a person would (menus, dialogs, pointer, keys, drops), then reads back slots, screens and files.
//
// A scenario in a few lines:
//
//     Scenario s;
//     s.Start();                                   // WinMain with argv {"tavrolin"}
//     s.NewImage(40, 30);                          // File > New, type 40 and 30, OK
//     s.Drag(10, 10, 20, 15);                      // left button over the canvas
//     EXPECT_EQ(s.Pixel(12, 10), 0x00FFFFFFu);     // canvas pixel, COLORREF 0x00BBGGRR
//     s.AnswerFile(s.TempPath("a.bmp")).Menu(IDM_FILE_SAVE_AS);
//     s.Exit();                                    // File > Exit; WinMain returns
//
// How it runs. The editor runs WinMain (through HeadlessRunWinMain) on a thread of its own; the
// test and the editor take turns, never both at once. Each step pushes its input while the editor
// waits, then lets the editor run until it waits for input again (in its own message loop or in
// the loop of a modal dialog), so every message goes through the editor's loop and its
// IsDialogMessageA, and every pending paint has been done when the step returns. A step that opens
// a modal dialog (File > New) returns with the dialog open; the next steps type into it.
//
// System dialogs (file, color, message box) are answered from a script that must be given before
// the step that opens them: s.AnswerFile(path).Menu(IDM_FILE_OPEN). A dialog without an answer, a
// grayed item chosen is a test failure; an editor that does not come back within a minute stops
// the test program with a message.
//
// Each scenario starts from a clean window runtime (HeadlessStart). The editor's own globals are
// those of the process (read and set them through the modules' headers: canvas, currentTool,
// pasteMode, ...): CTest runs every test in a process of its own, so a scenario sees the editor as
// it is at program start. The destructor ends a still-running editor with File > Exit (or, while
// a modal dialog is open, with a quit message), empties the clipboard and checks that every
// scripted answer was used.
#pragma once

#include "platform/host/headless/headless.h"
#include "platform/win32.h"
#include "resources/resource_ids.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Live objects of the layer by kind, for showing that nothing leaks.
struct ObjectCounts {
    int gdi[GDI_KIND_COUNT];
    int user[USER_KIND_COUNT];
    bool operator==(const ObjectCounts& other) const;
};
ObjectCounts CountLiveObjects();
std::string DescribeCounts(const ObjectCounts& counts);

// A .bmp file of a 24-bit image filled with one color (COLORREF), as bytes.
std::vector<BYTE> MakeBmp24(int width, int height, COLORREF color);
// The packed DIB inside a .bmp file (the file without its 14-byte header), as the clipboard
// carries it: HeadlessSetForeignClipboard(PackedDibOf(MakeBmp24(4, 4, red))).
std::vector<BYTE> PackedDibOf(const std::vector<BYTE>& bmpFile);

class Scenario {
public:
    Scenario();
    ~Scenario();
    Scenario(const Scenario&) = delete;
    Scenario& operator=(const Scenario&) = delete;

    // Start-up and end.
    // Runs WinMain with argv {"tavrolin", args...} until the editor first waits for input.
    Scenario& Start(const std::vector<std::string>& args = {});
    // File > Exit, then waits until WinMain has returned.
    Scenario& Exit();
    // The close box of a window (the main window when null), then runs until idle or the end.
    Scenario& CloseBox(HWND window = nullptr);
    bool Running() const;
    int ExitCode() const;  // WinMain's result once it has returned
    HWND Main() const;     // the main window (mainWindow)

    // Lets the editor run until it waits for input.
    Scenario& Idle();

    // Menus of the main window. OpenMenu sends WM_INITMENUPOPUP; the pop-up's item states are
    // then the editor's. Choose picks an item of the open pop-up; Menu does both for a command.
    Scenario& OpenMenu(int barPosition);
    Scenario& Choose(UINT command);
    Scenario& Menu(UINT command);
    // The item's state as the menu holds it now (MF_GRAYED, MF_CHECKED bits); found by command.
    UINT MenuItemState(UINT command) const;
    bool MenuEnabled(UINT command) const;
    bool MenuChecked(UINT command) const;
    // Opens the pop-up that holds command and reads its state there (as a person sees it).
    bool MenuEnabledWhenOpened(UINT command);

    // Scripted answers of system dialogs, used in order.
    Scenario& AnswerFile(const std::string& path);
    Scenario& AnswerCancel();
    Scenario& AnswerColor(COLORREF color);
    Scenario& AnswerMessage(int button = IDOK);
    // What was asked so far, in order; the last dialog of a kind (null when none).
    const std::vector<HeadlessDialogRecord>& DialogsAsked() const;
    const HeadlessDialogRecord* LastDialog(HostDialogKind kind) const;
    int CountDialogs(HostDialogKind kind) const;

    // The active dialog (a modal dialog while one is open), and its controls.
    HWND ActiveDialog() const;
    std::string ControlText(int controlId) const;
    // Clicks into an edit of the active dialog, clears it with End and Backspace, types text.
    Scenario& TypeInto(int controlId, const char* text);
    // Presses and releases the left button at the middle of a control of the active dialog.
    Scenario& ClickControl(int controlId);
    Scenario& Key(UINT virtualKey, bool shift = false);
    Scenario& Type(const char* text);
    // File > New, both sizes typed, OK. Runs until idle; a refused size leaves the dialog open.
    Scenario& NewImage(int width, int height);

    // The pointer over the main window's client area, in client (canvas) coordinates.
    Scenario& Move(int x, int y);
    Scenario& Press(int x, int y, int button = HOST_BUTTON_LEFT);
    Scenario& Release(int x, int y, int button = HOST_BUTTON_LEFT);
    Scenario& Click(int x, int y, int button = HOST_BUTTON_LEFT);
    // Press at the first point, moves in steps of at most 8 pixels, release at the last point.
    Scenario& Drag(int x0, int y0, int x1, int y1, int button = HOST_BUTTON_LEFT);
    // The same at a client point of any window, or at a screen point.
    Scenario& MoveIn(HWND window, int x, int y);
    Scenario& PressIn(HWND window, int x, int y, int button = HOST_BUTTON_LEFT);
    Scenario& ReleaseIn(HWND window, int x, int y, int button = HOST_BUTTON_LEFT);
    Scenario& ClickIn(HWND window, int x, int y, int button = HOST_BUTTON_LEFT);
    Scenario& MoveAt(POINT screen);
    Scenario& PressAt(POINT screen, int button = HOST_BUTTON_LEFT);
    Scenario& ReleaseAt(POINT screen, int button = HOST_BUTTON_LEFT);
    POINT ScreenPoint(HWND window, int x, int y) const;
    // A screen point on the main window's caption, above column clientX of the client area.
    POINT CaptionPoint(int clientX = 100) const;

    // Drops files on the main window's client area; false when nothing accepted them.
    bool Drop(const std::vector<std::string>& paths);

    // The document.
    bool HasCanvas() const;              // canvas slot present
    COLORREF Pixel(int x, int y) const;  // canvas pixel as COLORREF; CLR_INVALID without one
    // What the screen shows of a window's client area, as COLORREF (main window when null).
    COLORREF ScreenPixel(int x, int y, HWND window = nullptr) const;

    // Files: a private folder removed with the scenario.
    std::string TempPath(const std::string& name);
    std::string WriteFile(const std::string& name, const std::vector<BYTE>& bytes);
    static std::vector<BYTE> ReadFile(const std::string& path);

private:
    void Resume();
    void Park();
    void QueuePark();
    void RunEditor();
    void Drain();

    std::vector<std::string> args_;
    std::vector<char*> argv_;
    std::thread editor_;
    mutable std::mutex mutex_;
    std::condition_variable turnChanged_;
    bool editorTurn_ = false;
    bool started_ = false;
    bool finished_ = false;
    bool parkQueued_ = false;
    int exitCode_ = 0;
    std::string tempDir_;
};
