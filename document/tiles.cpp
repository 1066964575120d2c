// Saved tiles of the canvas bytes. Tiles are of bytes rather than pixels, so every depth is alike.
#include "document/tiles.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Copies parts of the canvas bytes into a record and puts them back later. StartTiles lays an
// empty grid over the current canvas, the save functions fill it, and PutTileBack reads it. A bit
// per tile tells whether it is saved, while the list holds the copies, so the two must change
// together. Offsets and tile sizes come from the canvas as it is now, so callers need
// TilesOfCanvas to hold before they use an older record.
const int32_t MASK_BITS = 64;
const int32_t FIRST_LIST_CAPACITY = 16;

size_t TileOffset(const TileSpan& span) { return size_t(span.row) * size_t(canvas.stride) + size_t(span.byte); }

// Makes room for one more tile in the list, doubling it when full.
bool ReserveTile(CanvasTiles* tiles)
{
    if (tiles->count < tiles->capacity) return true;
    int32_t capacity = std::max(FIRST_LIST_CAPACITY, tiles->capacity * 2);
    // The result is kept apart from tiles->list, because a failed realloc leaves the old block
    // allocated and the record must still be able to free it.
    void* list = std::realloc(tiles->list, size_t(capacity) * sizeof(CanvasTile));
    if (!list) return false;
    tiles->list = static_cast<CanvasTile*>(list);
    tiles->capacity = capacity;
    return true;
}

}  // namespace

// Tiles at the right and lower edges are cut short. With a stride of 1000 and 100 rows the grid
// has 4 columns, so tile 7 starts at row 64 and byte 768 and holds 36 rows of 232 bytes.
TileSpan SpanOfTile(const CanvasTiles& tiles, int32_t index)
{
    TileSpan span;
    span.row = (index / tiles.columns) * UNDO_TILE_ROWS;
    span.rows = std::min(UNDO_TILE_ROWS, canvas.height - span.row);
    span.byte = (index % tiles.columns) * UNDO_TILE_BYTES;
    span.bytes = std::min(UNDO_TILE_BYTES, canvas.stride - span.byte);
    return span;
}

bool StartTiles(CanvasTiles* tiles)
{
    ReleaseTiles(tiles);
    CanvasTiles next{};
    next.columns = (canvas.stride + UNDO_TILE_BYTES - 1) / UNDO_TILE_BYTES;
    next.rows = (canvas.height + UNDO_TILE_ROWS - 1) / UNDO_TILE_ROWS;
    size_t words = (size_t(next.columns) * size_t(next.rows) + MASK_BITS - 1) / MASK_BITS;
    next.saved = static_cast<uint64_t*>(std::calloc(words, sizeof(uint64_t)));
    next.generation = canvasGeneration;
    if (!next.saved) return false;
    *tiles = next;
    return true;
}

bool TilesOfCanvas(const CanvasTiles& tiles)
{
    return tiles.saved && SlotPresent(canvas) && tiles.generation == canvasGeneration;
}

// The record must have been started, as saved is read unchecked. Tile 70 is bit 6 of word 1.
bool TileSaved(const CanvasTiles& tiles, int32_t index)
{
    return (tiles.saved[index / MASK_BITS] >> (index % MASK_BITS)) & 1;
}

bool SaveTile(CanvasTiles* tiles, int32_t index)
{
    // The first copy wins: saving again would replace the old bytes with ones already drawn over.
    if (TileSaved(*tiles, index)) return true;
    TileSpan span = SpanOfTile(*tiles, index);
    BYTE* pixels =
        ReserveTile(tiles) ? static_cast<BYTE*>(std::malloc(size_t(span.rows) * size_t(span.bytes))) : nullptr;
    if (!pixels) {
        ReleaseTiles(tiles);
        return false;
    }
    const BYTE* from = canvas.bits + TileOffset(span);
    BYTE* to = pixels;
    for (int32_t r = 0; r < span.rows; r++, from += canvas.stride, to += span.bytes)
        std::memcpy(to, from, size_t(span.bytes));
    tiles->list[tiles->count++] = CanvasTile{index, pixels};
    tiles->saved[index / MASK_BITS] |= uint64_t(1) << (index % MASK_BITS);
    return true;
}

bool SaveTilesOfSpan(CanvasTiles* tiles, const CanvasSpan& span)
{
    // The span's ends are exclusive, hence the minus 1: rows 60 to 63 (endRow 64) touch only tile
    // row 0, while endRow 65 adds tile row 1. An empty span must not be passed.
    for (int32_t row = span.firstRow / UNDO_TILE_ROWS; row <= (span.endRow - 1) / UNDO_TILE_ROWS; row++)
        for (int32_t column = span.firstByte / UNDO_TILE_BYTES; column <= (span.endByte - 1) / UNDO_TILE_BYTES;
             column++)
            if (!SaveTile(tiles, row * tiles->columns + column)) return false;
    return true;
}

void PutTileBack(const CanvasTiles& tiles, const CanvasTile& tile, BYTE* bits, const CanvasSpan* span)
{
    TileSpan whole = SpanOfTile(tiles, tile.index);
    int32_t firstRow = whole.row, endRow = whole.row + whole.rows;
    int32_t firstByte = whole.byte, endByte = whole.byte + whole.bytes;
    if (span) {
        firstRow = std::max(firstRow, span->firstRow);
        endRow = std::min(endRow, span->endRow);
        firstByte = std::max(firstByte, span->firstByte);
        endByte = std::min(endByte, span->endByte);
    }
    // A tile beside the span would give a negative length, which becomes huge as a size_t. Rows
    // need no such test, since the loop then runs zero times.
    if (firstByte >= endByte) return;
    for (int32_t row = firstRow; row < endRow; row++)
        std::memcpy(bits + size_t(row) * size_t(canvas.stride) + size_t(firstByte),
                    tile.pixels + size_t(row - whole.row) * size_t(whole.bytes) + size_t(firstByte - whole.byte),
                    size_t(endByte - firstByte));
}

bool CanvasHoldsTile(const BYTE* pixels, const TileSpan& span)
{
    const BYTE* from = canvas.bits + TileOffset(span);
    for (int32_t r = 0; r < span.rows; r++, from += canvas.stride, pixels += span.bytes)
        if (std::memcmp(pixels, from, size_t(span.bytes)) != 0) return false;
    return true;
}

void ForgetTile(CanvasTiles* tiles, int32_t i)
{
    CanvasTile tile = tiles->list[i];
    std::free(tile.pixels);
    // With the bit cleared, a later SaveTile copies this tile afresh.
    tiles->saved[tile.index / MASK_BITS] &= ~(uint64_t(1) << (tile.index % MASK_BITS));
    // Later entries move down by one, so a caller that forgets tiles while looping should run from
    // the end, as ForgetUnchangedUndoTiles does.
    std::memmove(tiles->list + i, tiles->list + i + 1, size_t(tiles->count - i - 1) * sizeof(CanvasTile));
    tiles->count--;
}
