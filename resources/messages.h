// Every message box the editor shows: its Japanese text, caption and icon, in one reviewed table.
// Texts and lookups only; showing one is ShowMessage's (state/state.h).
#pragma once

#include "platform/win32.h"

#include <cstddef>

enum MessageId {
    MSG_LOAD_OPEN,
    MSG_LOAD_READ,
    MSG_LOAD_NOT_BMP,
    // A damaged file, one message for each kind of damage the header check finds.
    MSG_LOAD_HEADER_SIZE,
    MSG_LOAD_HEADER_CUT,
    MSG_LOAD_PLANES,
    MSG_LOAD_DIMENSIONS,
    MSG_LOAD_TOP_DOWN_RLE,
    MSG_LOAD_MASKS_CUT,
    MSG_LOAD_COLOR_COUNT,
    MSG_LOAD_NO_COLORS,
    MSG_LOAD_COLORS_CUT,
    MSG_LOAD_PIXEL_OFFSET,
    MSG_LOAD_NO_PIXELS,
    MSG_LOAD_PIXELS_MISSING,
    MSG_LOAD_UNSUPPORTED,
    MSG_LOAD_TOO_LARGE,
    MSG_LOAD_NO_MEMORY,
    MSG_LOAD_PATH_TOO_LONG,
    MSG_LOAD_FAILED,
    MSG_OPEN_DIALOG_PATH_TOO_LONG,
    MSG_SAVE_NO_IMAGE,
    MSG_SAVE_CREATE,
    MSG_SAVE_WRITE,
    MSG_SAVE_PATH_TOO_LONG,
    MSG_SAVE_NO_MEMORY,
    MSG_SAVE_FAILED,
    MSG_SAVE_DIALOG_PATH_TOO_LONG,
    MSG_NEW_EMPTY_SIZE,
    MSG_NEW_NO_MEMORY,
    MSG_PASTE_UNREADABLE,
    MSG_COPY_FAILED,
    // Why a file could not be opened or saved, one message for each reason the file calls give.
    MSG_LOAD_NOT_FOUND,
    MSG_LOAD_FOLDER_MISSING,
    MSG_LOAD_ACCESS_DENIED,
    MSG_LOAD_IS_FOLDER,
    MSG_SAVE_FOLDER_MISSING,
    MSG_SAVE_ACCESS_DENIED,
    MSG_SAVE_READ_ONLY,
    MSG_SAVE_READ_ONLY_DISK,
    MSG_SAVE_DISK_FULL,
    MSG_SAVE_IS_FOLDER,
    MSG_SAVE_WRITE_NEW,
    // Names that are not files holding a picture, and a folder that takes no files.
    MSG_LOAD_DEVICE,
    MSG_LOAD_PIPE,
    MSG_LOAD_SYSTEM_FILE,
    MSG_SAVE_FOLDER_REFUSES,
    // Several files dropped at once: the first was opened, the others were not.
    MSG_DROP_OTHERS_NOT_OPENED,
    MSG_COUNT
};

struct MessageText {
    const char* caption;
    const char* text;  // "%s" stands for the subject: a file name, or a size for New
    UINT icon;         // MB_ICON*
};

extern const MessageText messageTable[MSG_COUNT];

// Writes the message's text with the subject in place of "%s" into out (always terminated).
// A subject too long for out is cut at a character boundary and ends in "…".
void FormatMessageText(MessageId id, const char* subject, char* out, size_t size);
