// The Qt 6 host: fills the host table with real top-level windows, input, menus, system
// dialogs, the system clipboard and file drops. Decides no editor behaviour; owns no Win32 state.
#pragma once

#include "platform/host/host.h"

class QWidget;

// Sets what Qt reads from the environment before a QApplication exists: the X11 platform under a
// Wayland session that offers X11 too, and no high-DPI scaling. False, with nothing changed,
// when there is no display to show windows on.
bool QtPrepareEnvironment();
// Reports once, on the terminal and in a box, that no font can show Japanese. A QApplication
// must exist; returns at once when a font is there.
void QtReportMissingJapaneseFont();
// Makes Japanese Qt's language and default locale, so that its own dialogs speak the program's
// language whatever the system's. A QApplication must exist; without Qt's translation files its
// texts stay English.
void QtUseJapanese();

// The table to install with UserSetHost (or to pass to RunWinMain). A QApplication must exist.
const HostTable* QtHostTable();
// At exit, after the program's windows are gone: hands what the program copied to the clipboard
// manager, when one runs, and lets the clipboard go, so the program ends without waiting on it.
void QtHandOverClipboard();

// For tests and tools: the top-level widget showing a window, and the widget showing its
// client area; null for windows the host does not show.
QWidget* QtHostTopLevel(HWND window);
QWidget* QtHostClientWidget(HWND window);
