// The single undo state: saved before a drawing gesture, restored by Edit > Undo.
// Works on the canvas and undoImage slots only.
#pragma once

void SaveUndo();
void Undo();
