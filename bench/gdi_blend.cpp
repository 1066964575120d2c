// AlphaBlend and PlgBlt of a 2048 x 2048 floating image onto a 4096 x 4096 canvas, the
// composites of a paste, against a memcpy of the blended destination bytes.
#include "bench/bench_ratio.h"
#include "bench/gdi_common.h"

namespace {

constexpr int CANVAS = 4096, IMAGE = 2048, SHEAR = 20;
constexpr double ALPHA_LIMIT = 3.0;
constexpr double PLG_LIMIT = 6.0;

void BM_AlphaBlend24(benchmark::State& state)
{
    // Both images are filled and the reference buffers built before the timed loop, so their cost
    // stays out of the ratio.
    bench::Section canvas(CANVAS, CANVAS, 24), image(IMAGE, IMAGE, 24);
    canvas.Noise();
    image.Noise();
    // Only the blended pixels count: 2048 * 2048 * 3 = 12,582,912 bytes, not the whole canvas.
    bench::CopyReference reference(static_cast<size_t>(IMAGE) * IMAGE * 3);
    // With the last field 0, the source pixels' own alpha is ignored and the constant 128 mixes
    // the two images about half and half.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 128, 0};
    bench::RunRatio(
        state,
        [&] {
            AlphaBlend(canvas.dc, 1000, 1000, IMAGE, IMAGE, image.dc, 0, 0, IMAGE, IMAGE, blend);
            benchmark::ClobberMemory();
        },
        reference, ALPHA_LIMIT);
}

void BM_PlgBltShear24(benchmark::State& state)
{
    bench::Section canvas(CANVAS, CANVAS, 24), image(IMAGE, IMAGE, 24);
    canvas.Noise();
    image.Noise();
    bench::CopyReference reference(static_cast<size_t>(IMAGE) * IMAGE * 3);
    const int L = 1000, T = 1000;
    // The corners are upper left, upper right and lower left; the fourth follows from them. The
    // top edge lies 20 pixels right of the bottom one, so the area is still IMAGE * IMAGE, and x
    // runs from 1000 to 3068, inside the canvas.
    const POINT p[3] = {{L + SHEAR, T}, {L + IMAGE + SHEAR, T}, {L, T + IMAGE}};
    bench::RunRatio(
        state,
        [&] {
            PlgBlt(canvas.dc, p, image.dc, 0, 0, IMAGE, IMAGE, nullptr, 0, 0);
            benchmark::ClobberMemory();
        },
        reference, PLG_LIMIT);
}

}  // namespace

BENCHMARK(BM_AlphaBlend24)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PlgBltShear24)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_MAIN();
