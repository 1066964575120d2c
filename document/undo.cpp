// The single undo state.
#include "document/undo.h"
#include "document/slots.h"
#include "app/app.h"

#include <cstdlib>
#include <cstring>

void SaveUndo()
{
    if (!SlotPresent(canvas)) return;
    ReleaseUndo();
    DibImage copy{};
    copy.info = static_cast<BITMAPINFOHEADER*>(std::malloc(canvas.infoSize));
    if (!copy.info) return;
    std::memcpy(copy.info, canvas.info, canvas.infoSize);
    void* bits = nullptr;
    copy.hBitmap = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(copy.info), DIB_RGB_COLORS, &bits,
                                    nullptr, 0);
    if (!copy.hBitmap || !bits) {
        // Without memory for a full copy there is no undo state rather than half of one.
        ReleaseDibImage(&copy);
        return;
    }
    copy.bits = static_cast<BYTE*>(bits);
    std::memcpy(copy.bits, canvas.bits, canvas.bitsSize);
    copy.stride = canvas.stride;
    copy.infoSize = canvas.infoSize;
    copy.bitsSize = canvas.bitsSize;
    copy.width = canvas.width;
    copy.height = canvas.height;
    copy.bounds = canvas.bounds;
    undoImage = copy;
}

void Undo()
{
    if (!SlotPresent(undoImage)) return;
    const uint32_t oldBitsSize = canvas.bitsSize;
    ReleaseCanvas();
    // The undo record is used up, so its section becomes the canvas itself: the same result
    // as a copy followed by ReleaseUndo, without a second full copy that could fail.
    canvas = undoImage;
    undoImage = DibImage{};
    if (canvasSnapshot) {
        if (oldBitsSize != canvas.bitsSize) {
            ReleaseSnapshot();
            canvasSnapshot = static_cast<BYTE*>(std::malloc(canvas.bitsSize));
        }
        if (canvasSnapshot) std::memcpy(canvasSnapshot, canvas.bits, canvas.bitsSize);
    }
    ResetSelection();
}
