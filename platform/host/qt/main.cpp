// The tavrolin program: starts Qt, installs the Qt host and runs the editor's WinMain.
#include "platform/host/qt/qt_host.h"
#include "platform/user/entry.h"
#include "platform/win32.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if ((!platform || !*platform) && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "tavrolin: no display to show the editor on (set DISPLAY, or run it under Xvfb)\n");
        return 1;
    }
    // The canvas is shown pixel for pixel, whatever scale the desktop asks for.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_SCALE_FACTOR", "1");
    // The menu bar belongs inside the window: the layer's geometry counts it as the frame's.
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    // Qt's own dialogs speak the program's language.
    QTranslator translator;
    if (translator.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&translator);
    return RunWinMain(argc, argv, QtHostTable(), reinterpret_cast<HINSTANCE>(const_cast<RES_SET*>(&moduleResources)));
}
