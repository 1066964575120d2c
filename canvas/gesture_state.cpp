// The gesture state shared by pointer input and the paint pipeline.
#include "canvas/canvas.h"

bool buttonDown = false;
COLORREF strokeColor = RGB(255, 255, 255);
POINT dragStart = {0, 0};
POINT dragPoint = {0, 0};
POINT rubberEnd = {-1, -1};
bool toolPaintSuppressed = false;
bool strokeEnding = false;
