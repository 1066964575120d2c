// The Linux start of a Win32-shaped program: argument vector, host, then the program's WinMain.
// Used by the Qt main and by the headless harness; no host of its own.
#pragma once

#include "platform/host/host.h"
#include "platform/win32.h"

// Keeps argc and argv as __argc and __argv, installs host and returns
// WinMain(instance, null, the command line after the program name, SW_SHOWDEFAULT).
// The program's main passes (HINSTANCE)&moduleResources as instance.
int RunWinMain(int argc, char** argv, const HostTable* host, HINSTANCE instance);
