/*
 * Builds constant resource tables that are handed around as one instance handle, TEST_INSTANCE.
 * Rows or raw bytes come first, then a header struct that points at them, then a directory that
 * pairs a type and number with its header. The exported set holds that directory and its length.
 * All of it has static storage, so the pointers stay valid for the whole run.
 */
#include "test_resources.h"

namespace {

// The menu tree is stored flat: a popup's items follow it directly, and MF_END marks the last row
// of a level. Exit ends the first popup, so the next row is back at the top level; the third popup
// carries MF_END itself because it is the last one there.
const RES_MENUITEM menuItems[] = {
    {MF_POPUP, 0, "ﾌｧｲﾙ(&F)"},
    {0, TEST_CMD_NEW, "新規作成(&N)..."},
    {0, 40002, "開く(&O)..."},
    {MF_SEPARATOR, 0, ""},
    {0, TEST_CMD_SAVE, "名前を付けて保存(&A)..."},
    {MF_SEPARATOR, 0, ""},
    {MF_END, TEST_CMD_EXIT, "終了(&X)"},
    {MF_POPUP, 0, "編集(E)"},
    {MF_END, TEST_CMD_UNDO, "元に戻す(&U)"},
    {MF_POPUP | MF_END, 0, "表示(&V)"},
    {MF_END, TEST_CMD_TOOLBOX, "ﾂｰﾙﾎﾞｯｸｽ(&T)"},
};
const RES_MENU menu = {menuItems, sizeof(menuItems) / sizeof(menuItems[0])};

const RES_DLGITEM sizeItems[] = {
    {IDOK, "button", "OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 7, 58, 50, 14},
    {IDCANCEL, "button", "ｷｬﾝｾﾙ", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 64, 58, 50, 14},
    {-1, "static", "幅：", WS_CHILD | WS_VISIBLE | WS_GROUP, 0, 28, 9, 11, 8},
    {1000, "edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_NUMBER, 0, 43, 7, 40, 14},
    {1001, "edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_NUMBER, 0, 43, 28, 40, 14},
};
// The closing 5 is the number of rows in sizeItems, written by hand, so it must change whenever a
// control is added or removed.
const RES_DIALOG sizeDialog = {FALSE, 0x80C880C0,        0,         0, 0, 122, 79, "画像のサイズ", 9, 0, 0,
                               0,     "ＭＳ Ｐゴシック", sizeItems, 5};

// The check box fills the bottom of the frame: 89 + 22 and 2 + 109 both end at 111.
const RES_DLGITEM boxItems[] = {
    {1006, "button", "Check1", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_PUSHLIKE | WS_TABSTOP, 0, 2, 89, 21, 22},
    {-1, "static", "", WS_CHILD | WS_VISIBLE | SS_BLACKFRAME, 0, 2, 2, 21, 109},
};
const RES_DIALOG boxDialog = {TRUE, 0x84C800C0, WS_EX_TOOLWINDOW,  0,        0, 25, 113, "透明", 9, 400,
                              0,    1,          "ＭＳ Ｐゴシック", boxItems, 2};

// A group runs until the next WS_GROUP, so 10, 11 and 12 belong together and 13 starts a new one.
const RES_DLGITEM arrowItems[] = {
    {10, "button", "A", WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP, 0, 0, 0, 20, 10},
    {11, "button", "B", WS_CHILD | WS_VISIBLE, 0, 20, 0, 20, 10},
    {12, "button", "C", WS_CHILD | WS_VISIBLE, 0, 40, 0, 20, 10},
    {13, "ArrowTaker", "", WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP, 0, 0, 20, 60, 10},
};
const RES_DIALOG arrowDialog = {TRUE, 0x84C800C0,        0,          0, 0, 60, 40, "arrows", 9, 400, 0,
                                1,    "ＭＳ Ｐゴシック", arrowItems, 4};

// 3 x 2 pixels, 4 bits: bottom row 0 1 2, top row 3 4 5.
const BYTE bitmapDib[] = {
    40, 0,   0, 0, 3,   0, 0, 0, 2,   0,   0,   0, 1,   0,   4,   0, 0,    0,    0, 0, 8,    0,    0,   0,
    0,  0,   0, 0, 0,   0, 0, 0, 6,   0,   0,   0, 0,   0,   0,   0, 0,    0,    0, 0, 0,    0,    255, 0,
    0,  255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0, 128, 128, 128, 0, 0x01, 0x20, 0, 0, 0x34, 0x50, 0,   0,
};
const RES_BITMAP bitmap = {bitmapDib, sizeof(bitmapDib)};

// 2 x 2, 24 bits: top row black, white; bottom row black, white. Mask: top row 0 0, bottom 1 1.
const BYTE cursorColor[] = {
    40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0,   0,   0,   0, 0, 16, 0, 0, 0,   0,   0,   0, 0,
    0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  255, 255, 255, 0, 0, 0,  0, 0, 255, 255, 255, 0, 0,
};
// A mask bit of 0 shows the color; a bit of 1 keeps the screen and XORs the color in, so black is
// transparent and white inverts.
const BYTE cursorMask[] = {
    40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 1, 0, 0,   0,   0,   0, 8,    0, 0, 0, 0,    0, 0, 0,
    0,  0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0xC0, 0, 0, 0, 0x00, 0, 0, 0,
};
const RES_ICONIMAGE cursor = {cursorColor, sizeof(cursorColor), cursorMask, sizeof(cursorMask), {1, 0}};

// The pointer carries no type of its own; the type in the first column must match the struct it
// points at.
const RES_ENTRY entries[] = {
    {RT_MENU, TEST_MENU, &menu},
    {RT_DIALOG, TEST_SIZE_DIALOG, &sizeDialog},
    {RT_DIALOG, TEST_BOX_DIALOG, &boxDialog},
    {RT_DIALOG, TEST_ARROW_DIALOG, &arrowDialog},
    {RT_BITMAP, TEST_BITMAP, &bitmap},
    {RT_CURSOR, TEST_CURSOR, &cursor},
    {RT_ICON, TEST_ICON, &cursor},
};

}  // namespace

const RES_SET testResources = {entries, sizeof(entries) / sizeof(entries[0])};
