// Texts of the load and save statuses for logs and command-line tools.
#include "document/bmp_file.h"

// Turns a status into a fixed English phrase with one switch that returns string literals, so the
// caller never gets null and must not free or change the text. The switch has no default: a value
// without a case drops to the last return, and a compiler that warns about unhandled enumerators
// can point at a status added without a text. The phrases start in lower case and end without a
// period, so they can follow a path or prefix in a log line.
const char* BmpStatusText(BmpStatus status)
{
    switch (status) {
    case BMP_OK: return "ok";
    case BMP_ERR_OPEN: return "the file cannot be opened";
    case BMP_ERR_READ: return "reading the file failed";
    case BMP_ERR_NOT_BMP: return "not a BMP file, or too short for its headers";
    case BMP_ERR_HEADER_SIZE: return "damaged: the info header's size is of no known layout";
    case BMP_ERR_HEADER_CUT: return "damaged: the data ends inside the info header";
    case BMP_ERR_PLANES: return "damaged: the number of planes is not 1";
    // A negative height is not named as damage, since BMP uses it to mark rows stored top to
    // bottom.
    case BMP_ERR_DIMENSIONS: return "damaged: the width is below 1 or the height is 0";
    case BMP_ERR_TOP_DOWN_RLE: return "damaged: compressed rows cannot run top to bottom";
    case BMP_ERR_MASKS_CUT: return "damaged: the data ends inside the bit-field masks";
    // A depth of n bits can index 2^n colors, so a 4-bit picture has at most 16.
    case BMP_ERR_COLOR_COUNT: return "damaged: more colors than the bit depth can index";
    case BMP_ERR_NO_COLORS: return "damaged: no room for the color table before the pixels";
    case BMP_ERR_COLORS_CUT: return "damaged: the data ends inside the color table";
    case BMP_ERR_PIXEL_OFFSET: return "damaged: the pixel offset points inside the headers";
    case BMP_ERR_NO_PIXELS: return "damaged: there are no pixel bytes at all";
    case BMP_ERR_PIXELS_MISSING: return "damaged: far fewer pixel bytes than the header claims";
    case BMP_ERR_UNSUPPORTED: return "a bit depth or compression that is not supported";
    case BMP_ERR_TOO_LARGE: return "the picture is larger than the editor's limit";
    case BMP_ERR_NO_MEMORY: return "not enough memory for the picture";
    case BMP_ERR_PATH_TOO_LONG: return "the path is too long";
    case BMP_ERR_NO_IMAGE: return "there is no picture to save";
    case BMP_ERR_CREATE: return "the file cannot be created";
    // This text promises that an earlier file survives, which BMP_ERR_WRITE_NEW does not, so the
    // two are not interchangeable.
    case BMP_ERR_WRITE: return "writing the file failed; the old file is kept";
    case BMP_ERR_NOT_FOUND: return "there is no such file";
    case BMP_ERR_FOLDER_MISSING: return "the folder does not exist";
    case BMP_ERR_ACCESS_DENIED: return "permission denied";
    case BMP_ERR_READ_ONLY: return "the file is read-only; it is kept as it was";
    case BMP_ERR_READ_ONLY_DISK: return "the file system is read-only";
    case BMP_ERR_DISK_FULL: return "the disk is full";
    case BMP_ERR_IS_FOLDER: return "the name is a folder";
    case BMP_ERR_WRITE_NEW: return "writing the file failed; nothing was saved";
    case BMP_ERR_DEVICE: return "the name is a device, not a file";
    case BMP_ERR_PIPE: return "the name is a named pipe or a socket, not a file";
    case BMP_ERR_SYSTEM_FILE: return "the name is a file of the kernel's own (/proc, /sys), not a picture";
    case BMP_ERR_FOLDER_REFUSES: return "no file can be made in that folder";
    // The count is no status; it shares the fallback text below.
    case BMP_STATUS_COUNT: break;
    }
    return "unknown status";
}
