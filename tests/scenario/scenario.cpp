// The scenario harness: the editor's WinMain on a thread of its own, taking turns with the test.
#include "tests/scenario/scenario.h"

#include "app/app.h"
#include "document/slots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// A step that takes longer than this is an editor that will not come back.
const auto EDITOR_TURN_LIMIT = std::chrono::seconds(60);
// The longest pointer step of Drag, so that tools see intermediate points.
const int DRAG_STEP = 8;

// Where a command sits on the main menu bar, or false.
bool FindMenuItem(HMENU bar, UINT command, int* barPosition, HMENU* popup, int* position)
{
    // A window without a menu bar ends here, and the callers report it as a missing item.
    if (!bar) return false;
    for (int p = 0; p < GetMenuItemCount(bar); ++p) {
        HMENU sub = GetSubMenu(bar, p);
        // An entry on the bar that opens no pop-up has no items to search.
        if (!sub) continue;
        for (int i = 0; i < GetMenuItemCount(sub); ++i) {
            // The index i counts separators too, so the position can be used as it is with
            // MF_BYPOSITION. The outputs are written only on a match.
            if (GetMenuItemID(sub, i) == command) {
                *barPosition = p;
                *popup = sub;
                *position = i;
                return true;
            }
        }
    }
    return false;
}

// Writes the low byte first whatever the host's byte order, so 0x4D42 becomes 42 4D. The caller
// must have sized the buffer already.
void PutLE16(std::vector<BYTE>& out, size_t at, uint16_t value)
{
    out[at] = (BYTE)value;
    out[at + 1] = (BYTE)(value >> 8);
}

void PutLE32(std::vector<BYTE>& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) out[at + i] = (BYTE)(value >> (8 * i));
}

}  // namespace

bool ObjectCounts::operator==(const ObjectCounts& other) const
{
    return std::memcmp(gdi, other.gdi, sizeof gdi) == 0 && std::memcmp(user, other.user, sizeof user) == 0;
}

ObjectCounts CountLiveObjects()
{
    ObjectCounts counts;
    // The kinds must be numbered from 0 without a gap, since the loop turns each index into one.
    for (int k = 0; k < GDI_KIND_COUNT; ++k) counts.gdi[k] = GdiLiveObjectCount((GdiObjectKind)k);
    for (int k = 0; k < USER_KIND_COUNT; ++k) counts.user[k] = UserLiveObjectCount((UserObjectKind)k);
    return counts;
}

std::string DescribeCounts(const ObjectCounts& counts)
{
    char text[256];
    std::snprintf(text, sizeof text,
                  "bitmaps %d, DCs %d, pens %d, brushes %d; windows %d, globals %d, menus %d, cursors %d, icons %d, "
                  "drops %d",
                  counts.gdi[GDI_KIND_BITMAP], counts.gdi[GDI_KIND_DC], counts.gdi[GDI_KIND_PEN],
                  counts.gdi[GDI_KIND_BRUSH], counts.user[USER_KIND_WINDOW], counts.user[USER_KIND_GLOBAL],
                  counts.user[USER_KIND_MENU], counts.user[USER_KIND_CURSOR], counts.user[USER_KIND_ICON],
                  counts.user[USER_KIND_DROP]);
    return text;
}

std::vector<BYTE> PackedDibOf(const std::vector<BYTE>& bmpFile)
{
    // The 14 bytes are the file header; what follows is the packed DIB. Shorter input gives an
    // empty block.
    if (bmpFile.size() < 14) return {};
    return std::vector<BYTE>(bmpFile.begin() + 14, bmpFile.end());
}

std::vector<BYTE> MakeBmp24(int width, int height, COLORREF color)
{
    // Rounds the row up to 4 bytes: width 5 needs 15 bytes and gets (15 + 3) & ~3 = 16.
    size_t stride = ((size_t)width * 3 + 3) & ~(size_t)3;
    size_t bitsSize = stride * (size_t)height;
    // 54 is the 14-byte file header plus the 40-byte info header. The zero fill also covers the
    // row padding and the header fields not written below, among them the compression, where 0 is
    // BI_RGB.
    std::vector<BYTE> file(54 + bitsSize, 0);
    PutLE16(file, 0, 0x4D42);
    PutLE32(file, 2, (uint32_t)file.size());
    PutLE32(file, 10, 54);
    PutLE32(file, 14, 40);
    PutLE32(file, 18, (uint32_t)width);
    PutLE32(file, 22, (uint32_t)height);
    PutLE16(file, 26, 1);
    PutLE16(file, 28, 24);
    PutLE32(file, 34, (uint32_t)bitsSize);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            BYTE* pixel = &file[54 + (size_t)y * stride + (size_t)x * 3];
            // A COLORREF keeps red in its low byte, while the file wants blue first. As all pixels
            // are alike, the bottom-up order of the rows needs no care here.
            pixel[0] = (BYTE)(color >> 16);
            pixel[1] = (BYTE)(color >> 8);
            pixel[2] = (BYTE)color;
        }
    }
    return file;
}

Scenario::Scenario()
{
    HeadlessStart();
    // Complaints from the headless host become failures of the running test without stopping it.
    HeadlessSetFailureHandler([](const std::string& message) { ADD_FAILURE() << "headless host: " << message; });
}

Scenario::~Scenario()
{
    // A scenario may end with a modal dialog open; then the main window takes no menu command,
    // and a quit message ends the nested loops and the program's own.
    if (Running() && IsWindowEnabled(Main())) Menu(IDM_FILE_EXIT);
    // Reached with the editor still running when File > Exit was skipped or did not end it. The
    // quit message has to be posted before the turn is given, so that the editor finds it when it
    // goes on.
    if (Running()) {
        PostQuitMessage(0);
        Resume();
    }
    // The join comes before Drain, which reads the turn state without the lock and runs the
    // leftover park on this thread.
    if (editor_.joinable()) editor_.join();
    Drain();
    // What a program ended by a quit message leaves behind, so the leak check sees real leaks only.
    if (IsWindow(mainWindow)) {
        ReleaseAllImages();
        DestroyWindow(mainWindow);
    }
    // The clipboard outlives the program, as on the desktop; emptying it here frees what the
    // scenario copied, so the leak check sees only the program's own blocks.
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    // The host is closed last, after the window, the images and the clipboard have been given up,
    // so its checks do not count them.
    HeadlessFinish();
    if (!tempDir_.empty()) {
        // With an error code remove_all reports a failure instead of throwing, which a destructor
        // must not do.
        std::error_code ignored;
        std::filesystem::remove_all(tempDir_, ignored);
    }
}

void Scenario::RunEditor()
{
    // argv_ ends with a null pointer that is not an argument, hence the minus one.
    int code = HeadlessRunWinMain((int)argv_.size() - 1, argv_.data(), (HINSTANCE)&moduleResources);
    std::lock_guard<std::mutex> lock(mutex_);
    exitCode_ = code;
    finished_ = true;
    // The end of the program also hands the turn back; otherwise Start or Resume would wait until
    // the limit and abort.
    editorTurn_ = false;
    turnChanged_.notify_all();
}

// Runs on the editor's thread when it waits for input: hands the turn to the test and waits
// for it to come back.
void Scenario::Park()
{
    std::unique_lock<std::mutex> lock(mutex_);
    // This action has just been taken from the queue, so nothing is left for Drain unless a new
    // park is queued below.
    parkQueued_ = false;
    if (finished_) {
        // Only Drain runs this after the end: it waits once to use up the last park.
        PostQuitMessage(0);
        return;
    }
    // The test runs from here until Resume sets the flag again. The wait releases the mutex
    // meanwhile, and its condition guards against a wake-up that brings no turn.
    editorTurn_ = false;
    turnChanged_.notify_all();
    turnChanged_.wait(lock, [this] { return editorTurn_; });
    // QueuePark takes the same mutex, which is not recursive, so it has to be released first. The
    // new park is what returns the turn the next time the editor waits for input.
    lock.unlock();
    QueuePark();
}

void Scenario::QueuePark()
{
    {
        // The flag is set under the lock in a block of its own, so the mutex is free again before
        // the host is called.
        std::lock_guard<std::mutex> lock(mutex_);
        parkQueued_ = true;
    }
    HeadlessQueueAction([this] { Park(); });
}

// Gives the editor its turn and waits until it waits for input again or has ended.
void Scenario::Resume()
{
    std::unique_lock<std::mutex> lock(mutex_);
    // Before the start and after the end there is nobody to wait for. The input methods can
    // therefore call this without asking whether the editor runs.
    if (!started_ || finished_) return;
    editorTurn_ = true;
    turnChanged_.notify_all();
    // The flag drops either in Park, when the editor waits again, or in RunEditor, when it has
    // ended.
    if (!turnChanged_.wait_for(lock, EDITOR_TURN_LIMIT, [this] { return !editorTurn_; })) {
        std::fprintf(stderr, "scenario: the editor did not come back within the limit\n");
        // A stuck thread cannot be stopped from outside, and joining it would hang, so the whole
        // process ends.
        std::abort();
    }
}

// The park queued for a turn that never came (the editor ended instead) is used up here, so the
// host's check of leftover actions sees only the scenario's own.
void Scenario::Drain()
{
    // Read without the mutex, because the destructor has joined the editor's thread before it
    // calls this.
    if (!parkQueued_) return;
    // Fetching messages runs the leftover park, which finds finished_ set and posts the quit
    // message that ends the loop.
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0)) DispatchMessageA(&msg);
}

Scenario& Scenario::Start(const std::vector<std::string>& args)
{
    if (started_) {
        ADD_FAILURE() << "Start called twice";
        return *this;
    }
    // args_ owns the text that argv_ points into, so it must be complete before the pointers are
    // taken and stay unchanged while the editor runs.
    args_.assign(1, "tavrolin");
    args_.insert(args_.end(), args.begin(), args.end());
    argv_.clear();
    for (std::string& arg : args_) argv_.push_back(arg.data());
    argv_.push_back(nullptr);
    // Queued before the thread exists, so that the editor's first wait for input already hands the
    // turn back. It must also come before the lock below, which it takes itself.
    QueuePark();
    // Held until the wait releases it, so the new thread cannot report a park or an end before
    // this one is waiting for it.
    std::unique_lock<std::mutex> lock(mutex_);
    started_ = true;
    editorTurn_ = true;
    editor_ = std::thread([this] { RunEditor(); });
    if (!turnChanged_.wait_for(lock, EDITOR_TURN_LIMIT, [this] { return !editorTurn_; })) {
        std::fprintf(stderr, "scenario: the editor did not start within the limit\n");
        std::abort();
    }
    return *this;
}

Scenario& Scenario::Exit()
{
    if (!Running()) return *this;
    Menu(IDM_FILE_EXIT);
    if (Running()) ADD_FAILURE() << "the editor still runs after File > Exit";
    // Joins only when the editor has ended; a join on one that still runs would block the test for
    // good.
    if (editor_.joinable() && !Running()) editor_.join();
    return *this;
}

Scenario& Scenario::CloseBox(HWND window)
{
    // A null window stands for the main window.
    HeadlessCloseBox(window ? window : Main());
    Resume();
    // Closing a dialog leaves the program running, so the thread is joined only when this close
    // has ended it.
    if (!Running() && editor_.joinable()) editor_.join();
    return *this;
}

bool Scenario::Running() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return started_ && !finished_;
}

int Scenario::ExitCode() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return exitCode_;
}

// Reads the program's own global. The turns keep this orderly: the editor is parked while the test
// looks at its state.
HWND Scenario::Main() const { return mainWindow; }

Scenario& Scenario::Idle()
{
    Resume();
    return *this;
}

Scenario& Scenario::OpenMenu(int barPosition)
{
    // No turn is given here. Choose gives it, once the command has been handed to the host as
    // well.
    HeadlessOpenMenu(Main(), barPosition);
    return *this;
}

Scenario& Scenario::Choose(UINT command)
{
    HeadlessChooseMenuItem(Main(), command);
    Resume();
    return *this;
}

Scenario& Scenario::Menu(UINT command)
{
    int barPosition, position;
    HMENU popup;
    // The pop-up is looked up first so that it can be opened before the choice, as a user would do
    // it. An unknown command fails the test and gives the editor no turn.
    if (!FindMenuItem(GetMenu(Main()), command, &barPosition, &popup, &position)) {
        ADD_FAILURE() << "no menu item " << command;
        return *this;
    }
    return OpenMenu(barPosition).Choose(command);
}

UINT Scenario::MenuItemState(UINT command) const
{
    int barPosition, position;
    HMENU popup;
    if (!FindMenuItem(GetMenu(Main()), command, &barPosition, &popup, &position)) {
        ADD_FAILURE() << "no menu item " << command;
        // All bits are set in this value, so after the reported failure MenuEnabled answers false
        // and MenuChecked true.
        return (UINT)-1;
    }
    return GetMenuState(popup, position, MF_BYPOSITION);
}

// Either bit alone makes the item count as disabled.
bool Scenario::MenuEnabled(UINT command) const { return (MenuItemState(command) & (MF_GRAYED | MF_DISABLED)) == 0; }

bool Scenario::MenuChecked(UINT command) const { return (MenuItemState(command) & MF_CHECKED) != 0; }

bool Scenario::MenuEnabledWhenOpened(UINT command)
{
    int barPosition, position;
    HMENU popup;
    if (!FindMenuItem(GetMenu(Main()), command, &barPosition, &popup, &position)) {
        ADD_FAILURE() << "no menu item " << command;
        return false;
    }
    // The pop-up is opened first, so the answer is the state after opening; MenuEnabled alone
    // reads whatever state the item was left in. No command is chosen.
    OpenMenu(barPosition);
    return MenuEnabled(command);
}

Scenario& Scenario::AnswerFile(const std::string& path)
{
    // Like the other answers this only hands the reply to the host and gives no turn, so it
    // belongs before the step that makes the editor ask.
    HeadlessAnswerFile(path);
    return *this;
}

Scenario& Scenario::AnswerCancel()
{
    HeadlessAnswerCancel();
    return *this;
}

Scenario& Scenario::AnswerColor(COLORREF color)
{
    HeadlessAnswerColor(color);
    return *this;
}

Scenario& Scenario::AnswerMessage(int button)
{
    HeadlessAnswerMessage(button);
    return *this;
}

const std::vector<HeadlessDialogRecord>& Scenario::DialogsAsked() const { return HeadlessDialogsAsked(); }

const HeadlessDialogRecord* Scenario::LastDialog(HostDialogKind kind) const
{
    const std::vector<HeadlessDialogRecord>& asked = HeadlessDialogsAsked();
    // Searches from the newest record back, and gives null when no dialog of that kind was asked.
    // The result points into the host's own vector, so a dialog asked later may move it.
    for (auto it = asked.rbegin(); it != asked.rend(); ++it) {
        if (it->kind == kind) return &*it;
    }
    return nullptr;
}

int Scenario::CountDialogs(HostDialogKind kind) const
{
    int count = 0;
    for (const HeadlessDialogRecord& record : HeadlessDialogsAsked()) count += record.kind == kind;
    return count;
}

HWND Scenario::ActiveDialog() const { return GetActiveWindow(); }

std::string Scenario::ControlText(int controlId) const
{
    // Starts empty and holds 255 characters at most; longer text comes back cut off.
    char text[256] = "";
    GetDlgItemTextA(ActiveDialog(), controlId, text, sizeof text);
    return text;
}

Scenario& Scenario::TypeInto(int controlId, const char* text)
{
    // The old length is read before anything is typed. After the click, End puts the caret behind
    // the last character, so one Backspace for each character clears the field: three for "640".
    size_t length = ControlText(controlId).size();
    ClickControl(controlId);
    HeadlessKey(VK_END);
    for (size_t i = 0; i < length; ++i) HeadlessKey(VK_BACK);
    HeadlessType(text);
    Resume();
    return *this;
}

Scenario& Scenario::ClickControl(int controlId)
{
    HWND control = GetDlgItem(ActiveDialog(), controlId);
    if (!control) {
        ADD_FAILURE() << "the active dialog has no control " << controlId;
        return *this;
    }
    RECT box;
    GetWindowRect(control, &box);
    // Window rectangles are in screen coordinates, which is also what the host's pointer calls
    // take, so the middle needs no conversion.
    POINT middle = {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    HeadlessMove(middle.x, middle.y);
    HeadlessPress(middle.x, middle.y);
    HeadlessRelease(middle.x, middle.y);
    // Move, press and release share this one turn, while ClickIn gives the editor a turn after
    // each of them.
    Resume();
    return *this;
}

Scenario& Scenario::Key(UINT virtualKey, bool shift)
{
    HeadlessKey(virtualKey, shift);
    Resume();
    return *this;
}

Scenario& Scenario::Type(const char* text)
{
    HeadlessType(text);
    Resume();
    return *this;
}

Scenario& Scenario::NewImage(int width, int height)
{
    // The turn comes back while the size dialog waits for input, so the steps below find it as the
    // active window.
    Menu(IDM_FILE_NEW);
    TypeInto(IDC_WIDTH_EDIT, std::to_string(width).c_str());
    TypeInto(IDC_HEIGHT_EDIT, std::to_string(height).c_str());
    return ClickControl(IDOK);
}

Scenario& Scenario::Move(int x, int y) { return MoveIn(Main(), x, y); }

Scenario& Scenario::Press(int x, int y, int button) { return PressIn(Main(), x, y, button); }

Scenario& Scenario::Release(int x, int y, int button) { return ReleaseIn(Main(), x, y, button); }

Scenario& Scenario::Click(int x, int y, int button) { return ClickIn(Main(), x, y, button); }

Scenario& Scenario::Drag(int x0, int y0, int x1, int y1, int button)
{
    Move(x0, y0).Press(x0, y0, button);
    // The longer axis sets the number of steps. From (0, 0) to (40, 16) there are 40 / 8 = 5,
    // through (8, 3), (16, 6), (24, 9) and (32, 12) to (40, 16). A drag shorter than 8 pixels
    // still gets one move before the release.
    int steps = std::max(1, std::max(std::abs(x1 - x0), std::abs(y1 - y0)) / DRAG_STEP);
    for (int i = 1; i <= steps; ++i) Move(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    return Release(x1, y1, button);
}

Scenario& Scenario::MoveIn(HWND window, int x, int y) { return MoveAt(ScreenPoint(window, x, y)); }

Scenario& Scenario::PressIn(HWND window, int x, int y, int button)
{
    return PressAt(ScreenPoint(window, x, y), button);
}

Scenario& Scenario::ReleaseIn(HWND window, int x, int y, int button)
{
    return ReleaseAt(ScreenPoint(window, x, y), button);
}

Scenario& Scenario::ClickIn(HWND window, int x, int y, int button)
{
    return MoveIn(window, x, y).PressIn(window, x, y, button).ReleaseIn(window, x, y, button);
}

Scenario& Scenario::MoveAt(POINT screen)
{
    HeadlessMove(screen.x, screen.y);
    Resume();
    return *this;
}

Scenario& Scenario::PressAt(POINT screen, int button)
{
    HeadlessPress(screen.x, screen.y, button);
    Resume();
    return *this;
}

Scenario& Scenario::ReleaseAt(POINT screen, int button)
{
    HeadlessRelease(screen.x, screen.y, button);
    Resume();
    return *this;
}

POINT Scenario::ScreenPoint(HWND window, int x, int y) const { return HeadlessClientPoint(window, x, y); }

POINT Scenario::CaptionPoint(int clientX) const
{
    RECT frame;
    GetWindowRect(Main(), &frame);
    // The caption lies above the client area, so y is counted down from the top of the window: the
    // sizing frame, then half the caption. Only x goes through the client conversion.
    return POINT{ScreenPoint(Main(), clientX, 0).x, frame.top + HEADLESS_SIZING_FRAME + HEADLESS_CAPTION / 2};
}

bool Scenario::Drop(const std::vector<std::string>& paths)
{
    RECT client;
    GetClientRect(Main(), &client);
    // A client rectangle starts at 0, 0, so half of right and bottom is its middle.
    POINT at = ScreenPoint(Main(), client.right / 2, client.bottom / 2);
    // The answer is kept from before the turn; the editor gets to act on the drop only in the
    // Resume that follows.
    bool accepted = HeadlessDropFiles(at.x, at.y, paths);
    Resume();
    return accepted;
}

bool Scenario::HasCanvas() const { return SlotPresent(canvas); }

COLORREF Scenario::Pixel(int x, int y) const
{
    // GetPixel gives the same value for a point outside the bitmap, so HasCanvas is the way to
    // tell the two cases apart.
    if (!SlotPresent(canvas)) return CLR_INVALID;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, canvas.hBitmap);
    COLORREF color = GetPixel(dc, x, y);
    // The old bitmap goes back before the DC is deleted, so the canvas bitmap is not left selected
    // and the live object counts end where they began.
    SelectObject(dc, old);
    DeleteDC(dc);
    return color;
}

COLORREF Scenario::ScreenPixel(int x, int y, HWND window) const
{
    return HeadlessScreenPixel(window ? window : Main(), x, y);
}

std::string Scenario::TempPath(const std::string& name)
{
    // The folder is made on first use and shared by later names; the destructor removes it with
    // its contents.
    if (tempDir_.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrolin-scenario-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs this writable string, which
        // afterwards holds the real name.
        if (!mkdtemp(pattern.data())) {
            ADD_FAILURE() << "cannot make a temporary folder";
            return name;
        }
        // Set only on success, so after a failure the next call tries again and the destructor has
        // nothing to remove.
        tempDir_ = pattern;
    }
    return tempDir_ + "/" + name;
}

std::string Scenario::WriteFile(const std::string& name, const std::vector<BYTE>& bytes)
{
    std::string path = TempPath(name);
    // Binary mode keeps the bytes as given. The stream closes when the method returns, so the file
    // is complete before the caller uses the path.
    std::ofstream out(path, std::ios::binary);
    out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
    return path;
}

std::vector<BYTE> Scenario::ReadFile(const std::string& path)
{
    // A file that cannot be opened reads as an empty vector, just like an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
