// The paint pipeline: the current tool's step drawn into the canvas, the floating picture
// composited over it and merged once its paste mode has ended, and the canvas shown at the
// client origin.
#include "state/state.h"
#include "canvas/canvas.h"
#include "canvas/floating.h"
#include "document/slots.h"
#include "document/undo.h"
#include "toolwindows/toolwindows.h"

// Sides of the square that each point of a freehand stroke stamps.
static const unsigned PENCIL_STAMP_SIZE = 1;
static const unsigned BRUSH_STAMP_SIZE = 12;

static bool IsShapeTool(ToolId tool)
{
    return tool == TOOL_RECT || tool == TOOL_FILLED_RECT || tool == TOOL_ELLIPSE || tool == TOOL_FILLED_ELLIPSE ||
           tool == TOOL_GRADIENT;
}

// The canvas pixels the rubber band at rubberEnd was drawn into. A later generation means the
// band went with the pixels that New, Open, a drop or Undo replaced during the gesture;
// inverting it again would draw it into the new picture.
static uint32_t rubberGeneration = 0;

static bool RubberBandPresent() { return rubberEnd.x != -1 && rubberGeneration == canvasGeneration; }

static bool IsFreehandTool(ToolId tool) { return tool == TOOL_PENCIL || tool == TOOL_BRUSH; }

// Whether the next paint's tool step draws anything.
static bool ToolStepDraws()
{
    if (toolPaintSuppressed || pasteMode) return false;
    if (IsFreehandTool(currentTool)) return buttonDown || strokeEnding;
    bool figure = currentTool == TOOL_LINE || IsShapeTool(currentTool);
    return buttonDown ? currentTool == TOOL_SELECT || figure : RubberBandPresent() && figure;
}

// Every mark of a step lies between the anchor, the rubber band's end and the pointer, with the
// brush's square stamped around its points: the box of those stamps holds all of it.
static RECT ToolStepArea()
{
    unsigned size = currentTool == TOOL_BRUSH ? BRUSH_STAMP_SIZE : PENCIL_STAMP_SIZE;
    RECT area = StampBox(dragStart, size);
    RECT point = StampBox(dragPoint, size);
    UnionRect(&area, &area, &point);
    if (RubberBandPresent()) {
        RECT end = StampBox(rubberEnd, size);
        UnionRect(&area, &area, &end);
    }
    return area;
}

void InvalidateToolStep()
{
    RECT area = ToolStepDraws() ? ToolStepArea() : StampBox(dragPoint, PENCIL_STAMP_SIZE);
    InvalidateRect(mainWindow, &area, FALSE);
}

// The tool step; R1 is the box up to the rubber band now in the canvas, R2 up to dragPoint.
static void PaintToolStep(HDC dc)
{
    if (!RubberBandPresent()) rubberEnd = {-1, -1};
    RECT r1 = {dragStart.x, dragStart.y, rubberEnd.x, rubberEnd.y};
    RECT r2 = {dragStart.x, dragStart.y, dragPoint.x, dragPoint.y};
    bool ellipse = currentTool == TOOL_ELLIPSE || currentTool == TOOL_FILLED_ELLIPSE;

    if (!ToolStepDraws()) return;
    // The pixels the step changes are saved for undo before it draws.
    SaveUndoArea(ToolStepArea());
    if (IsFreehandTool(currentTool)) {
        DrawLine(dc, dragStart.x, dragStart.y, dragPoint.x, dragPoint.y, strokeColor,
                 currentTool == TOOL_PENCIL ? PENCIL_STAMP_SIZE : BRUSH_STAMP_SIZE);
        dragStart = dragPoint;
        return;
    }
    if (buttonDown) {
        if (currentTool == TOOL_SELECT) {
            selection =
                RubberSelection(dc, dragStart.x, dragStart.y, dragPoint.x, dragPoint.y, rubberEnd.x, rubberEnd.y);
            rubberEnd = dragPoint;
            rubberGeneration = canvasGeneration;
        } else if (currentTool == TOOL_LINE) {
            RubberLine(dc, dragStart.x, dragStart.y, dragPoint.x, dragPoint.y, rubberEnd.x, rubberEnd.y);
            rubberEnd = dragPoint;
            rubberGeneration = canvasGeneration;
        } else if (IsShapeTool(currentTool)) {
            RubberShape(dc, r1, r2, ellipse);
            rubberEnd = dragPoint;
            rubberGeneration = canvasGeneration;
        }
        return;
    }

    if (currentTool == TOOL_LINE) {
        FinishLine(dc, dragStart.x, dragStart.y, rubberEnd.x, rubberEnd.y);
        rubberEnd = {-1, -1};
    } else if (currentTool == TOOL_GRADIENT) {
        FinishGradient(dc, r1);
        rubberEnd = {-1, -1};
    } else if (IsShapeTool(currentTool)) {
        FinishShape(dc, r1, r2, ellipse, currentTool == TOOL_FILLED_RECT || currentTool == TOOL_FILLED_ELLIPSE);
        rubberEnd = {-1, -1};
    }
}

// Brings the canvas bitmap up to date: the canvas as it was beneath the floating picture's last
// composite, the tool step, then the floating picture over it. Once paste mode has ended the
// composite stays in the canvas and the picture and its snapshot are released. A dc, if given,
// is shown the result at the client origin.
static void ComposeCanvas(HDC dc, bool toolStep)
{
    bool floats = SlotPresent(floating);
    RECT next = {0, 0, 0, 0};
    if (floats) {
        // Outside the last composite and the next one the canvas is the snapshot already.
        next = FloatingCompositeArea();
        RECT area;
        UnionRect(&area, &compositeArea, &next);
        SaveUndoArea(area);
        SaveSnapshotArea(area);
        RestoreSnapshotArea(area);
    }
    HDC canvasDc = CreateCompatibleDC(dc);
    HGDIOBJ keptBitmap = SelectObject(canvasDc, canvas.hBitmap);
    if (toolStep) PaintToolStep(canvasDc);
    if (floats) {
        HDC floatingDc = CreateCompatibleDC(canvasDc);
        HGDIOBJ keptFloating = SelectObject(floatingDc, floating.hBitmap);
        CompositeFloating(canvasDc, floatingDc);
        SelectObject(floatingDc, keptFloating);
        DeleteDC(floatingDc);
        compositeArea = next;
        if (!pasteMode) {
            ReleaseFloating();
            ReleaseSnapshot();
            ForgetUnchangedUndoTiles();
            // The tiles freed lie between blocks still in use: only this gives their pages back.
            HeapCompact(GetProcessHeap(), 0);
        }
    }
    // BeginPaint clips the window DC to the update region, so only that part is converted.
    if (dc) BitBlt(dc, 0, 0, canvas.width, canvas.height, canvasDc, 0, 0, SRCCOPY);
    SelectObject(canvasDc, keptBitmap);
    DeleteDC(canvasDc);
}

void PaintCanvas(HDC dc)
{
    if (SlotPresent(canvas)) ComposeCanvas(dc, !toolPaintSuppressed && !pasteMode);
    // The last segment is owed to this paint only; a later one must not draw it on a new picture.
    strokeEnding = false;
}

// The tool step is left out: it has nothing to draw once the gesture has ended.
void MergePendingFloating()
{
    if (!SlotPresent(floating) || pasteMode || !SlotPresent(canvas)) return;
    InvalidateFloating();
    ComposeCanvas(nullptr, false);
}
