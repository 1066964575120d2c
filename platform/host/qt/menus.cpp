// The menu bar: built from the runtime's menu, each pop-up filled with the states the program
// set in its WM_INITMENUPOPUP, which the runtime sends before the pop-up shows.
#include "platform/host/qt/qt_internal.h"

#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace {

// Mirrors the runtime's menu in Qt and pushes the id of a chosen item back to the runtime.
// rebuildMenuBar makes only the bar's entries; a pop-up stays empty until aboutToShow leads
// through OpenPopup to FillMenu. FillMenu and AddItem call each other, so nested submenus are
// filled together with the pop-up that holds them.
void FillMenu(HostTopLevel* top, QMenu* target, HMENU menu);

void AddItem(HostTopLevel* top, QMenu* target, HMENU menu, int position)
{
    HostMenuItem item{};
    if (!UserMenuItem(menu, position, &item)) return;
    if (item.separator) {
        target->addSeparator();
        return;
    }
    QString text = QString::fromUtf8(item.text ? item.text : "");
    if (item.submenu) {
        QMenu* sub = target->addMenu(text);
        sub->setEnabled(!item.grayed);
        FillMenu(top, sub, item.submenu);
        return;
    }
    QAction* action = target->addAction(text);
    action->setEnabled(!item.grayed);
    // Qt toggles a checkable action when it is clicked, but the next opening refills the pop-up,
    // so the runtime's state wins.
    if (item.checked) {
        action->setCheckable(true);
        action->setChecked(true);
    }
    // The widget can outlive its runtime window, so the handler tests hwnd as well as the pointer.
    // The id is copied because item is gone by then.
    QPointer<HostTopLevel> guard(top);
    UINT id = item.id;
    QObject::connect(action, &QAction::triggered, top, [guard, id] {
        if (!guard || !guard->hwnd) return;
        UserPushMenuChosen(guard->hwnd, id);
    });
}

void FillMenu(HostTopLevel* top, QMenu* target, HMENU menu)
{
    target->clear();
    int count = UserMenuItemCount(menu);
    for (int i = 0; i < count; ++i) AddItem(top, target, menu, i);
}

// Asks the program for the pop-up's states, then shows exactly those.
void OpenPopup(QPointer<HostTopLevel> top, QMenu* popup, int position)
{
    if (!top || !top->hwnd || !top->menu) return;
    UserPushMenuOpening(top->hwnd, position);
    // The push can run program code that destroys the window or swaps its menu, so everything is
    // tested again, and the item is read only afterwards.
    if (!top || !top->hwnd || !top->menu) return;
    HostMenuItem item{};
    if (UserMenuItem(top->menu, position, &item) && item.submenu) FillMenu(top, popup, item.submenu);
}

}  // namespace

void HostTopLevel::rebuildMenuBar()
{
    if (!menu) {
        delete menuBar;
        menuBar = nullptr;
        return;
    }
    if (!menuBar) {
        menuBar = new QMenuBar(this);
        menuBar->installEventFilter(this);
        menuBar->show();
    }
    // Clearing the bar removes the entries but leaves their pop-ups alive as its children. They
    // are deleted later, not at once, since a rebuild can start while one of them is still
    // emitting aboutToShow.
    for (QAction* action : menuBar->actions()) {
        if (QMenu* old = action->menu()) old->deleteLater();
    }
    menuBar->clear();
    int count = UserMenuItemCount(menu);
    // The index handed to OpenPopup is the runtime's position, separators included: with a pop-up
    // at 0, a separator at 1 and a pop-up at 2, the last one asks for 2.
    for (int i = 0; i < count; ++i) {
        HostMenuItem item{};
        if (!UserMenuItem(menu, i, &item)) continue;
        QString text = QString::fromUtf8(item.text ? item.text : "");
        if (item.separator) {
            menuBar->addSeparator();
        } else if (item.submenu) {
            QMenu* popup = menuBar->addMenu(text);
            popup->setEnabled(!item.grayed);
            QPointer<HostTopLevel> guard(this);
            connect(popup, &QMenu::aboutToShow, this, [guard, popup, i] { OpenPopup(guard, popup, i); });
        } else {
            QAction* action = menuBar->addAction(text);
            action->setEnabled(!item.grayed);
            UINT id = item.id;
            QPointer<HostTopLevel> guard(this);
            connect(action, &QAction::triggered, this, [guard, id] {
                if (!guard || !guard->hwnd) return;
                UserPushMenuChosen(guard->hwnd, id);
            });
        }
    }
}

void QtSetMenuBar(HWND window, HMENU menu)
{
    HostTopLevel* top = QtFindWindow(window);
    if (!top) return;
    // Read before the rebuild, which can change the bar's height and with it the room left for the
    // client.
    QSize client = top->client->size();
    top->menu = menu;
    top->rebuildMenuBar();
    // The client area keeps its size; the frame grows or shrinks by the bar.
    top->setClientSize(client.width(), client.height());
}

void QtMenuBarChanged(HWND window)
{
    HostTopLevel* top = QtFindWindow(window);
    if (!top || !top->menu) return;
    int before = top->menuBarHeight();
    QSize client = top->client->size();
    top->rebuildMenuBar();
    // A rebuild that leaves the bar as high as before needs no resize.
    if (top->menuBarHeight() != before) top->setClientSize(client.width(), client.height());
}
