// Starting the program on the headless host; kept apart so that tests without a WinMain link.
#include "platform/host/headless/headless.h"
#include "platform/host/headless/headless_state.h"
#include "platform/user/entry.h"

int HeadlessRunWinMain(int argc, char** argv, HINSTANCE instance)
{
    return RunWinMain(argc, argv, HeadlessHostTable(), instance);
}
