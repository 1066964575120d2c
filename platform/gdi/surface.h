// Window surfaces as drawing targets, and the colors of system-color brushes.
// The window runtime owns the surfaces and the system colors; this only draws on what it hands in.
#pragma once

#include "platform/win32/gdi.h"

#include <cstdint>

// A DC on a window surface: 32-bit pixels 0x00RRGGBB (bytes blue, green, red, unused), top-down
// rows of strideBytes. Logical (0, 0) is surface pixel origin (a child window draws into its
// top-level surface at its offset); nothing outside clip (surface pixels, cut to the surface)
// is touched. Deleted with DeleteDC; complementing leaves the unused byte zero.
HDC GdiCreateSurfaceDC(uint32_t* pixels, int width, int height, int strideBytes, POINT origin, RECT clip);
BOOL GdiSetSurfaceClip(HDC dc, RECT clip);
BOOL GdiSetSurfaceOrigin(HDC dc, POINT origin);

// FillRect and FrameRect take a system-color brush value, an HBRUSH whose value is the color
// index + 1 (1..31). The window runtime names those colors; until it sets a resolver a fixed
// classic palette answers.
void GdiSetSysColorResolver(COLORREF (*resolve)(int index));
COLORREF GdiSysColor(int index);
