// The editor at a display scale: each window shows exactly its pixels at a scale of 1, every one
// of them as an n x n block of its own color. A picture of one-pixel stripes floats pasted over
// a picture of one-pixel checks, so the canvas, the floating picture's frame and handles, the
// toolbox, the color box and the transparency box are all on the screen; any blending, seam or
// shift of a device pixel shows as a difference. On X11 the screen is read back; offscreen, a grab
// of each client widget, which Qt paints into a pixmap rather than a backing store.
#include "qt_fixture.h"

#include "editor_scenarios.h"

#include "app/app.h"
#include "canvas/floating.h"
#include "platform/host/qt/qt_internal.h"
#include "platform/user/entry.h"
#include "resources/resource_ids.h"
#include "tests/scenario/scenario.h"
#include "toolwindows/toolwindows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <QRegion>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// A 24-bit bottom-up BMP whose pixel (x, y) is color(x, y).
template <typename Color> std::vector<BYTE> PatternBmp(int width, int height, Color color)
{
    std::vector<BYTE> file = MakeBmp24(width, height, RGB(0, 0, 0));
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    for (int y = 0; y < height; ++y) {
        BYTE* row = file.data() + 54 + (height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            COLORREF c = color(x, y);
            row[3 * x] = GetBValue(c);
            row[3 * x + 1] = GetGValue(c);
            row[3 * x + 2] = GetRValue(c);
        }
    }
    return file;
}

void CopyStripes()
{
    std::vector<BYTE> file = PatternBmp(40, 24, [](int x, int) { return x % 2 ? RGB(250, 20, 20) : RGB(20, 20, 250); });
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, file.size() - 14);
    std::memcpy(GlobalLock(block), file.data() + 14, file.size() - 14);
    GlobalUnlock(block);
    OpenClipboard(mainWindow);
    EmptyClipboard();
    SetClipboardData(CF_DIB, block);
    CloseClipboard();
}

struct Difference {
    long count = -1;  // -1: nothing to compare (no window, or sizes differ)
    QPoint first;
    QRect box;  // of every pixel that differs
    QSize shown, expected;
    QImage shownImage, expectedImage;  // kept to be saved where a check fails
};

// Compares what window shows with its surface enlarged, but where other windows may lie over it:
// the docked tool windows over the main window, a neighbour's one-pixel frame, which a scale of
// 3 rounds to none, and the shadow some window managers (mutter) draw around a frame.
Difference Compare(HWND window, int n, const std::vector<HWND>& above)
{
    Difference d;
    QImage shown = GrabShown(window), expected = EnlargedSurface(window, n);
    d.shown = shown.size();
    d.expected = expected.size();
    d.shownImage = shown;
    d.expectedImage = expected;
    if (shown.isNull() || shown.size() != expected.size()) return d;
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    QRegion covered;
    for (HWND w : above) {
        RECT r;
        if (!w || !IsWindowVisible(w) || !GetWindowRect(w, &r)) continue;
        // A shadow is drawn in device pixels, a frame's rounding costs a logical one.
        const int spare = 48 + n;
        covered +=
            QRect((r.left - origin.x) * n, (r.top - origin.y) * n, (r.right - r.left) * n, (r.bottom - r.top) * n)
                .adjusted(-spare, -spare, spare, spare);
    }
    d.count = 0;
    for (int y = 0; y < shown.height(); ++y) {
        auto* a = reinterpret_cast<const uint32_t*>(shown.constScanLine(y));
        auto* b = reinterpret_cast<const uint32_t*>(expected.constScanLine(y));
        for (int x = 0; x < shown.width(); ++x) {
            if ((a[x] & 0xFFFFFF) == (b[x] & 0xFFFFFF) || covered.contains(QPoint(x, y))) continue;
            if (d.count++ == 0) d.first = QPoint(x, y);
            d.box |= QRect(x, y, 1, 1);
        }
    }
    return d;
}

std::string WriteChecks(const QTemporaryDir& folder)
{
    std::string picture = folder.filePath("checks.bmp").toStdString();
    std::vector<BYTE> bytes =
        PatternBmp(160, 120, [](int x, int y) { return (x + y) % 2 ? RGB(255, 255, 255) : RGB(0, 128, 0); });
    std::ofstream(picture, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return picture;
}

// Compares every window of the editor with its surface enlarged n times.
bool EveryWindowShowsItsPixels(int n, Difference (&found)[4])
{
    HWND windows[] = {mainWindow, toolboxWindow, colorBoxWindow, alphaBoxWindow};
    bool same = true;
    for (int i = 0; i < 4; ++i) {
        std::vector<HWND> others;
        for (HWND w : windows)
            if (w != windows[i]) others.push_back(w);
        found[i] = Compare(windows[i], n, others);
        same = same && found[i].count == 0;
    }
    return same;
}

const char* const kWindowNames[] = {"main window", "toolbox", "color box", "transparency box"};

}  // namespace

TEST(EditorAtScale, EveryWindowShowsItsPixelsAsNByNBlocks)
{
    if (TestDisplay() == TestScreen::Missing) GTEST_SKIP() << "Xvfb is not installed: scripts/deps.sh test";
    QTemporaryDir folder;
    std::string picture = WriteChecks(folder);

    const int n = ShownScale();
    Difference found[4];
    bool floated = false;
    int phase = 0;
    QElapsedTimer clock;
    clock.start();
    qint64 phaseStart = 0;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (!mainWindow || !IsWindowVisible(mainWindow) || !toolboxWindow) return;
        qint64 waited = clock.elapsed() - phaseStart;
        if (clock.elapsed() > 30000) phase = 9;
        switch (phase) {
        case 0:
            if (!Shown(mainWindow) || !Shown(toolboxWindow) || !Told(mainWindow)) return;  // framed and placed
            CopyStripes();
            PostMessageA(mainWindow, WM_COMMAND, IDM_EDIT_PASTE, 0);
            phase = 1;
            phaseStart = clock.elapsed();
            return;
        case 1:
            if (!(pasteMode && alphaBoxWindow && IsWindowVisible(alphaBoxWindow)) && waited < 5000) return;
            floated = pasteMode;
            phase = 2;
            phaseStart = clock.elapsed();
            return;
        case 2:  // until every paint has reached the screen, or the deadline
            if (!EveryWindowShowsItsPixels(n, found) && waited < kSettleMs) return;
            phase = 9;
            return;
        default: PostMessageA(mainWindow, WM_CLOSE, 0, 0); driver.stop();
        }
    });
    driver.start(50);
    RunEditorOn(picture);

    ASSERT_TRUE(floated) << "the pasted picture floats with its frame";
    for (int i = 0; i < 4; ++i) {
        const Difference& d = found[i];
        ASSERT_GE(d.count, 0) << kWindowNames[i] << ": shown " << d.shown.width() << "x" << d.shown.height()
                              << ", expected " << d.expected.width() << "x" << d.expected.height();
        EXPECT_EQ(d.count, 0) << kWindowNames[i] << " at scale " << n << ": device pixels differ, the first at "
                              << d.first.x() << "," << d.first.y();
    }
}

namespace {

int ScaleOfWindow(HWND window)
{
    QWidget* top = QtHostTopLevel(window);
    return top ? static_cast<int>(std::lround(top->devicePixelRatio())) : 0;
}

// Presses the left button at the first screen point, moves through the others and releases at
// the last, as the platform delivers a person's pointer to the top-level window under it. The
// points are the runtime's, counted from the window's client area: Qt counts a screen of a
// scale above one from its own corner.
QPoint InWindow(HWND top, POINT screen)
{
    POINT client{0, 0};
    ClientToScreen(top, &client);
    return QPoint(screen.x - client.x, screen.y - client.y) +
           QtHostClientWidget(top)->mapTo(QtHostTopLevel(top), QPoint(0, 0));
}

void Gesture(HWND top, const std::vector<POINT>& points)
{
    QWindow* window = QtHostTopLevel(top)->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, InWindow(top, points.front()));
    for (size_t i = 1; i < points.size(); ++i) QTest::mouseMove(window, InWindow(top, points[i]));
    QTest::mouseRelease(window, Qt::LeftButton, {}, InWindow(top, points.back()));
}

// One pointer event over the canvas: 'p' press, 'm' move, 'r' release.
void PointerOverCanvas(char action, int x, int y)
{
    QWindow* window = QtHostTopLevel(mainWindow)->windowHandle();
    QPoint at = InWindow(mainWindow, ResolvePlace(Place::Canvas, x, y));
    if (action == 'p') QTest::mousePress(window, Qt::LeftButton, {}, at);
    else if (action == 'm') QTest::mouseMove(window, at);
    else QTest::mouseRelease(window, Qt::LeftButton, {}, at);
}

void DrawStroke()
{
    Gesture(toolboxWindow, {ResolvePlace(Place::ToolButton, TOOL_PENCIL, 0)});
    std::vector<POINT> stroke;
    for (POINT p : {POINT{20, 20}, POINT{45, 31}, POINT{70, 26}, POINT{90, 60}})
        stroke.push_back(ResolvePlace(Place::Canvas, p.x, p.y));
    Gesture(mainWindow, stroke);
}

// Where each docked window lies from the main window's corner, and how big it is, as the
// editor sees it.
std::vector<RECT> Docking()
{
    RECT main;
    GetWindowRect(mainWindow, &main);
    std::vector<RECT> out{RECT{0, 0, main.right - main.left, main.bottom - main.top}};
    for (HWND w : {toolboxWindow, colorBoxWindow}) {
        RECT r;
        GetWindowRect(w, &r);
        out.push_back(RECT{r.left - main.left, r.top - main.top, r.right - main.left, r.bottom - main.top});
    }
    return out;
}

bool SameRects(const std::vector<RECT>& a, const std::vector<RECT>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::memcmp(&a[i], &b[i], sizeof(RECT)) != 0) return false;
    }
    return true;
}

}  // namespace

// Two screens side by side, the right one at twice the scale of the left: the main window moves
// there and back, and the whole program follows it. The editor sees nothing change but the size
// of the screen: its windows keep their sizes and docking, a stroke leaves the same bytes, and
// every window shows its pixels enlarged to the scale of the screen the main window is on.
TEST(EditorOnTwoScreens, TheWholeProgramFollowsTheMainWindowsScreen)
{
    if (!OnTwoScreens()) GTEST_SKIP() << "needs the run on two screens (--test-scale=screens)";
    QTemporaryDir folder;
    std::string picture = WriteChecks(folder);

    struct Seen {
        int scale[4] = {};
        SIZE screen{};
        bool docked = false;
        Difference found[4];
    };
    Seen left, right, back;
    std::vector<RECT> docking;
    std::vector<BYTE> untouched, strokeAtOne, strokeAtTwo;
    RECT start{};
    auto see = [&](Seen* s) {
        HWND windows[] = {mainWindow, toolboxWindow, colorBoxWindow, alphaBoxWindow};
        for (int i = 0; i < 4; ++i) s->scale[i] = ScaleOfWindow(windows[i]);
        s->screen = SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        s->docked = SameRects(Docking(), docking) || docking.empty();
    };
    auto moveMain = [&](int x, int y) {
        RECT r;
        GetWindowRect(mainWindow, &r);
        MoveWindow(mainWindow, x, y, r.right - r.left, r.bottom - r.top, TRUE);
    };

    // Each step acts once it is reached, then waits until it returns true.
    int step = 0;
    bool acted = false;
    QElapsedTimer clock, stepClock;
    std::vector<std::function<bool(bool first, qint64 waited)>> steps = {
        [&](bool, qint64) { return Shown(mainWindow) && Shown(toolboxWindow) && Told(mainWindow); },
        [&](bool first, qint64 waited) {
            if (first) {
                untouched = CurrentOutcome().canvas;
                GetWindowRect(mainWindow, &start);
                docking = Docking();
                DrawStroke();
            }
            return waited > 300;
        },
        [&](bool first, qint64 waited) {
            if (first) {
                strokeAtOne = CurrentOutcome().canvas;
                see(&left);
                PostMessageA(mainWindow, WM_COMMAND, IDM_EDIT_UNDO, 0);
                moveMain(1600 + start.left, start.top);
            }
            return (ScaleOfWindow(mainWindow) == 2 && CurrentOutcome().canvas == untouched) || waited > 5000;
        },
        [&](bool first, qint64 waited) {
            if (first) DrawStroke();
            return waited > 300;
        },
        [&](bool first, qint64 waited) {
            if (first) {
                strokeAtTwo = CurrentOutcome().canvas;
                CopyStripes();
                PostMessageA(mainWindow, WM_COMMAND, IDM_EDIT_PASTE, 0);
            }
            return (pasteMode && alphaBoxWindow && IsWindowVisible(alphaBoxWindow)) || waited > 5000;
        },
        [&](bool, qint64 waited) { return EveryWindowShowsItsPixels(2, right.found) || waited > kSettleMs; },
        [&](bool first, qint64 waited) {
            if (first) {
                see(&right);
                moveMain(start.left, start.top);
            }
            return ScaleOfWindow(mainWindow) == 1 || waited > 5000;
        },
        [&](bool, qint64 waited) { return EveryWindowShowsItsPixels(1, back.found) || waited > kSettleMs; },
        [&](bool first, qint64) {
            if (first) see(&back);
            return true;
        },
    };
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (!mainWindow || !IsWindowVisible(mainWindow) || !toolboxWindow) return;
        if (!clock.isValid()) clock.start();
        if (step < static_cast<int>(steps.size()) && clock.elapsed() < 60000) {
            if (!acted) stepClock.start();
            bool first = !acted;
            acted = true;
            if (!steps[step](first, stepClock.elapsed())) return;
            ++step;
            acted = false;
            return;
        }
        PostMessageA(mainWindow, WM_CLOSE, 0, 0);
        driver.stop();
    });
    driver.start(50);
    RunEditorOn(picture);

    ASSERT_EQ(step, static_cast<int>(steps.size())) << "the run stopped at step " << step;
    ASSERT_NE(strokeAtOne, untouched) << "the stroke drew";
    EXPECT_EQ(strokeAtTwo, strokeAtOne) << "the same stroke at a scale of 2 leaves the same bytes";
    struct Expected {
        const char* where;
        const Seen& seen;
        int scale;
        SIZE screen;
    };
    for (const Expected& e : {Expected{"on the left screen", left, 1, {1600, 1200}},
                              Expected{"on the right screen", right, 2, {1920, 1080}},
                              Expected{"back on the left screen", back, 1, {1600, 1200}}}) {
        for (int i = 0; i < 4; ++i) {
            // The transparency box shows only while a picture floats.
            if (&e.seen == &left && i == 3) continue;
            EXPECT_EQ(e.seen.scale[i], e.scale) << kWindowNames[i] << " " << e.where;
        }
        EXPECT_EQ(e.seen.screen.cx, e.screen.cx) << "the screen's width " << e.where;
        EXPECT_EQ(e.seen.screen.cy, e.screen.cy) << "the screen's height " << e.where;
        EXPECT_TRUE(e.seen.docked) << "the tool windows stay docked, of the same sizes, " << e.where;
        if (&e.seen == &left) continue;
        for (int i = 0; i < 4; ++i) {
            const Difference& d = e.seen.found[i];
            ASSERT_GE(d.count, 0) << kWindowNames[i] << " " << e.where << ": shown " << d.shown.width() << "x"
                                  << d.shown.height() << ", expected " << d.expected.width() << "x"
                                  << d.expected.height();
            EXPECT_EQ(d.count, 0) << kWindowNames[i] << " " << e.where << ": device pixels differ, the first at "
                                  << d.first.x() << "," << d.first.y();
        }
    }
}

namespace {

// How many pages of the main window's surface are in memory.
size_t ResidentSurfacePages(const HostSurface& s)
{
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    uintptr_t begin = reinterpret_cast<uintptr_t>(s.pixels) & ~(page - 1);
    uintptr_t end = reinterpret_cast<uintptr_t>(s.pixels) + static_cast<size_t>(s.strideBytes) * s.height;
    std::vector<unsigned char> resident((end - begin + page - 1) / page);
    if (mincore(reinterpret_cast<void*>(begin), end - begin, resident.data()) != 0) return resident.size();
    return static_cast<size_t>(std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }));
}

}  // namespace

// On X11 the server keeps what was put on a window, so once the screen has rested the main
// window's surface gives its memory back. After that each step, a stroke, a fill, a copy, a tool
// window leaving the canvas uncovered and coming back, leaves the screen exactly what a whole
// repaint gives, at every scale.
TEST(EditorAtScale, EachStepShowsWhatAWholeRepaintGivesOnceTheSurfaceWentBack)
{
    REQUIRE_X11();
    if (!QtPutsOnScreen()) GTEST_SKIP() << "the tool windows sit inside their owner: Qt's backing store shows them";
    QTemporaryDir folder;
    std::string picture = WriteChecks(folder);
    const int n = ShownScale();

    // Each act runs a part a turn of the event loop, so that each part is painted on its own.
    // One checked at once is compared in the next turn, when the program has painted all it
    // was given; the others until they match, as the window manager's part may come later.
    struct Step {
        const char* name;
        std::vector<std::function<void()>> parts;
        bool checkedAtOnce = false;
    };
    const std::vector<Step> acts = {
        {"a stroke", {DrawStroke}},
        {"a stroke painted a segment at a time",
         // Each segment is shorter than the one before, beside it rather than inside it.
         {[] { PointerOverCanvas('p', 30, 70); }, [] { PointerOverCanvas('m', 60, 100); },
          [] { PointerOverCanvas('m', 70, 104); }, [] { PointerOverCanvas('m', 75, 106); },
          [] { PointerOverCanvas('r', 75, 106); }},
         true},
        // Its step's box reaches past the picture, where the window shows its background.
        {"a stroke leaving the picture", {[] {
             Gesture(mainWindow, {ResolvePlace(Place::Canvas, 120, 80), ResolvePlace(Place::Canvas, 150, 100),
                                  ResolvePlace(Place::Canvas, 220, 140)});
         }}},
        {"a fill", {[] {
             Gesture(toolboxWindow, {ResolvePlace(Place::ToolButton, TOOL_FILL, 0)});
             Gesture(mainWindow, {ResolvePlace(Place::Canvas, 5, 5)});
         }}},
        {"a copy", {[] {
             Gesture(toolboxWindow, {ResolvePlace(Place::ToolButton, TOOL_SELECT, 0)});
             Gesture(mainWindow, {ResolvePlace(Place::Canvas, 10, 10), ResolvePlace(Place::Canvas, 60, 50)});
             PostMessageA(mainWindow, WM_COMMAND, IDM_EDIT_COPY, 0);
         }}},
        {"the color box hidden", {[] { ShowWindow(colorBoxWindow, SW_HIDE); }}},
        {"the color box shown again", {[] { ShowWindow(colorBoxWindow, SW_SHOWNOACTIVATE); }}},
    };
    HostSurface surface{};
    size_t pages = 0, restingPages = 0;
    std::vector<size_t> releasedPages(acts.size());
    std::vector<Difference> found(acts.size());
    int phase = 0;
    size_t act = 0, part = 0;
    QElapsedTimer clock, phaseClock;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (!mainWindow || !IsWindowVisible(mainWindow) || !toolboxWindow) return;
        if (!clock.isValid()) clock.start();
        if (!phaseClock.isValid()) phaseClock.start();
        qint64 waited = phaseClock.elapsed();
        if (clock.elapsed() > 60000) phase = 9;
        switch (phase) {
        case 0:  // shown, then left at rest until the host lets the surface go
            if (!Shown(mainWindow) || !Shown(toolboxWindow) || !Told(mainWindow)) return;
            if (!surface.pixels) {
                HostSurface s;
                if (!UserWindowSurface(mainWindow, &s)) return;
                surface = s;
                pages = static_cast<size_t>(surface.strideBytes) * surface.height / 4096;
            }
            restingPages = ResidentSurfacePages(surface);
            if (restingPages > pages / 20 && waited < kSettleMs) return;
            phase = 1;
            phaseClock.restart();
            return;
        case 1:  // let the memory go now, as the host does at rest, then act
            if (part == 0) {
                UserReleaseSurface(mainWindow);
                releasedPages[act] = ResidentSurfacePages(surface);
            }
            acts[act].parts[part]();
            if (++part < acts[act].parts.size()) return;
            part = 0;
            phase = 2;
            phaseClock.restart();
            return;
        case 2:  // until the screen equals a whole repaint of the window, or the deadline
            found[act] = Compare(mainWindow, n, {toolboxWindow, colorBoxWindow, alphaBoxWindow});
            if (found[act].count != 0 && !acts[act].checkedAtOnce && waited < kSettleMs) return;
            phase = ++act < acts.size() ? 1 : 9;
            phaseClock.restart();
            return;
        default: PostMessageA(mainWindow, WM_CLOSE, 0, 0); driver.stop();
        }
    });
    driver.start(50);
    RunEditorOn(picture);

    ASSERT_GT(pages, 0u) << "the main window had a surface";
    EXPECT_LE(restingPages, pages / 20) << "at rest the host let " << pages - restingPages << " of " << pages
                                        << " pages of the surface go";
    ASSERT_EQ(act, acts.size()) << "the run stopped at " << (act < acts.size() ? acts[act].name : "the end");
    for (size_t i = 0; i < acts.size(); ++i) {
        EXPECT_LE(releasedPages[i], 2u) << "before " << acts[i].name << " the surface's memory went back";
        ASSERT_GE(found[i].count, 0) << acts[i].name << ": shown " << found[i].shown.width() << "x"
                                     << found[i].shown.height() << ", expected " << found[i].expected.width() << "x"
                                     << found[i].expected.height();
        if (found[i].count == 0) continue;
        // Both pictures are kept: a difference that shows rarely is read from them afterwards.
        QString base = QDir(QDir::tempPath()).filePath(QString("tavrolin-rest-%1-%2").arg(getpid()).arg(i));
        found[i].shownImage.save(base + "-shown.png");
        found[i].expectedImage.save(base + "-repainted.png");
        const QRect& b = found[i].box;
        ADD_FAILURE() << "after " << acts[i].name << " at scale " << n << ": " << found[i].count
                      << " device pixels differ from a whole repaint, the first at " << found[i].first.x() << ","
                      << found[i].first.y() << ", all within " << b.width() << "x" << b.height() << " at " << b.x()
                      << "," << b.y() << "; saved as " << base.toStdString() << "-shown.png and -repainted.png";
    }
}
