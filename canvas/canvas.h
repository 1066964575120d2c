// Canvas drawing: the paint pipeline, pointer gestures, tools' figures, fill, picker, selection.
// Works on the canvas slot through memory DCs; no menus, no dialogs.
#pragma once

#include "platform/win32.h"

extern bool buttonDown;           // a gesture is in progress
extern COLORREF strokeColor;      // color of the gesture
extern POINT dragStart;           // anchor; the previous point for pencil and brush
extern POINT dragPoint;           // latest pointer position, clamped for the drag tools
extern POINT rubberEnd;           // end of the rubber band now in the canvas; (-1, -1) none
extern bool toolPaintSuppressed;  // skip the tool step until the next press
extern bool strokeEnding;         // a released pencil or brush stroke still owes its last segment

void PaintCanvas(HDC dc);
// Asks for a repaint of the canvas area the next tool step changes; with no step to draw, of
// the pixel under the pointer.
void InvalidateToolStep();
// Merges a floating picture whose paste mode has ended, as the next paint would.
void MergePendingFloating();
void OnCanvasButtonDown(int x, int y);
void OnCanvasPointerMove(bool down, int x, int y);
void OnCanvasButtonUp(int x, int y);
// Holds a pointer position to 0..canvas.width and 0..canvas.height.
void ClampToCanvas(POINT* point);

void DrawLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF color, unsigned size);
// The pixels PlotPoint stamps at a point.
RECT StampBox(POINT point, unsigned size);
void PlotPoint(HDC dc, int x, int y, COLORREF color, unsigned size);
void FillBox(HDC dc, int x, int y, int w, int h, COLORREF color, bool invert);

void RubberLine(HDC dc, int x0, int y0, int x1, int y1, int px, int py);
void FinishLine(HDC dc, int x0, int y0, int x1, int y1);
void InvertShape(HDC dc, RECT box, bool ellipse);
void RubberShape(HDC dc, RECT previous, RECT box, bool ellipse);
void FinishShape(HDC dc, RECT previous, RECT box, bool ellipse, bool filled);
void FinishGradient(HDC dc, RECT box);

void FloodFillAt(HWND window, int x, int y, COLORREF color);
void PickColorAt(HWND window, int x, int y);

RECT RubberSelection(HDC dc, int ax, int ay, int px, int py, int qx, int qy);
void TakeSnapshot();
// Before a marquee or composite draws into area (canvas coordinates) while a snapshot lasts.
void SaveSnapshotArea(RECT area);
void RestoreSnapshot();
// Copies the snapshot's pixels of an area back into the canvas; no undo, no repaint.
void RestoreSnapshotArea(RECT area);
