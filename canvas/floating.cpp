// The floating picture's paste mode, its press hit test and its moving and skewing by pointer.
#include "state/state.h"
#include "canvas/canvas.h"
#include "canvas/floating.h"
#include "document/slots.h"
#include "toolwindows/toolwindows.h"

void SetPasteMode(bool on)
{
    // The merge that follows takes the frame and handle off the picture.
    if (!on && SlotPresent(floating)) InvalidateFloating();
    else if (!on) InvalidateRect(mainWindow, &canvas.bounds, FALSE);
    pasteMode = on;
    ShowWindow(alphaBoxWindow, on ? SW_SHOW : SW_HIDE);
}

// The handle sits just above and to the right of the displaced top-right corner.
void UpdateHandleRect()
{
    if (!floating.info) return;
    int r = floating.bounds.right + skewOffset.x;
    int t = floating.bounds.top + skewOffset.y;
    SetRect(&handleRect, r, t - SKEW_HANDLE_SIDE, r + SKEW_HANDLE_SIDE, t);
}

void ResetSkew()
{
    if (!skewActive) return;
    skewOffset = {0, 0};
    UpdateHandleRect();
    skewActive = false;
}

bool FloatingHitTest()
{
    if (PtInRect(&handleRect, dragPoint)) {
        handleDrag = true;
        // From now on the picture is drawn as a parallelogram, without its opacity or key.
        if (!skewActive) {
            skewActive = true;
            InvalidateFloating();
        }
    }
    if (PtInRect(&floating.bounds, dragPoint)) moveDrag = true;
    if (!handleDrag && !moveDrag) {
        SetPasteMode(false);
        return false;
    }
    return true;
}

void OnFloatingPointerMove(bool down, int x, int y)
{
    dragPoint = {x, y};
    ClampToCanvas(&dragPoint);
    bool dragging = pasteMode && down;
    // The move cursor is set last, so it wins where the picture and the handle meet.
    if (PtInRect(&handleRect, dragPoint) || (dragging && handleDrag)) SetCursor(handleCursor);
    if (PtInRect(&floating.bounds, dragPoint) || (dragging && moveDrag)) SetCursor(moveCursor);
    bool changed = false;
    if (dragging) {
        int dx = dragPoint.x - dragStart.x;
        int dy = dragPoint.y - dragStart.y;
        if (dx != 0 || dy != 0) {
            changed = handleDrag || moveDrag;
            if (handleDrag) {
                skewOffset.x += dx;
                skewOffset.y += dy;
                UpdateHandleRect();
            } else if (moveDrag) {
                OffsetRect(&floating.bounds, dx, dy);
                UpdateHandleRect();
            }
        }
        dragStart = dragPoint;
    }
    if (changed) {
        InvalidateFloating();
        return;
    }
    // A move that changes nothing still asks for its paint, at the pointer only.
    RECT pointer = {dragPoint.x, dragPoint.y, dragPoint.x + 1, dragPoint.y + 1};
    InvalidateRect(mainWindow, &pointer, FALSE);
}
