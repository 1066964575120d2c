// The ways a file reaches the loader and the writer: the Open and Save As dialogs, a drop, the command line.
// Calls LoadBitmapFile and SaveBitmapFile and tells the person what failed; no selection, no repaint.
#pragma once

#include "platform/win32.h"
#include "document/bmp_file.h"
#include "resources/messages.h"

// Both dialogs' file-type filter: description and pattern pairs, each string zero-terminated,
// with one more zero byte after the last.
extern const char FILE_DIALOG_FILTER[];
extern const char* const FILE_DIALOG_DEFAULT_EXTENSION;

// Open: the file dialog, then the loader; a file that cannot be loaded is explained in a message.
void ChooseAndOpenFile();
// Save As: the file dialog proposing currentFileName, then the writer; a failure is explained and
// the dialog comes back with the name chosen.
void ChooseAndSaveFile();
// Loads the first file of a drop and frees the drop; a failure is explained in a message.
// True when the first file was loaded and the drop held others, which were not.
bool LoadDroppedFile(HDROP drop);
// Tells the person that of the files dropped together only currentFileName was opened.
void ReportDroppedOthersNotOpened();
// Loads the first argument after the program's name; the caller reports a failure later.
BmpStatus LoadCommandLineFile();
// The message for a file that could not be loaded, over the main window.
void ReportLoadFailure(const char* path, BmpStatus status);
// The message that explains why a load or a save failed; BMP_OK has none (MSG_COUNT).
MessageId MessageForLoad(BmpStatus status);
MessageId MessageForSave(BmpStatus status);
