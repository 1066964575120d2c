// Saving the canvas slot as a .bmp file through a temporary file in the same folder.
#include "document/bmp_file.h"
#include "document/bmp_layout.h"

#include <cstdio>
#include <cstring>

namespace {

// Attempts at a free temporary name before the save gives up.
constexpr int SAVE_TEMP_TRIES = 100;
// Room for ".~" and "-NN.tmp" after the target's name.
constexpr size_t SAVE_TEMP_SUFFIX = 16;

bool WriteAll(HANDLE file, const void* data, uint32_t count)
{
    DWORD written = 0;
    return WriteFile(file, data, count, &written, nullptr) && written == count;
}

// Opens a new temporary file beside `path`; a name already taken is never overwritten.
HANDLE CreateTempBeside(const char* path, char* tempPath, size_t size)
{
    for (int i = 0; i < SAVE_TEMP_TRIES; i++) {
        std::snprintf(tempPath, size, "%s.~%02d.tmp", path, i);
        HANDLE file = CreateFileA(tempPath, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) return file;
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    return INVALID_HANDLE_VALUE;
}

}  // namespace

BmpStatus SaveBitmapFile(const char* path)
{
    if (!SlotPresent(canvas)) return BMP_ERR_NO_IMAGE;
    if (std::strlen(path) + SAVE_TEMP_SUFFIX >= MAX_PATH) return BMP_ERR_PATH_TOO_LONG;

    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42;
    header.bfOffBits = BMP_FILE_HEADER + canvas.infoSize;
    header.bfSize = header.bfOffBits + canvas.bitsSize;

    char tempPath[MAX_PATH];
    HANDLE file = CreateTempBeside(path, tempPath, sizeof tempPath);
    if (file == INVALID_HANDLE_VALUE) return BMP_ERR_CREATE;
    // The old file is replaced only by a temporary file that is complete and on disk.
    bool ok = WriteAll(file, &header, sizeof header) && WriteAll(file, canvas.info, canvas.infoSize) &&
              WriteAll(file, canvas.bits, canvas.bitsSize) && FlushFileBuffers(file);
    ok = CloseHandle(file) && ok;
    ok = ok && MoveFileExA(tempPath, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) {
        DeleteFileA(tempPath);
        return BMP_ERR_WRITE;
    }
    return BMP_OK;
}
