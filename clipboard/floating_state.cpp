// The floating picture's state.
#include "clipboard/floating.h"

// Holds shared paste state; when pasteMode is false, PasteFromClipboard merges a leftover floating
// picture before reading.
bool pasteMode = false;
bool moveDrag = false;
bool handleDrag = false;
bool skewActive = false;
POINT skewOffset = {0, 0};
RECT handleRect = {0, 0, 0, 0};
int alpha = ALPHA_OPAQUE;
bool transparentKey = false;
RECT compositeArea = {0, 0, 0, 0};
