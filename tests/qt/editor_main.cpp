// The editor-on-Qt tests' main. With --headless-reference NAME FILE it instead runs scenario
// NAME on the headless host and writes what it left, the reference the Qt run is held to.
#include "editor_scenarios.h"
#include "qt_fixture.h"

#include "app/app.h"
#include "tests/scenario/scenario.h"

#include <cstring>

static int RunHeadlessReference(const char* name, const char* out)
{
    const EditorScenario* scenario = FindEditorScenario(name);
    if (!scenario) return 2;
    int result;
    {
        Scenario s;
        std::string picture =
            s.WriteFile("picture.bmp", MakeBmp24(kScenarioImageWidth, kScenarioImageHeight, RGB(255, 255, 255)));
        s.Start({picture});
        int width, height;
        SizeMainWindow(&width, &height);
        HeadlessResizeFrame(mainWindow, width, height);
        s.Idle();
        for (const PointerStep& step : scenario->steps) {
            POINT p = ResolvePlace(step.place, step.x, step.y);
            switch (step.action) {
            case 'm': s.MoveAt(p); break;
            case 'p': s.PressAt(p); break;
            case 'r': s.ReleaseAt(p); break;
            case 'c': s.PressAt(p).ReleaseAt(p); break;
            }
        }
        result = WriteOutcome(out, CurrentOutcome()) ? 0 : 1;
        s.Exit();
    }
    return result;
}

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--headless-reference") == 0) return RunHeadlessReference(argv[2], argv[3]);
    return RunQtTests(argc, argv);
}
