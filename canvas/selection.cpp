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

void RestoreSnapshot()
{
    if (!canvas.info || !canvas.bits || !canvasSnapshot) return;
    SaveUndoBeforeCopy(canvasSnapshot);
    memcpy(canvas.bits, canvasSnapshot, canvas.bitsSize);
    InvalidateRect(mainWindow, &canvas.bounds, FALSE);
    ReleaseSnapshot();
}
