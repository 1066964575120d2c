// Compositing the floating picture into the canvas pixels, with its frame and skew handle.
#include "state/state.h"
#include "canvas/canvas.h"
#include "canvas/floating.h"
#include "document/slots.h"
#include "toolwindows/toolwindows.h"

static const int FRAME_PEN_WIDTH = 2;  // each of the frame's two pens, the solid and the dashed

void DrawFrame(HDC dc, RECT rect, int width, COLORREF color, int style)
{
    LOGBRUSH brush = {BS_SOLID, color, 0};
    HPEN pen = ExtCreatePen(static_cast<DWORD>(PS_GEOMETRIC | style), static_cast<DWORD>(width), &brush, 0, nullptr);
    HGDIOBJ keptPen = SelectObject(dc, pen);
    HGDIOBJ keptBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
    SelectObject(dc, keptBrush);
    SelectObject(dc, keptPen);
    DeleteObject(pen);
}

RECT FloatingCompositeArea()
{
    RECT b = floating.bounds;
    RECT area = b;
    if (skewActive) {
        // The parallelogram's top edge is displaced; its bottom edge stays.
        RECT top = {b.left + skewOffset.x, b.top + skewOffset.y, b.right + skewOffset.x, b.top + skewOffset.y + 1};
        UnionRect(&area, &area, &top);
        // A pixel more on each side covers the rounding of the slanted edges.
        InflateRect(&area, 1, 1);
    }
    if (pasteMode) {
        RECT frame = b;
        InflateRect(&frame, FRAME_PEN_WIDTH, FRAME_PEN_WIDTH);
        UnionRect(&area, &area, &frame);
        if (handleRect.top > 0) UnionRect(&area, &area, &handleRect);
    }
    return area;
}

void InvalidateFloating()
{
    RECT next = FloatingCompositeArea();
    RECT area;
    UnionRect(&area, &compositeArea, &next);
    InvalidateRect(mainWindow, &area, FALSE);
}

// The first rule that applies: the parallelogram while skewed, then the key color, then the
// constant opacity, then a plain copy.
void CompositeFloating(HDC canvasDc, HDC floatingDc)
{
    RECT b = floating.bounds;
    int w = floating.width;
    int h = floating.height;
    if (skewActive) {
        POINT corners[3] = {{b.left + skewOffset.x, b.top + skewOffset.y},
                            {b.right + skewOffset.x, b.top + skewOffset.y},
                            {b.left, b.bottom}};
        PlgBlt(canvasDc, corners, floatingDc, 0, 0, w, h, nullptr, 0, 0);
    } else if (transparentKey) {
        TransparentBlt(canvasDc, b.left, b.top, w, h, floatingDc, 0, 0, w, h, secondaryColor);
    } else if (alpha < ALPHA_OPAQUE) {
        BLENDFUNCTION blend = {AC_SRC_OVER, 0, static_cast<BYTE>(alpha), 0};
        AlphaBlend(canvasDc, b.left, b.top, w, h, floatingDc, 0, 0, w, h, blend);
    } else {
        BitBlt(canvasDc, b.left, b.top, w, h, floatingDc, 0, 0, SRCCOPY);
    }

    if (!pasteMode) return;
    // The frame follows the unskewed bounds even while the picture is skewed.
    DrawFrame(canvasDc, b, FRAME_PEN_WIDTH, RGB(255, 255, 255), PS_SOLID);
    DrawFrame(canvasDc, b, FRAME_PEN_WIDTH, RGB(0, 0, 0), PS_DASH);
    if (handleRect.top > 0)
        FillBox(canvasDc, handleRect.left, handleRect.top, SKEW_HANDLE_SIDE, SKEW_HANDLE_SIDE, 0, true);
}
