// Numbers and symbolic names of the program's resources: icons, bitmaps, cursors, menu, dialogs, controls.
// Numbers only; the resources themselves live in resources/*.cpp and the generated artwork.
#pragma once

// Icons.
#define IDI_APP 101
#define IDI_TRANSPARENT_OFF 102
#define IDI_TRANSPARENT_ON 103

// Tool-button bitmaps: the even number is the normal state, the next odd number the selected one.
#define IDB_PENCIL 104
#define IDB_PENCIL_SELECTED 105
#define IDB_BRUSH 106
#define IDB_BRUSH_SELECTED 107
#define IDB_SELECT 108
#define IDB_SELECT_SELECTED 109
#define IDB_LINE 110
#define IDB_LINE_SELECTED 111
#define IDB_RECT 112
#define IDB_RECT_SELECTED 113
#define IDB_FILLED_RECT 114
#define IDB_FILLED_RECT_SELECTED 115
#define IDB_ELLIPSE 116
#define IDB_ELLIPSE_SELECTED 117
#define IDB_FILLED_ELLIPSE 118
#define IDB_FILLED_ELLIPSE_SELECTED 119
#define IDB_FILL 120
#define IDB_FILL_SELECTED 121
#define IDB_ARROW_BURST 122
#define IDB_ARROW_BURST_SELECTED 123
#define IDB_PICKER 124
#define IDB_PICKER_SELECTED 125
#define IDB_GRADIENT 126
#define IDB_GRADIENT_SELECTED 127

// Cursors.
#define IDC_CURSOR_PENCIL 128
#define IDC_CURSOR_BRUSH 129
#define IDC_CURSOR_CROSSHAIR 130
#define IDC_CURSOR_BUCKET 131
#define IDC_CURSOR_TARGET 132
#define IDC_CURSOR_DROPPER 133
#define IDC_CURSOR_MOVE 134
#define IDC_CURSOR_SKEW 135

// The main menu and its commands.
#define IDR_MAIN_MENU 136
#define IDM_FILE_NEW 40001
#define IDM_FILE_OPEN 40002
#define IDM_FILE_SAVE_AS 40003
#define IDM_FILE_EXIT 40004
#define IDM_EDIT_UNDO 40005
#define IDM_EDIT_COPY 40006
#define IDM_EDIT_PASTE 40007
#define IDM_VIEW_TOOLBOX 40008
#define IDM_VIEW_COLOR_BOX 40009
#define IDM_VIEW_ALPHA_BOX 40010
#define IDM_VIEW_INITIAL_LAYOUT 40011

// Dialog templates.
#define IDD_IMAGE_SIZE 138
#define IDD_ALPHA_BOX 139
#define IDD_COLOR_BOX 140

// Controls of the Image size dialog.
#define IDC_WIDTH_EDIT 1000
#define IDC_HEIGHT_EDIT 1001
#define IDC_WIDTH_SPIN 1002
#define IDC_HEIGHT_SPIN 1003

// Controls of the transparency box.
#define IDC_ALPHA_SLIDER 1004
#define IDC_ALPHA_VALUE 1005
#define IDC_TRANSPARENT_CHECK 1006

// Controls of the color box: two large swatches, then the sixteen palette swatches in order.
#define IDC_PRIMARY_SWATCH 1007
#define IDC_SECONDARY_SWATCH 1008
#define IDC_BASIC_COLOR_0 1009
#define IDC_BASIC_COLOR_1 1010
#define IDC_BASIC_COLOR_2 1011
#define IDC_BASIC_COLOR_3 1012
#define IDC_BASIC_COLOR_4 1013
#define IDC_BASIC_COLOR_5 1014
#define IDC_BASIC_COLOR_6 1015
#define IDC_BASIC_COLOR_7 1016
#define IDC_BASIC_COLOR_8 1017
#define IDC_BASIC_COLOR_9 1018
#define IDC_BASIC_COLOR_10 1019
#define IDC_BASIC_COLOR_11 1020
#define IDC_BASIC_COLOR_12 1021
#define IDC_BASIC_COLOR_13 1022
#define IDC_BASIC_COLOR_14 1023
#define IDC_BASIC_COLOR_15 1024
