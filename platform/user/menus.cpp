// Menus: loaded from the resource set, item states by position or command, read back by hosts.
#include "platform/user/runtime.h"

#include <cstring>

namespace {

// Keeps menu trees in one table keyed by handle, where a submenu is an entry of its own that its
// parent item refers to by handle. Loading walks a flat resource template recursively and creates
// a menu for each pop-up entry. The query and change functions reach an item through FindItem,
// which takes either a position in one menu or a command searched through the whole tree.
// Destroying a menu takes its submenus with it. Item pointers are used only within a call, since
// they point into a vector that can be reallocated.
struct MenuItem {
    std::string text;
    UINT id = 0;
    UINT state = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED
    bool separator = false;
    HMENU submenu = nullptr;
};

struct Menu {
    std::vector<MenuItem> items;
};

// Map nodes do not move, so a Menu pointer survives the creation of other menus but not the
// erasure of its own entry.
std::map<HMENU, Menu> menus;

Menu* LookupMenu(HMENU menu)
{
    if (!HandleHasTag(menu, TAG_MENU)) return nullptr;
    auto it = menus.find(menu);
    return it == menus.end() ? nullptr : &it->second;
}

HMENU NewMenu()
{
    HMENU handle = reinterpret_cast<HMENU>(NewHandleValue(TAG_MENU));
    // Indexing inserts an empty menu, which makes the handle valid for LookupMenu at once.
    menus[handle];
    CountObject(USER_KIND_MENU, 1);
    return handle;
}

// Reads entries from index up to the one marked MF_END (or the end of the template).
void ReadEntries(HMENU into, const RES_MENU* res, int* index)
{
    while (*index < res->count) {
        // The index is shared by all recursion levels, so a parent resumes where its pop-up
        // stopped. For File (pop-up), Open, Exit (end), Help (end), the inner call takes entries 1
        // and 2 and the outer call goes on with Help at 3.
        const RES_MENUITEM& entry = res->items[(*index)++];
        MenuItem item;
        item.text = entry.text ? entry.text : "";
        item.id = entry.id;
        item.separator = (entry.flags & MF_SEPARATOR) != 0;
        if (entry.flags & MF_POPUP) {
            // Pop-ups carry no command; FindItem skips them when it matches by command and
            // searches their submenu instead.
            item.id = 0;
            item.submenu = NewMenu();
            ReadEntries(item.submenu, res, index);
        }
        LookupMenu(into)->items.push_back(item);
        // Tested after the submenu has been read, so a pop-up that is the last entry of its own
        // level still gets its contents.
        if (entry.flags & MF_END) return;
    }
}

// Finds an item by position, or by command anywhere in the tree.
MenuItem* FindItem(HMENU menu, UINT item, bool byPosition)
{
    Menu* m = LookupMenu(menu);
    if (!m) return nullptr;
    // Positions address this menu only and count separators and pop-ups too.
    if (byPosition) return item < m->items.size() ? &m->items[item] : nullptr;
    for (MenuItem& i : m->items) {
        // The search is depth first in item order, so when a command occurs twice the earlier item
        // wins. Separators never match, whatever their id.
        if (!i.submenu && !i.separator && i.id == item) return &i;
        if (i.submenu)
            if (MenuItem* found = FindItem(i.submenu, item, false)) return found;
    }
    return nullptr;
}

}  // namespace

HMENU LoadMenuA(HINSTANCE instance, LPCSTR name)
{
    // Only numeric resource names are accepted; a string name yields no menu.
    if (!IS_INTRESOURCE(name)) return nullptr;
    const RES_ENTRY* entry =
        FindModuleResource(instance, RT_MENU, static_cast<WORD>(reinterpret_cast<uintptr_t>(name)));
    if (!entry || !entry->data) return nullptr;
    const RES_MENU* res = static_cast<const RES_MENU*>(entry->data);
    HMENU menu = NewMenu();
    int index = 0;
    ReadEntries(menu, res, &index);
    return menu;
}

void DestroyMenuTree(HMENU menu)
{
    Menu* m = LookupMenu(menu);
    if (!m) return;
    // The submenu handles are copied out first because erasing the entry destroys the item list
    // they are stored in.
    std::vector<HMENU> subs;
    for (const MenuItem& i : m->items)
        if (i.submenu) subs.push_back(i.submenu);
    menus.erase(menu);
    CountObject(USER_KIND_MENU, -1);
    for (HMENU s : subs) DestroyMenuTree(s);
}

BOOL DestroyMenu(HMENU menu)
{
    // Checked here because DestroyMenuTree silently ignores an unknown handle, while callers of
    // this function expect FALSE.
    if (!LookupMenu(menu)) return FALSE;
    DestroyMenuTree(menu);
    return TRUE;
}

bool MenuItemEnabledByCommand(HMENU menu, UINT command)
{
    MenuItem* item = FindItem(menu, command, false);
    return item && !(item->state & (MF_GRAYED | MF_DISABLED));
}

HMENU GetSubMenu(HMENU menu, int position)
{
    MenuItem* item = position < 0 ? nullptr : FindItem(menu, static_cast<UINT>(position), true);
    return item ? item->submenu : nullptr;
}

int GetMenuItemCount(HMENU menu)
{
    Menu* m = LookupMenu(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position)
{
    MenuItem* item = position < 0 ? nullptr : FindItem(menu, static_cast<UINT>(position), true);
    if (!item) return static_cast<UINT>(-1);
    // A pop-up and a missing item both give -1, so the result alone does not tell them apart.
    return item->submenu ? static_cast<UINT>(-1) : item->id;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    MenuItem* i = FindItem(menu, item, (flags & MF_BYPOSITION) != 0);
    if (!i) return static_cast<UINT>(-1);
    UINT state = i->state | (i->separator ? MF_SEPARATOR : 0);
    // For a pop-up the item count sits above the low byte: three items add 0x300 to the flags.
    if (i->submenu) state |= MF_POPUP | (static_cast<UINT>(GetMenuItemCount(i->submenu)) << 8);
    return state;
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags)
{
    MenuItem* i = FindItem(menu, item, (flags & MF_BYPOSITION) != 0);
    if (!i) return 0;
    // Without a usable buffer the full text length is returned, so a caller can size one; the
    // terminator is not counted.
    if (!buffer || size <= 0) return static_cast<int>(i->text.size());
    // One byte is reserved for the terminator: "Options" with size 4 is stored as "Opt" and
    // returns 3.
    size_t n = std::min<size_t>(i->text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, i->text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags)
{
    MenuItem* i = FindItem(menu, item, (flags & MF_BYPOSITION) != 0);
    // -1 marks a missing item, so it stays distinct from 0, which means the item was enabled
    // before.
    if (!i) return -1;
    UINT previous = i->state & (MF_GRAYED | MF_DISABLED);
    // Only the two enabling bits are replaced, which keeps a check mark. Flags with neither bit
    // set enable the item.
    i->state = (i->state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(previous);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags)
{
    MenuItem* i = FindItem(menu, item, (flags & MF_BYPOSITION) != 0);
    if (!i) return static_cast<DWORD>(-1);
    DWORD previous = i->state & MF_CHECKED;
    i->state = (i->state & ~MF_CHECKED) | (flags & MF_CHECKED);
    return previous;
}

BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info)
{
    if (!info || (info->cbSize != sizeof(MENUITEMINFOA) && info->cbSize != MENUITEMINFOA_SIZE32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    MenuItem* i = FindItem(menu, item, byPosition != FALSE);
    if (!i) return FALSE;
    // The whole state is replaced, so a caller that only wants to change the check mark must also
    // pass the current grayed state.
    if (info->fMask & MIIM_STATE) i->state = info->fState & (MFS_GRAYED | MFS_CHECKED);
    if (info->fMask & MIIM_ID) i->id = info->wID;
    if ((info->fMask & MIIM_STRING) && info->dwTypeData) i->text = info->dwTypeData;
    if (info->fMask & MIIM_FTYPE) i->separator = (info->fType & MFT_SEPARATOR) != 0;
    return TRUE;
}

BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOA* info)
{
    if (!info || (info->cbSize != sizeof(MENUITEMINFOA) && info->cbSize != MENUITEMINFOA_SIZE32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    MenuItem* i = FindItem(menu, item, byPosition != FALSE);
    if (!i) return FALSE;
    if (info->fMask & MIIM_STATE) info->fState = i->state & (MFS_GRAYED | MFS_CHECKED);
    if (info->fMask & MIIM_ID) info->wID = i->id;
    if (info->fMask & MIIM_SUBMENU) info->hSubMenu = i->submenu;
    if (info->fMask & MIIM_FTYPE) info->fType = i->separator ? MFT_SEPARATOR : MFT_STRING;
    if (info->fMask & MIIM_STRING) {
        if (info->dwTypeData && info->cch > 0) {
            size_t n = std::min<size_t>(i->text.size(), info->cch - 1);
            std::memcpy(info->dwTypeData, i->text.data(), n);
            info->dwTypeData[n] = '\0';
        }
        // On input cch is the buffer size, on output the full text length even if the copy was
        // cut. A 7-character text with cch 4 copies 3 characters and reports 7; a null buffer only
        // asks for the length.
        info->cch = static_cast<UINT>(i->text.size());
    }
    return TRUE;
}

// An unknown handle counts as empty, so a host can loop over the result without checking for -1.
int UserMenuItemCount(HMENU menu) { return std::max(0, GetMenuItemCount(menu)); }

BOOL UserMenuItem(HMENU menu, int position, HostMenuItem* out)
{
    MenuItem* i = position < 0 ? nullptr : FindItem(menu, static_cast<UINT>(position), true);
    // The text handed out below points into the item itself. It stays valid only until the item's
    // text is changed or its menu is destroyed.
    if (!i || !out) return FALSE;
    *out = HostMenuItem{i->text.c_str(),
                        i->submenu ? 0u : i->id,
                        i->separator ? TRUE : FALSE,
                        (i->state & (MF_GRAYED | MF_DISABLED)) ? TRUE : FALSE,
                        (i->state & MF_CHECKED) ? TRUE : FALSE,
                        i->submenu};
    return TRUE;
}
