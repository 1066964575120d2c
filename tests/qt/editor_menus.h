// The editor's menu bar as the Qt host shows it: finding and opening the Edit menu.
// Qt editor tests only; needs the editor's main window shown.
#pragma once

class QMenu;

QMenu* EditMenu();    // null while the menu bar has no Edit menu
void OpenEditMenu();  // a click on its title, as a person opens it
