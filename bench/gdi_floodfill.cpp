// ExtFloodFill of a whole uniform canvas against a memcpy of the canvas bytes, and of one-pixel
// serpentine mazes (corridors along the rows, and along the columns) against the uniform fill per
// filled pixel, with the stack the row maze holds.
#include "bench/bench_ratio.h"
#include "bench/gdi_common.h"
#include "platform/gdi/floodfill.h"

#include <algorithm>

namespace {

constexpr int SIZE = 4096;
constexpr double UNIFORM_LIMIT = 4.0;
constexpr double MAZE_LIMIT = 3.0;
// The maze may hold at most this share of the canvas bytes as fill stack.
constexpr double STACK_LIMIT = 1.0 / 1024;

const COLORREF A = RGB(255, 255, 255), B = RGB(0, 0, 255), WALL = RGB(0, 0, 0);

// Fills the region at (0, 0) with the other of two colors, so that every run does the same work;
// peakBytes keeps the most working memory any of its fills held.
struct Filler {
    HDC dc;
    bool flip = false;
    size_t peakBytes = 0;
    void operator()()
    {
        HBRUSH brush = CreateSolidBrush(flip ? A : B);
        HGDIOBJ old = SelectObject(dc, brush);
        size_t bytes = 0;
        GdiFloodFill(dc, 0, 0, flip ? B : A, FLOODFILLSURFACE, &bytes);
        peakBytes = std::max(peakBytes, bytes);
        SelectObject(dc, old);
        DeleteObject(brush);
        flip = !flip;
    }
};

void Clear(bench::Section& s, COLORREF c)
{
    HBRUSH brush = CreateSolidBrush(c);
    HGDIOBJ old = SelectObject(s.dc, brush);
    PatBlt(s.dc, 0, 0, SIZE, SIZE, PATCOPY);
    SelectObject(s.dc, old);
    DeleteObject(brush);
}

// Corridors on even rows, walls on odd rows open at alternate ends: one path through all.
size_t MakeMaze(bench::Section& s)
{
    Clear(s, WALL);
    HBRUSH brush = CreateSolidBrush(A);
    HGDIOBJ old = SelectObject(s.dc, brush);
    size_t open = 0;
    for (int y = 0; y < SIZE; y += 2) {
        PatBlt(s.dc, 0, y, SIZE, 1, PATCOPY);
        open += SIZE;
        if (y + 1 < SIZE) {
            PatBlt(s.dc, (y / 2) % 2 ? 0 : SIZE - 1, y + 1, 1, 1, PATCOPY);
            ++open;
        }
    }
    SelectObject(s.dc, old);
    DeleteObject(brush);
    return open;
}

// Corridors on even columns, walls on odd columns open at alternate ends: one path that runs
// the height of the picture for every two columns.
size_t MakeVerticalMaze(bench::Section& s)
{
    Clear(s, WALL);
    HBRUSH brush = CreateSolidBrush(A);
    HGDIOBJ old = SelectObject(s.dc, brush);
    size_t open = 0;
    for (int x = 0; x < SIZE; x += 2) {
        PatBlt(s.dc, x, 0, 1, SIZE, PATCOPY);
        open += SIZE;
        if (x + 1 < SIZE) {
            PatBlt(s.dc, x + 1, (x / 2) % 2 ? 0 : SIZE - 1, 1, 1, PATCOPY);
            ++open;
        }
    }
    SelectObject(s.dc, old);
    DeleteObject(brush);
    return open;
}

void BM_FloodFillUniform24(benchmark::State& state)
{
    bench::Section canvas(SIZE, SIZE, 24);
    Clear(canvas, A);
    bench::CopyReference reference(canvas.bytes);
    Filler fill{canvas.dc};
    bench::RunRatio(
        state, [&fill] { fill(); }, reference, UNIFORM_LIMIT);
    state.counters["stack_bytes"] = static_cast<double>(fill.peakBytes);
}

// A maze made by `make`, filled and judged per filled pixel against the uniform fill.
void RunMaze(benchmark::State& state, size_t (*make)(bench::Section&))
{
    bench::Section maze(SIZE, SIZE, 24), uniform(SIZE, SIZE, 24);
    size_t open = make(maze);
    Clear(uniform, A);
    double perPixel = static_cast<double>(open) / (static_cast<double>(SIZE) * SIZE);
    bench::RunRatio(state, Filler{maze.dc}, Filler{uniform.dc}, MAZE_LIMIT, perPixel);
    state.counters["filled_pixels"] = static_cast<double>(open);
}

void BM_FloodFillMaze24(benchmark::State& state) { RunMaze(state, MakeMaze); }

void BM_FloodFillVerticalMaze24(benchmark::State& state) { RunMaze(state, MakeVerticalMaze); }

void BM_FloodFillMazeStack(benchmark::State& state)
{
    bench::Section maze(SIZE, SIZE, 24);
    MakeMaze(maze);
    Filler fill{maze.dc};
    for (auto _ : state) fill();
    state.counters["stack_bytes"] = static_cast<double>(fill.peakBytes);
    bench::ReportRatio(state, static_cast<double>(fill.peakBytes), static_cast<double>(maze.bytes), STACK_LIMIT);
}

}  // namespace

BENCHMARK(BM_FloodFillUniform24)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FloodFillMaze24)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FloodFillVerticalMaze24)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FloodFillMazeStack)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();
