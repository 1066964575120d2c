// Saving the canvas slot as a .bmp file through a temporary file in the target's own folder.
#include "document/bmp_file.h"
#include "document/bmp_layout.h"

#include <cstdio>
#include <cstring>

namespace {

bool WriteAll(HANDLE file, const void* data, uint32_t count)
{
    DWORD written = 0;
    return WriteFile(file, data, count, &written, nullptr) && written == count;
}

// The file the save replaces: the one a symbolic link names, so that the link stays a link.
// `replacing` tells whether there is one; a name with no file is saved as a new file.
BmpStatus FindSaveTarget(const char* path, char* target, bool* replacing)
{
    *replacing = false;
    HANDLE probe = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        if (GetLastError() != ERROR_FILE_NOT_FOUND) return StatusForFileError(GetLastError(), BMP_ERR_CREATE);
        std::snprintf(target, MAX_PATH, "%s", path);
        return BMP_OK;
    }
    DWORD length = GetFinalPathNameByHandleA(probe, target, MAX_PATH, FILE_NAME_NORMALIZED);
    DWORD error = GetLastError();
    CloseHandle(probe);
    if (length == 0) return StatusForFileError(error, BMP_ERR_CREATE);
    if (length >= MAX_PATH || length + TEMPORARY_NAME_ROOM >= MAX_PATH) return BMP_ERR_PATH_TOO_LONG;
    // As on the system these file calls come from, a read-only file is not written over.
    DWORD attributes = GetFileAttributesA(target);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return BMP_ERR_READ_ONLY;
    *replacing = true;
    return BMP_OK;
}

}  // namespace

BmpStatus SaveBitmapFile(const char* path)
{
    if (!SlotPresent(canvas)) return BMP_ERR_NO_IMAGE;
    if (std::strlen(path) + TEMPORARY_NAME_ROOM >= MAX_PATH) return BMP_ERR_PATH_TOO_LONG;

    char target[MAX_PATH];
    bool replacing = false;
    BmpStatus status = FindSaveTarget(path, target, &replacing);
    if (status != BMP_OK) return status;

    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42;
    header.bfOffBits = BMP_FILE_HEADER + canvas.infoSize;
    header.bfSize = header.bfOffBits + canvas.bitsSize;

    // The picture is written to a temporary file beside the target, which takes the target's place
    // only when it is complete and on disk, while it is still open.
    char tempPath[MAX_PATH];
    HANDLE file = CreateTemporaryFileA(target, tempPath);
    if (file == INVALID_HANDLE_VALUE) return StatusForFileError(GetLastError(), BMP_ERR_CREATE);
    bool ok = WriteAll(file, &header, sizeof header) && WriteAll(file, canvas.info, canvas.infoSize) &&
              WriteAll(file, canvas.bits, canvas.bitsSize) && FlushFileBuffers(file);
    if (ok) ok = replacing ? ReplaceWithTemporaryFileA(target, file) : MoveTemporaryFileA(file, target);
    DWORD error = GetLastError();
    // Once the file is in place the data is already on disk, so a failing close changes nothing.
    CloseHandle(file);
    if (!ok) {
        DeleteFileA(tempPath);
        return StatusForFileError(error, replacing ? BMP_ERR_WRITE : BMP_ERR_WRITE_NEW);
    }
    return BMP_OK;
}
