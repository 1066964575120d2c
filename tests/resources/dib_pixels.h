// Finding entries of the resource set and reading pixels out of its packed DIBs, for the tests
// and the sheet tool. Read-only views; nothing here belongs to the program.
#pragma once

#include <cstdint>

#include "platform/win32.h"

// The entry of that type and number, scanning the set as the window runtime does; null when absent.
const RES_ENTRY* FindEntry(WORD type, WORD id);

struct DibView {
    bool valid;
    int width, height;  // height is positive: the resources are bottom-up
    int depth;
    int tableEntries;
    const BYTE* table;  // RGBQUADs
    const BYTE* rows;
    uint32_t stride;
};

// Checks the header against the block's size before anything is read.
DibView ViewDib(const BYTE* dib, DWORD size);
// Table index of the pixel at (x, y) counted from the top-left corner; depths 1 and 4 only.
int DibIndex(const DibView& view, int x, int y);
// Color of the pixel at (x, y) counted from the top-left corner.
COLORREF DibColor(const DibView& view, int x, int y);
// Alpha byte of a 32-bit pixel.
int DibAlpha(const DibView& view, int x, int y);
