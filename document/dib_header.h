// Header arithmetic of device-independent bitmaps: color count, masks, info size, row stride.
// Pure functions of a BITMAPINFOHEADER; no allocation.
#pragma once

#include "platform/win32.h"

uint16_t DibColorCount(const BITMAPINFOHEADER& header);
uint16_t DibMaskBytes(const BITMAPINFOHEADER& header);
uint16_t DibPaletteBytes(const BITMAPINFOHEADER& header);
uint16_t DibInfoSize(const BITMAPINFOHEADER& header);
int32_t DibStride(const BITMAPINFOHEADER& header);
