// The single undo state. The press only notes the picture's info block; the pixels are saved
// a tile at a time, just before a step first changes them, so a stroke costs its tiles and not
// the picture.
#include "document/undo.h"
#include "document/slots.h"
#include "state/state.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Tiles are of bytes rather than pixels, so every depth is alike.
const int32_t TILE_ROWS = UNDO_TILE_ROWS;
const int32_t TILE_BYTES = UNDO_TILE_BYTES;

struct TileSpan {
    int32_t row;  // first stored row
    int32_t rows;
    int32_t byte;  // first byte of each row
    int32_t bytes;
};

TileSpan SpanOfTile(int32_t column, int32_t row)
{
    TileSpan span;
    span.row = row * TILE_ROWS;
    span.rows = std::min(TILE_ROWS, canvas.height - span.row);
    span.byte = column * TILE_BYTES;
    span.bytes = std::min(TILE_BYTES, canvas.stride - span.byte);
    return span;
}

size_t TileOffset(const TileSpan& span) { return size_t(span.row) * size_t(canvas.stride) + size_t(span.byte); }

void CopyTileOut(BYTE* tile, const BYTE* bits, const TileSpan& span)
{
    const BYTE* from = bits + TileOffset(span);
    for (int32_t r = 0; r < span.rows; r++, from += canvas.stride, tile += span.bytes)
        std::memcpy(tile, from, size_t(span.bytes));
}

void CopyTileIn(BYTE* bits, const BYTE* tile, const TileSpan& span)
{
    BYTE* to = bits + TileOffset(span);
    for (int32_t r = 0; r < span.rows; r++, to += canvas.stride, tile += span.bytes)
        std::memcpy(to, tile, size_t(span.bytes));
}

bool TileDiffers(const BYTE* next, const TileSpan& span)
{
    size_t offset = TileOffset(span);
    for (int32_t r = 0; r < span.rows; r++, offset += size_t(canvas.stride))
        if (std::memcmp(canvas.bits + offset, next + offset, size_t(span.bytes)) != 0) return true;
    return false;
}

// Whether the canvas bytes of the tile are those saved.
bool TileHolds(const BYTE* tile, const TileSpan& span)
{
    const BYTE* from = canvas.bits + TileOffset(span);
    for (int32_t r = 0; r < span.rows; r++, from += canvas.stride, tile += span.bytes)
        if (std::memcmp(tile, from, size_t(span.bytes)) != 0) return false;
    return true;
}

int32_t TileIndex(int32_t column, int32_t row) { return row * undoTiles.columns + column; }

TileSpan SpanOfIndex(int32_t index) { return SpanOfTile(index % undoTiles.columns, index / undoTiles.columns); }

// The state is kept by tiles until a step saves it whole; the tiles are of the canvas that was
// there at the save, which only New, Open and Undo replace, each ending the state.
bool KeptByTiles()
{
    return UndoPresent() && undoTiles.saved && SlotPresent(canvas) && undoTiles.generation == canvasGeneration;
}

const int32_t MASK_BITS = 64;
const int32_t FIRST_LIST_CAPACITY = 16;

bool IsSaved(int32_t index) { return (undoTiles.saved[index / MASK_BITS] >> (index % MASK_BITS)) & 1; }

// Makes room for one more tile in the list, doubling it when full.
bool ReserveTile()
{
    if (undoTiles.count < undoTiles.capacity) return true;
    int32_t capacity = std::max(FIRST_LIST_CAPACITY, undoTiles.capacity * 2);
    void* list = std::realloc(undoTiles.list, size_t(capacity) * sizeof(UndoTile));
    if (!list) return false;
    undoTiles.list = static_cast<UndoTile*>(list);
    undoTiles.capacity = capacity;
    return true;
}

// Without memory for a tile the state could not give the press's pixels back, so there is no
// undo state rather than half of one.
void SaveTile(int32_t index)
{
    if (IsSaved(index)) return;
    TileSpan span = SpanOfIndex(index);
    BYTE* pixels = ReserveTile() ? static_cast<BYTE*>(std::malloc(size_t(span.rows) * size_t(span.bytes))) : nullptr;
    if (!pixels) {
        ReleaseUndo();
        return;
    }
    CopyTileOut(pixels, canvas.bits, span);
    undoTiles.list[undoTiles.count++] = UndoTile{index, pixels};
    undoTiles.saved[index / MASK_BITS] |= uint64_t(1) << (index % MASK_BITS);
}

}  // namespace

void SaveUndo()
{
    if (!SlotPresent(canvas)) return;
    ReleaseUndo();
    DibImage state{};
    state.info = static_cast<BITMAPINFOHEADER*>(std::malloc(canvas.infoSize));
    UndoTiles tiles{};
    tiles.columns = (canvas.stride + TILE_BYTES - 1) / TILE_BYTES;
    tiles.rows = (canvas.height + TILE_ROWS - 1) / TILE_ROWS;
    size_t words = (size_t(tiles.columns) * size_t(tiles.rows) + MASK_BITS - 1) / MASK_BITS;
    tiles.saved = static_cast<uint64_t*>(std::calloc(words, sizeof(uint64_t)));
    tiles.generation = canvasGeneration;
    if (!state.info || !tiles.saved) {
        std::free(state.info);
        std::free(tiles.saved);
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
    undoTiles = tiles;
}

void SaveUndoArea(RECT area)
{
    CanvasSpan span;
    if (!KeptByTiles() || !CanvasSpanOf(area, &span)) return;
    for (int32_t row = span.firstRow / TILE_ROWS; row <= (span.endRow - 1) / TILE_ROWS; row++)
        for (int32_t column = span.firstByte / TILE_BYTES; column <= (span.endByte - 1) / TILE_BYTES; column++) {
            SaveTile(TileIndex(column, row));
            if (!undoTiles.saved) return;
        }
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
    for (int32_t i = 0; i < undoTiles.count; i++)
        CopyTileIn(static_cast<BYTE*>(bits), undoTiles.list[i].pixels, SpanOfIndex(undoTiles.list[i].index));
    ReleaseUndoTiles();
    undoImage.hBitmap = section;
    undoImage.bits = static_cast<BYTE*>(bits);
}

void SaveUndoBeforeCopy(const BYTE* next)
{
    if (!KeptByTiles()) return;
    int32_t tiles = undoTiles.columns * undoTiles.rows;
    for (int32_t index = 0; index < tiles; index++) {
        if (IsSaved(index) || !TileDiffers(next, SpanOfIndex(index))) continue;
        SaveTile(index);
        if (!undoTiles.saved) return;
    }
}

void ForgetUnchangedUndoTiles()
{
    if (!KeptByTiles()) return;
    int32_t kept = 0;
    for (int32_t i = 0; i < undoTiles.count; i++) {
        UndoTile tile = undoTiles.list[i];
        if (TileHolds(tile.pixels, SpanOfIndex(tile.index))) {
            std::free(tile.pixels);
            undoTiles.saved[tile.index / MASK_BITS] &= ~(uint64_t(1) << (tile.index % MASK_BITS));
        } else {
            undoTiles.list[kept++] = tile;
        }
    }
    undoTiles.count = kept;
}

void Undo()
{
    if (!UndoPresent()) return;
    if (undoImage.bits) {
        const uint32_t oldBitsSize = canvas.bitsSize;
        ReleaseCanvas();
        // Saved whole, the state is a complete section: it becomes the canvas itself, the same
        // result as a copy followed by ReleaseUndo without a second full copy that could fail.
        canvas = undoImage;
        undoImage = DibImage{};
        if (canvasSnapshot && oldBitsSize != canvas.bitsSize) {
            ReleaseSnapshot();
            canvasSnapshot = static_cast<BYTE*>(std::malloc(canvas.bitsSize));
        }
    } else if (!KeptByTiles()) {
        ReleaseUndo();
        return;
    } else {
        for (int32_t i = 0; i < undoTiles.count; i++)
            CopyTileIn(canvas.bits, undoTiles.list[i].pixels, SpanOfIndex(undoTiles.list[i].index));
        std::memcpy(canvas.info, undoImage.info, canvas.infoSize);
        // Whatever was drawn into the pixels during the gesture, a rubber band too, is gone.
        canvasGeneration++;
        ReleaseUndo();
    }
    if (canvasSnapshot) std::memcpy(canvasSnapshot, canvas.bits, canvas.bitsSize);
    ResetSelection();
}
