// The two tools that act at the release: flood fill and the color picker.
#include "canvas/canvas.h"
#include "document/slots.h"
#include "document/undo.h"
#include "toolwindows/toolwindows.h"

void FloodFillAt(HWND window, int x, int y, COLORREF color)
{
    if (!canvas.info || !canvas.bits) return;
    HDC windowDc = GetDC(window);
    HDC canvasDc = CreateCompatibleDC(windowDc);
    HGDIOBJ keptBitmap = SelectObject(canvasDc, canvas.hBitmap);

    COLORREF seed = GetPixel(canvasDc, x, y);
    // The region may reach every pixel of the picture.
    SaveUndoWhole();
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ keptBrush = SelectObject(canvasDc, brush);
    ExtFloodFill(canvasDc, x, y, seed, FLOODFILLSURFACE);
    SelectObject(canvasDc, keptBrush);
    DeleteObject(brush);

    // The fill shows at once, where the paint also puts the canvas; no repaint is requested.
    BitBlt(windowDc, 0, 0, canvas.width, canvas.height, canvasDc, 0, 0, SRCCOPY);

    SelectObject(canvasDc, keptBitmap);
    DeleteDC(canvasDc);
    ReleaseDC(window, windowDc);
}

// The target is chosen by comparing color values, not buttons: while both colors are equal a
// right-button pick also lands in the primary color.
void PickColorAt(HWND window, int x, int y)
{
    if (!canvas.info || !canvas.bits) return;
    HDC windowDc = GetDC(window);
    HDC canvasDc = CreateCompatibleDC(windowDc);
    HGDIOBJ keptBitmap = SelectObject(canvasDc, canvas.hBitmap);

    COLORREF c = GetPixel(canvasDc, x, y);
    // Outside the canvas GetPixel has no color to give; both colors stay valid then.
    if (c != CLR_INVALID) {
        if (strokeColor == primaryColor) primaryColor = c;
        else secondaryColor = c;
    }

    SelectObject(canvasDc, keptBitmap);
    DeleteDC(canvasDc);
    ReleaseDC(window, windowDc);
}
