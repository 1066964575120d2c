// Pointer scenarios run on both hosts: the same steps at the same places of the editor's
// windows, resolved to screen points through the runtime, so their canvases can be compared.
#pragma once

#include "platform/win32.h"

#include <string>
#include <vector>

enum class Place {
    Canvas,      // a point of the main window's client area
    Caption,     // the main window's caption, above client column x
    Outside,     // below the main window's frame, outside every window of the program
    Palette,     // the middle of basic color x of the color box
    ToolButton,  // the middle of the toolbox button of tool x
};

struct PointerStep {
    char action;  // 'm' move, 'p' press, 'r' release, 'c' click
    Place place;
    int x, y;
};

struct EditorScenario {
    const char* name;
    bool needsCaption;      // only where a window manager draws captions
    bool gestureStaysOpen;  // the release was not seen
    int chosenBasicColor;   // the basic color the release chose, or -1
    std::vector<PointerStep> steps;
};

const std::vector<EditorScenario>& EditorScenarios();
const EditorScenario* FindEditorScenario(const std::string& name);

// The picture both runs open, and the client size both give the main window first.
constexpr int kScenarioImageWidth = 900;
constexpr int kScenarioImageHeight = 640;
constexpr int kScenarioClientWidth = 800;
constexpr int kScenarioClientHeight = 560;

POINT ResolvePlace(Place place, int x, int y);
// Sizes the main window's client area to the scenario size, keeping its frame's corner.
void SizeMainWindow(int* frameWidth, int* frameHeight);

// What a run leaves: the canvas rows, whether a gesture is still open, the primary color.
struct ScenarioOutcome {
    std::vector<BYTE> canvas;
    bool gestureOpen = false;
    COLORREF primary = 0;
};
ScenarioOutcome CurrentOutcome();
bool WriteOutcome(const std::string& path, const ScenarioOutcome& outcome);
bool ReadOutcome(const std::string& path, ScenarioOutcome* outcome);
