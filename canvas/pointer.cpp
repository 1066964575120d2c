// Pointer input: the press, movement and release that drive the gesture state, the cursor
// rule, the undo state saved before a drawing gesture, and the tools that act at the release.
#include "state/state.h"
#include "canvas/canvas.h"
#include "canvas/floating.h"
#include "document/slots.h"
#include "document/undo.h"
#include "toolwindows/toolwindows.h"

static bool IsTool(ToolId tool) { return tool >= 0 && tool < TOOL_COUNT; }

static bool InsideCanvas(int x, int y) { return x >= 0 && x < canvas.width && y >= 0 && y < canvas.height; }

static bool IsFigureTool(ToolId tool)
{
    return tool == TOOL_LINE || tool == TOOL_RECT || tool == TOOL_FILLED_RECT || tool == TOOL_ELLIPSE ||
           tool == TOOL_FILLED_ELLIPSE || tool == TOOL_GRADIENT;
}

static void ApplyCursorRule()
{
    if (handleDrag) SetCursor(handleCursor);
    else if (moveDrag) SetCursor(moveCursor);
    else if (!pasteMode && IsTool(currentTool)) SetCursor(toolTable[currentTool].cursor);
}

void OnCanvasButtonDown(int x, int y)
{
    if (!canvas.info) return;
    // A picture whose paste mode has ended still waits for a paint to merge; a press that came
    // first would draw over a canvas the next paint replaces, so merge it now.
    if (SlotPresent(floating) && !pasteMode) MergePendingFloating();
    handleDrag = false;
    moveDrag = false;
    if (pasteMode && !FloatingHitTest()) return;

    if (InsideCanvas(x, y)) {
        // Only the press that starts a gesture saves the undo state or restarts the marquee:
        // during a drag the rubber band is in the canvas pixels, and a second button must
        // neither put it into the undo state nor leave its erased outline to be drawn back.
        bool starting = !buttonDown;
        if (starting && IsTool(currentTool) && currentTool != TOOL_SELECT && currentTool != TOOL_PICKER) SaveUndo();
        if (starting) {
            buttonDown = true;
            dragStart = {x, y};
        }
        ApplyCursorRule();
        if (currentTool == TOOL_PENCIL || currentTool == TOOL_BRUSH) {
            InvalidateToolStep();
        } else if (currentTool == TOOL_SELECT) {
            if (!pasteMode && starting) {
                RestoreSnapshot();
                ResetSelection();
                TakeSnapshot();
            }
            InvalidateToolStep();
        }
    }
    if (toolPaintSuppressed) toolPaintSuppressed = false;
}

void OnCanvasPointerMove(bool down, int x, int y)
{
    if (SlotPresent(floating)) {
        OnFloatingPointerMove(down, x, y);
        return;
    }
    if (InsideCanvas(x, y) && IsTool(currentTool)) SetCursor(toolTable[currentTool].cursor);
    dragPoint = {x, y};
    if (currentTool == TOOL_FILL || currentTool == TOOL_PICKER || !IsTool(currentTool)) return;
    ClampToCanvas(&dragPoint);
    InvalidateToolStep();
}

void OnCanvasButtonUp(int x, int y)
{
    if (!canvas.info) return;
    // Moves and the release can queue up behind a slow press with no paint between them; the
    // segment they recorded is painted now, before anything else can move the stroke's anchor.
    if (currentTool == TOOL_PENCIL || currentTool == TOOL_BRUSH) {
        strokeEnding = true;
        InvalidateToolStep();
        UpdateWindow(mainWindow);
    }
    if (InsideCanvas(x, y)) {
        ApplyCursorRule();
        if (currentTool == TOOL_FILL) {
            HCURSOR kept = SetCursor(busyCursor);
            FloodFillAt(mainWindow, dragPoint.x, dragPoint.y, strokeColor);
            SetCursor(kept);
        } else if (currentTool == TOOL_PICKER) {
            PickColorAt(mainWindow, dragPoint.x, dragPoint.y);
            // Without a color box a null handle would repaint every window.
            if (colorBoxWindow) InvalidateRect(colorBoxWindow, nullptr, TRUE);
        }
    }
    if (currentTool == TOOL_SELECT) rubberEnd = {-1, -1};
    else if (IsFigureTool(currentTool)) InvalidateToolStep();
}

// The clamped point may equal the width or height: one past the last pixel.
void ClampToCanvas(POINT* point)
{
    if (point->x < 0) point->x = 0;
    if (point->x > canvas.width) point->x = canvas.width;
    if (point->y < 0) point->y = 0;
    if (point->y > canvas.height) point->y = canvas.height;
}
