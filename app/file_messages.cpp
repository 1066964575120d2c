// The message that explains each load or save status, for the person at the main window.
#include "app/open_save.h"

// Turns a BmpStatus into the id of the text that explains it, with one switch for loading and one
// for saving. Two are needed because the same status calls for different words in each direction:
// BMP_ERR_ACCESS_DENIED becomes MSG_LOAD_ACCESS_DENIED here and MSG_SAVE_ACCESS_DENIED in
// MessageForSave. Both are plain lookups without state, so a caller shows the text itself. Callers
// test for BMP_OK first, since MSG_COUNT names no text to show.
MessageId MessageForLoad(BmpStatus status)
{
    switch (status) {
    case BMP_OK: return MSG_COUNT;
    case BMP_ERR_OPEN: return MSG_LOAD_OPEN;
    case BMP_ERR_READ: return MSG_LOAD_READ;
    case BMP_ERR_NOT_BMP: return MSG_LOAD_NOT_BMP;
    case BMP_ERR_HEADER_SIZE: return MSG_LOAD_HEADER_SIZE;
    case BMP_ERR_HEADER_CUT: return MSG_LOAD_HEADER_CUT;
    case BMP_ERR_PLANES: return MSG_LOAD_PLANES;
    case BMP_ERR_DIMENSIONS: return MSG_LOAD_DIMENSIONS;
    case BMP_ERR_TOP_DOWN_RLE: return MSG_LOAD_TOP_DOWN_RLE;
    case BMP_ERR_MASKS_CUT: return MSG_LOAD_MASKS_CUT;
    case BMP_ERR_COLOR_COUNT: return MSG_LOAD_COLOR_COUNT;
    case BMP_ERR_NO_COLORS: return MSG_LOAD_NO_COLORS;
    case BMP_ERR_COLORS_CUT: return MSG_LOAD_COLORS_CUT;
    case BMP_ERR_PIXEL_OFFSET: return MSG_LOAD_PIXEL_OFFSET;
    case BMP_ERR_NO_PIXELS: return MSG_LOAD_NO_PIXELS;
    case BMP_ERR_PIXELS_MISSING: return MSG_LOAD_PIXELS_MISSING;
    case BMP_ERR_UNSUPPORTED: return MSG_LOAD_UNSUPPORTED;
    case BMP_ERR_TOO_LARGE: return MSG_LOAD_TOO_LARGE;
    case BMP_ERR_NO_MEMORY: return MSG_LOAD_NO_MEMORY;
    case BMP_ERR_PATH_TOO_LONG: return MSG_LOAD_PATH_TOO_LONG;
    case BMP_ERR_NOT_FOUND: return MSG_LOAD_NOT_FOUND;
    case BMP_ERR_FOLDER_MISSING: return MSG_LOAD_FOLDER_MISSING;
    case BMP_ERR_ACCESS_DENIED: return MSG_LOAD_ACCESS_DENIED;
    case BMP_ERR_IS_FOLDER: return MSG_LOAD_IS_FOLDER;
    case BMP_ERR_DEVICE: return MSG_LOAD_DEVICE;
    case BMP_ERR_PIPE: return MSG_LOAD_PIPE;
    case BMP_ERR_SYSTEM_FILE: return MSG_LOAD_SYSTEM_FILE;
    // Takes the statuses that only saving lists, such as BMP_ERR_DISK_FULL. Because of this
    // default, compilers usually give no warning when a new status lacks a case; it then shows the
    // general text.
    default: return MSG_LOAD_FAILED;
    }
}

MessageId MessageForSave(BmpStatus status)
{
    switch (status) {
    case BMP_OK: return MSG_COUNT;
    case BMP_ERR_NO_IMAGE: return MSG_SAVE_NO_IMAGE;
    // Falls through: on a save both statuses give one text, while MessageForLoad has MSG_LOAD_OPEN
    // for the first.
    case BMP_ERR_OPEN:
    case BMP_ERR_CREATE: return MSG_SAVE_CREATE;
    case BMP_ERR_WRITE: return MSG_SAVE_WRITE;
    case BMP_ERR_PATH_TOO_LONG: return MSG_SAVE_PATH_TOO_LONG;
    case BMP_ERR_NO_MEMORY: return MSG_SAVE_NO_MEMORY;
    case BMP_ERR_FOLDER_MISSING: return MSG_SAVE_FOLDER_MISSING;
    case BMP_ERR_ACCESS_DENIED: return MSG_SAVE_ACCESS_DENIED;
    case BMP_ERR_READ_ONLY: return MSG_SAVE_READ_ONLY;
    case BMP_ERR_READ_ONLY_DISK: return MSG_SAVE_READ_ONLY_DISK;
    case BMP_ERR_DISK_FULL: return MSG_SAVE_DISK_FULL;
    case BMP_ERR_IS_FOLDER: return MSG_SAVE_IS_FOLDER;
    case BMP_ERR_WRITE_NEW: return MSG_SAVE_WRITE_NEW;
    case BMP_ERR_FOLDER_REFUSES: return MSG_SAVE_FOLDER_REFUSES;
    // Load-only statuses such as BMP_ERR_NOT_BMP end here too.
    default: return MSG_SAVE_FAILED;
    }
}
