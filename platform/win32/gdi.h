// Graphics calls of the layer: bitmaps, DIB sections, device contexts, pens, brushes, drawing.
// Declarations only; the raster core in platform/gdi implements them.
#pragma once

#include "platform/win32/base.h"

// DIB color usage.
#define DIB_RGB_COLORS 0
// The color table then holds 16-bit palette indexes instead of RGBQUAD entries, which changes its
// size.
#define DIB_PAL_COLORS 1
#define CBM_INIT 0x04

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8

// Object types for GetObjectType.
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_BITMAP 7
// A memory context has its own type, so a check for any device context must accept this value as
// well as OBJ_DC.
#define OBJ_MEMDC 10
#define OBJ_EXTPEN 11

// Pen styles.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_NULL 5
// A pen style packs four fields, each read through its own mask. 0x00011201 splits into PS_DASH,
// PS_ENDCAP_FLAT, PS_JOIN_BEVEL and PS_GEOMETRIC. Round caps, round joins and cosmetic are zero,
// so mask first and compare; a bit test cannot find them.
#define PS_STYLE_MASK 0x0000000F
#define PS_ENDCAP_ROUND 0x00000000
#define PS_ENDCAP_SQUARE 0x00000100
#define PS_ENDCAP_FLAT 0x00000200
#define PS_ENDCAP_MASK 0x00000F00
#define PS_JOIN_ROUND 0x00000000
#define PS_JOIN_BEVEL 0x00001000
#define PS_JOIN_MITER 0x00002000
#define PS_JOIN_MASK 0x0000F000
#define PS_COSMETIC 0x00000000
#define PS_GEOMETRIC 0x00010000
#define PS_TYPE_MASK 0x000F0000

// Brush styles.
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL

// Binary raster operations (SetROP2).
#define R2_BLACK 1
#define R2_NOT 6
// Drawing the same shape twice in this mode restores the pixels beneath it.
#define R2_XORPEN 7
#define R2_NOP 11
#define R2_COPYPEN 13
#define R2_WHITE 16

// Ternary raster operations.
#define SRCCOPY 0x00CC0020
// Bits 16 to 23 are the truth table of the operation, with pattern 0xF0, source 0xCC and
// destination 0xAA. Here 0xCC ^ 0xAA gives 0x66; PATINVERT is 0xF0 ^ 0xAA = 0x5A.
#define SRCINVERT 0x00660046
#define PATCOPY 0x00F00021
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062

// Flood fill.
#define FLOODFILLBORDER 0
// The color passed to ExtFloodFill is then the one being filled over; with FLOODFILLBORDER it is
// the one where filling stops.
#define FLOODFILLSURFACE 1

// Gradient fill.
#define GRADIENT_FILL_RECT_H 0x00000000
#define GRADIENT_FILL_RECT_V 0x00000001

// Alpha blend.
#define AC_SRC_OVER 0x00
// By the Win32 contract the source colors must already be multiplied by their alpha.
#define AC_SRC_ALPHA 0x01

// In Win32 the pixel memory returned through bits belongs to the bitmap when section is null, so
// the pointer dies with DeleteObject.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
int GetObjectA(HGDIOBJ object, int size, void* out);
DWORD GetObjectType(HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int index);

HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// Returns the object it displaces. By Win32 custom the caller keeps it and selects it back before
// deleting its own object or the context.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);

HPEN CreatePen(int style, int width, COLORREF color);
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles);
HBRUSH CreateSolidBrush(COLORREF color);

int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
// Win32 leaves the end point itself undrawn and makes it the new current position, so chained
// calls do not draw a joint twice.
BOOL LineTo(HDC dc, int x, int y);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);
BOOL ExtFloodFill(HDC dc, int x, int y, COLORREF color, UINT type);
BOOL GradientFill(HDC dc, TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount, ULONG mode);
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh, DWORD rop);
BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh,
                BLENDFUNCTION blend);
BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh, UINT key);
// The three points are the upper-left, upper-right and lower-left corners; the fourth is second +
// third - first. For (0,0), (10,2) and (3,8) it is (13,10).
BOOL PlgBlt(HDC dst, const POINT* points, HDC src, int sx, int sy, int width, int height, HBITMAP mask, int mx, int my);

// Rectangle drawing that Windows keeps in its user library; they only touch pixels.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL DrawFocusRect(HDC dc, const RECT* rect);
BOOL InvertRect(HDC dc, const RECT* rect);

// Rectangle arithmetic.
BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* rect);
BOOL IsRectEmpty(const RECT* rect);
// Right and bottom are outside: in a rectangle from 0,0 to 10,10 the point (9,9) is in and (10,10)
// is not.
BOOL PtInRect(const RECT* rect, POINT point);
BOOL OffsetRect(RECT* rect, int dx, int dy);
// Moves every side, so the width changes by twice dx and the height by twice dy; negative values
// shrink.
BOOL InflateRect(RECT* rect, int dx, int dy);
BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* out, const RECT* a, const RECT* b);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL CopyRect(RECT* out, const RECT* in);

// Layer extensions for tests and the window runtime: live objects by kind.
enum GdiObjectKind { GDI_KIND_BITMAP, GDI_KIND_DC, GDI_KIND_PEN, GDI_KIND_BRUSH, GDI_KIND_COUNT };
int GdiLiveObjectCount(GdiObjectKind kind);
// The program's own limit on one picture, far below what the formats could describe: every copy
// (undo, snapshot, window surface) costs as much again. The most pixel bytes a DIB section, a
// file's picture or the clipboard's may have; larger headers are refused.
#define GDI_MAX_SECTION_BYTES ((size_t)1 << 30)
// The most bytes of a packed DIB within that limit: the pixels, and room for any header, masks and
// color table before them.
#define GDI_MAX_PACKED_DIB_BYTES (GDI_MAX_SECTION_BYTES + 65536)
