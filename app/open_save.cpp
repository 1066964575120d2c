// Open, Save As, a dropped file and the command-line file, each ending in the loader or the writer.
#include "app/open_save.h"
#include "app/app.h"

#include <cstdio>
#include <cstring>
#include <string>

const char FILE_DIALOG_FILTER[] = "ビットマップ (*.bmp)\0*.bmp\0すべてのファイル (*.*)\0*.*\0";
const char* const FILE_DIALOG_DEFAULT_EXTENSION = "bmp";

namespace {

// The dialog record both commands share; flags differ.
OPENFILENAMEA FileDialogRecord(char* buffer, DWORD flags)
{
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = OPENFILENAMEA_SIZE32;
    ofn.hwndOwner = mainWindow;
    ofn.lpstrFilter = FILE_DIALOG_FILTER;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = MAX_PATH;
    ofn.Flags = flags;
    ofn.lpstrDefExt = FILE_DIALOG_DEFAULT_EXTENSION;
    return ofn;
}

// A dialog that ended without a path because the chosen one does not fit the buffer says so;
// any other end is a cancel.
void ReportDialogPathTooLong(MessageId id)
{
    if (CommDlgExtendedError() != FNERR_BUFFERTOOSMALL) return;
    char limit[16];
    std::snprintf(limit, sizeof limit, "%d", MAX_PATH - 1);
    ShowMessage(mainWindow, id, limit);
}

}  // namespace

void ReportLoadFailure(const char* path, BmpStatus status)
{
    if (status != BMP_OK) ShowMessage(mainWindow, MessageForLoad(status), path);
}

void ChooseAndOpenFile()
{
    char buffer[MAX_PATH] = "";
    OPENFILENAMEA ofn = FileDialogRecord(buffer, OFN_HIDEREADONLY);
    if (!GetOpenFileNameA(&ofn)) {
        ReportDialogPathTooLong(MSG_OPEN_DIALOG_PATH_TOO_LONG);
        return;
    }
    ReportLoadFailure(buffer, LoadBitmapFile(buffer));
}

void ChooseAndSaveFile()
{
    char buffer[MAX_PATH];
    std::memcpy(buffer, currentFileName, sizeof buffer);
    buffer[MAX_PATH - 1] = '\0';
    // After a failure is explained the dialog comes back with the name, for another place or name.
    for (;;) {
        OPENFILENAMEA ofn = FileDialogRecord(buffer, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
        if (!GetSaveFileNameA(&ofn)) {
            ReportDialogPathTooLong(MSG_SAVE_DIALOG_PATH_TOO_LONG);
            return;
        }
        BmpStatus status = SaveBitmapFile(buffer);
        if (status == BMP_OK) return;
        ShowMessage(mainWindow, MessageForSave(status), buffer);
    }
}

bool LoadDroppedFile(HDROP drop)
{
    // The layer never cuts a path to fit: a longer one is refused by name, not loaded cut short.
    UINT length = DragQueryFileA(drop, 0, nullptr, 0);
    if (length == 0) {
        // A drop that carries no file (or no name) has nothing to open and nothing to report.
        DragFinish(drop);
        return false;
    }
    if (length >= MAX_PATH) {
        std::string path(length + 1, '\0');
        DragQueryFileA(drop, 0, path.data(), length + 1);
        DragFinish(drop);
        ReportLoadFailure(path.c_str(), BMP_ERR_PATH_TOO_LONG);
        return false;
    }
    char buffer[MAX_PATH] = "";
    DragQueryFileA(drop, 0, buffer, MAX_PATH);
    bool others = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0) > 1;
    BmpStatus status = LoadBitmapFile(buffer);
    DragFinish(drop);
    ReportLoadFailure(buffer, status);
    return status == BMP_OK && others;
}

void ReportDroppedOthersNotOpened() { ShowMessage(mainWindow, MSG_DROP_OTHERS_NOT_OPENED, currentFileName); }

BmpStatus LoadCommandLineFile() { return LoadBitmapFile(__argv[1]); }
