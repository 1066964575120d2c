// The single undo state. The press only notes the picture's info block; the pixels are saved
// a tile at a time, just before a step first changes them, so a stroke costs its tiles and not
// the picture.
#include "document/undo.h"
#include "document/slots.h"
#include "document/tiles.h"
#include "state/state.h"

#include <cstdlib>
#include <cstring>

namespace {

// The state is kept by tiles until a step saves it whole; the tiles are of the canvas that was
// there at the save, which only New, Open and Undo replace, each ending the state.
bool KeptByTiles() { return UndoPresent() && TilesOfCanvas(undoTiles); }

void PutAllBack(const CanvasTiles& tiles, BYTE* bits)
{
    for (int32_t i = 0; i < tiles.count; i++) PutTileBack(tiles, tiles.list[i], bits, nullptr);
}

}  // namespace

void SaveUndo()
{
    if (!SlotPresent(canvas)) return;
    ReleaseUndo();
    DibImage state{};
    state.info = static_cast<BITMAPINFOHEADER*>(std::malloc(canvas.infoSize));
    if (!state.info || !StartTiles(&undoTiles)) {
        std::free(state.info);
        return;
    }
    std::memcpy(state.info, canvas.info, canvas.infoSize);
    state.stride = canvas.stride;
    state.infoSize = canvas.infoSize;
    state.bitsSize = canvas.bitsSize;
    state.width = canvas.width;
    state.height = canvas.height;
    state.bounds = canvas.bounds;
    undoImage = state;
}

// Without memory for a tile the state could not give the press's pixels back, so there is no
// undo state rather than half of one.
void SaveUndoArea(RECT area)
{
    CanvasSpan span;
    if (!KeptByTiles() || !CanvasSpanOf(area, &span)) return;
    if (!SaveTilesOfSpan(&undoTiles, span)) ReleaseUndo();
}

void SaveUndoWhole()
{
    if (!KeptByTiles()) return;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(undoImage.info), DIB_RGB_COLORS,
                                       &bits, nullptr, 0);
    if (!section || !bits) {
        DeleteObject(section);
        ReleaseUndo();
        return;
    }
    // The pixels not changed since the save are the canvas's own; the saved tiles go over them.
    std::memcpy(bits, canvas.bits, canvas.bitsSize);
    PutAllBack(undoTiles, static_cast<BYTE*>(bits));
    ReleaseUndoTiles();
    undoImage.hBitmap = section;
    undoImage.bits = static_cast<BYTE*>(bits);
}

void SaveUndoBeforeTiles(const CanvasTiles& next)
{
    if (!KeptByTiles() || !TilesOfCanvas(next)) return;
    for (int32_t i = 0; i < next.count; i++) {
        const CanvasTile& tile = next.list[i];
        if (TileSaved(undoTiles, tile.index) || CanvasHoldsTile(tile.pixels, SpanOfTile(next, tile.index))) continue;
        if (!SaveTile(&undoTiles, tile.index)) {
            ReleaseUndo();
            return;
        }
    }
}

void ForgetUnchangedUndoTiles()
{
    if (!KeptByTiles()) return;
    for (int32_t i = undoTiles.count - 1; i >= 0; i--)
        if (CanvasHoldsTile(undoTiles.list[i].pixels, SpanOfTile(undoTiles, undoTiles.list[i].index)))
            ForgetTile(&undoTiles, i);
}

void Undo()
{
    if (!UndoPresent()) return;
    if (undoImage.bits) {
        ReleaseCanvas();
        // Saved whole, the state is a complete section: it becomes the canvas itself, the same
        // result as a copy followed by ReleaseUndo without a second full copy that could fail.
        canvas = undoImage;
        undoImage = DibImage{};
    } else if (!KeptByTiles()) {
        ReleaseUndo();
        return;
    } else {
        PutAllBack(undoTiles, canvas.bits);
        std::memcpy(canvas.info, undoImage.info, canvas.infoSize);
        // Whatever was drawn into the pixels during the gesture, a rubber band too, is gone.
        canvasGeneration++;
        ReleaseUndo();
    }
    // The restored pixels are the clean canvas a snapshot holds from now on.
    if (SnapshotPresent() && !StartTiles(&snapshotTiles)) ReleaseSnapshot();
    ResetSelection();
}
