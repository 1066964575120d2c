// The selection's focus rectangle and the snapshot of the clean canvas under a marquee or a
// floating picture, kept as the tiles drawn over since it was taken.
#include "state/state.h"
#include "canvas/canvas.h"
#include "document/slots.h"
#include "document/tiles.h"
#include "document/undo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

static RECT Normalised(int ax, int ay, int bx, int by)
{
    RECT r;
    SetRect(&r, std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by));
    return r;
}

// The focus rectangle's four edges, a pixel wider each way: what drawing it changes.
static void SaveSnapshotOutline(RECT r)
{
    SaveSnapshotArea(RECT{r.left - 1, r.top - 1, r.right + 1, r.top + 1});
    SaveSnapshotArea(RECT{r.left - 1, r.bottom - 1, r.right + 1, r.bottom + 1});
    SaveSnapshotArea(RECT{r.left - 1, r.top - 1, r.left + 1, r.bottom + 1});
    SaveSnapshotArea(RECT{r.right - 1, r.top - 1, r.right + 1, r.bottom + 1});
}

RECT RubberSelection(HDC dc, int ax, int ay, int px, int py, int qx, int qy)
{
    RECT next = Normalised(ax, ay, px, py);
    if (qx != -1) {
        RECT previous = Normalised(ax, ay, qx, qy);
        DrawFocusRect(dc, &previous);
    }
    SaveSnapshotOutline(next);
    DrawFocusRect(dc, &next);
    return next;
}

// The snapshot starts with no tile: the canvas is clean everywhere, and each step that draws into
// it while the snapshot lasts saves the tiles it is about to change first. Without memory there
// is no snapshot: every caller treats that as nothing to restore, so the canvas keeps working
// with the marquee or composite left in its pixels.
void TakeSnapshot()
{
    if (!canvas.info || !canvas.bits) return;
    if (!StartTiles(&snapshotTiles)) ReleaseSnapshot();
}

void SaveSnapshotArea(RECT area)
{
    CanvasSpan span;
    if (TilesOfCanvas(snapshotTiles) && CanvasSpanOf(area, &span) && !SaveTilesOfSpan(&snapshotTiles, span))
        ReleaseSnapshot();
}

// The box of the canvas pixels that differ from the snapshot; empty when none does. Only its
// tiles can differ.
static RECT DifferingBox()
{
    int32_t bpp = canvas.info->biBitCount;
    bool bottomUp = canvas.info->biHeight > 0;
    RECT box = {0, 0, 0, 0};
    for (int32_t i = 0; i < snapshotTiles.count; i++) {
        const CanvasTile& tile = snapshotTiles.list[i];
        TileSpan span = SpanOfTile(snapshotTiles, tile.index);
        for (int32_t r = 0; r < span.rows; r++) {
            int32_t row = span.row + r;
            const BYTE* now = canvas.bits + size_t(row) * size_t(canvas.stride) + size_t(span.byte);
            const BYTE* clean = tile.pixels + size_t(r) * size_t(span.bytes);
            if (memcmp(now, clean, size_t(span.bytes)) == 0) continue;
            int32_t first = 0, last = span.bytes - 1;
            while (now[first] == clean[first]) first++;
            while (now[last] == clean[last]) last--;
            int32_t y = bottomUp ? canvas.height - 1 - row : row;
            int64_t firstBit = int64_t(span.byte + first) * 8, endBit = int64_t(span.byte + last + 1) * 8;
            RECT part = {int32_t(firstBit / bpp), y, int32_t((endBit + bpp - 1) / bpp), y + 1};
            part.right = std::min<LONG>(part.right, canvas.width);
            UnionRect(&box, &box, &part);
        }
    }
    return box;
}

// Only the pixels the snapshot changes are repainted.
void RestoreSnapshot()
{
    if (!canvas.info || !canvas.bits || !SnapshotPresent()) return;
    if (TilesOfCanvas(snapshotTiles)) {
        RECT changed = DifferingBox();
        SaveUndoBeforeTiles(snapshotTiles);
        for (int32_t i = 0; i < snapshotTiles.count; i++)
            PutTileBack(snapshotTiles, snapshotTiles.list[i], canvas.bits, nullptr);
        if (!IsRectEmpty(&changed)) InvalidateRect(mainWindow, &changed, FALSE);
    }
    ReleaseSnapshot();
}

void RestoreSnapshotArea(RECT area)
{
    CanvasSpan span;
    if (!TilesOfCanvas(snapshotTiles) || !CanvasSpanOf(area, &span)) return;
    for (int32_t i = 0; i < snapshotTiles.count; i++)
        PutTileBack(snapshotTiles, snapshotTiles.list[i], canvas.bits, &span);
}
