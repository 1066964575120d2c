// Saving the canvas slot as a .bmp file through a temporary file in the target's own folder.
#include "document/bmp_file.h"
#include "document/bmp_layout.h"

#include <cstdio>
#include <cstring>
#include <random>

namespace {

// Attempts at a free temporary name; with random names a second one is already rare.
constexpr int SAVE_TEMP_TRIES = 8;
// Room for ".~", sixteen hex digits and ".tmp" after the target's name.
constexpr size_t SAVE_TEMP_SUFFIX = 24;
// Bytes of the target's own name kept in the temporary's, so that it fits the file system's limit.
constexpr int SAVE_TEMP_NAME_BYTES = 200;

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
    if (length >= MAX_PATH || length + SAVE_TEMP_SUFFIX >= MAX_PATH) return BMP_ERR_PATH_TOO_LONG;
    // As on the system these file calls come from, a read-only file is not written over.
    DWORD attributes = GetFileAttributesA(target);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return BMP_ERR_READ_ONLY;
    *replacing = true;
    return BMP_OK;
}

// Opens a new temporary file beside `target` under an unpredictable name; a name already taken
// is never overwritten. The file takes its name only when it is moved into place.
HANDLE CreateTempBeside(const char* target, char* tempPath, BmpStatus* status)
{
    const char* slash = std::strrchr(target, '/');
    int folderBytes = slash ? int(slash + 1 - target) : 0;
    std::random_device random;
    for (int i = 0; i < SAVE_TEMP_TRIES; i++) {
        unsigned long long name = (unsigned long long)random() << 32 | random();
        std::snprintf(tempPath, MAX_PATH, "%.*s%.*s.~%016llx.tmp", folderBytes, target, SAVE_TEMP_NAME_BYTES,
                      target + folderBytes, name);
        HANDLE file = CreateFileA(tempPath, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (file != INVALID_HANDLE_VALUE) return file;
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    *status = StatusForFileError(GetLastError(), BMP_ERR_CREATE);
    return INVALID_HANDLE_VALUE;
}

}  // namespace

BmpStatus SaveBitmapFile(const char* path)
{
    if (!SlotPresent(canvas)) return BMP_ERR_NO_IMAGE;
    if (std::strlen(path) + SAVE_TEMP_SUFFIX >= MAX_PATH) return BMP_ERR_PATH_TOO_LONG;

    char target[MAX_PATH];
    bool replacing = false;
    BmpStatus status = FindSaveTarget(path, target, &replacing);
    if (status != BMP_OK) return status;

    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42;
    header.bfOffBits = BMP_FILE_HEADER + canvas.infoSize;
    header.bfSize = header.bfOffBits + canvas.bitsSize;

    char tempPath[MAX_PATH];
    HANDLE file = CreateTempBeside(target, tempPath, &status);
    if (file == INVALID_HANDLE_VALUE) return status;
    // The old file is replaced only by a temporary file that is complete and on disk, and the
    // move happens while the temporary is open, as an unnamed one must be.
    bool ok = WriteAll(file, &header, sizeof header) && WriteAll(file, canvas.info, canvas.infoSize) &&
              WriteAll(file, canvas.bits, canvas.bitsSize) && FlushFileBuffers(file);
    if (ok && replacing) ok = ReplaceFileA(target, tempPath, nullptr, REPLACEFILE_WRITE_THROUGH, nullptr, nullptr);
    if (ok && !replacing) ok = MoveFileExA(tempPath, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    DWORD error = GetLastError();
    // Once the file is in place the data is already on disk, so a failing close changes nothing.
    CloseHandle(file);
    if (!ok) {
        DeleteFileA(tempPath);
        return StatusForFileError(error, replacing ? BMP_ERR_WRITE : BMP_ERR_WRITE_NEW);
    }
    return BMP_OK;
}
