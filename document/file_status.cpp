// The reasons a file call gives for a failure, as the statuses the messages explain.
#include "document/bmp_file.h"

BmpStatus StatusForFileError(DWORD error, BmpStatus fallback)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND: return BMP_ERR_NOT_FOUND;
    case ERROR_PATH_NOT_FOUND: return BMP_ERR_FOLDER_MISSING;
    case ERROR_ACCESS_DENIED: return BMP_ERR_ACCESS_DENIED;
    case ERROR_WRITE_PROTECT: return BMP_ERR_READ_ONLY_DISK;
    case ERROR_DISK_FULL: return BMP_ERR_DISK_FULL;
    case ERROR_FILENAME_EXCED_RANGE: return BMP_ERR_PATH_TOO_LONG;
    case ERROR_DIRECTORY: return BMP_ERR_IS_FOLDER;
    case ERROR_NOT_ENOUGH_MEMORY: return BMP_ERR_NO_MEMORY;
    case ERROR_PIPE_NOT_CONNECTED: return BMP_ERR_PIPE;
    case ERROR_NOT_SUPPORTED: return BMP_ERR_FOLDER_REFUSES;
    default: return fallback;
    }
}
