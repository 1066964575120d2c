// Flood fill of the 4-connected region of one color: a span fill with an explicit stack that hands
// a region of many narrow runs to a labeling of the rows. Touches only the DC's target in its clip.
#pragma once

#include "platform/win32.h"

#include <cstddef>

// ExtFloodFill that also tells its cost: *peakBytes (when not null) gets the most working memory
// the fill held at once, its stack and, once it labels, the row masks and labels; 0 when nothing
// was filled. Benchmarks and tests read it to show that a maze does not blow it up.
BOOL GdiFloodFill(HDC dc, int x, int y, COLORREF color, UINT type, size_t* peakBytes);
