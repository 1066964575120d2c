// The tavrolin program: starts Qt, installs the Qt host and runs the editor's WinMain.
#include "platform/gdi/section_memory.h"
#include "platform/host/qt/program_options.h"
#include "platform/host/qt/qt_host.h"
#include "platform/user/entry.h"
#include "platform/win32.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>

namespace {

// The editor reads the picture named on the command line into a fresh section once its window
// exists. Touching that many pages for the first time costs about as much again as reading the
// file: they are made ready on another thread while Qt starts.
void PrepareCommandLinePicture(int argc, char** argv)
{
    constexpr uintmax_t kWorthIt = 4u << 20;
    std::error_code error;
    if (argc < 2 || !std::filesystem::is_regular_file(argv[1], error)) return;
    uintmax_t bytes = std::filesystem::file_size(argv[1], error);
    if (!error && bytes >= kWorthIt && bytes <= GDI_MAX_SECTION_BYTES) GdiPrepareSectionMemory(bytes);
}

}  // namespace

int main(int argc, char** argv)
{
    // Pictures, their undo tiles and clipboard copies come from the system and go back to it when
    // freed: glibc's moving threshold would keep the room of a freed picture in the heap instead.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    const char* scale = nullptr;
    int optionsStatus = TakeProgramOptions(&argc, argv, &scale);
    if (optionsStatus >= 0) return optionsStatus;
    switch (QtPrepareEnvironment(scale)) {
    case QT_PLATFORM_AS_SET:
    case QT_PLATFORM_X11:
    case QT_PLATFORM_WAYLAND: break;
    case QT_PLATFORM_NO_WAYLAND_PLUGIN:
        std::fprintf(stderr, "tavrolin: Wayland の画面に表示するには qt6-wayland パッケージが必要です\n"
                             "tavrolin: showing the editor on Wayland needs the qt6-wayland package\n");
        return 1;
    case QT_PLATFORM_X11_REFUSED:
        std::fprintf(stderr,
                     "tavrolin: X サーバー %s に接続できません (DISPLAY と、サーバーへの接続の許可を確かめてください)\n"
                     "tavrolin: cannot connect to the X server %s (check DISPLAY and that the server lets you in)\n",
                     std::getenv("DISPLAY"), std::getenv("DISPLAY"));
        return 1;
    case QT_PLATFORM_NONE:
        std::fprintf(
            stderr,
            "tavrolin: エディターを表示する画面がありません (DISPLAY を設定するか、Xvfb の下で起動してください)\n"
            "tavrolin: no display to show the editor on (set DISPLAY, or run it under Xvfb)\n");
        return 1;
    }
    QtStartFrameProbe(argv[0]);
    PrepareCommandLinePicture(argc, argv);
    // The menu bar belongs inside the window: the layer's geometry counts it as the frame's.
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    // A client view with an X window of its own leaves its menu bar drawn in the window's.
    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    // Qt sees only the program's name: its own options (-display, -style, ...) would take names
    // of files to open, and the command line is the editor's.
    int qtArgc = 1;
    QtStartReadingFonts();
    QApplication app(qtArgc, argv);
    app.setQuitOnLastWindowClosed(false);
    QtReportMissingJapaneseFont();
    QtUseJapanese();
    QtStartHost();
    int status =
        RunWinMain(argc, argv, QtHostTable(), reinterpret_cast<HINSTANCE>(const_cast<RES_SET*>(&moduleResources)));
    GdiReleasePreparedMemory();
    QtHandOverClipboard();
    return status;
}
