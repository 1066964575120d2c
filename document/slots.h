// The image slots (canvas, floating, undo, copy buffer, snapshot), the operations that free them,
// and the selection's reset to the whole canvas. Plain records and release operations; no windows, no files.
#pragma once

#include "platform/win32.h"

struct DibImage {
    HBITMAP hBitmap;
    BITMAPINFOHEADER* info;  // heap block of infoSize bytes: header, masks, color table
    BYTE* bits;              // the section's own pixel memory
    int32_t stride;
    uint32_t infoSize;
    uint32_t bitsSize;
    int32_t width;
    int32_t height;
    RECT bounds;
};

struct CopyBuffer {
    BITMAPINFOHEADER* info;
    BYTE* bits;
    uint32_t infoSize;
    uint32_t bitsSize;
};

// Bytes of the canvas saved a tile at a time, just before a step first changes them (tiles.h).
// A tile is UNDO_TILE_ROWS stored rows of UNDO_TILE_BYTES bytes, cut short at the end of a row or
// of the picture.
const int32_t UNDO_TILE_ROWS = 64;
const int32_t UNDO_TILE_BYTES = 256;

struct CanvasTile {
    int32_t index;  // row * columns + column in the grid of tiles
    BYTE* pixels;   // the tile's rows as they were, packed
};

struct CanvasTiles {
    uint64_t* saved;   // one bit per tile of the grid, set once the tile is in list; null: no record
    CanvasTile* list;  // the saved tiles: count of them, room for capacity
    int32_t count;
    int32_t capacity;
    int32_t columns;      // tiles across the stride
    int32_t rows;         // tiles down the pixel rows
    uint32_t generation;  // canvasGeneration of the canvas the tiles are of
};

extern DibImage canvas;    // the document image the tools draw on
extern DibImage floating;  // a pasted picture not yet merged
// Where the floating picture is placed beyond its bounds; ReleaseFloating resets them with it.
extern bool skewActive;     // compositing uses the parallelogram
extern POINT skewOffset;    // displacement of the picture's top edge (dx, dy)
extern RECT handleRect;     // the skew handle
extern RECT compositeArea;  // the canvas area the last composite covers; empty when none
// The single undo state: the canvas as it was at the last SaveUndo, kept as the tiles that
// changed since then; undoImage holds the info block and sizes, and the pixels themselves only
// once a step that may change any pixel has saved them whole.
extern DibImage undoImage;
extern CanvasTiles undoTiles;      // the undo state's changed tiles while it is not whole
extern CopyBuffer copyBuffer;      // a sub-image cut out for the clipboard
extern CanvasTiles snapshotTiles;  // the clean canvas under a marquee or floating picture: the tiles drawn over

extern uint32_t canvasGeneration;  // counts the times the canvas pixels were replaced as a whole

// The stored rows firstRow..endRow-1 and the bytes firstByte..endByte-1 of each that hold the
// pixels of a canvas area.
struct CanvasSpan {
    int32_t firstRow;
    int32_t endRow;
    int32_t firstByte;
    int32_t endByte;
};

// The span of area (canvas coordinates, clipped to the canvas); false when it holds no pixel.
bool CanvasSpanOf(RECT area, CanvasSpan* span);

// selection = the whole canvas.
void ResetSelection();

// A slot is present when both its info block and its pixels are set.
bool SlotPresent(const DibImage& slot);
// There is an undo state: its info block and either its whole pixels or its tiles.
bool UndoPresent();

// Frees a record that is not one of the slots (one being built) and leaves it empty.
void ReleaseDibImage(DibImage* slot);

// There is a snapshot: the canvas outside its tiles is clean.
bool SnapshotPresent();

void ReleaseTiles(CanvasTiles* tiles);
void ReleaseSnapshot();
void ReleaseCanvas();
void ReleaseFloating();
void ReleaseUndo();
// Frees the undo state's tiles alone, once its pixels are kept whole.
void ReleaseUndoTiles();
void ReleaseCopyBuffer();
void ReleaseAllImages();
