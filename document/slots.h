// The image slots (canvas, floating, undo, copy buffer, snapshot) and the operations that free them.
// Plain records and release operations; no windows, no files.
#pragma once

#include "platform/win32.h"

struct DibImage {
    HBITMAP hBitmap;
    BITMAPINFOHEADER* info;   // heap block of infoSize bytes: header, masks, color table
    BYTE* bits;               // the section's own pixel memory
    int32_t stride;
    uint32_t infoSize;
    uint32_t bitsSize;
    int32_t width;
    int32_t height;
    RECT bounds;
};

struct CopyBuffer {
    BITMAPINFOHEADER* info;
    BYTE* bits;
    uint32_t infoSize;
    uint32_t bitsSize;
};

extern DibImage canvas;         // the document image the tools draw on
extern DibImage floating;       // a pasted picture not yet merged
extern DibImage undoImage;      // the single undo state
extern CopyBuffer copyBuffer;   // a sub-image cut out for the clipboard
extern BYTE* canvasSnapshot;    // byte copy of canvas.bits under a marquee or floating picture

// A slot is present when both its info block and its pixels are set.
bool SlotPresent(const DibImage& slot);

// Frees a record that is not one of the slots (one being built) and leaves it empty.
void ReleaseDibImage(DibImage* slot);

void ReleaseSnapshot();
void ReleaseCanvas();
void ReleaseFloating();
void ReleaseUndo();
void ReleaseCopyBuffer();
void ReleaseAllImages();
