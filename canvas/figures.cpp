// The rubber-band figures: inverted outlines while dragging, the final figure after the release.
#include "canvas/canvas.h"
#include "toolwindows/toolwindows.h"

// Inverting the same pixels twice restores them, so redrawing the old band to (px, py) erases it
// before the new one is drawn. A px of -1 means there is no old band. R2_NOT is still set on
// return.
void RubberLine(HDC dc, int x0, int y0, int x1, int y1, int px, int py)
{
    SetROP2(dc, R2_NOT);
    if (px != -1) {
        MoveToEx(dc, x0, y0, nullptr);
        LineTo(dc, px, py);
    }
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

void FinishLine(HDC dc, int x0, int y0, int x1, int y1)
{
    // The band must still be in the canvas with exactly these end points: this third use of the
    // inversion removes it, and other coordinates would leave inverted pixels behind.
    SetROP2(dc, R2_NOT);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);

    // Under R2_NOT the pen's color would be ignored.
    SetROP2(dc, R2_COPYPEN);
    HPEN pen = CreatePen(PS_SOLID, 1, strokeColor);
    HGDIOBJ keptPen = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, keptPen);
    DeleteObject(pen);
}

static void DrawShape(HDC dc, RECT box, bool ellipse)
{
    if (ellipse) Ellipse(dc, box.left, box.top, box.right, box.bottom);
    else Rectangle(dc, box.left, box.top, box.right, box.bottom);
}

void InvertShape(HDC dc, RECT box, bool ellipse)
{
    SetROP2(dc, R2_NOT);
    // The empty brush limits the inversion to the outline; the interior keeps its pixels.
    HGDIOBJ keptBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    DrawShape(dc, box, ellipse);
    SelectObject(dc, keptBrush);
    SetROP2(dc, R2_COPYPEN);
}

void RubberShape(HDC dc, RECT previous, RECT box, bool ellipse)
{
    SetROP2(dc, R2_NOT);
    HGDIOBJ keptBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    // The old outline goes first, and only if there is one: right is -1 before the first band.
    if (previous.right != -1) DrawShape(dc, previous, ellipse);
    DrawShape(dc, box, ellipse);
    SelectObject(dc, keptBrush);
    SetROP2(dc, R2_COPYPEN);
}

void FinishShape(HDC dc, RECT previous, RECT box, bool ellipse, bool filled)
{
    // Takes out the outline at previous, which may differ from box, and leaves R2_COPYPEN set,
    // which the colored figure below needs.
    InvertShape(dc, previous, ellipse);
    HPEN pen = CreatePen(PS_SOLID, 1, strokeColor);
    HGDIOBJ keptPen = SelectObject(dc, pen);
    HBRUSH brush = filled ? CreateSolidBrush(strokeColor) : nullptr;
    HGDIOBJ keptBrush = SelectObject(dc, filled ? static_cast<HGDIOBJ>(brush) : GetStockObject(NULL_BRUSH));
    DrawShape(dc, box, ellipse);
    SelectObject(dc, keptBrush);
    // Only a brush created here is deleted, and only after it has been deselected; the stock brush
    // is not ours to free.
    if (brush) DeleteObject(brush);
    SelectObject(dc, keptPen);
    DeleteObject(pen);
}

// 16-bit vertex channels carry the 8-bit value in their high byte, so 0xFF becomes 0xFF00.
static TRIVERTEX Vertex(LONG x, LONG y, COLORREF c)
{
    TRIVERTEX v;
    v.x = x;
    v.y = y;
    v.Red = static_cast<COLOR16>((c & 0xFF) * 256);
    v.Green = static_cast<COLOR16>(((c >> 8) & 0xFF) * 256);
    v.Blue = static_cast<COLOR16>(((c >> 16) & 0xFF) * 256);
    v.Alpha = 0;
    return v;
}

void FinishGradient(HDC dc, RECT box)
{
    // The band must have been drawn with this same box, or its outline would not cancel out.
    InvertShape(dc, box, false);
    // The paint step passes the drag's anchor as left and top, so the primary color sits where the
    // drag began and the secondary where it ended.
    TRIVERTEX v[2] = {Vertex(box.left, box.top, primaryColor), Vertex(box.right, box.bottom, secondaryColor)};
    // These are indices into v, naming the two opposite corners; the color changes along y only.
    GRADIENT_RECT rect = {0, 1};
    GradientFill(dc, v, 2, &rect, 1, GRADIENT_FILL_RECT_V);
}
