// The undo state's costs: the press that starts a stroke on a 9999 x 9999 picture against one
// paint of a 1920 x 1080 client, Undo of a short stroke against copying its tiles back, and Undo
// after a fill of the whole picture against a memcpy of it.
#include "bench/bench_ratio.h"
#include "bench/canvas_common.h"
#include "bench/gdi_common.h"
#include "canvas/canvas.h"
#include "document/undo.h"
#include "toolwindows/toolwindows.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int CLIENT_W = 1920, CLIENT_H = 1080;
constexpr int HUGE_SIDE = 9999, SIDE = 4096;
constexpr double PRESS_LIMIT = 2.0;
constexpr double STROKE_UNDO_LIMIT = 1.3;
constexpr double FILL_UNDO_LIMIT = 1.5;
// The short stroke: this many segments of this many pixels, down and to the right.
constexpr int STROKE_SEGMENTS = 5, SEGMENT = 20;
constexpr POINT STROKE_START = {300, 300};

void StartPicture(int side, ToolId tool)
{
    bench::SetClientSize(CLIENT_W, CLIENT_H);
    bench::FillSlot24(&canvas, side, side);
    ResetSelection();
    SelectTool(tool);
    primaryColor = RGB(0, 0, 0);
}

// The press as the main window receives it; the reference paints with no gesture in progress.
void Press(POINT p)
{
    buttonDown = false;
    SendMessageA(mainWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
}

void BM_PressStartingAStroke9999x9999x24(benchmark::State& state)
{
    StartPicture(HUGE_SIDE, TOOL_PENCIL);
    HDC window = GetDC(mainWindow);
    bench::RunRatio(
        state,
        [] {
            Press(STROKE_START);
            buttonDown = false;
        },
        [&] { PaintCanvas(window); }, PRESS_LIMIT);
    ReleaseDC(mainWindow, window);
    ReleaseAllImages();
}

// A saved tile as the reference copies it back: where its rows go, and their bytes.
struct TileCopy {
    size_t offset;
    int32_t rows, bytes;
    std::vector<BYTE> data;
};

std::vector<TileCopy> CopiesOfSavedTiles()
{
    std::vector<TileCopy> copies;
    for (int32_t i = 0; i < undoTiles.count; i++) {
        int32_t index = undoTiles.list[i].index;
        const BYTE* pixels = undoTiles.list[i].pixels;
        int32_t row = index / undoTiles.columns * UNDO_TILE_ROWS, byte = index % undoTiles.columns * UNDO_TILE_BYTES;
        TileCopy c;
        c.offset = size_t(row) * size_t(canvas.stride) + size_t(byte);
        c.rows = std::min(UNDO_TILE_ROWS, canvas.height - row);
        c.bytes = std::min(UNDO_TILE_BYTES, canvas.stride - byte);
        c.data.assign(pixels, pixels + size_t(c.rows) * size_t(c.bytes));
        copies.push_back(std::move(c));
    }
    return copies;
}

void CopyBack(const std::vector<TileCopy>& copies)
{
    for (const TileCopy& c : copies) {
        BYTE* to = canvas.bits + c.offset;
        const BYTE* from = c.data.data();
        for (int32_t r = 0; r < c.rows; r++, to += canvas.stride, from += c.bytes)
            std::memcpy(to, from, size_t(c.bytes));
    }
}

void BM_UndoOfAShortStroke9999x9999x24(benchmark::State& state)
{
    StartPicture(HUGE_SIDE, TOOL_PENCIL);
    HDC window = GetDC(mainWindow);
    std::vector<TileCopy> copies;
    bench::RunRatioAfter(
        state,
        [&] {
            Press(STROKE_START);
            for (int i = 1; i <= STROKE_SEGMENTS; i++) {
                dragPoint = {STROKE_START.x + i * SEGMENT, STROKE_START.y + i * SEGMENT};
                PaintCanvas(window);
            }
            buttonDown = false;
            copies = CopiesOfSavedTiles();
            // The stroke's paints leave other rows in the caches; Undo then meets the tiles'
            // rows as warm as the reference does right after it. The bytes are Undo's own.
            CopyBack(copies);
        },
        [] { Undo(); }, [&] { CopyBack(copies); }, STROKE_UNDO_LIMIT);
    state.counters["tiles"] = static_cast<double>(copies.size());
    ReleaseDC(mainWindow, window);
    ReleaseAllImages();
}

void BM_UndoAfterAWholeFill4096x4096x24(benchmark::State& state)
{
    StartPicture(SIDE, TOOL_FILL);
    std::memset(canvas.bits, 0xFF, canvas.bitsSize);
    bench::CopyReference reference(canvas.bitsSize);
    bench::RunRatioAfter(
        state,
        [] {
            Press(STROKE_START);
            buttonDown = false;
            FloodFillAt(mainWindow, STROKE_START.x, STROKE_START.y, primaryColor);
        },
        [] { Undo(); }, reference, FILL_UNDO_LIMIT);
    ReleaseAllImages();
}

}  // namespace

// The press and the Undo of a stroke cost far less than the paint or the stroke that come with
// them in each run, so their runs are counted rather than timed.
BENCHMARK(BM_PressStartingAStroke9999x9999x24)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_UndoOfAShortStroke9999x9999x24)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_UndoAfterAWholeFill4096x4096x24)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    return bench::RunInsideEditor([] { benchmark::RunSpecifiedBenchmarks(); });
}
