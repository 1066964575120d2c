// Measures the editor's resident memory on a real X server against mtPaint, a peer paint program
// used for this measurement only, both driven alike by real input in the same run: with a 4096 x
// 4096 picture open in a 2400 x 1400 window at rest, and after 50 pencil strokes, 5 undos, a copy
// and paste of 1000 x 1000 moved and merged. Prints each figure as a ratio against mtPaint's with
// its limit, or the editor's figures alone where mtPaint is not installed, and where the memory
// lies after the sequence. Run it on an X server of its own, with no window manager:
//   scripts/bench-memory.sh
#include "bench_process.h"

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
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

const unsigned long PICTURE_COLOR = 0x406080;
const int WINDOW_WIDTH = 2400, WINDOW_HEIGHT = 1400, ROUNDS = 3;
const char MTPAINT[] = "/usr/bin/mtpaint";

Display* display;

// Real input through the XTest extension, as xdotool gives it: xdotool picks the key codes and
// modifiers each program's toolkit expects.
void Xdotool(const std::string& arguments)
{
    if (std::system(("xdotool " + arguments).c_str()) != 0)
        std::fprintf(stderr, "memory_bench: xdotool %s failed\n", arguments.c_str());
}

// Keys as xdotool names them: "alt+f", "ctrl+z".
void Press(const char* keys)
{
    Sleep(400);
    Xdotool(std::string("key ") + keys);
    Sleep(300);
}

// A drag through the points. A paced one lets each step be seen on its own, as a hand would; a
// quick one is a stroke each program takes as one step to undo (mtPaint keeps a step per
// motion it sees).
void Drag(const std::vector<std::pair<int, int>>& points, bool paced = true)
{
    const char* pause = paced ? " sleep 0.04" : "";
    std::string command = "mousemove " + std::to_string(points[0].first) + " " + std::to_string(points[0].second) +
                          (paced ? " sleep 0.1" : "") + " mousedown 1";
    for (size_t i = 1; i < points.size(); ++i)
        command += pause + std::string(" mousemove ") + std::to_string(points[i].first) + " " +
                   std::to_string(points[i].second);
    Xdotool(command + pause + " mouseup 1");
    Sleep(60);
}

void Click(int x, int y) { Drag({{x, y}}); }

// Whether any pixel of the screen rectangle differs from the picture's color.
bool DrawnIn(int x, int y, int width, int height)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, width, height, AllPlanes, ZPixmap);
    if (!image) return false;
    bool drawn = false;
    for (int j = 0; j < height && !drawn; ++j)
        for (int i = 0; i < width && !drawn; ++i) drawn = (XGetPixel(image, i, j) & 0xFFFFFF) != PICTURE_COLOR;
    XDestroyImage(image);
    return drawn;
}

// Waits for the program's window by its title, gives it the benchmark's size and the keyboard, as a
// window manager would (the focus the last program left behind reverts to the root).
bool SizeWindow(const char* titlePattern)
{
    std::string command = std::string("timeout 20 xdotool search --sync --onlyvisible --name '") + titlePattern +
                          "' windowsize " + std::to_string(WINDOW_WIDTH) + " " + std::to_string(WINDOW_HEIGHT) +
                          " windowfocus >/dev/null";
    return std::system(command.c_str()) == 0;
}

// How one program is driven: where its picture starts on the screen (at 100 %), and its own ways
// to choose the pencil and the rectangle selection, undo, copy, paste and merge the pasted picture.
struct Program {
    const char* name;
    std::vector<std::string> args;
    const char* titlePattern;
    int canvasX, canvasY;
    void (*choosePencil)();
    void (*chooseSelection)();
    void (*undo)();
    void (*copy)();
    void (*paste)();
    void (*merge)(const Program& p);
};

// The editor: menus by keyboard (the Edit menu is the one right of File), tools in the tool box.
void EditorMenu(char item)
{
    Press("alt+f");
    Press("Right");
    Press(std::string(1, item).c_str());
}

void EditorTool(int row)
{
    // Without a window manager the tool box docks at the main window's top right corner: two
    // columns of buttons, one row apart each 26 pixels, below its caption.
    Click(64 + WINDOW_WIDTH - 46, 64 + 19 + 32 + 26 * row);
}

// mtPaint 3.40: its toolbar and keys, its window at the screen's corner.
void MtPaintMerge(const Program&)
{
    Press("Return");
    Press("Escape");
}

const Program EDITOR_PROGRAM = {
    "Tavrolin",
    {},
    "^Tavrolin$",
    64,
    64 + 19,
    [] { EditorTool(0); },
    [] { EditorTool(1); },
    [] { EditorMenu('u'); },
    [] { EditorMenu('c'); },
    [] { EditorMenu('p'); },
    // A press outside the pasted picture merges it.
    [](const Program& p) { Click(p.canvasX + 2000, p.canvasY + 1300); },
};

const Program MTPAINT_PROGRAM = {
    "mtPaint",
    {MTPAINT},
    "^mtPaint",
    100,
    70,
    [] { Click(437, 44); },
    [] { Click(629, 44); },
    [] { Press("ctrl+z"); },
    [] { Press("ctrl+c"); },
    [] { Press("ctrl+v"); },
    MtPaintMerge,
};

// Where a program's resident memory lies, in MiB, as /proc/PID/smaps has it: the picture (an
// anonymous mapping of 40 MiB or more), the heap, the other anonymous memory (window surfaces,
// the clipboard's copy, big blocks) and mapped files (libraries, fonts, locale data).
struct Breakdown {
    double picture = 0, heap = 0, anonymous = 0, files = 0;
};

Breakdown ResidentBreakdown(pid_t pid)
{
    Breakdown b;
    std::ifstream f("/proc/" + std::to_string(pid) + "/smaps");
    std::string line, name;
    unsigned long size = 0;
    while (std::getline(f, line)) {
        unsigned long start, end;
        int used = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx %*s %*s %*s %*s %n", &start, &end, &used) == 2 && used > 0) {
            size = end - start;
            name = line.substr(static_cast<size_t>(used));
            continue;
        }
        if (line.rfind("Rss:", 0) != 0) continue;
        double mib = std::atol(line.c_str() + 4) / 1024.0;
        if (name == "[heap]") b.heap += mib;
        else if (!name.empty() && name[0] != '[') b.files += mib;
        else if (name.empty() && size >= 40ul << 20) b.picture += mib;
        else b.anonymous += mib;
    }
    return b;
}

struct Figures {
    std::vector<double> rest, after, peak;
    Breakdown lastAfter;
    int steps = 0, stepsSeen = 0;
};

void Seen(Figures* f, bool seen, const char* program, const char* step)
{
    f->steps++;
    if (seen) f->stepsSeen++;
    else std::fprintf(stderr, "%s: %s did not show on the screen\n", program, step);
}

// One run of a program: at rest, then the paste sequence. Strokes run along rows 20 pixels apart;
// every tenth is undone; the 1000 x 1000 square at (100, 100) is copied, pasted, dragged by
// (800, -200) and merged.
void Measure(const Program& p, const std::string& picture, Figures* f)
{
    Xdotool("mousemove 5 5");
    std::vector<std::string> args = p.args;
    args.push_back(picture);
    pid_t pid = StartProgram(args);
    if (!SizeWindow(p.titlePattern)) std::fprintf(stderr, "%s: could not size the window\n", p.name);
    Sleep(2000);
    f->rest.push_back(StatusMiB(pid, "VmRSS:"));

    int x0 = p.canvasX, y0 = p.canvasY;
    p.choosePencil();
    for (int i = 0; i < 50; ++i) {
        int y = y0 + 200 + 20 * i;
        Drag({{x0 + 100, y}, {x0 + 1500, y + 10}}, false);
        if (i % 10 == 9) p.undo();
    }
    Sleep(300);
    Seen(f, DrawnIn(x0 + 300, y0 + 200, 1, 4), p.name, "a stroke");
    Seen(f, !DrawnIn(x0 + 300, y0 + 200 + 20 * 9, 1, 4), p.name, "an undo");
    p.chooseSelection();
    Drag({{x0 + 100, y0 + 100}, {x0 + 600, y0 + 600}, {x0 + 1100, y0 + 1100}});
    p.copy();
    p.paste();
    Drag({{x0 + 500, y0 + 500}, {x0 + 900, y0 + 400}, {x0 + 1300, y0 + 300}});
    p.merge(p);
    Sleep(1000);
    // The strokes end at x = 1500: the pasted ones show right of that.
    Seen(f, DrawnIn(x0 + 1550, y0, 50, 1000), p.name, "the pasted picture");
    f->after.push_back(StatusMiB(pid, "VmRSS:"));
    f->peak.push_back(StatusMiB(pid, "VmHWM:"));
    f->lastAfter = ResidentBreakdown(pid);
    EndProgram(pid);
}

double Median(std::vector<double> v)
{
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void PrintBreakdown(const char* program, const Breakdown& b)
{
    std::printf("after the sequence, last round, %s: picture %.1f, heap %.1f, other anonymous %.1f, mapped files "
                "%.1f MiB\n",
                program, b.picture, b.heap, b.anonymous, b.files);
}

void Verdict(const char* name, double value, double reference, double limit)
{
    double ratio = reference > 0 && value >= 0 ? value / reference : -1;
    std::printf("%-52s %7.1f MiB vs %7.1f MiB  ratio %5.2f  limit %4.2f  %s\n", name, value, reference, ratio, limit,
                ratio >= 0 && ratio <= limit ? "pass" : "FAIL");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: memory_bench TAVROLIN\n");
        return 2;
    }
    display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "memory_bench: no X display\n");
        return 1;
    }
    std::string folder = (std::filesystem::temp_directory_path() / "tavrolin-memory-XXXXXX").string();
    if (!mkdtemp(folder.data())) return 1;
    std::string picture = folder + "/picture-4096.bmp";
    WriteSolidBmp(picture, 4096, PICTURE_COLOR);

    Program editor = EDITOR_PROGRAM;
    editor.args = {argv[1]};
    bool haveMtPaint = access(MTPAINT, X_OK) == 0;
    // The programs take turns, so that a busy machine weighs on each alike.
    Figures ours, peer;
    for (int round = 0; round < ROUNDS; ++round) {
        Measure(editor, picture, &ours);
        if (haveMtPaint) Measure(MTPAINT_PROGRAM, picture, &peer);
    }

    std::printf("steps seen on the screen: %d of %d for the editor, %d of %d for mtPaint\n", ours.stepsSeen, ours.steps,
                peer.stepsSeen, peer.steps);
    if (haveMtPaint) {
        Verdict("resident memory, 4096 x 4096 open, vs mtPaint", Median(ours.rest), Median(peer.rest), 1.0);
        Verdict("… after strokes, undos, paste and merge, vs mtPaint", Median(ours.after), Median(peer.after), 1.1);
        std::printf("%-52s %7.1f MiB vs %7.1f MiB\n", "… peak", Median(ours.peak), Median(peer.peak));
        PrintBreakdown("mtPaint", peer.lastAfter);
    } else {
        std::printf("mtPaint is not installed: no comparison\n");
        std::printf("resident memory, 4096 x 4096 open: %.1f MiB; after the paste sequence %.1f MiB (peak %.1f)\n",
                    Median(ours.rest), Median(ours.after), Median(ours.peak));
    }
    PrintBreakdown("the editor", ours.lastAfter);
    std::filesystem::remove_all(folder);
    XCloseDisplay(display);
    // A step of mtPaint's not seen is told above; the editor's figures must come from the whole sequence.
    return ours.stepsSeen == ours.steps ? 0 : 1;
}
