// The image slots and the operations that free them.
#include "document/slots.h"
#include "state/state.h"

#include <algorithm>
#include <cstdlib>

// Holds the image records as globals and frees them. Each record is emptied as it is freed, so a
// second release finds only null pointers and zero counts, and presence can be read from the
// pointers alone. Releasing the canvas also raises its generation, so tiles recorded earlier no
// longer match it.
DibImage canvas;
DibImage floating;
bool skewActive = false;
POINT skewOffset = {0, 0};
RECT handleRect = {0, 0, 0, 0};
RECT compositeArea = {0, 0, 0, 0};
DibImage undoImage;
CanvasTiles undoTiles;
uint32_t canvasGeneration;
CopyBuffer copyBuffer;
CanvasTiles snapshotTiles;

void ResetSelection() { SetRect(&selection, 0, 0, canvas.width, canvas.height); }

bool SlotPresent(const DibImage& slot) { return slot.info != nullptr && slot.bits != nullptr; }

bool UndoPresent() { return undoImage.info != nullptr && (undoImage.bits != nullptr || undoTiles.saved != nullptr); }

bool CanvasSpanOf(RECT area, CanvasSpan* span)
{
    if (!SlotPresent(canvas)) return false;
    int32_t left = std::clamp<int32_t>(area.left, 0, canvas.width);
    int32_t right = std::clamp<int32_t>(area.right, 0, canvas.width);
    int32_t top = std::clamp<int32_t>(area.top, 0, canvas.height);
    int32_t bottom = std::clamp<int32_t>(area.bottom, 0, canvas.height);
    if (left >= right || top >= bottom) return false;
    // Rows are stored bottom-up unless the header's height is negative.
    bool bottomUp = canvas.info->biHeight > 0;
    // With a bottom-up canvas 100 high, an area from top 10 to bottom 30 gives firstRow 70 and
    // endRow 90.
    span->firstRow = bottomUp ? canvas.height - bottom : top;
    span->endRow = bottomUp ? canvas.height - top : bottom;
    int64_t bpp = canvas.info->biBitCount;
    // The start rounds down and the end rounds up to take in shared bytes: at 4 bits, pixels 3 and
    // 4 give firstByte 1 and endByte 3.
    span->firstByte = static_cast<int32_t>(left * bpp / 8);
    span->endByte = static_cast<int32_t>((right * bpp + 7) / 8);
    return true;
}

void ReleaseDibImage(DibImage* slot)
{
    if (slot->info) std::free(slot->info);
    // The section owns the pixel memory; deleting a null handle is a harmless no-op.
    DeleteObject(slot->hBitmap);
    *slot = DibImage{};
}

bool SnapshotPresent() { return snapshotTiles.saved != nullptr; }

void ReleaseTiles(CanvasTiles* tiles)
{
    // The pixel blocks go before the list, which holds the only pointers to them.
    for (int32_t i = 0; i < tiles->count; i++) std::free(tiles->list[i].pixels);
    std::free(tiles->saved);
    std::free(tiles->list);
    *tiles = CanvasTiles{};
}

void ReleaseSnapshot() { ReleaseTiles(&snapshotTiles); }

void ReleaseCanvas()
{
    ReleaseDibImage(&canvas);
    canvasGeneration++;
}

void ReleaseFloating()
{
    ReleaseDibImage(&floating);
    SetRectEmpty(&handleRect);
    SetRectEmpty(&compositeArea);
    skewOffset = POINT{0, 0};
    skewActive = false;
}

void ReleaseUndoTiles() { ReleaseTiles(&undoTiles); }

void ReleaseUndo()
{
    ReleaseDibImage(&undoImage);
    ReleaseUndoTiles();
}

void ReleaseCopyBuffer()
{
    if (copyBuffer.info) std::free(copyBuffer.info);
    // These pixels are a heap block, unlike a DibImage's, which belong to its section.
    if (copyBuffer.bits) std::free(copyBuffer.bits);
    copyBuffer = CopyBuffer{};
}

void ReleaseAllImages()
{
    ReleaseSnapshot();
    ReleaseCanvas();
    ReleaseFloating();
    ReleaseUndo();
    ReleaseCopyBuffer();
}
