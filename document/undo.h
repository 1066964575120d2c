// The single undo state: saved at a drawing press, kept as the canvas tiles the gesture changes.
// Works on the canvas and undo slots only; each step calls a SaveUndo... before changing pixels.
#pragma once

#include "platform/win32.h"
#include "document/slots.h"

void SaveUndo();
void Undo();

// Before a step changes the pixels of area (canvas coordinates; clipped to the canvas).
void SaveUndoArea(RECT area);
// Before a step that may change any pixel of the canvas.
void SaveUndoWhole();
// Before the bytes of the saved tiles of another record go back into the canvas.
void SaveUndoBeforeTiles(const CanvasTiles& next);
// Frees the saved tiles whose pixels are as they were at the save again, such as those a
// floating picture only passed over: giving them back would change nothing.
void ForgetUnchangedUndoTiles();
