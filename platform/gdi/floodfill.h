// Flood fill of the 4-connected region of one color: a span fill with an explicit stack.
// Only the pixels of the DC's target inside its clip are read or written.
#pragma once

#include <cstddef>

// The most stack memory (bytes) that the last ExtFloodFill call held at once; benchmarks
// report it next to the canvas size to show that a maze does not blow it up.
size_t GdiFloodFillPeakBytes();
