// Measures the editor on a real X server from outside, as a person sees it, against a bare X
// client (bare_client) in the same run and prints each figure as a ratio with its limit: the first
// paint of a 4096 x 4096 picture, a press to its first pixels (and presses lost right after the
// window appeared), a pencil move to its pixels on the screen, and the resident memory at rest
// against mtPaint's where it is installed. Run it on an X server of its own, with no window manager
// and under openbox: scripts/bench-screen.sh
// The editor runs at display scales 1 and 2; the screen must hold a 1920 x 1080 client at scale 2.
#include "bench_process.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Where the bare client asks to be put: where the editor's main window puts its client without a
// window manager (CW_USEDEFAULT, below the menu bar). With one, each program's picture is looked
// for on the screen. At a display scale the editor's pixels are that many times larger.
const int ORIGIN_X = 64, ORIGIN_Y = 64 + 19;
int scale = 1;
int originX = ORIGIN_X, originY = ORIGIN_Y;
int OnScreenX(int x) { return originX + scale * x; }
int OnScreenY(int y) { return originY + scale * y; }
const unsigned long PICTURE_COLOR = 0x406080, PENCIL_COLOR = 0xFFFFFF;
const int MOVES = 400, PRESSES = 5;
// A row of the screen that crosses every program's window wherever a manager puts it.
const int SEEN_ROW = 300, SEEN_WIDTH = 1200;

Display* display;

unsigned long ScreenPixel(int x, int y)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0;
    unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return p;
}

// The first x of a horizontal (or vertical) line of the screen that has the color, or -1.
int FirstOfColor(int x, int y, int length, bool across, unsigned long color)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, across ? length : 1, across ? 1 : length,
                              AllPlanes, ZPixmap);
    if (!image) return -1;
    int found = -1;
    for (int i = 0; i < length && found < 0; ++i)
        if ((XGetPixel(image, across ? i : 0, across ? 0 : i) & 0xFFFFFF) == color) found = i;
    XDestroyImage(image);
    return found;
}

// Waits until the picture shows on the screen and takes its top-left corner as the client's
// origin; the time from since, or -1 after a timeout.
double WaitForPicture(Clock::time_point since, double timeoutMs)
{
    while (Ms(Clock::now() - since) < timeoutMs) {
        int x = FirstOfColor(0, SEEN_ROW, SEEN_WIDTH, true, PICTURE_COLOR);
        if (x >= 0) {
            double waited = Ms(Clock::now() - since);
            int y = FirstOfColor(x + 4 * scale, 0, SEEN_ROW + 1, false, PICTURE_COLOR);
            originX = x, originY = y;
            return waited;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return -1;
}

// Waits until the screen pixel at (x, y) is the color; the time from since, or -1 after a timeout.
double WaitFor(int x, int y, unsigned long color, Clock::time_point since, double timeoutMs)
{
    while (Ms(Clock::now() - since) < timeoutMs) {
        if (ScreenPixel(x, y) == color) return Ms(Clock::now() - since);
        // Asking without a pause would keep the X server from serving the program measured.
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return -1;
}

void MovePointer(int x, int y)
{
    XTestFakeMotionEvent(display, -1, x, y, 0);
    XFlush(display);
}

void Button(bool down)
{
    XTestFakeButtonEvent(display, 1, down ? True : False, 0);
    XFlush(display);
}

// Ends the program and waits until its picture has left the screen: a window manager may keep
// the frame, and the pixels in it, a moment longer.
void Stop(pid_t pid)
{
    EndProgram(pid);
    auto since = Clock::now();
    while (FirstOfColor(0, SEEN_ROW, SEEN_WIDTH, true, PICTURE_COLOR) >= 0 && Ms(Clock::now() - since) < 3000) Sleep(5);
}

double Quantile(std::vector<double> v, double q)
{
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * v.size()))];
}

struct Figures {
    std::vector<double> firstPaints;
    std::vector<double> presses;
    int lostPresses = 0;
    std::vector<double> moves;
    std::vector<double> restMiB;
    int lostFirstPresses = 0;
};

// The first press comes 0 to 50 ms after the picture appeared, the pointer already in place: the
// way a person clicks at once on a window that has just opened.
void MeasureFirstPress(Figures* f, int afterMs)
{
    int x = OnScreenX(60), y = OnScreenY(60);
    MovePointer(x, y);
    Sleep(afterMs);
    Button(true);
    if (WaitFor(x, y, PENCIL_COLOR, Clock::now(), 1000) < 0) f->lostFirstPresses++;
    Button(false);
}

// Presses right after the window appeared, each a short stroke of its own.
void MeasurePresses(Figures* f)
{
    for (int k = 0; k < PRESSES; ++k) {
        int x = OnScreenX(100 + 20 * k), y = OnScreenY(150 + 20 * k);
        MovePointer(x, y);
        Sleep(30);
        auto sent = Clock::now();
        Button(true);
        double waited = WaitFor(x, y, PENCIL_COLOR, sent, 1000);
        if (waited < 0) f->lostPresses++;
        else f->presses.push_back(waited);
        Button(false);
        Sleep(30);
    }
}

// One stroke of pointer moves 3 pixels apart along a row, each timed to its pixel on the screen.
void MeasureMoves(Figures* f)
{
    const int y = OnScreenY(500), x0 = OnScreenX(100);
    MovePointer(x0, y);
    Sleep(30);
    Button(true);
    Sleep(300);
    for (int i = 1; i <= MOVES; ++i) {
        int x = x0 + 3 * scale * i;
        auto sent = Clock::now();
        MovePointer(x, y);
        double waited = WaitFor(x, y, PENCIL_COLOR, sent, 1000);
        if (waited >= 0) f->moves.push_back(waited);
        Sleep(4);
    }
    Button(false);
}

// One run of a program: its first paint, presses at once, then at a 1920 x 1080 client a stroke
// and the resident memory at rest (only the first part where the run is for the first paint).
// The figures add to those of earlier runs.
void MeasureProgram(const std::vector<std::string>& args, bool editor, bool whole, int firstPressMs, Figures* f)
{
    MovePointer(5, 5);
    auto start = Clock::now();
    pid_t pid = StartProgram(args);
    f->firstPaints.push_back(WaitForPicture(start, 20000));
    // The first presses go in at once: a press lost while the program settles shows here.
    MeasureFirstPress(f, firstPressMs);
    MeasurePresses(f);
    if (!whole) {
        Stop(pid);
        return;
    }
    std::string size = "xdotool search --sync --onlyvisible --name '^Tavrolin$' windowsize " +
                       std::to_string(1920 * scale) + " " + std::to_string(1099 * scale);
    if (editor && std::system(size.c_str()) != 0) std::fprintf(stderr, "could not size the window\n");
    Sleep(1000);
    f->restMiB.push_back(StatusMiB(pid, "VmRSS:"));
    MeasureMoves(f);
    Stop(pid);
}

// mtPaint with the same picture: its resident memory once it has settled.
double MtPaintRestMiB(const std::string& picture)
{
    pid_t pid = StartProgram({"/usr/bin/mtpaint", picture});
    double last = -1;
    for (int i = 0; i < 40; ++i) {
        Sleep(250);
        double now = StatusMiB(pid, "VmRSS:");
        if (now > 50 && now == last) break;
        last = now;
    }
    Sleep(1000);
    double mib = StatusMiB(pid, "VmRSS:");
    Stop(pid);
    return mib;
}

void Verdict(const char* name, double value, double reference, double limit, const char* unit)
{
    double ratio = reference > 0 && value >= 0 ? value / reference : -1;
    std::printf("%-44s %9.2f %s vs %9.2f %s  ratio %6.2f  limit %5.2f  %s\n", name, value, unit, reference, unit, ratio,
                limit, ratio >= 0 && ratio <= limit ? "pass" : "FAIL");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: screen_bench BARE_CLIENT TAVROLIN [--first-paint ROUNDS]\n");
        return 2;
    }
    // --first-paint: only the first paint and the presses after it, more rounds of them. A whole
    // run measures everything in its first rounds and the first paint in every round: a start
    // varies more from one to the next than a stroke does.
    bool whole = !(argc >= 5 && std::string(argv[3]) == "--first-paint");
    const int rounds = whole ? 10 : std::max(1, std::atoi(argv[4]));
    const int wholeRounds = whole ? 3 : 0;
    display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "screen_bench: no X display\n");
        return 1;
    }
    std::string folder = (std::filesystem::temp_directory_path() / "tavrolin-screen-XXXXXX").string();
    if (!mkdtemp(folder.data())) return 1;
    std::string picture = folder + "/picture-4096.bmp";
    WriteSolidBmp(picture, 4096, PICTURE_COLOR);

    // The programs take turns, so that a busy machine weighs on each alike.
    Figures bare, editor, scaled;
    std::vector<double> mtPaint;
    bool haveMtPaint = access("/usr/bin/mtpaint", X_OK) == 0;
    for (int round = 0; round < rounds; ++round) {
        int firstPressMs = round * 50 / std::max(1, rounds - 1);
        bool everything = round < wholeRounds;
        MeasureProgram({argv[1], picture, "1920", "1080", std::to_string(ORIGIN_X), std::to_string(ORIGIN_Y)}, false,
                       everything, firstPressMs, &bare);
        MeasureProgram({argv[2], picture}, true, everything, firstPressMs, &editor);
        if (!everything) continue;
        scale = 2;
        MeasureProgram({argv[2], "--scale=2", picture}, true, whole, firstPressMs, &scaled);
        scale = 1;
        if (haveMtPaint) mtPaint.push_back(MtPaintRestMiB(picture));
    }

    if (whole)
        std::printf(
            "%zu of %d moves and %zu of %d presses seen for the bare client, %zu and %zu for the editor, %zu and "
            "%zu at scale 2\n",
            bare.moves.size(), wholeRounds * MOVES, bare.presses.size(), rounds * PRESSES, editor.moves.size(),
            editor.presses.size(), scaled.moves.size(), scaled.presses.size());
    Verdict("first paint of the 4096 x 4096 picture", Quantile(editor.firstPaints, 0.5),
            Quantile(bare.firstPaints, 0.5), 1.2, "ms");
    std::printf("%-44s %d of %d (bare client: %d)  %s\n", "first press 0-50 ms after the picture appeared, lost",
                editor.lostFirstPresses, rounds, bare.lostFirstPresses, editor.lostFirstPresses == 0 ? "pass" : "FAIL");
    if (!whole) {
        std::printf("%-44s %d of %d (bare client: %d)  %s\n", "presses lost right after the window appeared",
                    editor.lostPresses, rounds * PRESSES, bare.lostPresses, editor.lostPresses == 0 ? "pass" : "FAIL");
        std::filesystem::remove_all(folder);
        XCloseDisplay(display);
        return 0;
    }
    Verdict("pencil move to pixels, median", Quantile(editor.moves, 0.5), Quantile(bare.moves, 0.5), 1.5, "ms");
    Verdict("pencil move to pixels, p99", Quantile(editor.moves, 0.99), Quantile(bare.moves, 0.99), 2.5, "ms");
    Verdict("pencil move, median, at scale 2 vs scale 1", Quantile(scaled.moves, 0.5), Quantile(editor.moves, 0.5), 1.5,
            "ms");
    Verdict("pencil move, p99, at scale 2 vs scale 1", Quantile(scaled.moves, 0.99), Quantile(editor.moves, 0.99), 1.5,
            "ms");
    Verdict("press to first pixels, median", Quantile(editor.presses, 0.5), Quantile(bare.presses, 0.5), 2.0, "ms");
    std::printf("%-44s %d of %d (bare client: %d)  %s\n", "presses lost right after the window appeared",
                editor.lostPresses, rounds * PRESSES, bare.lostPresses, editor.lostPresses == 0 ? "pass" : "FAIL");
    if (haveMtPaint)
        Verdict("resident memory, 4096 x 4096 open, vs mtPaint", Quantile(editor.restMiB, 0.5), Quantile(mtPaint, 0.5),
                1.0, "MiB");
    else
        std::printf("resident memory, 4096 x 4096 open: %.1f MiB (mtPaint is not installed: no comparison)\n",
                    Quantile(editor.restMiB, 0.5));
    std::printf("bare client resident memory with the same picture: %.1f MiB\n", Quantile(bare.restMiB, 0.5));
    std::filesystem::remove_all(folder);
    XCloseDisplay(display);
    return 0;
}
