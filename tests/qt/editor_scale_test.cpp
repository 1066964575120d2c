// The editor at a display scale: each window shows exactly its pixels at a scale of 1, every one
// of them as an n x n block of its own color. A picture of one-pixel stripes floats pasted over
// a picture of one-pixel checks, so the canvas, the floating picture's frame and handles, the
// toolbox, the color box and the transparency box are all on the screen; any blending, seam or
// shift of a device pixel shows as a difference. On X11 the screen is read back; offscreen, a grab
// of each client widget, which Qt paints into a pixmap rather than a backing store.
#include "qt_fixture.h"

#include "app/app.h"
#include "canvas/floating.h"
#include "platform/user/entry.h"
#include "resources/resource_ids.h"
#include "tests/scenario/scenario.h"
#include "toolwindows/toolwindows.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <QRegion>

#include <cstdlib>
#include <cstring>
#include <fstream>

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
    QSize shown, expected;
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
        }
    }
    return d;
}

}  // namespace

TEST(EditorAtScale, EveryWindowShowsItsPixelsAsNByNBlocks)
{
    if (TestDisplay() == TestScreen::Missing) GTEST_SKIP() << "Xvfb is not installed: scripts/deps.sh test";
    QTemporaryDir folder;
    std::string picture = folder.filePath("checks.bmp").toStdString();
    std::vector<BYTE> bytes =
        PatternBmp(160, 120, [](int x, int y) { return (x + y) % 2 ? RGB(255, 255, 255) : RGB(0, 128, 0); });
    std::ofstream(picture, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

    const int n = ShownScale();
    const char* names[] = {"main window", "toolbox", "color box", "transparency box"};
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
        case 2: {  // until every paint has reached the screen, or the deadline
            HWND windows[] = {mainWindow, toolboxWindow, colorBoxWindow, alphaBoxWindow};
            bool same = true;
            for (int i = 0; i < 4; ++i) {
                std::vector<HWND> others;
                for (HWND w : windows)
                    if (w != windows[i]) others.push_back(w);
                found[i] = Compare(windows[i], n, others);
                same = same && found[i].count == 0;
            }
            if (!same && waited < kSettleMs) return;
            phase = 9;
            return;
        }
        default: PostMessageA(mainWindow, WM_CLOSE, 0, 0); driver.stop();
        }
    });
    driver.start(50);
    std::string program = "tavrolin";
    std::vector<char*> argv{program.data(), picture.data(), nullptr};
    RunWinMain(2, argv.data(), QtHostTable(), testInstance);

    ASSERT_TRUE(floated) << "the pasted picture floats with its frame";
    for (int i = 0; i < 4; ++i) {
        const Difference& d = found[i];
        ASSERT_GE(d.count, 0) << names[i] << ": shown " << d.shown.width() << "x" << d.shown.height() << ", expected "
                              << d.expected.width() << "x" << d.expected.height();
        EXPECT_EQ(d.count, 0) << names[i] << " at scale " << n << ": device pixels differ, the first at " << d.first.x()
                              << "," << d.first.y();
    }
}
