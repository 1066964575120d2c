// The Qt 6 host: fills the host table with real top-level windows, input, menus, system
// dialogs, the system clipboard and file drops. Decides no editor behaviour; owns no Win32 state.
#pragma once

#include "platform/host/host.h"

class QWidget;

enum QtPlatformChoice {
    QT_PLATFORM_AS_SET,             // QT_QPA_PLATFORM names it
    QT_PLATFORM_X11,                // an X server answers (XWayland too)
    QT_PLATFORM_WAYLAND,            // no X server, a Wayland compositor answers
    QT_PLATFORM_NO_WAYLAND_PLUGIN,  // only Wayland, and Qt's plugin for it is not installed
    QT_PLATFORM_X11_REFUSED,        // DISPLAY names a server that refuses, and no Wayland
    QT_PLATFORM_NONE,               // neither DISPLAY nor WAYLAND_DISPLAY
};
// Tries the displays the environment names, without Qt.
QtPlatformChoice QtChoosePlatform();
// Sets what Qt reads from the environment before a QApplication exists: the platform chosen, and
// Qt's scaling by exactly the one whole display scale, chosen from scaleOption (the N of
// --scale=N, or null), TAVROLIN_SCALE and the desktop's settings (see display_scale.h). Nothing
// is changed when no platform can show windows.
QtPlatformChoice QtPrepareEnvironment(const char* scaleOption);
// Starts reading the font configuration on another thread, before Qt starts: Qt reads it the
// first time it needs a font, after its own start.
void QtStartReadingFonts();
// Starts measuring the window manager's frame around a main window on a connection and a thread
// of their own, before Qt starts (X11 only): programPath is argv[0], whose name Qt gives windows.
void QtStartFrameProbe(const char* programPath);
// Reports once, on the terminal and in a box, that no font can show Japanese. A QApplication
// must exist; returns at once when a font is there.
void QtReportMissingJapaneseFont();
// Makes Japanese Qt's language and default locale, so that its own dialogs speak the program's
// language whatever the system's. A QApplication must exist; without Qt's translation files its
// texts stay English.
void QtUseJapanese();

// Starts what the host keeps running for the whole program: following the system clipboard and
// the X server's pointer positions.
// Called once, when the QApplication exists and before the table is installed.
void QtStartHost();
// The table to install with UserSetHost (or to pass to RunWinMain).
const HostTable* QtHostTable();
// At exit, after the program's windows are gone: on X11 hands what the program copied to the
// clipboard manager, when one runs, and lets the clipboard go, so the program ends without
// waiting on it.
void QtHandOverClipboard();

// For tests and tools: the top-level widget showing a window, and the widget showing its
// client area; null for windows the host does not show.
QWidget* QtHostTopLevel(HWND window);
QWidget* QtHostClientWidget(HWND window);
// For tests: how many times the host has heard the X11 clipboard change hands (0 where it does
// not follow X11), and whether it still waits for the current owner's list of formats.
unsigned long QtHostClipboardChanges();
bool QtHostClipboardListing();
