// The command table of the menu: what each of the eleven commands does, in order.
#include "app/app.h"
#include "canvas/canvas.h"
#include "canvas/floating.h"
#include "clipboard/clipboard.h"
#include "app/new_image.h"
#include "app/open_save.h"
#include "document/undo.h"
#include "resources/resource_ids.h"
#include "toolwindows/toolwindows.h"

namespace {

// A marquee or a floating picture must leave the canvas before a command reads or replaces it.
void RestoreSnapshotForSelectTool()
{
    if (currentTool == TOOL_SELECT) RestoreSnapshot();
}

void OnFileNew()
{
    DialogBoxParamA(hInstance, MAKEINTRESOURCEA(IDD_IMAGE_SIZE), mainWindow, ImageSizeDialogProc, 0);
    toolPaintSuppressed = true;
    RestoreSnapshotForSelectTool();
    ResetSelection();
    // A smaller new picture must not leave the old one showing around it.
    InvalidateRect(mainWindow, nullptr, TRUE);
}

void OnFileOpen()
{
    ChooseAndOpenFile();
    RestoreSnapshotForSelectTool();
    ResetSelection();
    InvalidateRect(mainWindow, nullptr, TRUE);
}

void OnFileSaveAs()
{
    RestoreSnapshotForSelectTool();
    ResetSelection();
    ChooseAndSaveFile();
}

void OnEditUndo()
{
    Undo();
    // The restored picture shows at once rather than at the next pointer move.
    InvalidateRect(mainWindow, nullptr, TRUE);
}

void OnEditCopy()
{
    RestoreSnapshotForSelectTool();
    CopySelection(selection.left, selection.top, selection.right, selection.bottom);
    ResetSelection();
}

void OnEditPaste()
{
    PasteFromClipboard();
    InvalidateRect(mainWindow, nullptr, TRUE);
}

}  // namespace

bool RunMainCommand(UINT command)
{
    switch (command) {
    case IDM_FILE_NEW: OnFileNew(); return true;
    case IDM_FILE_OPEN: OnFileOpen(); return true;
    case IDM_FILE_SAVE_AS: OnFileSaveAs(); return true;
    case IDM_FILE_EXIT: SendMessageA(mainWindow, WM_CLOSE, 0, 0); return true;
    case IDM_EDIT_UNDO: OnEditUndo(); return true;
    case IDM_EDIT_COPY: OnEditCopy(); return true;
    case IDM_EDIT_PASTE: OnEditPaste(); return true;
    case IDM_VIEW_TOOLBOX: ToggleWindow(toolboxWindow); return true;
    case IDM_VIEW_COLOR_BOX: ToggleWindow(colorBoxWindow); return true;
    case IDM_VIEW_ALPHA_BOX: ToggleWindow(alphaBoxWindow); return true;
    case IDM_VIEW_INITIAL_LAYOUT: RestoreInitialLayout(pasteMode); return true;
    default: return false;
    }
}
