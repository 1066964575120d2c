// Reading and writing .bmp files into and out of the canvas slot, and the file's name.
// Validates before it touches any slot; writes through a temporary file.
#pragma once

#include "platform/win32.h"
#include "document/slots.h"

// Why a load or a save did not happen; the main window turns each into a Japanese message.
enum BmpStatus {
    BMP_OK = 0,
    BMP_ERR_OPEN,     // the file cannot be opened, for a reason with no status of its own
    BMP_ERR_READ,     // reading failed part-way
    BMP_ERR_NOT_BMP,  // no "BM" signature, or too short to hold one
    // Damage the header check finds, one code for each of its guards.
    BMP_ERR_HEADER_SIZE,     // an info header size of no known layout
    BMP_ERR_HEADER_CUT,      // the data ends inside the info header
    BMP_ERR_PLANES,          // planes other than 1
    BMP_ERR_DIMENSIONS,      // a width below 1 or a height of 0
    BMP_ERR_TOP_DOWN_RLE,    // compressed rows said to run top to bottom, which RLE cannot
    BMP_ERR_MASKS_CUT,       // the data ends inside the bit-field masks
    BMP_ERR_COLOR_COUNT,     // more colors than the depth can index
    BMP_ERR_NO_COLORS,       // an old-style header with no room for its color table
    BMP_ERR_COLORS_CUT,      // the data ends inside the color table
    BMP_ERR_PIXEL_OFFSET,    // the pixels would start inside the file or info header
    BMP_ERR_NO_PIXELS,       // no pixel bytes at all
    BMP_ERR_PIXELS_MISSING,  // uncompressed rows far beyond what the data holds
    BMP_ERR_UNSUPPORTED,     // a depth or compression this editor does not handle
    BMP_ERR_TOO_LARGE,       // sizes that overflow or exceed the editor's limit
    BMP_ERR_NO_MEMORY,       // the pixels cannot be had
    BMP_ERR_PATH_TOO_LONG,   // the path does not fit the layer's limit
    BMP_ERR_NO_IMAGE,        // nothing to save
    BMP_ERR_CREATE,          // the target (or its temporary file) cannot be created
    BMP_ERR_WRITE,           // writing, flushing or replacing failed; the old file is kept
    // Why a file could not be opened or saved, from the file calls' error codes.
    BMP_ERR_NOT_FOUND,       // no file of that name
    BMP_ERR_FOLDER_MISSING,  // a folder on the way does not exist
    BMP_ERR_ACCESS_DENIED,   // the file or its folder may not be read or written
    BMP_ERR_READ_ONLY,       // the file to replace is read-only; it stays as it was
    BMP_ERR_READ_ONLY_DISK,  // the file system is mounted read-only
    BMP_ERR_DISK_FULL,       // no room left (or over a quota or size limit)
    BMP_ERR_IS_FOLDER,       // the name is a folder's
    BMP_ERR_WRITE_NEW,       // writing a new file failed; nothing was left under its name
    // Names that are not files holding a picture; they are refused before anything is read.
    BMP_ERR_DEVICE,          // a device
    BMP_ERR_PIPE,            // a named pipe or a socket
    BMP_ERR_SYSTEM_FILE,     // a file the kernel makes up as it is read (/proc, /sys)
    BMP_ERR_FOLDER_REFUSES,  // the folder takes no new files (the kernel's /proc)
    BMP_STATUS_COUNT
};

// A short English text for a status, for logs and command-line tools; the user interface has
// its own Japanese messages.
const char* BmpStatusText(BmpStatus status);

extern char currentFileName[MAX_PATH];  // the name Save As proposes

BmpStatus LoadBitmapFile(const char* path);
// Saves to the file a symbolic link names, keeping the replaced file's permissions; a read-only
// file is refused. On failure the file under `path` is as it was.
BmpStatus SaveBitmapFile(const char* path);
// The status for a file call's GetLastError code; `fallback` for codes with no reason of their own.
BmpStatus StatusForFileError(DWORD error, BmpStatus fallback);

// Reads a packed DIB (info block then pixel rows, as the clipboard carries it) of exactly
// `size` bytes into `slot`, under the same rules as a file: header sizes above 40 normalised
// to 40, top-down rows turned bottom-up, unsupported forms refused, biSizeImage = stride x height.
// `slot` is an empty record the caller owns; it is filled only on success, so a refused block
// leaves every slot of the document as it was.
BmpStatus ReadPackedDib(const BYTE* block, size_t size, DibImage* slot);
