// The editor in real windows, driven by a real pointer (xdotool): each scenario leaves the same
// canvas bytes, gesture state and color as the same steps on the headless host.
#include "editor_scenarios.h"
#include "qt_fixture.h"

#include "app/app.h"
#include "platform/user/entry.h"
#include "tests/scenario/scenario.h"
#include "toolwindows/toolwindows.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace {

// Plays one named scenario twice and compares what is left. A child process of this same binary
// first runs it headless and writes its outcome to a file; then the editor runs here on the Qt
// host, where a timer inside its loop has xdotool make the steps with the real pointer. The test
// body compares both outcomes and also checks the reference against the scenario's own
// expectations. The reference gets a process of its own so that the editor's globals are still
// untouched when the Qt run starts.
std::string SelfPath()
{
    char path[4096] = {};
    // readlink writes no terminating zero, so the length comes from n; a failure gives an empty
    // path.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, n) : std::string();
}

// Blocks the editor's loop until xdotool has exited. The assertion leaves just this helper, so
// after a failed command the driver goes on with the next step.
void Xdotool(const std::string& args)
{
    std::string command = "xdotool " + args;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The main window and the shown tool windows are on the screen where the runtime has them.
bool WindowsSettled()
{
    for (HWND w : {mainWindow, toolboxWindow, colorBoxWindow}) {
        if (w && IsWindowVisible(w) && !(Shown(w) && Told(w))) return false;
    }
    return true;
}

bool ScenarioSized()
{
    RECT client;
    GetClientRect(mainWindow, &client);
    return client.right == kScenarioClientWidth && client.bottom == kScenarioClientHeight;
}

// How long a step waits for the runtime to see the pointer where it went: past it the step is
// taken as done (a pointer outside the windows with no button held reaches no window).
constexpr qint64 kStepSeenMs = 2000;

// Runs the editor's WinMain on the Qt host; the steps run from a timer inside its loop, each once
// the runtime has seen the pointer where the step before put it, so every real event is handled
// before the next one is made (Qt would merge moves still queued into the last). The run ends
// once the editor holds what the headless run left, or at the deadline with what it holds then.
ScenarioOutcome RunOnQt(const EditorScenario& scenario, const std::string& picture, const ScenarioOutcome& expected)
{
    ScenarioOutcome outcome;
    size_t next = 0;
    int phase = 0;
    QElapsedTimer clock;
    clock.start();
    qint64 phaseStart = 0, stepMade = 0;
    POINT stepAt{};
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (!mainWindow || !IsWindowVisible(mainWindow) || !toolboxWindow) return;
        qint64 now = clock.elapsed();
        if (now > 60000) {
            ADD_FAILURE() << "the scenario did not finish";
            PostMessageA(mainWindow, WM_CLOSE, 0, 0);
            driver.stop();
            return;
        }
        switch (phase) {
        case 0:
            if (!WindowsSettled()) return;  // the window manager frames and places the windows
            {
                int width, height;
                SizeMainWindow(&width, &height);
                RECT frame;
                GetWindowRect(mainWindow, &frame);
                MoveWindow(mainWindow, frame.left, frame.top, width, height, TRUE);
            }
            phase = 1;
            return;
        case 1:
            if (!ScenarioSized() || !WindowsSettled()) return;  // and the tool windows docked again
            if (next > 0 && now - stepMade < kStepSeenMs) {
                POINT seen;
                GetCursorPos(&seen);
                if (seen.x != stepAt.x || seen.y != stepAt.y) return;
            }
            if (next < scenario.steps.size()) {
                const PointerStep& step = scenario.steps[next++];
                // At a scale each step goes to another device pixel of its logical pixel's block.
                int index = static_cast<int>(next - 1);
                HWND measuredFrom = step.place == Place::Palette      ? colorBoxWindow
                                    : step.place == Place::ToolButton ? toolboxWindow
                                                                      : mainWindow;
                stepAt = ResolvePlace(step.place, step.x, step.y);
                stepMade = now;
                POINT p = DevicePoint(stepAt, measuredFrom, index, index / 3 + 1);
                std::string at = std::to_string(p.x) + " " + std::to_string(p.y);
                switch (step.action) {
                case 'm': Xdotool("mousemove " + at); break;
                case 'p': Xdotool("mousemove " + at + " mousedown 1"); break;
                case 'r': Xdotool("mousemove " + at + " mouseup 1"); break;
                case 'c': Xdotool("mousemove " + at + " click 1"); break;
                }
                return;
            }
            phase = 2;
            phaseStart = now;
            return;
        default: {
            ScenarioOutcome held = CurrentOutcome();
            bool same = held.canvas == expected.canvas && held.gestureOpen == expected.gestureOpen &&
                        held.primary == expected.primary;
            if (!same && now - phaseStart < kSettleMs) return;  // the last events are still on their way
            outcome = held;
            PostMessageA(mainWindow, WM_CLOSE, 0, 0);
            driver.stop();
        }
        }
    });
    driver.start(80);
    std::string program = "tavrolin";
    std::vector<char*> argv{program.data(), const_cast<char*>(picture.c_str()), nullptr};
    RunWinMain(2, argv.data(), QtHostTable(), testInstance);
    return outcome;
}

class EditorOnQt : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(EditorOnQt, CanvasEqualsTheHeadlessRun)
{
    REQUIRE_X11();
    if (!HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed: scripts/deps.sh test";
    const EditorScenario* scenario = FindEditorScenario(GetParam());
    ASSERT_TRUE(scenario);
    if (scenario->needsCaption && TestDisplay() != TestScreen::XvfbWithWindowManager)
        GTEST_SKIP() << "without a window manager there is no caption";
    // The editor's globals are those of program start only once in a process; CTest runs each
    // scenario in a process of its own.
    static bool ranBefore = false;
    if (ranBefore) GTEST_SKIP() << "one editor run per process; run the scenarios one at a time";
    ranBefore = true;
    UserSetHost(QtHostTable());
    QTemporaryDir folder;
    std::string reference = folder.filePath("reference").toStdString();
    ASSERT_EQ(RunProgram({SelfPath(), "--headless-reference", scenario->name, reference}, 60000), 0);
    ScenarioOutcome expected;
    ASSERT_TRUE(ReadOutcome(reference, &expected));

    std::string picture = folder.filePath("picture.bmp").toStdString();
    std::vector<BYTE> bytes = MakeBmp24(kScenarioImageWidth, kScenarioImageHeight, RGB(255, 255, 255));
    std::ofstream(picture, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    ScenarioOutcome real = RunOnQt(*scenario, picture, expected);

    ASSERT_EQ(real.canvas.size(), expected.canvas.size());
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < real.canvas.size(); ++i) {
        if (real.canvas[i] != expected.canvas[i] && differing++ == 0) first = i;
    }
    EXPECT_EQ(differing, 0u) << "canvas bytes differ, the first at offset " << first;
    EXPECT_NE(expected.canvas, MakeBmp24(kScenarioImageWidth, kScenarioImageHeight, RGB(255, 255, 255)))
        << "the scenario drew something";
    EXPECT_EQ(expected.gestureOpen, scenario->gestureStaysOpen);
    EXPECT_EQ(real.gestureOpen, expected.gestureOpen);
    if (scenario->chosenBasicColor >= 0) {
        EXPECT_EQ(expected.primary, basicColors[scenario->chosenBasicColor]);
    }
    EXPECT_EQ(real.primary, expected.primary);
}

// These names must match those in Make, or the lookup fails the test. They double as test names,
// for which GoogleTest takes letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Scenarios, EditorOnQt,
                         ::testing::Values("rectangle_drag", "release_over_caption", "release_outside_keeps_gesture",
                                           "release_on_palette_chooses_it", "drag_under_tool_window"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
