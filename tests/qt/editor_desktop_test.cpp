// The editor under a real window manager, driven by real input (xdotool) and read back from the
// X server itself: the tool windows stay above the main window whatever is clicked, follow a
// held caption drag, go and come back with a minimise, dock edge to edge by the frames the window
// manager reports, and close from their own caption. Screenshots of each step are kept under the
// build folder (tests/qt/screens/WM/).
#include "qt_fixture.h"

#include "app/app.h"
#include "platform/user/entry.h"
#include "resources/resource_ids.h"
#include "tests/scenario/scenario.h"
#include "toolwindows/toolwindows.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// How long the window manager may take to settle after each step (generous against a loaded
// machine: a step that settles goes on at once), and how long a minimised window must stay
// minimised to count as staying so.
constexpr qint64 kStepSettleMs = 10000;
constexpr qint64 kStaysMs = 1200;
// How long every step's outcome must hold, so that its screenshot shows it painted (the window
// manager may still be animating or compositing when the geometry is already right).
constexpr qint64 kHoldMs = 300;
constexpr int kIconicState = 3;

struct Box {
    int left, top, right, bottom;
};

std::string Text(const Box& b)
{
    return "(" + std::to_string(b.left) + "," + std::to_string(b.top) + ")-(" + std::to_string(b.right) + "," +
           std::to_string(b.bottom) + ")";
}

xcb_connection_t* X() { return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection(); }

xcb_window_t Root() { return xcb_setup_roots_iterator(xcb_get_setup(X())).data->root; }

xcb_atom_t AtomOf(const char* name)
{
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(X(), xcb_intern_atom(X(), 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    xcb_atom_t atom = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(r);
    return atom;
}

std::vector<uint32_t> Values(xcb_window_t window, const char* property)
{
    std::vector<uint32_t> out;
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        X(), xcb_get_property(X(), 0, window, AtomOf(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
    if (r && r->format == 32) {
        auto* v = static_cast<uint32_t*>(xcb_get_property_value(r));
        out.assign(v, v + xcb_get_property_value_length(r) / 4);
    }
    std::free(r);
    return out;
}

std::string AtomName(xcb_atom_t atom)
{
    xcb_get_atom_name_reply_t* r = xcb_get_atom_name_reply(X(), xcb_get_atom_name(X(), atom), nullptr);
    std::string name = r ? std::string(xcb_get_atom_name_name(r), xcb_get_atom_name_name_length(r)) : std::string();
    std::free(r);
    return name;
}

xcb_window_t Xid(HWND window) { return static_cast<xcb_window_t>(QtHostTopLevel(window)->winId()); }

std::vector<std::string> Actions(xcb_window_t window)
{
    std::vector<std::string> actions;
    for (uint32_t a : Values(window, "_NET_WM_ALLOWED_ACTIONS")) actions.push_back(AtomName(a));
    return actions;
}

bool Has(const std::vector<std::string>& actions, const char* action)
{
    return std::find(actions.begin(), actions.end(), action) != actions.end();
}

// The program's shown top-level window of this title (a dialog the runtime made), or null.
QWidget* ShownWindowTitled(const char* title)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowTitle() == QString::fromUtf8(title)) return w;
    }
    return nullptr;
}

bool Viewable(HWND window)
{
    xcb_get_window_attributes_reply_t* r =
        xcb_get_window_attributes_reply(X(), xcb_get_window_attributes(X(), Xid(window)), nullptr);
    bool viewable = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(r);
    return viewable;
}

Box Boxed(const RECT& r) { return Box{int(r.left), int(r.top), int(r.right), int(r.bottom)}; }

// The window's own area on the screen, and the frame around it, as the X server has them now.
Box OnScreen(HWND window) { return Boxed(ScreenArea(window)); }
Box FrameOnScreen(HWND window) { return Boxed(ScreenFrame(window)); }

Box MainClient()
{
    Box b = OnScreen(mainWindow);
    b.top += QtHostClientWidget(mainWindow)->mapTo(QtHostTopLevel(mainWindow), QPoint(0, 0)).y();
    return b;
}

std::vector<HWND> ShownTools()
{
    std::vector<HWND> shown;
    for (HWND w : {toolboxWindow, colorBoxWindow, alphaBoxWindow}) {
        if (w && IsWindowVisible(w)) shown.push_back(w);
    }
    return shown;
}

// Empty when every shown tool window stands edge to edge along the main client's right edge.
std::string Undocked()
{
    Box main = MainClient();
    Box tb = FrameOnScreen(toolboxWindow), cb = FrameOnScreen(colorBoxWindow), ab = FrameOnScreen(alphaBoxWindow);
    std::string why;
    auto expect = [&](bool ok, const std::string& what) {
        if (!ok) why += what + "; ";
    };
    if (IsWindowVisible(toolboxWindow))
        expect(tb.right == main.right && tb.top == main.top,
               "toolbox " + Text(tb) + " not at the client corner " + Text(main));
    if (IsWindowVisible(colorBoxWindow))
        expect(cb.right == main.right && cb.top == tb.bottom,
               "color box " + Text(cb) + " not under the toolbox " + Text(tb));
    if (IsWindowVisible(alphaBoxWindow))
        expect(ab.right == cb.left && ab.top == cb.top,
               "transparency box " + Text(ab) + " not left of the color box " + Text(cb));
    for (HWND w : ShownTools()) expect(Viewable(w), "a shown tool window is not mapped");
    return why;
}

// Empty when every shown tool window lies above the main window in the window manager's stacking.
std::string NotAbove()
{
    std::vector<uint32_t> stack = Values(Root(), "_NET_CLIENT_LIST_STACKING");
    auto at = [&](HWND w) { return std::find(stack.begin(), stack.end(), Xid(w)) - stack.begin(); };
    std::string why;
    for (HWND w : ShownTools()) {
        if (at(w) >= static_cast<long>(stack.size()) || at(w) < at(mainWindow))
            why += "a tool window is below the main window; ";
    }
    return why;
}

std::string Minimised()
{
    std::vector<uint32_t> state = Values(Xid(mainWindow), "WM_STATE");
    if (state.empty() || state[0] != kIconicState) return "the main window is not iconic";
    RECT client;
    GetClientRect(mainWindow, &client);
    if (client.right != 0 || client.bottom != 0) return "the program does not know it is minimised";
    for (HWND w : {toolboxWindow, colorBoxWindow, alphaBoxWindow}) {
        if (Viewable(w)) return "a tool window stayed on the screen";
    }
    return "";
}

void Xdotool(const std::string& args)
{
    std::string command = "xdotool " + args;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

std::string At(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

std::string ScreenFolder()
{
    char path[4096] = {};
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string self = n > 0 ? std::string(path, n) : std::string("./x");
    std::string folder = self.substr(0, self.rfind('/')) + "/screens/" + TestWindowManager();
    QDir().mkpath(QString::fromStdString(folder));
    return folder;
}

std::string Shoot(const std::string& name)
{
    std::string path = ScreenFolder() + "/" + name + ".png";
    GrabScreen(0, 0, 1600, 1200).save(QString::fromStdString(path));
    return path;
}

// One step: what it does, then what must hold once the window manager settles (empty when it
// does), held for holdMs when that matters. A step that only reports tells what this window
// manager does where no program can make it do otherwise.
struct Step {
    std::string name;
    std::function<void()> act;
    std::function<std::string()> check;
    qint64 holdMs = kHoldMs;
    bool reportOnly = false;
};

// Runs the editor's WinMain with the steps played from a timer inside its loop.
void RunSteps(const std::vector<Step>& steps)
{
    size_t next = 0;
    bool acted = false;
    QElapsedTimer clock, stepClock, heldSince;
    clock.start();
    bool holding = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (!mainWindow || !toolboxWindow || !colorBoxWindow || !alphaBoxWindow) return;
        if (next == steps.size()) {
            PostMessageA(mainWindow, WM_CLOSE, 0, 0);
            driver.stop();
            return;
        }
        const Step& step = steps[next];
        if (!acted) {
            if (step.act) step.act();
            acted = true;
            holding = false;
            stepClock.start();
            return;
        }
        std::string why = step.check ? step.check() : std::string();
        if (why.empty() && !holding) {
            holding = true;
            heldSince.start();
        } else if (!why.empty()) {
            holding = false;
        }
        bool done = holding && heldSince.elapsed() >= step.holdMs;
        if (!done && stepClock.elapsed() < kStepSettleMs + step.holdMs) return;
        Shoot(step.name);
        std::string where = TestWindowManager() + ", " + step.name + ": " + why + " (screenshot " + ScreenFolder() +
                            "/" + step.name + ".png)";
        if (step.reportOnly) std::printf("%s %s\n", done ? "works:" : "does not work:", where.c_str());
        else EXPECT_TRUE(done) << where;
        ++next;
        acted = false;
    });
    driver.start(50);
    QTemporaryDir folder;
    std::string picture = folder.filePath("small.bmp").toStdString();
    std::vector<BYTE> bytes = MakeBmp24(160, 120, RGB(255, 255, 255));
    std::ofstream(picture, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::string program = "tavrolin";
    std::vector<char*> argv{program.data(), picture.data(), nullptr};
    RunWinMain(2, argv.data(), QtHostTable(), testInstance);
}

int Caption(HWND window)
{
    std::vector<uint32_t> e = Values(Xid(window), "_NET_FRAME_EXTENTS");
    return e.size() == 4 ? int(e[2] - e[3]) : 0;
}

std::string Both(const std::function<std::string()>& a, const std::function<std::string()>& b) { return a() + b(); }

}  // namespace

TEST(DesktopTest, ToolWindowsFollowTheMainWindowThroughRealInput)
{
    if (TestDisplay() != TestScreen::XvfbWithWindowManager) GTEST_SKIP() << "needs a window manager";
    if (!HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed: scripts/deps.sh test";
    UserSetHost(QtHostTable());
    auto docked = [] { return Undocked(); };
    auto above = [] { return NotAbove(); };
    auto dockedAbove = [] { return Both(Undocked, NotAbove); };
    auto caption = [] {
        Box f = FrameOnScreen(mainWindow);
        return std::pair<int, int>{(f.left + f.right) / 2, f.top + Caption(mainWindow) / 2};
    };
    std::vector<Step> steps;
    steps.push_back({"start", nullptr, dockedAbove});
    steps.push_back({"decorations", nullptr, [] {
                         std::string why;
                         for (HWND w : {toolboxWindow, colorBoxWindow}) {
                             if (Caption(w) <= 0) why += "a tool window has no caption; ";
                             std::vector<std::string> actions = Actions(Xid(w));
                             auto has = [&](const char* a) { return Has(actions, a); };
                             if (!has("_NET_WM_ACTION_CLOSE")) why += "a tool window cannot be closed; ";
                             if (has("_NET_WM_ACTION_MAXIMIZE_HORZ") || has("_NET_WM_ACTION_MAXIMIZE_VERT"))
                                 why += "a tool window can be maximised; ";
                             if (has("_NET_WM_ACTION_RESIZE")) why += "a tool window can be resized; ";
                         }
                         return why;
                     }});
    steps.push_back({"tool-windows-not-minimisable", nullptr,
                     [] {
                         for (HWND w : {toolboxWindow, colorBoxWindow}) {
                             if (Has(Actions(Xid(w)), "_NET_WM_ACTION_MINIMIZE"))
                                 return std::string("a tool window offers minimise");
                         }
                         return std::string();
                     },
                     kHoldMs, true});
    steps.push_back({"caption-click",
                     [&] {
                         auto [x, y] = caption();
                         Xdotool("mousemove " + At(x, y) + " click 1");
                     },
                     dockedAbove});
    steps.push_back({"client-click",
                     [] {
                         Box c = MainClient();
                         Xdotool("mousemove " + At(c.left + 300, c.top + 300) + " click 1");
                     },
                     above});
    steps.push_back({"menu-bar-click",
                     [] {
                         Box c = OnScreen(mainWindow);
                         Xdotool("mousemove " + At(c.left + 15, c.top + 8) + " click 1");
                     },
                     above});
    steps.push_back({"menu-closed", [] { Xdotool("key Escape"); }, dockedAbove});
    // A caption drag held in the middle: the tool windows follow each move the window manager reports.
    static std::pair<int, int> grip;
    steps.push_back({"drag-pressed",
                     [&] {
                         grip = caption();
                         Xdotool("mousemove " + At(grip.first, grip.second) + " mousedown 1");
                     },
                     docked});
    for (int k = 1; k <= 3; ++k) {
        steps.push_back({"drag-held-" + std::to_string(k),
                         [k] { Xdotool("mousemove " + At(grip.first + 40 * k, grip.second + 25 * k)); },
                         [k] {
                             // The window manager may wait for a first move past its drag threshold.
                             Box f = FrameOnScreen(mainWindow);
                             if (k > 1 && f.top + Caption(mainWindow) / 2 != grip.second + 25 * k)
                                 return std::string("the main window has not moved yet");
                             return Undocked();
                         }});
    }
    steps.push_back({"drag-released", [] { Xdotool("mouseup 1"); }, dockedAbove});
    steps.push_back({"resized",
                     [] {
                         Box c = OnScreen(mainWindow);
                         Xdotool("windowsize " + std::to_string(Xid(mainWindow)) + " " +
                                 At(c.right - c.left - 120, c.bottom - c.top - 90));
                     },
                     [] {
                         Box c = OnScreen(mainWindow);
                         RECT r;
                         GetClientRect(mainWindow, &r);
                         if (r.right != c.right - c.left) return std::string("the program has not seen the new size");
                         return Undocked();
                     }});
    // With a tool window active, as after any use of it.
    steps.push_back({"tool-used",
                     [] {
                         Box t = OnScreen(toolboxWindow);
                         Xdotool("mousemove " + At(t.left + 15, t.top + 15) + " click 1");
                     },
                     dockedAbove});
    steps.push_back({"minimised", [] { Xdotool("windowminimize " + std::to_string(Xid(mainWindow))); },
                     [] { return Minimised(); }, kStaysMs});
    steps.push_back({"restored", [] { Xdotool("windowactivate " + std::to_string(Xid(mainWindow))); }, dockedAbove});
    steps.push_back({"color-box-hidden", [] { PostMessageA(mainWindow, WM_COMMAND, IDM_VIEW_COLOR_BOX, 0); },
                     [] { return Viewable(colorBoxWindow) ? std::string("still shown") : Undocked(); }});
    steps.push_back({"moved-while-hidden",
                     [] {
                         Box f = FrameOnScreen(mainWindow);
                         Xdotool("windowmove " + std::to_string(Xid(mainWindow)) + " " + At(f.left + 60, f.top + 40));
                     },
                     docked});
    steps.push_back(
        {"color-box-shown", [] { PostMessageA(mainWindow, WM_COMMAND, IDM_VIEW_COLOR_BOX, 0); }, dockedAbove});
    steps.push_back(
        {"alpha-box-shown", [] { PostMessageA(mainWindow, WM_COMMAND, IDM_VIEW_ALPHA_BOX, 0); }, dockedAbove});
    // The Image size dialog asks for a caption and a close box only, and closes from it.
    static const char* const kImageSize = "画像のサイズ";
    steps.push_back({"image-size-dialog", [] { PostMessageA(mainWindow, WM_COMMAND, IDM_FILE_NEW, 0); },
                     [] {
                         QWidget* d = ShownWindowTitled(kImageSize);
                         if (!d || Values(static_cast<xcb_window_t>(d->winId()), "_NET_FRAME_EXTENTS").size() != 4)
                             return std::string("not framed");
                         std::vector<std::string> actions = Actions(static_cast<xcb_window_t>(d->winId()));
                         if (!Has(actions, "_NET_WM_ACTION_CLOSE")) return std::string("it cannot be closed");
                         if (Has(actions, "_NET_WM_ACTION_MAXIMIZE_HORZ") ||
                             Has(actions, "_NET_WM_ACTION_MAXIMIZE_VERT"))
                             return std::string("it can be maximised");
                         return std::string();
                     }});
    steps.push_back({"image-size-dialog-not-minimisable", nullptr,
                     [] {
                         QWidget* d = ShownWindowTitled(kImageSize);
                         bool offers =
                             d && Has(Actions(static_cast<xcb_window_t>(d->winId())), "_NET_WM_ACTION_MINIMIZE");
                         return offers ? std::string("it offers minimise") : std::string();
                     },
                     kHoldMs, true});
    steps.push_back(
        {"image-size-dialog-closed",
         [] {
             QWidget* d = ShownWindowTitled(kImageSize);
             if (!d) return;
             auto id = static_cast<xcb_window_t>(d->winId());
             std::vector<uint32_t> e = Values(id, "_NET_FRAME_EXTENTS");
             QRect g = d->geometry();
             int caption = e.size() == 4 ? int(e[2] - e[3]) : 0;
             int right = g.right() + 1 + (e.size() == 4 ? int(e[1]) : 0);
             int top = g.top() - (e.size() == 4 ? int(e[2]) : 0);
             Xdotool("mousemove " + At(right - caption / 2 - 1, top + caption / 2) + " click 1");
         },
         [] { return ShownWindowTitled(kImageSize) ? std::string("its close box did not close it") : std::string(); }});
    // Each tool window's close box, clicked where the window manager draws it: the top right
    // corner of the caption. The color box and the transparency box are narrower than some window
    // managers' buttons (openbox and xfwm4 draw no close box there); those are reported.
    struct Closing {
        HWND* tool;
        const char* name;
        bool narrow;
    };
    const Closing tools[] = {
        {&alphaBoxWindow, "alpha-box", true}, {&colorBoxWindow, "color-box", true}, {&toolboxWindow, "toolbox", false}};
    for (auto [tool, name, narrow] : tools) {
        std::string shot = std::string("before-close-") + name;
        steps.push_back(
            {std::string("closed-") + name,
             [tool, shot] {
                 Box f = FrameOnScreen(*tool);
                 int c = Caption(*tool);
                 Shoot(shot);
                 Xdotool("mousemove " + At(f.right - c / 2 - 1, f.top + c / 2) + " click 1");
             },
             [tool] { return IsWindowVisible(*tool) ? std::string("the close box did not hide it") : std::string(); },
             kHoldMs, narrow});
    }
    RunSteps(steps);
}
