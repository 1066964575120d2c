// One paint with a 2048 x 2048 floating picture over a 4096 x 4096 canvas and a 1920 x 1080
// client: the snapshot restore, the composite at alpha 128 or skewed by 20 pixels, the frame,
// and the client's copy to the window, against a memcpy of the canvas bytes.
#include "bench/bench_ratio.h"
#include "bench/canvas_common.h"
#include "canvas/canvas.h"
#include "canvas/floating.h"
#include "toolwindows/toolwindows.h"

namespace {

constexpr int CLIENT_W = 1920, CLIENT_H = 1080, CANVAS = 4096, IMAGE = 2048, SHEAR = 20;
constexpr double ALPHA_LIMIT = 4.0;
constexpr double SKEW_LIMIT = 6.0;

// A picture floating as a paste leaves it, moved to (100, 100) so that the handle shows.
void Float(int shear)
{
    bench::SetClientSize(CLIENT_W, CLIENT_H);
    bench::FillSlot24(&canvas, CANVAS, CANVAS);
    ResetSelection();
    bench::FillSlot24(&floating, IMAGE, IMAGE);
    OffsetRect(&floating.bounds, 100, 100);
    TakeSnapshot();
    SetPasteMode(true);
    SelectTool(TOOL_SELECT);
    alpha = 128;
    skewActive = shear != 0;
    skewOffset = {shear, 0};
    UpdateHandleRect();
    HeadlessRunUntilIdle();
}

void Paint(benchmark::State& state, int shear, double limit)
{
    Float(shear);
    {
        struct CanvasCopy {
            std::vector<uint8_t> to = std::vector<uint8_t>(canvas.bitsSize, 1);
            void operator()()
            {
                std::memcpy(to.data(), canvas.bits, canvas.bitsSize);
                benchmark::DoNotOptimize(to.data());
                benchmark::ClobberMemory();
            }
        } reference;
        int i = 0;
        bench::RunRatio(
            state,
            [&] {
                POINT p = bench::ClientPoint(50 + (i++ & 7), 50);
                HeadlessMove(p.x, p.y);
                HeadlessRunUntilIdle();
            },
            reference, limit);
    }
    SetPasteMode(false);
    HeadlessRunUntilIdle();
    ReleaseAllImages();
}

void BM_PaintFloatingAlpha128(benchmark::State& state) { Paint(state, 0, ALPHA_LIMIT); }

void BM_PaintFloatingSkewed(benchmark::State& state) { Paint(state, SHEAR, SKEW_LIMIT); }

}  // namespace

BENCHMARK(BM_PaintFloatingAlpha128)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PaintFloatingSkewed)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    return bench::RunInsideEditor([] { benchmark::RunSpecifiedBenchmarks(); });
}
