// Enabled and grayed items of the File and Edit pop-ups, set each time a pop-up opens.
#include "app/app.h"
#include "document/slots.h"
#include "resources/resource_ids.h"
#include "toolwindows/toolwindows.h"

namespace {

// Pop-ups by their position on the menu bar.
const int FILE_POPUP_POSITION = 0;
const int EDIT_POPUP_POSITION = 1;
const int VIEW_POPUP_POSITION = 2;

// Item positions count the separators.
const int FILE_SAVE_AS_POSITION = 3;
// Position 1 is skipped for the separator between Undo and Copy. View needs no such constants,
// since its items are addressed by command number.
const int EDIT_UNDO_POSITION = 0;
const int EDIT_COPY_POSITION = 2;
const int EDIT_PASTE_POSITION = 3;

void EnableAt(HMENU popup, int position, bool enabled)
{
    // Without MF_BYPOSITION the number would be taken for a command identifier.
    EnableMenuItem(popup, position, MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
}

void UpdateFileMenu(HMENU popup) { EnableAt(popup, FILE_SAVE_AS_POSITION, SlotPresent(canvas)); }

void UpdateEditMenu(HMENU popup)
{
    EnableAt(popup, EDIT_UNDO_POSITION, UndoPresent());
    // Testing for inequality rather than order lets a rectangle with swapped edges count: left 40
    // and right 10 still has area, while left 40 and right 40 has none.
    bool selectionHasArea = selection.left != selection.right && selection.top != selection.bottom;
    EnableAt(popup, EDIT_COPY_POSITION, SlotPresent(canvas) && selectionHasArea);
    UINT formats[1] = {CF_DIB};
    // The call returns 0 for an empty clipboard and -1 when it holds other formats only, so just a
    // positive result enables Paste.
    EnableAt(popup, EDIT_PASTE_POSITION, GetPriorityClipboardFormat(formats, 1) > 0);
}

void UpdateViewMenu(HMENU popup)
{
    CheckViewItem(toolboxWindow, popup, IDM_VIEW_TOOLBOX);
    CheckViewItem(colorBoxWindow, popup, IDM_VIEW_COLOR_BOX);
    CheckViewItem(alphaBoxWindow, popup, IDM_VIEW_ALPHA_BOX);
}

}  // namespace

void UpdateMenuState(HMENU popup, int position)
{
    switch (position) {
    case FILE_POPUP_POSITION: UpdateFileMenu(popup); break;
    case EDIT_POPUP_POSITION: UpdateEditMenu(popup); break;
    case VIEW_POPUP_POSITION: UpdateViewMenu(popup); break;
    // Other positions leave their pop-up as it is.
    default: break;
    }
}
