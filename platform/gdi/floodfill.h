// Flood fill of the 4-connected region of one color: a span fill with an explicit stack that hands
// a region of many narrow runs to a labeling of the rows. Touches only the DC's target in its clip.
#pragma once

#include <cstddef>

// The most working memory (bytes) that the last ExtFloodFill call held at once: its stack, and
// the row masks and labels once it labels; benchmarks report it next to the canvas size to show
// that a maze does not blow it up.
size_t GdiFloodFillPeakBytes();
