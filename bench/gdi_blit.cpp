// BitBlt of a whole canvas into a window surface, the copy every paint makes, against a memcpy
// of the surface bytes.
#include "bench/bench_ratio.h"
#include "bench/gdi_common.h"

namespace {

constexpr int SIZE = 4096;
constexpr double LIMIT = 2.0;

void BlitToSurface(benchmark::State& state, int bpp)
{
    // A positive height makes the section bottom-up, so its first row in memory is the lowest one
    // of the picture.
    bench::Section canvas(SIZE, SIZE, bpp);
    canvas.Noise();
    std::vector<uint32_t> surface(static_cast<size_t>(SIZE) * SIZE, 0);
    // The DC draws into the vector's memory, at 4 bytes a pixel and SIZE * 4 bytes a row, so the
    // vector must outlive it; the DC is deleted below before the vector goes out of scope.
    HDC dc = GdiCreateSurfaceDC(surface.data(), SIZE, SIZE, SIZE * 4, POINT{0, 0}, RECT{0, 0, SIZE, SIZE});
    // The reference is the destination size, 4096 * 4096 * 4 = 67,108,864 bytes, at every source
    // depth.
    bench::CopyReference reference(surface.size() * 4);
    bench::RunRatio(
        state,
        [&] {
            BitBlt(dc, 0, 0, SIZE, SIZE, canvas.dc, 0, 0, SRCCOPY);
            benchmark::ClobberMemory();
        },
        reference, LIMIT);
    DeleteDC(dc);
}

void BM_BitBlt24BottomUpToSurface(benchmark::State& state) { BlitToSurface(state, 24); }
void BM_BitBlt8ToSurface(benchmark::State& state) { BlitToSurface(state, 8); }
void BM_BitBlt1ToSurface(benchmark::State& state) { BlitToSurface(state, 1); }

}  // namespace

BENCHMARK(BM_BitBlt24BottomUpToSurface)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BitBlt8ToSurface)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BitBlt1ToSurface)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_MAIN();
