// Memory for DIB section pixels: zeroed blocks, and one block made ready ahead, on a thread of its
// own, for a section whose size is known before it is asked for.
#pragma once

#include <cstddef>

// Starts making a zeroed block of `bytes` with every page already touched, on a thread of its own:
// the first touch of each page is most of what filling a fresh picture costs. For the picture
// named on the command line, while the toolkit starts.
void GdiPrepareSectionMemory(size_t bytes);
// Zeroed pixel memory of `bytes` for a section, to be released with std::free: the prepared block
// when it is that size or a few pages larger, else a fresh one. Null when there is no memory.
void* GdiSectionMemory(size_t bytes);
// Lets the prepared block go when no section took it (the program is waiting for input by then).
void GdiReleasePreparedMemory();
