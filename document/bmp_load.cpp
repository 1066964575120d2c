// Loading a .bmp file into the canvas slot, and a packed DIB into a fresh record.
#include "document/bmp_file.h"
#include "document/bmp_layout.h"

#include <cstdlib>
#include <cstring>

char currentFileName[MAX_PATH];

namespace {

bool ReadExactly(HANDLE file, void* buffer, uint64_t count)
{
    DWORD read = 0;
    return ReadFile(file, buffer, static_cast<DWORD>(count), &read, nullptr) && read == count;
}

bool SeekTo(HANDLE file, uint64_t offset)
{
    LONG high = static_cast<LONG>(offset >> 32);
    SetLastError(ERROR_SUCCESS);
    DWORD low = SetFilePointer(file, static_cast<LONG>(offset & 0xFFFFFFFFu), &high, FILE_BEGIN);
    return !(low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS);
}

// Decodes RLE data of `available` bytes from the file position as it is read, a piece at a
// time: a buffer the size of the data would cost a page fault for every 4 KiB of it.
BmpStatus ReadRleRows(HANDLE file, uint64_t available, const BmpLayout& layout, DibImage* image)
{
    BYTE* piece = static_cast<BYTE*>(std::malloc(BMP_RLE_PIECE_BYTES));
    if (!piece) return BMP_ERR_NO_MEMORY;
    RlePen pen;
    StartRleRows(layout, image->bits, &pen);
    // Compressed data never needs more than the limit; anything past it is not pixels.
    uint64_t unread = available < BMP_MAX_IMAGE_BYTES ? available : BMP_MAX_IMAGE_BYTES;
    size_t kept = 0;  // the start of a record cut by the end of the last piece
    while (!pen.ended) {
        const size_t room = BMP_RLE_PIECE_BYTES - kept;
        const size_t count = unread < room ? static_cast<size_t>(unread) : room;
        if (!ReadExactly(file, piece + kept, count)) {
            std::free(piece);
            return BMP_ERR_READ;
        }
        unread -= count;
        const size_t held = kept + count;
        const size_t used = DecodeRleRecords(&pen, piece, held, unread == 0);
        kept = held - used;
        std::memmove(piece, piece + used, kept);
    }
    std::free(piece);
    return BMP_OK;
}

// Reads the file's rows into the fresh record `image`; its pixels are always fully set. The rows
// start before the end of the file, as CheckPixelBytes has made sure.
BmpStatus ReadFileRows(HANDLE file, uint64_t fileSize, uint64_t offBits, const BmpLayout& layout, DibImage* image)
{
    const uint64_t available = fileSize - offBits;
    if (!SeekTo(file, offBits)) return BMP_ERR_READ;
    if (layout.sourceCompression == BI_RLE8 || layout.sourceCompression == BI_RLE4) {
        return ReadRleRows(file, available, layout, image);
    }
    // The rows go straight into the section with one read; a short file leaves the tail.
    const uint64_t count = available < layout.imageBytes ? available : layout.imageBytes;
    if (!ReadExactly(file, image->bits, count)) return BMP_ERR_READ;
    FinishRawRows(layout, image->bits, count);
    return BMP_OK;
}

BmpStatus ReadBitmapFile(HANDLE file, DibImage* image)
{
    DWORD high = 0;
    SetLastError(ERROR_SUCCESS);
    const DWORD low = GetFileSize(file, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) return BMP_ERR_READ;
    const uint64_t fileSize = static_cast<uint64_t>(high) << 32 | low;

    BYTE prefix[BMP_MAX_PREFIX];
    const uint64_t prefixSize = fileSize < BMP_MAX_PREFIX ? fileSize : BMP_MAX_PREFIX;
    if (!ReadExactly(file, prefix, prefixSize)) return BMP_ERR_READ;
    if (prefixSize < BMP_FILE_HEADER || prefix[0] != 'B' || prefix[1] != 'M') return BMP_ERR_NOT_BMP;
    const uint64_t offBits = static_cast<uint64_t>(prefix[10]) | static_cast<uint64_t>(prefix[11]) << 8 |
                             static_cast<uint64_t>(prefix[12]) << 16 | static_cast<uint64_t>(prefix[13]) << 24;
    // An offset inside the file header is checked as one at the info header's start: both are
    // inside the headers.
    const uint64_t infoOffset = offBits > BMP_FILE_HEADER ? offBits - BMP_FILE_HEADER : 0;

    BmpLayout layout;
    BmpStatus status = ParseBmpInfo(prefix + BMP_FILE_HEADER, prefixSize - BMP_FILE_HEADER, false, infoOffset, &layout);
    if (status != BMP_OK) return status;
    status = CheckPixelBytes(layout, fileSize > offBits ? fileSize - offBits : 0, fileSize);
    if (status != BMP_OK) return status;
    status = CreateLayoutImage(layout, image);
    if (status != BMP_OK) return status;
    status = ReadFileRows(file, fileSize, offBits, layout, image);
    if (status != BMP_OK) ReleaseDibImage(image);
    return status;
}

// Only a file whose bytes are stored is read: a pipe, a device or a file of the kernel's may make
// a read wait for ever.
BmpStatus StatusForFileType(HANDLE file)
{
    switch (GetFileType(file)) {
    case FILE_TYPE_DISK: return BMP_OK;
    case FILE_TYPE_CHAR: return BMP_ERR_DEVICE;
    case FILE_TYPE_PIPE: return BMP_ERR_PIPE;
    default: return GetLastError() == ERROR_SUCCESS ? BMP_ERR_SYSTEM_FILE : BMP_ERR_READ;
    }
}

}  // namespace

BmpStatus LoadBitmapFile(const char* path)
{
    if (std::strlen(path) >= sizeof currentFileName) return BMP_ERR_PATH_TOO_LONG;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return StatusForFileError(GetLastError(), BMP_ERR_OPEN);
    DibImage image{};
    BmpStatus status = StatusForFileType(file);
    if (status == BMP_OK) status = ReadBitmapFile(file, &image);
    CloseHandle(file);
    if (status != BMP_OK) return status;

    // Only a complete new picture replaces the document.
    ReleaseAllImages();
    canvas = image;
    std::memcpy(currentFileName, path, std::strlen(path) + 1);
    return BMP_OK;
}

BmpStatus ReadPackedDib(const BYTE* block, size_t size, DibImage* slot)
{
    BmpLayout layout;
    BmpStatus status = ParseBmpInfo(block, size, true, 0, &layout);
    if (status != BMP_OK) return status;
    const uint64_t available = size > layout.pixelOffset ? size - layout.pixelOffset : 0;
    status = CheckPixelBytes(layout, available, size);
    if (status != BMP_OK) return status;
    DibImage image{};
    status = CreateLayoutImage(layout, &image);
    if (status != BMP_OK) return status;
    const BYTE* rows = block + layout.pixelOffset;
    if (layout.sourceCompression == BI_RLE8 || layout.sourceCompression == BI_RLE4) {
        DecodeRleRows(layout, rows, available, image.bits);
    } else {
        const uint64_t count = available < layout.imageBytes ? available : layout.imageBytes;
        if (count > 0) std::memcpy(image.bits, rows, count);
        FinishRawRows(layout, image.bits, count);
    }
    *slot = image;
    return BMP_OK;
}
