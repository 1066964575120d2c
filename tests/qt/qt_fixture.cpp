// The display of a test run, the shared loop and the test window class.
#include "qt_fixture.h"

#include "platform/host/host.h"

#include <QApplication>
#include <QBackingStore>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <QTemporaryDir>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <spawn.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef TAVROLIN_TEST_XCB
#include <xcb/xcb.h>
#endif

// Gives a test process its display, offscreen or an X server of its own with or without a window
// manager, and then the means to drive and observe windows there. RunQtTests sets the order:
// environment and servers come first, QApplication lives inside that, and the servers stop after
// it is gone. PumpUntil is the wait that keeps messages flowing; RunProgram and FindWindows build
// on it, while PointerDragStep never waits and is called again and again. Positions are in the
// runtime's logical pixels until DevicePoint turns them into the device pixels that xdotool needs.
extern char** environ;

// Keyed by message and shared by every window of the test class. SetUp and TearDown empty it, so a
// handler lasts for one test.
std::map<UINT, std::function<LRESULT(HWND, WPARAM, LPARAM)>> handlers;
const HINSTANCE testInstance = reinterpret_cast<HINSTANCE>(const_cast<RES_SET*>(&moduleResources));

namespace {

TestScreen display = TestScreen::Offscreen;
std::string windowManager;  // the one this run started, empty for none
int xvfbPid = 0;
int windowManagerPid = 0;

using Clock = std::chrono::steady_clock;

// Returns the child's pid, which the caller must reap, or -1. A descriptor in outFd becomes the
// child's standard output and stays open here for the caller to close; with -1 the output is
// dropped.
int Spawn(const std::vector<std::string>& argv, int outFd)
{
    std::vector<char*> args;
    // The pointers borrow the strings of argv, which outlive the call; posix_spawnp takes
    // non-const pointers but does not write through them.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0) posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    else posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Called before any window exists, so it may block.
// Starts the X server or window manager of this run; it ends with this process, however the
// process ends (an aborted test included).
// It leads a process group of its own, so that what it starts (a session bus) ends with it.
int SpawnTied(const std::vector<std::string>& argv)
{
    // The parent returns at once with the pid, or -1 if the fork failed. The child never returns
    // from here: it becomes the program or exits.
    pid_t pid = fork();
    if (pid != 0) return pid;
    // The group's number is the child's pid, which is what lets kill(-pid) reach the child and
    // what it started.
    setpgid(0, 0);
    // The setting survives the exec below, so it holds for the program that replaces this child.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Not exit, which would run the parent's exit handlers and flush its copied output buffers a
    // second time. 127 is the shell's code for a command not found.
    _exit(127);
}

// How a test starts each window manager it knows; kwin and mutter need a session bus.
std::vector<std::string> WindowManagerCommand(const std::string& name)
{
    // A name not listed here gives an empty command, which StartTestScreen takes as a bare X
    // server: TAVROLIN_TEST_X11=1 runs Xvfb with no window manager.
    if (name == "openbox") return {"openbox", "--sm-disable"};
    if (name == "xfwm4") return {"dbus-run-session", "--", "xfwm4", "--compositor=off", "--sm-client-disable"};
    if (name == "kwin_x11") return {"env", "KWIN_COMPOSE=N", "dbus-run-session", "--", "kwin_x11", "--replace"};
    if (name == "mutter") return {"dbus-run-session", "--", "mutter", "--x11", "--replace", "--sm-disable"};
    return {};
}

// Bounded: while a window manager holds the server grabbed, no other client gets an answer.
bool WindowManagerReady()
{
    // A window manager that follows the EWMH standard puts this property on the root window once
    // it runs. The pipeline's status is that of grep, so a timeout or a missing property both
    // count as not ready.
    return std::system("timeout 2 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'") == 0;
}

LRESULT CALLBACK TestWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto it = handlers.find(message);
    if (it != handlers.end()) {
        // A handler that answers PASS_ON has only watched the message: the default handling still
        // follows.
        LRESULT r = it->second(hwnd, wParam, lParam);
        if (r != PASS_ON) return r;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

static void StartTestScreen();

TestScreen TestDisplay() { return display; }
const std::string& TestWindowManager() { return windowManager; }
bool OnX11() { return display == TestScreen::Xvfb || display == TestScreen::XvfbWithWindowManager; }

bool HaveProgram(const char* name)
{
    std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Anything that is not a number of at least 1 counts as 1: unset, "0", "-2" and also "screens",
// for which atoi gives 0. "3" gives 3.
static int TestScaleAsked()
{
    const char* asked = std::getenv("TAVROLIN_TEST_SCALE");
    int scale = asked ? std::atoi(asked) : 1;
    return scale >= 1 ? scale : 1;
}

bool OnTwoScreens()
{
    const char* asked = std::getenv("TAVROLIN_TEST_SCALE");
    return asked && std::strcmp(asked, "screens") == 0;
}

void StartTestDisplay()
{
    // Goes first because it also sets QT_QPA_PLATFORM, which the two-screen run then replaces with
    // its own.
    StartTestScreen();
    if (OnTwoScreens()) {
        // The desktop's scale of each screen, which the program follows.
        setenv("QT_QPA_PLATFORM", "offscreen:configfile=" TAVROLIN_TWO_SCREENS, 1);
        setenv("QT_SCREEN_SCALE_FACTORS", "left=1;right=2", 1);
        unsetenv("TAVROLIN_SCALE");
        unsetenv("QT_SCALE_FACTOR");
    } else {
        // Qt's scale as the program sets it, from the run's own scale whatever the desktop says.
        setenv("TAVROLIN_SCALE", std::to_string(TestScaleAsked()).c_str(), 1);
    }
    QtPrepareEnvironment(nullptr);
}

static void StartTestScreen()
{
    const char* mode = std::getenv("TAVROLIN_TEST_X11");
    if (!mode || !*mode) {
        // The last argument 0 keeps a platform that the caller has already put in the environment;
        // the other branches overwrite it.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        display = TestScreen::Offscreen;
        return;
    }
    std::string wm = mode;
    std::vector<std::string> wmCommand = WindowManagerCommand(wm);
    bool withWm = !wmCommand.empty();
    // Both names are checked because the command may start with a wrapper: for mutter,
    // dbus-run-session must be there as well. A missing program still leaves Qt an offscreen
    // platform, so that QApplication can start and the tests can report themselves skipped.
    if (!HaveProgram("Xvfb") || (withWm && (!HaveProgram(wm.c_str()) || !HaveProgram(wmCommand[0].c_str())))) {
        display = TestScreen::Missing;
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return;
    }
    // Xvfb picks a free display and writes its number to the pipe.
    int fds[2];
    // Made without close-on-exec, since Xvfb must inherit the write end under the number given to
    // -displayfd.
    if (pipe(fds) != 0) return;
    // A scaled run has the screen of a high-density monitor.
    const char* size = TestScaleAsked() > 1 ? "3840x2160x24" : "1600x1200x24";
    xvfbPid = SpawnTied({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", size, "-nolisten", "tcp"});
    // With this copy closed, an Xvfb that dies early ends the pipe and the read returns 0; held
    // open, it would leave the read waiting forever.
    close(fds[1]);
    char number[32] = {};
    ssize_t n = read(fds[0], number, sizeof number - 1);
    close(fds[0]);
    if (xvfbPid <= 0 || n <= 0) {
        display = TestScreen::Missing;
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return;
    }
    // The bytes "7\n" become ":7" once the line end is trimmed off.
    std::string name = ":" + std::string(number, number + n);
    while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
    setenv("DISPLAY", name.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    unsetenv("WAYLAND_DISPLAY");
    display = TestScreen::Xvfb;
    if (withWm) {
        // Under load xfwm4 now and then stalls at its start with the server grabbed, which would
        // hold every client of this display: one that is not ready in time is started afresh.
        bool ready = false;
        // At most three starts of about 15 seconds each. A stalled one is killed and reaped before
        // the next, so two managers never compete for the display.
        for (int start = 0; start < 3 && !ready; ++start) {
            if (windowManagerPid > 0) {
                // The negative pid takes the whole group: killing only the wrapper could leave the
                // manager itself running with the server grabbed.
                kill(-windowManagerPid, SIGKILL);
                waitpid(windowManagerPid, nullptr, 0);
            }
            windowManagerPid = SpawnTied(wmCommand);
            auto until = Clock::now() + std::chrono::seconds(15);
            while (Clock::now() < until && !(ready = WindowManagerReady())) usleep(50000);
        }
        windowManager = wm;
        display = TestScreen::XvfbWithWindowManager;
    }
}

void StopTestDisplay()
{
    // The window manager goes first, being a client of the X server.
    for (int* pid : {&windowManagerPid, &xvfbPid}) {
        // A pid of 0 means nothing was started, and kill(-0) would signal this process's own
        // group. Setting it back to 0 makes a second call do nothing.
        if (*pid > 0) {
            kill(-*pid, SIGTERM);
            waitpid(*pid, nullptr, 0);
            *pid = 0;
        }
    }
}

void Pump(int ms, HWND dialog)
{
    // The condition never holds, so the loop runs for the full time; with 0 ms it empties the
    // queue once.
    PumpUntil([] { return false; }, ms, dialog);
}

// Empties the message queue, then tests the condition, then the deadline. The condition is
// therefore tested at least once even with a timeout of 0, and it wins when it comes true in the
// round in which time runs out.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs, HWND dialog)
{
    auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // IsDialogMessageA has already processed what it accepts, such as Tab between
            // controls; dispatching it again would handle it twice.
            if (dialog && IsDialogMessageA(dialog, &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (done()) return true;
        if (Clock::now() >= until) return false;
        QThread::msleep(2);
    }
}

// Does not wait and drops the output. The pid has to go to StopProgram or waitpid later, or the
// ended child stays a zombie.
int StartProgram(const std::vector<std::string>& argv) { return Spawn(argv, -1); }

void StopProgram(int pid)
{
    // Takes the -1 of a failed start as nothing to do; kill(-1) would signal every process this
    // user may signal.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// Returns the program's exit code, or -1 when it did not start, ran past the timeout or was ended
// by a signal. Output is appended, so a caller that tries again clears the string first, as
// FindWindows does.
int RunProgram(const std::vector<std::string>& argv, int timeoutMs, std::string* output)
{
    int fds[2] = {-1, -1};
    // Close-on-exec keeps both ends out of other programs started while the loop runs. The child
    // still gets its output, since the copy made by dup2 in Spawn does not carry the flag.
    if (output && pipe2(fds, O_CLOEXEC) != 0) return -1;
    int pid = Spawn(argv, output ? fds[1] : -1);
    if (output) close(fds[1]);
    if (pid <= 0) {
        if (output) close(fds[0]);
        return -1;
    }
    // The pipe is read from inside the message loop, where a blocking read would stop every window
    // of this process.
    if (output) fcntl(fds[0], F_SETFL, O_NONBLOCK);
    int status = 0;
    bool ended = false;
    auto drain = [&] {
        char buffer[4096];
        ssize_t n;
        while (output && (n = read(fds[0], buffer, sizeof buffer)) > 0) output->append(buffer, n);
    };
    // The loop keeps running: the program may be talking to us through the X server.
    PumpUntil(
        [&] {
            // Reading on every round matters: a pipe holds a limited amount, and a child that has
            // filled it blocks in its write and never ends.
            drain();
            ended = waitpid(pid, &status, WNOHANG) == pid;
            return ended;
        },
        timeoutMs);
    // The timeout passed. SIGKILL cannot be caught, so the blocking wait is short, and ended stays
    // false so that the result is -1 whatever the status says.
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    // Takes what was written between the last read in the loop and the program's end.
    drain();
    if (output) close(fds[0]);
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

// A file that does not exist yet gives no lines, just as an empty one does; StartClipboardOwner
// polls on that.
std::vector<std::string> LogLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

namespace {

// Notes a drag entering or moving over any window of this program; it goes on to the window.
class DragWatch : public QObject {
public:
    // Stage 1 of PointerDragStep clears it, the event filter sets it and stage 2 waits for it.
    bool seen = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) seen = true;
        return false;
    }
};

}  // namespace

void StartPointerDrag(PointerDrag& drag, POINT from, POINT to)
{
    // Reaps an xdotool still running from an earlier drag and takes its watcher off; the
    // assignment below would simply forget the pid.
    StopPointerDrag(drag);
    drag = PointerDrag{};
    drag.from = from;
    drag.to = to;
    drag.watch = std::make_unique<DragWatch>();
    qApp->installEventFilter(drag.watch.get());
    drag.input =
        StartProgram({"xdotool", "mousemove", std::to_string(from.x), std::to_string(from.y), "mousedown", "1"});
    drag.since = Clock::now();
    if (drag.input <= 0) drag.failed = "xdotool did not start";
}

// The stages: the press is made (0), the pointer moved (1), this program has answered the drag
// (2), the release is made (3), done (4).
bool PointerDragStep(PointerDrag& drag)
{
    // Each call does at most one stage and returns at once, so it suits a timer. True means
    // finished either way: drag.failed tells a failure from a completed drag.
    if (!drag.failed.empty() || drag.stage == 4) return true;
    if (drag.input > 0) {
        // waitpid gives 0 while xdotool still runs. No stage starts before the last input has been
        // made, which keeps press, moves and release in order.
        if (waitpid(drag.input, nullptr, WNOHANG) != drag.input) return false;
        drag.input = -1;
    }
    auto run = [&](std::vector<std::string> input) {
        input.insert(input.begin(), "xdotool");
        drag.input = StartProgram(input);
    };
    auto next = [&] {
        ++drag.stage;
        // Both clocks restart with each stage: since measures the stage's timeout, nudged the
        // pause between two nudges.
        drag.since = drag.nudged = Clock::now();
    };
    if (drag.stage == 0) {
        std::vector<std::string> moves;
        // Ten steps rather than one jump, so that the source sees real motion. Multiplying before
        // dividing keeps the steps even in whole numbers: from 100 to 205 the first goes to 100 +
        // 105 * 1 / 10 = 110, and the tenth lands exactly on 205.
        for (int i = 1; i <= 10; ++i) {
            moves.insert(moves.end(), {"mousemove", std::to_string(drag.from.x + (drag.to.x - drag.from.x) * i / 10),
                                       std::to_string(drag.from.y + (drag.to.y - drag.from.y) * i / 10)});
        }
        run(moves);
        next();
    } else if (drag.stage == 1) {
        // Only what comes with the pointer at its end counts, not the windows it crossed.
        static_cast<DragWatch*>(drag.watch.get())->seen = false;
        next();
    } else if (drag.stage == 2) {
        // Seen on an earlier call: the answer went out with the events handled since.
        if (static_cast<DragWatch*>(drag.watch.get())->seen) {
            run({"mouseup", "1"});
            next();
        } else if (Clock::now() - drag.since > std::chrono::milliseconds(kSettleMs)) {
            // Nudges do not restart since, so they cannot put off this failure.
            drag.failed = "the drag never reached the window under the pointer";
        } else if (Clock::now() - drag.nudged > std::chrono::milliseconds(300)) {
            // Moving the pointer to where it already is makes no motion event, so the nudges
            // alternate between one pixel to the right and the target itself.
            run({"mousemove", std::to_string(drag.to.x + (++drag.nudges % 2)), std::to_string(drag.to.y)});
            drag.nudged = Clock::now();
        }
    } else {
        // Reached only after the xdotool that released the button has ended, so stage 4 means the
        // release has been sent.
        next();
        qApp->removeEventFilter(drag.watch.get());
    }
    return !drag.failed.empty() || drag.stage == 4;
}

void StopPointerDrag(PointerDrag& drag)
{
    // Works at any stage and twice in a row, since the pid becomes -1 and the watcher null. The
    // stage and the failure text are kept for the test to read afterwards.
    StopProgram(drag.input);
    drag.input = -1;
    if (drag.watch) qApp->removeEventFilter(drag.watch.get());
    drag.watch.reset();
}

// Returns xdotool's output, one decimal window id to a line, or an empty string when nothing
// matched in time.
std::string FindWindows(const std::vector<std::string>& terms, int timeoutMs)
{
    std::vector<std::string> argv{"xdotool", "search", "--onlyvisible"};
    argv.insert(argv.end(), terms.begin(), terms.end());
    std::string found;
    bool any = PumpUntil(
        [&] {
            found.clear();
            return RunProgram(argv, timeoutMs, &found) == 0 && !found.empty();
        },
        timeoutMs);
    return any ? found : std::string();
}

// True once the X server reports one of the program's windows under a pointer that is exactly at
// the given point. Without the xcb build or an X11 connection it returns false.
bool ActivateWindowUnderPointer(int pid, POINT at, int timeoutMs)
{
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const std::string windows = FindWindows({"--pid", std::to_string(pid)}, timeoutMs);
    if (windows.empty()) return false;
#ifdef TAVROLIN_TEST_XCB
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return false;
    xcb_connection_t* c = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::set<xcb_window_t> ours;
    std::istringstream lines(windows);
    for (std::string id; std::getline(lines, id);) {
        ours.insert(static_cast<xcb_window_t>(std::stoul(id)));
        // Fails at once where no manager keeps an active window.
        RunProgram({"xdotool", "windowactivate", "--sync", id}, timeoutMs);
    }
    // Follows the windows under the pointer from the root down, the topmost at each level, as the
    // X server will for the press.
    auto underPointer = [&] {
        xcb_window_t window = root;
        // Each reply names the child of the queried window that holds the pointer. Under a window
        // manager the path is often root, the manager's frame, then the program's window, so
        // looking at the root's child alone would miss it.
        while (xcb_query_pointer_reply_t* pointer = xcb_query_pointer_reply(c, xcb_query_pointer(c, window), nullptr)) {
            // The position is compared once, at the root: a pointer that is elsewhere would make
            // the windows below it meaningless.
            const bool there = window != root || (pointer->root_x == at.x && pointer->root_y == at.y);
            window = pointer->child;
            std::free(pointer);
            if (!there || window == XCB_WINDOW_NONE) return false;
            if (ours.count(window)) return true;
        }
        return false;
    };
    // The move is repeated each round, because the window may be mapped or raised only after the
    // pointer arrived; the pump lets this program's own windows answer meanwhile.
    while (Clock::now() < until) {
        RunProgram({"xdotool", "mousemove", std::to_string(at.x), std::to_string(at.y)}, timeoutMs);
        if (underPointer()) return true;
        Pump(20);
    }
#endif
    return false;
}

// Returns once the helper has written its first log line, which says that it owns the clipboard.
// The pid is -1 if the helper did not start, ended early or wrote nothing within 10 seconds.
ClipboardOwner StartClipboardOwner(const char* mode, const std::string& log, const std::vector<std::string>& args)
{
    ClipboardOwner owner;
    owner.log = log;
    std::vector<std::string> argv{TAVROLIN_CLIPBOARD_OWNER, mode, log};
    argv.insert(argv.end(), args.begin(), args.end());
    owner.pid = StartProgram(argv);
    auto until = Clock::now() + std::chrono::seconds(10);
    while (owner.pid > 0 && LogLines(log).empty()) {
        // This call has reaped the helper, so its pid is dropped: the system may give the number
        // to another process, which a later StopProgram would then signal.
        if (waitpid(owner.pid, nullptr, WNOHANG) == owner.pid) {
            owner.pid = -1;
        } else if (Clock::now() >= until) {
            StopProgram(owner.pid);
            owner.pid = -1;
        }
        usleep(10000);
    }
    return owner;
}

std::vector<std::string> AskedOf(const ClipboardOwner& owner)
{
    std::vector<std::string> lines = LogLines(owner.log);
    if (!lines.empty()) lines.erase(lines.begin());  // "owned"
    return lines;
}

QImage GrabScreen(int x, int y, int width, int height)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen->grabWindow(0, x, y, width, height).toImage().convertToFormat(QImage::Format_RGB32);
}

// On X11 this reads the screen itself, so whatever covers the window is in the picture; elsewhere
// the widget is rendered alone. A client rectangle starts at 0, 0, so its right and bottom are its
// size.
QImage GrabClient(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    if (OnX11()) return GrabScreen(origin.x, origin.y, client.right, client.bottom);
    QWidget* widget = QtHostClientWidget(window);
    return widget ? widget->grab().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

int ShownScale() { return std::max(1, static_cast<int>(std::lround(qApp->devicePixelRatio()))); }

namespace {

// Climbs by style, not until there is no parent: for an owned top-level window GetParent gives the
// owner, which is a different window on the screen.
HWND RootOf(HWND window)
{
    while (window && (GetWindowLongA(window, GWL_STYLE) & WS_CHILD)) window = GetParent(window);
    return window;
}

// The top-level window's corner in device pixels, asked of the X server where possible. At scale 2
// a corner at device x 101 has no whole logical position, so multiplying Qt's geometry would miss
// it by a pixel.
QPoint NativeOrigin(QWidget* top)
{
#ifdef TAVROLIN_TEST_XCB
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 && x11->connection()) {
        xcb_connection_t* c = x11->connection();
        xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, static_cast<xcb_window_t>(top->winId()), root, 0, 0), nullptr);
        if (at) {
            QPoint origin(at->dst_x, at->dst_y);
            std::free(at);
            return origin;
        }
    }
#endif
    return top->geometry().topLeft() * ShownScale();
}

}  // namespace

// The picture of a client area in device pixels, in the same format as EnlargedSurface so that the
// two can be compared. Null when the window has no host widgets or no surface.
QImage GrabShown(HWND window)
{
    QWidget* top = QtHostTopLevel(window);
    QWidget* client = QtHostClientWidget(window);
    HostSurface surface;
    if (!top || !client || !UserWindowSurface(window, &surface)) return QImage();
    QImage shot;
    if (OnX11()) {
        // Relative to the window's own pixels, which need not start at a multiple of the scale.
        QPoint at = client->mapTo(top, QPoint(0, 0));
        shot = top->screen()->grabWindow(top->winId(), at.x(), at.y(), surface.width, surface.height).toImage();
    } else if (OnTwoScreens()) {
        // What the backing store holds, which must follow each change of scale; offscreen Qt's
        // grab of a window still takes its logical size for its device size.
        auto* held = top->backingStore() ? dynamic_cast<QImage*>(top->backingStore()->paintDevice()) : nullptr;
        // The window's own ratio, not ShownScale: the application's ratio is the highest of all
        // screens, and the window may be on the other one.
        const int n = std::max(1, static_cast<int>(std::lround(top->devicePixelRatio())));
        QPoint at = client->mapTo(top, QPoint(0, 0)) * n;
        if (held) shot = held->copy(at.x(), at.y(), surface.width * n, surface.height * n);
    } else {
        shot = client->grab().toImage();
    }
    // Only the label changes, not the pixels: a picture marked with ratio 2 would report half its
    // size in logical units.
    shot.setDevicePixelRatio(1);
    return shot.convertToFormat(QImage::Format_RGB32);
}

// What the screen should show at scale n: every pixel of the runtime's surface as a block of n by
// n. With n = 2, columns 0 and 1 come from source column 0, and columns 2 and 3 from column 1.
QImage EnlargedSurface(HWND window, int n)
{
    HostSurface surface;
    if (!UserWindowSurface(window, &surface)) return QImage();
    QImage out(surface.width * n, surface.height * n, QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const char*>(surface.pixels) +
                                                      static_cast<ptrdiff_t>(y / n) * surface.strideBytes);
        auto* line = reinterpret_cast<uint32_t*>(out.scanLine(y));
        // The top byte is forced to opaque, so that a comparison depends on the color alone.
        for (int x = 0; x < out.width(); ++x) line[x] = 0xFF000000u | row[x / n];
    }
    return out;
}

// The sub-offsets wrap within the block, so a caller can pass a running index. With n = 2, no host
// window, the point (10, 20) and sub-offsets 3 and 1, the result is (10 * 2 + 1, 20 * 2 + 1) =
// (21, 41).
POINT DevicePoint(POINT screen, HWND window, int subX, int subY)
{
    int n = ShownScale();
    if (n == 1) return screen;
    HWND root = RootOf(window);
    QWidget* top = root ? QtHostTopLevel(root) : nullptr;
    if (!top) return POINT{screen.x * n + subX % n, screen.y * n + subY % n};
    POINT corner{0, 0};
    ClientToScreen(root, &corner);
    // Scales the distance from the client corner, not the screen position, so an odd device corner
    // is kept. With n = 2, the window at device x 101, no client offset, the corner at logical 50,
    // the point at 60 and sub-offset 1, this gives 101 + 0 + 20 + 1 = 122.
    QPoint device = NativeOrigin(top) + QtHostClientWidget(root)->mapTo(top, QPoint(0, 0)) * n +
                    QPoint(screen.x - corner.x, screen.y - corner.y) * n + QPoint(subX % n, subY % n);
    return POINT{device.x(), device.y()};
}

void QtHostTest::SetUp()
{
    if (TestDisplay() == TestScreen::Missing)
        GTEST_SKIP() << "Xvfb (or this run's window manager) is not installed: scripts/deps.sh desktops";
    UserResetForHost();
    UserSetHost(QtHostTable());
    handlers.clear();
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = TestWindowProc;
    wc.hInstance = testInstance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "QtTestClass";
    RegisterClassExA(&wc);
}

void QtHostTest::TearDown()
{
    for (HWND w : made) {
        // The test may have destroyed the window itself, or it may have gone along with its owner.
        if (IsWindow(w)) DestroyWindow(w);
    }
    made.clear();
    // Cleared after the windows are destroyed, so handlers still see the messages of the
    // destruction.
    handlers.clear();
    Pump(20);
}

// Position and size are those of the client area; the window is made larger by its frame and menu.
// A style of 0 stands for an ordinary overlapped window, and TearDown destroys whatever is made
// here.
HWND QtHostTest::MakeWindow(int x, int y, int w, int h, DWORD exStyle, HWND owner, DWORD style, HMENU menu)
{
    if (style == 0) style = WS_OVERLAPPEDWINDOW;
    RECT r{x, y, x + w, y + h};
    AdjustWindowRectEx(&r, style, menu != nullptr, exStyle);
    HWND hwnd = CreateWindowExA(exStyle, "QtTestClass", "テスト", style | WS_VISIBLE, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, owner, menu, testInstance, nullptr);
    made.push_back(hwnd);
    return hwnd;
}

// A RECT's right and bottom lie one past the last pixel, while QRect::right() is the last pixel
// itself: x 10 and width 5 must give 15, not 14.
static RECT RectOf(const QRect& r) { return RECT{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }

// The runtime draws the frames of the tool windows, and of the dialogs where nothing frames them:
// the window itself is its frame.
static bool OwnFrame(HWND window)
{
    HostSurface drawn{};
    return UserWindowNonClient(window, &drawn);
}

RECT FrameOf(HWND window)
{
    QWidget* top = QtHostTopLevel(window);
    return RectOf(OwnFrame(window) ? top->geometry() : top->frameGeometry());
}

// Only a run with a window manager has to wait: until the manager's frame is known, Qt reports the
// same rectangle with and without it.
bool Framed(HWND window)
{
    QWidget* top = QtHostTopLevel(window);
    return TestDisplay() != TestScreen::XvfbWithWindowManager || OwnFrame(window) ||
           top->frameGeometry() != top->geometry();
}

bool Shown(HWND window)
{
    QWindow* native = QtHostTopLevel(window)->windowHandle();
    return native && native->isExposed() && Framed(window);
}

// Compares the runtime's rectangle with where Qt has the window. They differ while a move or a new
// frame is still on its way, so tests wait for this before they use positions.
bool Told(HWND window)
{
    RECT told, real = FrameOf(window);
    GetWindowRect(window, &told);
    return told.left == real.left && told.top == real.top && told.right == real.right && told.bottom == real.bottom;
}

int RunQtTests(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display, so no server is started for it.
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    const char scaleFlag[] = "--test-scale=";
    for (int i = 1; i < argc; ++i) {
        // The array's size counts its closing zero, hence the - 1: "--test-scale=2" leaves "2".
        // The variable has to be set before StartTestDisplay reads it.
        if (std::strncmp(argv[i], scaleFlag, sizeof scaleFlag - 1) == 0)
            setenv("TAVROLIN_TEST_SCALE", argv[i] + sizeof scaleFlag - 1, 1);
    }
    StartTestDisplay();
    // Qt keeps the file dialog's last folder and the custom colors in the user's settings: each
    // run keeps its own, apart from every other run at the same time.
    QTemporaryDir settings;
    setenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()).constData(), 1);
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    int result;
    {
        // The block destroys the application, and with it the connection to the X server, before
        // StopTestDisplay ends that server.
        QApplication app(argc, argv);
        // Tests close their windows one after another in a single application; closing the last
        // one must not make it quit.
        app.setQuitOnLastWindowClosed(false);
        QtUseJapanese();
        QtStartHost();
        result = RUN_ALL_TESTS();
    }
    StopTestDisplay();
    return result;
}
