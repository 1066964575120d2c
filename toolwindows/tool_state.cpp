// The tool table, the current tool, the two colors and the tool cursors.
#include "toolwindows/toolwindows.h"

ToolEntry toolTable[TOOL_COUNT] = {
    {nullptr, 104, nullptr, 105, nullptr},  // pencil
    {nullptr, 106, nullptr, 107, nullptr},  // brush
    {nullptr, 108, nullptr, 109, nullptr},  // select
    {nullptr, 110, nullptr, 111, nullptr},  // line
    {nullptr, 112, nullptr, 113, nullptr},  // rectangle
    {nullptr, 114, nullptr, 115, nullptr},  // filled rectangle
    {nullptr, 116, nullptr, 117, nullptr},  // ellipse
    {nullptr, 118, nullptr, 119, nullptr},  // filled ellipse
    {nullptr, 120, nullptr, 121, nullptr},  // fill
    {nullptr, 124, nullptr, 125, nullptr},  // picker
    {nullptr, 126, nullptr, 127, nullptr},  // gradient
};
ToolId currentTool = -1;                        // no tool until the toolbox exists
HWND toolboxWindow;                             // the toolbox, while it exists
int toolButtonWidth = 0, toolButtonHeight = 0;  // from the pencil's picture
int toolboxMarginX = 2, toolboxMarginY = 2;     // client edge to button grid; never changed
HCURSOR busyCursor, moveCursor, handleCursor;   // fill, floating picture, skew handle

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
