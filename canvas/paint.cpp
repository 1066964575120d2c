// The paint pipeline: the current tool's step drawn into the canvas, the floating picture
// composited over it and merged once its paste mode has ended, and the canvas shown at the
// client origin.
#include "state/state.h"
#include "canvas/canvas.h"
#include "canvas/floating.h"
#include "document/slots.h"
#include "document/undo.h"
#include "toolwindows/toolwindows.h"

#include <cstring>

// Sides of the square that each point of a freehand stroke stamps.
static const unsigned PENCIL_STAMP_SIZE = 1;
static const unsigned BRUSH_STAMP_SIZE = 12;

static bool IsShapeTool(ToolId tool)
{
    return tool == TOOL_RECT || tool == TOOL_FILLED_RECT || tool == TOOL_ELLIPSE || tool == TOOL_FILLED_ELLIPSE ||
           tool == TOOL_GRADIENT;
}

// No stamp or figure of a step reaches further than this from the points it is drawn between.
static const int STEP_REACH = BRUSH_STAMP_SIZE;

// The canvas pixels the rubber band at rubberEnd was drawn into. A later generation means the
// band went with the pixels that New, Open, a drop or Undo replaced during the gesture;
// inverting it again would draw it into the new picture.
static uint32_t rubberGeneration = 0;

// The pixels the tool step may change are saved for undo before it draws: all of them lie near
// the anchor, the rubber band's end and the pointer.
static void SaveStepArea()
{
    RECT area = {dragStart.x, dragStart.y, dragStart.x + 1, dragStart.y + 1};
    RECT point = {dragPoint.x, dragPoint.y, dragPoint.x + 1, dragPoint.y + 1};
    UnionRect(&area, &area, &point);
    if (rubberEnd.x != -1) {
        RECT end = {rubberEnd.x, rubberEnd.y, rubberEnd.x + 1, rubberEnd.y + 1};
        UnionRect(&area, &area, &end);
    }
    InflateRect(&area, STEP_REACH, STEP_REACH);
    SaveUndoArea(area);
}

// The tool step; R1 is the box up to the rubber band now in the canvas, R2 up to dragPoint.
static void PaintToolStep(HDC dc)
{
    if (rubberEnd.x != -1 && rubberGeneration != canvasGeneration) rubberEnd = {-1, -1};
    RECT r1 = {dragStart.x, dragStart.y, rubberEnd.x, rubberEnd.y};
    RECT r2 = {dragStart.x, dragStart.y, dragPoint.x, dragPoint.y};
    bool ellipse = currentTool == TOOL_ELLIPSE || currentTool == TOOL_FILLED_ELLIPSE;

    bool freehand = currentTool == TOOL_PENCIL || currentTool == TOOL_BRUSH;
    if (freehand && (buttonDown || strokeEnding)) {
        SaveStepArea();
        DrawLine(dc, dragStart.x, dragStart.y, dragPoint.x, dragPoint.y, strokeColor,
                 currentTool == TOOL_PENCIL ? PENCIL_STAMP_SIZE : BRUSH_STAMP_SIZE);
        dragStart = dragPoint;
        return;
    }
    bool draws = buttonDown ? currentTool == TOOL_SELECT || currentTool == TOOL_LINE || IsShapeTool(currentTool)
                            : rubberEnd.x != -1 && (currentTool == TOOL_LINE || IsShapeTool(currentTool));
    if (draws) SaveStepArea();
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

    if (rubberEnd.x == -1) return;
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
    // The restore and the composite may change any pixel under the picture's path.
    if (floats) SaveUndoWhole();
    if (canvasSnapshot && floats) memcpy(canvas.bits, canvasSnapshot, canvas.bitsSize);
    HDC canvasDc = CreateCompatibleDC(dc);
    HGDIOBJ keptBitmap = SelectObject(canvasDc, canvas.hBitmap);
    if (toolStep) PaintToolStep(canvasDc);
    if (floats) {
        HDC floatingDc = CreateCompatibleDC(canvasDc);
        HGDIOBJ keptFloating = SelectObject(floatingDc, floating.hBitmap);
        CompositeFloating(canvasDc, floatingDc);
        SelectObject(floatingDc, keptFloating);
        DeleteDC(floatingDc);
        if (!pasteMode) {
            ReleaseFloating();
            ReleaseSnapshot();
        }
    }
    // The window DC clips this to the part being painted, so the cost follows the client area.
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
    ComposeCanvas(nullptr, false);
    InvalidateRect(mainWindow, &canvas.bounds, FALSE);
}
