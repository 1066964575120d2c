// The tool table, the current tool, the two colors and the tool cursors.
#include "toolwindows/toolwindows.h"

ToolEntry toolTable[TOOL_COUNT] = {
    {NULL, 104, NULL, 105, NULL},   // pencil
    {NULL, 106, NULL, 107, NULL},   // brush
    {NULL, 108, NULL, 109, NULL},   // select
    {NULL, 110, NULL, 111, NULL},   // line
    {NULL, 112, NULL, 113, NULL},   // rectangle
    {NULL, 114, NULL, 115, NULL},   // filled rectangle
    {NULL, 116, NULL, 117, NULL},   // ellipse
    {NULL, 118, NULL, 119, NULL},   // filled ellipse
    {NULL, 120, NULL, 121, NULL},   // fill
    {NULL, 124, NULL, 125, NULL},   // picker
    {NULL, 126, NULL, 127, NULL},   // gradient
};
ToolId currentTool = -1;                      // no tool until the toolbox exists
HWND toolboxWindow;                           // the toolbox, while it exists
int toolButtonWidth = 0, toolButtonHeight = 0;  // from the pencil's picture
int toolboxMarginX = 2, toolboxMarginY = 2;   // client edge to button grid; never changed
HCURSOR busyCursor, moveCursor, handleCursor; // fill, floating picture, skew handle

// Both colors start white, so nothing shows on a new image until a color is chosen.
COLORREF primaryColor = RGB(255, 255, 255);
COLORREF secondaryColor = RGB(255, 255, 255);
// The color chooser's custom colors, kept for the life of the process.
COLORREF customColors[CUSTOM_COLOR_COUNT] = {
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
};
HWND colorBoxControls[COLOR_BOX_CONTROL_COUNT];  // controls 1007 ... 1024 of the color box
