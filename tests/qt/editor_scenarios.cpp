// The shared pointer scenarios and what both hosts read back of the editor.
#include "editor_scenarios.h"

#include "app/app.h"
#include "canvas/canvas.h"
#include "document/slots.h"
#include "toolwindows/toolwindows.h"

#include <fstream>

namespace {

// A horizontal path in steps of 10 pixels, so merged moves draw the same pixels.
void Path(std::vector<PointerStep>& steps, Place place, int x0, int x1, int y)
{
    // Both ends are included when they lie a multiple of 10 apart: 650 to 790 gives 15 moves, and
    // 780 back to 640 gives 15 more. Equal ends give one move.
    int step = x1 > x0 ? 10 : -10;
    for (int x = x0; x1 > x0 ? x <= x1 : x >= x1; x += step) steps.push_back({'m', place, x, y});
}

// Every gesture first picks its tool with a click in the toolbox, then moves to the start point
// before pressing there. For places other than the canvas y is left 0, because ResolvePlace does
// not read it.
std::vector<EditorScenario> Make()
{
    std::vector<EditorScenario> all;
    all.push_back({"rectangle_drag",
                   false,
                   false,
                   -1,
                   {{'c', Place::ToolButton, TOOL_RECT, 0},
                    {'m', Place::Canvas, 40, 40},
                    {'p', Place::Canvas, 40, 40},
                    {'m', Place::Canvas, 90, 70},
                    {'m', Place::Canvas, 150, 110},
                    {'r', Place::Canvas, 150, 110}}});
    all.push_back({"release_over_caption",
                   true,
                   false,
                   -1,
                   {{'c', Place::ToolButton, TOOL_RECT, 0},
                    {'m', Place::Canvas, 60, 80},
                    {'p', Place::Canvas, 60, 80},
                    {'m', Place::Canvas, 120, 40},
                    {'m', Place::Canvas, 200, 5},
                    {'m', Place::Caption, 200, 0},
                    {'r', Place::Caption, 200, 0}}});
    // Row 555 is still inside the 560 rows of the client area; the next move leaves the frame, so
    // the release lands outside the editor and the gesture is expected to stay open.
    all.push_back({"release_outside_keeps_gesture",
                   false,
                   true,
                   -1,
                   {{'c', Place::ToolButton, TOOL_RECT, 0},
                    {'m', Place::Canvas, 30, 30},
                    {'p', Place::Canvas, 30, 30},
                    {'m', Place::Canvas, 100, 200},
                    {'m', Place::Canvas, 120, 555},
                    {'m', Place::Outside, 120, 0},
                    {'r', Place::Outside, 120, 0}}});
    all.push_back({"release_on_palette_chooses_it",
                   false,
                   true,
                   5,
                   {{'c', Place::ToolButton, TOOL_PENCIL, 0},
                    {'m', Place::Canvas, 500, 300},
                    {'p', Place::Canvas, 500, 300},
                    {'m', Place::Canvas, 600, 300},
                    {'m', Place::Palette, 5, 0},
                    {'r', Place::Palette, 5, 0}}});
    // Built apart because Path appends to an existing list. The stroke runs from 640 to 790 and
    // back on one row, 34 steps with the tool click.
    EditorScenario under{"drag_under_tool_window", false, false, -1, {{'c', Place::ToolButton, TOOL_PENCIL, 0}}};
    under.steps.push_back({'m', Place::Canvas, 640, 60});
    under.steps.push_back({'p', Place::Canvas, 640, 60});
    Path(under.steps, Place::Canvas, 650, 790, 60);
    Path(under.steps, Place::Canvas, 780, 640, 60);
    under.steps.push_back({'r', Place::Canvas, 640, 60});
    all.push_back(under);
    return all;
}

}  // namespace

// Built on the first call and kept until the program ends, so the pointers FindEditorScenario
// hands out stay valid.
const std::vector<EditorScenario>& EditorScenarios()
{
    static const std::vector<EditorScenario> all = Make();
    return all;
}

const EditorScenario* FindEditorScenario(const std::string& name)
{
    for (const EditorScenario& s : EditorScenarios()) {
        if (name == s.name) return &s;
    }
    return nullptr;
}

static POINT Middle(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The windows are asked at the time of the call, so a result is stale once they move or resize.
// The main window must exist, and for the last two places the color box or the toolbox too.
POINT ResolvePlace(Place place, int x, int y)
{
    POINT p{x, y};
    RECT frame;
    GetWindowRect(mainWindow, &frame);
    switch (place) {
    case Place::Canvas: ClientToScreen(mainWindow, &p); return p;
    case Place::Caption:
        p = POINT{x, 0};
        ClientToScreen(mainWindow, &p);
        return POINT{p.x, frame.top + 8};
    case Place::Outside:
        p = POINT{x, 0};
        ClientToScreen(mainWindow, &p);
        return POINT{p.x, frame.bottom + 40};
    case Place::Palette: return Middle(colorBoxControls[SWATCH_COUNT + x]);
    case Place::ToolButton: return Middle(GetDlgItem(toolboxWindow, x));
    }
    return p;
}

// Moves nothing itself: it adds the present frame's borders to the wanted client size, and the
// caller passes the result to MoveWindow. A 610 wide frame around a 600 wide client gives 800 +
// 610 - 600 = 810.
void SizeMainWindow(int* frameWidth, int* frameHeight)
{
    RECT frame, client;
    GetWindowRect(mainWindow, &frame);
    GetClientRect(mainWindow, &client);
    *frameWidth = kScenarioClientWidth + (frame.right - frame.left) - client.right;
    *frameHeight = kScenarioClientHeight + (frame.bottom - frame.top) - client.bottom;
}

ScenarioOutcome CurrentOutcome()
{
    ScenarioOutcome out;
    if (canvas.bits) out.canvas.assign(canvas.bits, canvas.bits + canvas.bitsSize);
    out.gestureOpen = buttonDown;
    out.primary = primaryColor;
    return out;
}

// The layout is one byte for the gesture, the raw bytes of the color, then the canvas up to the
// end of the file. A failed open also returns false, since the writes then do nothing.
bool WriteOutcome(const std::string& path, const ScenarioOutcome& o)
{
    std::ofstream f(path, std::ios::binary);
    char open = o.gestureOpen ? 1 : 0;
    f.write(&open, 1);
    f.write(reinterpret_cast<const char*>(&o.primary), sizeof o.primary);
    f.write(reinterpret_cast<const char*>(o.canvas.data()), static_cast<std::streamsize>(o.canvas.size()));
    return static_cast<bool>(f);
}

// A file too short for the gesture byte and the color gives false; one that ends right after them
// is accepted with an empty canvas.
bool ReadOutcome(const std::string& path, ScenarioOutcome* o)
{
    std::ifstream f(path, std::ios::binary);
    char open = 0;
    if (!f.read(&open, 1) || !f.read(reinterpret_cast<char*>(&o->primary), sizeof o->primary)) return false;
    o->gestureOpen = open != 0;
    o->canvas.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
}
