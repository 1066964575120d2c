// The selection's focus rectangle and the snapshot of the clean canvas under a marquee or a
// floating picture.
#include "state/state.h"
#include "canvas/canvas.h"
#include "document/slots.h"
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

RECT RubberSelection(HDC dc, int ax, int ay, int px, int py, int qx, int qy)
{
    RECT next = Normalised(ax, ay, px, py);
    if (qx != -1) {
        RECT previous = Normalised(ax, ay, qx, qy);
        DrawFocusRect(dc, &previous);
    }
    DrawFocusRect(dc, &next);
    return next;
}

// A copy that cannot be allocated leaves no snapshot: every caller treats that as nothing to
// restore, so the canvas keeps working with the marquee or composite left in its pixels.
void TakeSnapshot()
{
    if (!canvas.info || !canvas.bits) return;
    ReleaseSnapshot();
    BYTE* copy = static_cast<BYTE*>(malloc(canvas.bitsSize));
    if (!copy) return;
    memcpy(copy, canvas.bits, canvas.bitsSize);
    canvasSnapshot = copy;
}

// The box of the canvas pixels that differ from the snapshot; empty when none does.
static RECT DifferingBox()
{
    int32_t bpp = canvas.info->biBitCount;
    bool bottomUp = canvas.info->biHeight > 0;
    RECT box = {0, 0, 0, 0};
    for (int32_t row = 0; row < canvas.height; row++) {
        const BYTE* now = canvas.bits + size_t(row) * size_t(canvas.stride);
        const BYTE* clean = canvasSnapshot + size_t(row) * size_t(canvas.stride);
        if (memcmp(now, clean, size_t(canvas.stride)) == 0) continue;
        int32_t first = 0, last = canvas.stride - 1;
        while (now[first] == clean[first]) first++;
        while (now[last] == clean[last]) last--;
        int32_t y = bottomUp ? canvas.height - 1 - row : row;
        RECT part = {int32_t(int64_t(first) * 8 / bpp), y, int32_t((int64_t(last + 1) * 8 + bpp - 1) / bpp), y + 1};
        part.right = std::min<LONG>(part.right, canvas.width);
        UnionRect(&box, &box, &part);
    }
    return box;
}

// Only the pixels the snapshot changes are repainted.
void RestoreSnapshot()
{
    if (!canvas.info || !canvas.bits || !canvasSnapshot) return;
    RECT changed = DifferingBox();
    SaveUndoBeforeCopy(canvasSnapshot);
    memcpy(canvas.bits, canvasSnapshot, canvas.bitsSize);
    if (!IsRectEmpty(&changed)) InvalidateRect(mainWindow, &changed, FALSE);
    ReleaseSnapshot();
}

void RestoreSnapshotArea(RECT area)
{
    CanvasSpan span;
    if (!canvasSnapshot || !CanvasSpanOf(area, &span)) return;
    size_t bytes = size_t(span.endByte - span.firstByte);
    for (int32_t row = span.firstRow; row < span.endRow; row++) {
        size_t at = size_t(row) * size_t(canvas.stride) + size_t(span.firstByte);
        memcpy(canvas.bits + at, canvasSnapshot + at, bytes);
    }
}
