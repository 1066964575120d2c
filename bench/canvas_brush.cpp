// A brush stroke of 4096 points through DrawLine against a loop that writes the same 12 x 12
// squares straight into the section's rows.
#include "bench/bench_ratio.h"
#include "bench/gdi_common.h"
#include "canvas/canvas.h"

#include <vector>

namespace {

constexpr int CANVAS = 4096, SIZE = 12;
// DrawLine may take up to three times as long as the direct loop.
constexpr double BRUSH_LIMIT = 3.0;

// The points of the segment (0, 2000)-(4095, 2100), x being the major axis.
std::vector<POINT> SegmentPoints()
{
    const int x1 = CANVAS - 1, dy = 100, b = x1;
    std::vector<POINT> points;
    // Bresenham's error term: d starts at 200 - 4095 = -3895 and gains 200 per column, reaching
    // 105 at x = 20. That point is still stored with y = 2000; the next one has y = 2001.
    int y = 2000, d = 2 * dy - b;
    for (int x = 0; x <= x1; x++) {
        points.push_back({x, y});
        if (d >= 0) {
            y++;
            d += 2 * (dy - b);
        } else {
            d += 2 * dy;
        }
    }
    return points;
}

void BM_BrushDrawLine(benchmark::State& state)
{
    bench::Section canvas(CANVAS, CANVAS, 24);
    std::vector<POINT> points = SegmentPoints();
    const size_t stride = canvas.bytes / CANVAS;
    COLORREF color = RGB(10, 20, 30);
    auto direct = [&] {
        for (POINT p : points) {
            // The square covers x - 4 to x + 7, clipped at the canvas edges: at x = 0 columns 0 to
            // 7 remain. Rows need no clipping, as y stays within 1994 to 2105.
            int left = std::max(p.x - SIZE / 2 + 2, 0), right = std::min(p.x - SIZE / 2 + 2 + SIZE, CANVAS);
            for (int y = p.y - SIZE / 2; y < p.y - SIZE / 2 + SIZE; y++) {
                // The section is bottom-up, so y = 0 is the last row in memory.
                uint8_t* row = canvas.bits + static_cast<size_t>(CANVAS - 1 - y) * stride;
                for (int x = left; x < right; x++) {
                    // 24-bit pixels are stored blue, green, red, which makes this the same color
                    // as RGB(10, 20, 30).
                    row[3 * x] = 30;
                    row[3 * x + 1] = 20;
                    row[3 * x + 2] = 10;
                }
            }
        }
        // Keeps the compiler from discarding pixel writes that nothing reads.
        benchmark::ClobberMemory();
    };
    bench::RunRatio(
        state,
        [&] {
            DrawLine(canvas.dc, 0, 2000, CANVAS - 1, 2100, color, SIZE);
            benchmark::ClobberMemory();
        },
        direct, BRUSH_LIMIT);
    state.counters["points"] = static_cast<double>(points.size());
}

}  // namespace

// Manual time is needed because each iteration also runs the reference; RunRatio reports only
// DrawLine's share.
BENCHMARK(BM_BrushDrawLine)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_MAIN();
