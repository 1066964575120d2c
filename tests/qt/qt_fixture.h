// Shared set-up of the Qt host tests: the display each run uses (offscreen, or an Xvfb of its
// own with or without a window manager), a loop that runs Qt and the runtime together, and
// external programs run without blocking that loop.
#pragma once

#include "platform/host/qt/qt_host.h"
#include "platform/user/entry.h"
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// How this run shows its windows, chosen by TAVROLIN_TEST_X11: unset, "bare", or the name of a
// window manager (openbox, xfwm4, kwin_x11, mutter).
enum class TestScreen { Offscreen, Xvfb, XvfbWithWindowManager, Missing };
TestScreen TestDisplay();
const std::string& TestWindowManager();
bool OnX11();
// Starts what TestDisplay asks for before the QApplication exists; stops it at exit.
void StartTestDisplay();
void StopTestDisplay();
// Runs every test with the display started and one QApplication alive; listing needs neither.
int RunQtTests(int argc, char** argv);

// Runs Qt's events and the runtime's messages (through IsDialogMessageA for dialog, when set)
// for ms milliseconds, or until done returns true; false when it timed out.
void Pump(int ms, HWND dialog = nullptr);
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000, HWND dialog = nullptr);
// Runs a program to its end while the loop keeps running (another program may be waiting on
// our clipboard or our drop); returns its exit code, or -1 when it could not start.
int RunProgram(const std::vector<std::string>& argv, int timeoutMs = 20000, std::string* output = nullptr);
// Starts a program that keeps running (xclip serving a selection); returns its pid.
int StartProgram(const std::vector<std::string>& argv);
void StopProgram(int pid);
bool HaveProgram(const char* name);

// A drag with the left button by real input from `from` to `to` on the screen, onto a window of
// this program. Each step waits for what it needs instead of a set time: the press made, the
// pointer moved there, this program having answered the drag over its window (the pointer is
// nudged by a pixel meanwhile, as a source may begin a drag only on a move); then the release.
struct PointerDrag {
    int input = -1;  // the xdotool of the step under way
    int stage = 0;
    int nudges = 0;
    std::chrono::steady_clock::time_point since, nudged;
    POINT from{}, to{};
    std::unique_ptr<QObject> watch;  // sees the drag reach this program's windows
    std::string failed;              // what did not come, once the drag gave up
};
void StartPointerDrag(PointerDrag& drag, POINT from, POINT to);
// Moves the drag on as far as what has happened allows, never waiting: true once the button is
// released, or the drag gave up after kSettleMs on one step (failed says which). The loop must run
// between the calls: this program answers the drag from it.
bool PointerDragStep(PointerDrag& drag);
void StopPointerDrag(PointerDrag& drag);
// The visible windows `xdotool search --onlyvisible TERMS` finds, one id a line, asked again until
// there is one (empty after timeoutMs): with --sync xdotool gives up at the first window that
// vanishes while it looks.
std::string FindWindows(const std::vector<std::string>& terms, int timeoutMs);
// Makes the window of the program `pid` active and waits until it is the one the X server finds under the
// pointer at `at` (the pointer is moved there). Shown is not yet placed and on top under every
// manager, and a press on a window that is not active goes to the manager first (it activates
// the window and hands the press on), which can cost a drag started there its first moves. False
// after timeoutMs.
bool ActivateWindowUnderPointer(int pid, POINT at, int timeoutMs);

// The longest time the user-interface thread went without running its timers, from Start on
// (a stall that has just ended counts before the next tick).
class LongestGap {
public:
    LongestGap()
    {
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
            const qint64 now = clock.elapsed();
            longest = qMax(longest, now - last);
            last = now;
        });
    }
    void Start()
    {
        clock.start();
        last = 0;
        longest = 0;
        timer.start(5);
    }
    qint64 Milliseconds() const { return qMax(longest, clock.elapsed() - last); }

private:
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
};

// The top-level widget of type T that Qt is showing, if any.
template <typename T> T* ShownDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<T*>(w); d && d->isVisible()) return d;
    }
    return nullptr;
}

// The tests' own X11 program that takes the clipboard and answers nothing ("silent"), only its
// list of formats ("list-only": image/bmp unless types are given), lists and sends the bytes of
// files ("serve", TYPE=FILE), or keeps taking the clipboard again ("churn", "churn-silent");
// its log names each format asked for (see clipboard_owner.cpp).
struct ClipboardOwner {
    int pid = -1;
    std::string log;
};
// Starts one and waits until it owns the clipboard; pid -1 when it did not get there.
ClipboardOwner StartClipboardOwner(const char* mode, const std::string& log, const std::vector<std::string>& args = {});
// The formats it was asked for, in order.
std::vector<std::string> AskedOf(const ClipboardOwner& owner);

// The screen as the X server holds it (QScreen::grabWindow of the root), in screen pixels.
QImage GrabScreen(int x, int y, int width, int height);
// What a window shows: on X11 the screen under its client area; offscreen the client widget.
QImage GrabClient(HWND window);

// The display scale this run shows its windows at: --test-scale=N or TAVROLIN_TEST_SCALE, else 1.
int ShownScale();
// --test-scale=screens: offscreen, two screens side by side, "left" 1600 x 1200 at a scale of 1
// and "right" 3840 x 2160 at 2 (tests/qt/fixtures/two_screens.json, QT_SCREEN_SCALE_FACTORS).
bool OnTwoScreens();
// What a top-level window's surface shows, in device pixels: at a scale of n, n times its size.
QImage GrabShown(HWND window);
// The top-level window's surface as the runtime holds it, each pixel as n x n: what it shows at n.
QImage EnlargedSurface(HWND window, int n);
// The device pixel a real pointer goes to for a screen point of the runtime: pixel (subX, subY)
// (each taken modulo the scale) of its n x n block, measured from the client area of window's
// top-level window (the point may lie outside it). The point itself at a scale of 1.
POINT DevicePoint(POINT screen, HWND window, int subX = 0, int subY = 0);

// The frame of a top-level window as Qt has it: a tool window, which draws its own, is its own.
RECT FrameOf(HWND window);
// Under a window manager: framed by it, or a tool window.
bool Framed(HWND window);
// On the screen: mapped, and framed where a window manager frames it.
bool Shown(HWND window);
// The runtime has heard where the frame is (GetWindowRect).
bool Told(HWND window);
// How long a test waits for the window manager, generous against a loaded machine.
constexpr int kSettleMs = 10000;

// A plain window class whose procedure each test extends per message.
extern std::map<UINT, std::function<LRESULT(HWND, WPARAM, LPARAM)>> handlers;
#define PASS_ON (-2)
extern const HINSTANCE testInstance;  // the editor's resource set
// Runs the editor as its command line would with PICTURE named, until it ends; its exit code.
inline int RunEditorOn(std::string& picture)
{
    std::string program = "tavrolin";
    std::vector<char*> argv{program.data(), picture.data(), nullptr};
    return RunWinMain(2, argv.data(), QtHostTable(), testInstance);
}

class QtHostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // An overlapped window of the test class; the client area at (x, y), w x h.
    HWND MakeWindow(int x, int y, int w, int h, DWORD exStyle = 0, HWND owner = nullptr, DWORD style = 0,
                    HMENU menu = nullptr);
    std::vector<HWND> made;
};

// Skips a test that needs a real X server.
#define REQUIRE_X11()                                                                                                  \
    do {                                                                                                               \
        if (!OnX11()) GTEST_SKIP() << "needs an X server (Xvfb); this run is offscreen";                               \
    } while (0)
