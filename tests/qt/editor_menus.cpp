// The editor's menu bar as the Qt host shows it.
#include "editor_menus.h"

#include "app/app.h"
#include "platform/host/qt/qt_host.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

// File, Edit, View: the Edit menu is the bar's second entry.
const int EDIT_MENU_INDEX = 1;

QMenuBar* MainMenuBar() { return QtHostTopLevel(mainWindow)->findChild<QMenuBar*>(); }

}  // namespace

QMenu* EditMenu()
{
    QMenuBar* bar = MainMenuBar();
    return bar && bar->actions().size() > EDIT_MENU_INDEX ? bar->actions()[EDIT_MENU_INDEX]->menu() : nullptr;
}

void OpenEditMenu()
{
    QMenuBar* bar = MainMenuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions()[EDIT_MENU_INDEX]).center());
}
