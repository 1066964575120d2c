// The tavrolin program: starts Qt, installs the Qt host and runs the editor's WinMain.
#include "platform/host/qt/program_options.h"
#include "platform/host/qt/qt_host.h"
#include "platform/user/entry.h"
#include "platform/win32.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    int optionsStatus = TakeProgramOptions(&argc, argv);
    if (optionsStatus >= 0) return optionsStatus;
    if (!QtPrepareEnvironment()) {
        std::fprintf(
            stderr,
            "tavrolin: エディターを表示する画面がありません (DISPLAY を設定するか、Xvfb の下で起動してください)\n"
            "tavrolin: no display to show the editor on (set DISPLAY, or run it under Xvfb)\n");
        return 1;
    }
    // The menu bar belongs inside the window: the layer's geometry counts it as the frame's.
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    // Qt sees only the program's name: its own options (-display, -style, ...) would take names
    // of files to open, and the command line is the editor's.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    app.setQuitOnLastWindowClosed(false);
    QtReportMissingJapaneseFont();
    QtUseJapanese();
    int status =
        RunWinMain(argc, argv, QtHostTable(), reinterpret_cast<HINSTANCE>(const_cast<RES_SET*>(&moduleResources)));
    QtHandOverClipboard();
    return status;
}
