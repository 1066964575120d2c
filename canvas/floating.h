// The floating picture: paste mode, moving and skewing, compositing over the canvas, its frame.
// Merges at the paint after paste mode ends; never reads the clipboard or changes the tool.
#pragma once

#include "platform/win32.h"

constexpr int SKEW_HANDLE_SIDE = 10;  // the skew handle is a square this many pixels on a side
constexpr int ALPHA_OPAQUE = 255;     // the opacity at which the picture covers what is beneath

extern bool pasteMode;       // the floating picture is being placed
extern bool moveDrag;        // the current press hit the floating picture
extern bool handleDrag;      // the current press hit the skew handle
extern int alpha;            // constant opacity 0..255
extern bool transparentKey;  // secondaryColor is the transparent color

void SetPasteMode(bool on);
void UpdateHandleRect();
void ResetSkew();
// The press hit test of paste mode; false when the press ended paste mode.
bool FloatingHitTest();
// Runs instead of the tool branch of a pointer move while a floating picture exists.
void OnFloatingPointerMove(bool down, int x, int y);
// Composites the floating picture into the canvas DC; with paste mode on, adds frame and handle.
void CompositeFloating(HDC canvasDc, HDC floatingDc);
// The canvas area the composite of the picture as it is now covers, frame and handle included.
RECT FloatingCompositeArea();
// Asks for a repaint of what a change of the picture's place or look changes: the last
// composite and the next one.
void InvalidateFloating();
// A rectangle outline with a geometric pen of the given width, color and style, no fill.
void DrawFrame(HDC dc, RECT rect, int width, COLORREF color, int style);
