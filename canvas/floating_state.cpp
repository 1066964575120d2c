// The floating picture's state.
#include "canvas/floating.h"

bool pasteMode = false;
bool moveDrag = false;
bool handleDrag = false;
int alpha = ALPHA_OPAQUE;
bool transparentKey = false;
