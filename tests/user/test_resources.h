// A small resource set for the runtime tests, in the shapes the program's own set uses.
#pragma once

#include "platform/win32.h"

extern const RES_SET testResources;
#define TEST_INSTANCE ((HINSTANCE)&testResources)

// Numbers in the set.
#define TEST_MENU 136
#define TEST_SIZE_DIALOG 138   // captioned modal template with a close box: OK (default), Cancel, a label, two edits
#define TEST_BOX_DIALOG 139    // extended tool-window template: a check box and a black frame
#define TEST_ARROW_DIALOG 141  // buttons 10, 11, 12 in one group, then an "ArrowTaker" 13
#define TEST_BITMAP 104        // 3 x 2, 4 bits per pixel, colors 0..5 of its table
#define TEST_CURSOR 128        // 2 x 2: black, white, transparent, inverting; hotspot (1, 0)
#define TEST_ICON 102
#define TEST_CMD_NEW 40001
#define TEST_CMD_SAVE 40003
#define TEST_CMD_EXIT 40004
#define TEST_CMD_UNDO 40005
#define TEST_CMD_TOOLBOX 40008
