// Measures the editor in real windows from outside, as a person would see it: the first paint
// of a 4096 x 4096 canvas, the time from a pointer move to the drawn pixels on the screen with
// a 1920 x 1080 client, and the editor's resident memory. scripts/test.sh builds it beside the
// editor in build/test; run it on an X server of its own:
//   scripts/xvfb-run-tests.sh --size 2600x1500 build/test/tests/qt/qt_latency_probe build/test/tavrolin
#include "bench/screen/bench_process.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

unsigned long ScreenPixel(Display* d, int x, int y)
{
    XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0;
    unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return p;
}

// Waits until the screen pixel at (x, y) is the color; the time waited, or -1 after a timeout.
double WaitFor(Display* d, int x, int y, unsigned long color, double timeoutMs)
{
    auto start = Clock::now();
    while (Ms(Clock::now() - start) < timeoutMs) {
        if (ScreenPixel(d, x, y) == color) return Ms(Clock::now() - start);
        // Asking without a pause would keep the X server from serving the editor.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return -1;
}

// A line of /proc/PID/status in KiB ("VmRSS", "RssAnon", "RssFile").
long StatusKiB(pid_t pid, const std::string& key)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line)) {
        if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: qt_latency_probe TAVROLIN\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "qt_latency_probe: no X display\n");
        return 1;
    }
    // A folder of its own, so that no other file of that name is read or replaced.
    std::string folder = (std::filesystem::temp_directory_path() / "tavrolin-probe-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        std::perror("qt_latency_probe: mkdtemp");
        XCloseDisplay(d);
        return 1;
    }
    std::string picture = folder + "/tavrolin-probe-4096.bmp";
    // Gray blue, so the first paint is told apart from the screen's black and the pencil's white.
    WriteSolidBmp(picture, 4096, 0x406080);
    // Without a window manager the main window's client area starts below the menu bar at
    // (64, 64 + 19), where CW_USEDEFAULT puts it.
    const int clientX = 64, clientY = 64 + 19;
    auto start = Clock::now();
    pid_t editor = fork();
    if (editor == 0) {
        execl(argv[1], argv[1], picture.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    double firstPaint = WaitFor(d, clientX + 10, clientY + 10, 0x406080, 20000);
    std::printf("first paint of the 4096 x 4096 canvas, from the program's start: %.1f ms\n",
                firstPaint < 0 ? -1 : Ms(Clock::now() - start));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::string size = "xdotool search --sync --onlyvisible --name '^Tavrolin$' windowsize 1920 1099";
    if (std::system(size.c_str()) != 0) std::fprintf(stderr, "could not size the window\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    std::printf("resident memory with the canvas open, 1920 x 1080 client: %.1f MiB (%.1f MiB private, %.1f MiB of "
                "mapped files such as the Qt libraries)\n",
                StatusKiB(editor, "VmRSS") / 1024.0, StatusKiB(editor, "RssAnon") / 1024.0,
                StatusKiB(editor, "RssFile") / 1024.0);

    // The pencil draws the primary color (white) along a row of the canvas.
    const int y = clientY + 500, x0 = clientX + 100;
    std::string press = "xdotool mousemove " + std::to_string(x0) + " " + std::to_string(y) + " mousedown 1";
    if (std::system(press.c_str()) != 0) std::fprintf(stderr, "could not press\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::vector<double> samples;
    for (int i = 1; i <= 400; ++i) {
        int x = x0 + 3 * i;
        auto sent = Clock::now();
        XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, x, y);
        XFlush(d);
        double waited = WaitFor(d, x, y, 0xFFFFFF, 1000);
        if (waited >= 0) samples.push_back(Ms(Clock::now() - sent));
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    if (std::system("xdotool mouseup 1") != 0) std::fprintf(stderr, "could not release\n");
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        auto at = [&](double q) {
            return samples[std::min(samples.size() - 1, static_cast<size_t>(q * samples.size()))];
        };
        std::printf("pointer move to presented pixels, %zu of 400 moves: median %.2f ms, p95 %.2f ms, max %.2f ms "
                    "(one 60 Hz frame is 16.7 ms)\n",
                    samples.size(), at(0.5), at(0.95), samples.back());
    }
    std::printf("resident memory after drawing (the undo state included): %.1f MiB\n",
                StatusKiB(editor, "VmRSS") / 1024.0);
    kill(editor, SIGTERM);
    XCloseDisplay(d);
    unlink(picture.c_str());
    rmdir(folder.c_str());
    return 0;
}
