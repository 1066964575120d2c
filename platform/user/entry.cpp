// The Linux start of the program and the run time's argument vector.
#include "platform/user/entry.h"

#include <string>

int __argc = 0;
char** __argv = nullptr;

int RunWinMain(int argc, char** argv, const HostTable* host, HINSTANCE instance)
{
    __argc = argc;
    __argv = argv;
    UserSetHost(host);
    // The command line after the program's name, each argument quoted when it holds a blank.
    std::string line;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        if (!line.empty()) line += ' ';
        line += arg.find(' ') != std::string::npos ? "\"" + arg + "\"" : arg;
    }
    return WinMain(instance, nullptr, line.data(), SW_SHOWDEFAULT);
}
