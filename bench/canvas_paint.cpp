// The paint after pointer movement with a 1920 x 1080 client over a 4096 x 4096 canvas: its cost
// follows the client, not the canvas, and a burst of moves is followed by one paint.
#include "bench/bench_ratio.h"
#include "bench/canvas_common.h"
#include "bench/gdi_common.h"
#include "canvas/canvas.h"
#include "toolwindows/toolwindows.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int CLIENT_W = 1920, CLIENT_H = 1080, CANVAS = 4096;
constexpr double PAINT_LIMIT = 1.3;
constexpr double BURST_LIMIT = 1.3;
constexpr int BURST = 100;
// The paint after a move presents at most this many times the bytes the move changed.
constexpr double PRESENT_LIMIT = 2.0;

// The editor with a pencil stroke in progress at (100, 100).
void StartStroke()
{
    bench::SetClientSize(CLIENT_W, CLIENT_H);
    bench::FillSlot24(&canvas, CANVAS, CANVAS);
    ResetSelection();
    SelectTool(TOOL_PENCIL);
    primaryColor = RGB(0, 0, 0);
    POINT p = bench::ClientPoint(100, 100);
    HeadlessMove(p.x, p.y);
    HeadlessPress(p.x, p.y);
    HeadlessRunUntilIdle();
}

void EndStroke()
{
    POINT p = bench::ClientPoint(100, 100);
    HeadlessRelease(p.x, p.y);
    HeadlessRunUntilIdle();
    ReleaseAllImages();
}

// The reference: a BitBlt of the client's pixels from the canvas itself to the window, so that
// both read the same rows.
struct ClientBlit {
    HDC source = CreateCompatibleDC(nullptr);
    HDC window = GetDC(mainWindow);
    ~ClientBlit()
    {
        ReleaseDC(mainWindow, window);
        DeleteDC(source);
    }
    void operator()()
    {
        HGDIOBJ kept = SelectObject(source, canvas.hBitmap);
        BitBlt(window, 0, 0, CLIENT_W, CLIENT_H, source, 0, 0, SRCCOPY);
        SelectObject(source, kept);
    }
};

// The move goes through the host and the main window's dispatch; the paint is the editor's
// painter on a DC of the window's client, against a BitBlt of the client from a canvas-sized
// section. The loop's own WM_PAINT is left out so that only the painter is timed.
void BM_PaintAfterPencilMove(benchmark::State& state)
{
    StartStroke();
    {
        ClientBlit reference;
        HDC window = GetDC(mainWindow);
        int i = 0;
        bench::RunRatio(
            state,
            [&] {
                int step = i++;
                POINT p = bench::ClientPoint(100 + (step & 15), 100 + (step & 7));
                HeadlessMove(p.x, p.y);
                MSG msg;
                while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                    if (msg.message == WM_PAINT) ValidateRect(msg.hwnd, nullptr);
                    else DispatchMessageA(&msg);
                }
                PaintCanvas(window);
            },
            reference, PAINT_LIMIT);
        ReleaseDC(mainWindow, window);
    }
    EndStroke();
}

// The same through the message loop: WM_PAINT, BeginPaint, the painter and EndPaint, whose
// present copies the client to the host's screen. The reference adds that copy to the BitBlt.
void BM_PaintCycleAfterPencilMove(benchmark::State& state)
{
    StartStroke();
    {
        ClientBlit blit;
        bench::CopyReference present(static_cast<size_t>(CLIENT_W) * CLIENT_H * 4);
        int i = 0;
        HeadlessResetCounters();
        bench::RunRatio(
            state,
            [&] {
                int step = i++;
                POINT p = bench::ClientPoint(100 + (step & 15), 100 + (step & 7));
                HeadlessMove(p.x, p.y);
                HeadlessRunUntilIdle();
            },
            [&] {
                blit();
                present();
            },
            PAINT_LIMIT);
        HeadlessCounters c = HeadlessGetCounters();
        state.counters["pixels_per_paint"] = c.presents ? static_cast<double>(c.pixels) / c.presents : 0.0;
    }
    EndStroke();
}

// 100 moves pushed at once, back and forth across a 1700 x 900 box and ending at its far corner,
// coalesce into one move and one paint: the reference is a single move over the same span, back
// to the first corner. Moves painted one by one would each repaint about the whole box.
void BM_HundredMovesThenOnePaint(benchmark::State& state)
{
    StartStroke();
    const int spanX = 1700, spanY = 900;
    auto burst = [&] {
        for (int k = 1; k <= BURST; k++) {
            POINT p = k % 2 ? bench::ClientPoint(100, 101) : bench::ClientPoint(100 + spanX, 100 + spanY);
            HeadlessMove(p.x, p.y);
        }
        HeadlessRunUntilIdle();
    };
    auto back = [&] {
        POINT p = bench::ClientPoint(100, 100);
        HeadlessMove(p.x, p.y);
        HeadlessRunUntilIdle();
    };
    HeadlessResetCounters();
    long presentsBefore = 0;
    bench::RunRatio(
        state,
        [&] {
            presentsBefore = HeadlessGetCounters().presents;
            burst();
            state.counters["presents_per_burst"] = static_cast<double>(HeadlessGetCounters().presents - presentsBefore);
        },
        back, BURST_LIMIT);
    EndStroke();
}

// The box of the client pixels that differ between two copies of the window surface.
long long ChangedPixels(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after, int width)
{
    int left = width, right = -1, top = -1, bottom = -1;
    for (size_t i = 0; i < before.size(); i++) {
        if (before[i] == after[i]) continue;
        int x = static_cast<int>(i % static_cast<size_t>(width)), y = static_cast<int>(i / static_cast<size_t>(width));
        left = std::min(left, x), right = std::max(right, x);
        if (top < 0) top = y;
        bottom = y;
    }
    return right < 0 ? 0 : static_cast<long long>(right - left + 1) * (bottom - top + 1);
}

std::vector<uint32_t> SurfaceCopy()
{
    HostSurface surface{};
    HeadlessReadSurface(mainWindow, &surface);
    const uint32_t* pixels = static_cast<const uint32_t*>(surface.pixels);
    return std::vector<uint32_t>(pixels, pixels + static_cast<size_t>(surface.strideBytes / 4) * surface.height);
}

// What the paint after a pencil move of 3 pixels along a row converts and presents, against the
// box of the pixels the move changed on the screen. Not a time: "ratio" is presented bytes over
// changed bytes.
void BM_PresentedBytesPerPencilMove(benchmark::State& state)
{
    StartStroke();
    HostSurface surface{};
    HeadlessReadSurface(mainWindow, &surface);
    int width = surface.strideBytes / 4;
    long long presented = 0, changed = 0;
    int x = 100;
    for (auto _ : state) {
        std::vector<uint32_t> before = SurfaceCopy();
        HeadlessResetCounters();
        x = x < 1800 ? x + 3 : 100;
        POINT p = bench::ClientPoint(x, 100);
        HeadlessMove(p.x, p.y);
        HeadlessRunUntilIdle();
        presented += HeadlessGetCounters().pixels;
        changed += ChangedPixels(before, SurfaceCopy(), width);
    }
    bench::ReportRatio(state, static_cast<double>(presented), static_cast<double>(changed), PRESENT_LIMIT);
    state.counters["presented_bytes_per_move"] = state.iterations() ? 4.0 * presented / state.iterations() : 0.0;
    EndStroke();
}

}  // namespace

BENCHMARK(BM_PaintAfterPencilMove)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PaintCycleAfterPencilMove)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PresentedBytesPerPencilMove)->Iterations(200);
BENCHMARK(BM_HundredMovesThenOnePaint)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    return bench::RunInsideEditor([] { benchmark::RunSpecifiedBenchmarks(); });
}
