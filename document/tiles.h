// Saved tiles of the canvas bytes: a tile is saved just before a step first changes it, and its
// bytes are put back from there. The undo state and the snapshot under a marquee keep theirs.
#pragma once

#include "document/slots.h"

// Where a tile's bytes lie in the canvas rows.
struct TileSpan {
    int32_t row;  // first stored row
    int32_t rows;
    int32_t byte;  // first byte of each row
    int32_t bytes;
};

TileSpan SpanOfTile(const CanvasTiles& tiles, int32_t index);
// An empty grid over the canvas as it is now; false without memory.
bool StartTiles(CanvasTiles* tiles);
// The tiles are of the canvas there now: only New, Open, a drop and Undo replace it.
bool TilesOfCanvas(const CanvasTiles& tiles);
bool TileSaved(const CanvasTiles& tiles, int32_t index);
// Saves the canvas bytes of a tile not saved yet. Without memory the record could not give the
// bytes back, so it is released and false returned.
bool SaveTile(CanvasTiles* tiles, int32_t index);
// Saves every tile that holds bytes of the span; false as SaveTile.
bool SaveTilesOfSpan(CanvasTiles* tiles, const CanvasSpan& span);
// Puts a saved tile's bytes back into bits (the canvas's rows or a copy of them), all of them or
// those inside span only.
void PutTileBack(const CanvasTiles& tiles, const CanvasTile& tile, BYTE* bits, const CanvasSpan* span);
// Whether the canvas bytes of the tile are those at pixels.
bool CanvasHoldsTile(const BYTE* pixels, const TileSpan& span);
// Forgets tile i of the list; the list keeps the order of the others.
void ForgetTile(CanvasTiles* tiles, int32_t i);
