// The editor as a program on the headless host: a real main hands its argument vector to the
// layer's start-up, which runs WinMain; queued actions play the person, who chooses File > Exit.
// Exit code 0 when the editor showed its window and menu (and the file given, if any) and then
// ended with code 0 having freed every image slot and window.
#include "app/app.h"
#include "document/slots.h"
#include "platform/host/headless/headless.h"
#include "resources/resource_ids.h"
#include "toolwindows/toolwindows.h"

#include <cstdio>
#include <string>

namespace {

int failures = 0;

void Check(bool condition, const char* what)
{
    if (condition) return;
    std::fprintf(stderr, "headless main: %s\n", what);
    ++failures;
}

}  // namespace

int main(int argc, char** argv)
{
    HeadlessStart();
    HeadlessSetFailureHandler([](const std::string& message) { Check(false, message.c_str()); });
    bool fileGiven = argc > 1;
    HeadlessQueueAction([fileGiven] {
        Check(mainWindow && HeadlessWindowShown(mainWindow), "the main window is shown");
        Check(HeadlessMenuBar(mainWindow) == GetMenu(mainWindow) && GetMenu(mainWindow), "it has its menu bar");
        Check(IsWindowVisible(toolboxWindow) && IsWindowVisible(colorBoxWindow), "the tool windows are shown");
        Check(SlotPresent(canvas) == fileGiven, "the command-line file is the picture");
        HeadlessOpenMenu(mainWindow, 0);
        HeadlessChooseMenuItem(mainWindow, IDM_FILE_EXIT);
    });
    int code = HeadlessRunWinMain(argc, argv, (HINSTANCE)&moduleResources);
    Check(code == 0, "WinMain returns 0");
    Check(!canvas.info && !canvas.hBitmap && !undoImage.info && !floating.info && !SnapshotPresent(),
          "every image slot is free");
    Check(UserLiveObjectCount(USER_KIND_WINDOW) == 0, "every window is destroyed");
    Check(GdiLiveObjectCount(GDI_KIND_BITMAP) == 0, "every bitmap is deleted");
    HeadlessFinish();
    return failures == 0 ? 0 : 1;
}
