// The editor under a real window manager, or none, driven by real input (xdotool) and read back
// from the X server itself: the main window is active at start, the tool windows show the caption
// the program draws, stay above the main window whatever is clicked, follow a held caption drag of
// the main window, move by their own caption, go and come back with a minimise, dock edge to edge,
// and close from their own close box; each dialog offers its close box and no minimise or
// maximise, and closes from it, and with no window manager has the caption the program draws,
// moves by it and closes from its close box. Screenshots of each step are kept under the build folder
// (tests/qt/screens/WM/, screens/none/ without a window manager).
#include "qt_fixture.h"

#include "app/app.h"
#include "document/bmp_file.h"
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

// The window's own area on the screen, as the X server has it now.
Box OnScreen(HWND window)
{
    xcb_window_t w = Xid(window);
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(X(), xcb_get_geometry(X(), w), nullptr);
    xcb_translate_coordinates_reply_t* t =
        xcb_translate_coordinates_reply(X(), xcb_translate_coordinates(X(), w, Root(), 0, 0), nullptr);
    Box b{};
    if (g && t) b = Box{t->dst_x, t->dst_y, t->dst_x + g->width, t->dst_y + g->height};
    std::free(g);
    std::free(t);
    return b;
}

// The frame around it, by the extents the window manager reports.
Box FrameOnScreen(HWND window)
{
    Box b = OnScreen(window);
    std::vector<uint32_t> e = Values(Xid(window), "_NET_FRAME_EXTENTS");
    if (e.size() == 4) b = Box{b.left - int(e[0]), b.top - int(e[2]), b.right + int(e[1]), b.bottom + int(e[3])};
    return b;
}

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

// Empty when the program has every shown window where the X server has it: a click aimed by the
// program's rectangles lands where it is aimed.
std::string Unsettled()
{
    std::string why;
    for (HWND w : ShownTools()) {
        RECT told;
        GetWindowRect(w, &told);
        Box real = OnScreen(w);
        if (told.left != real.left || told.top != real.top || told.right != real.right || told.bottom != real.bottom)
            why += "a tool window is at " + Text(real) + " on the screen, the program has it at " +
                   Text(Box{told.left, told.top, told.right, told.bottom}) + "; ";
    }
    POINT origin{0, 0};
    ClientToScreen(mainWindow, &origin);
    Box main = MainClient();
    if (origin.x != main.left || origin.y != main.top)
        why += "the main client is at " + Text(main) + " on the screen, the program has it at (" +
               std::to_string(origin.x) + "," + std::to_string(origin.y) + "); ";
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

// Empty when the main window is back from a minimise with the tool windows it hid.
std::string Restored()
{
    std::vector<uint32_t> state = Values(Xid(mainWindow), "WM_STATE");
    if (state.empty() || state[0] == kIconicState) return "the main window is still iconic";
    if (!Viewable(mainWindow)) return "the main window is not mapped";
    RECT client;
    GetClientRect(mainWindow, &client);
    if (client.right == 0 || client.bottom == 0) return "the program does not know it is restored";
    for (HWND w : {toolboxWindow, colorBoxWindow}) {
        if (!IsWindowVisible(w)) return std::string("a tool window did not come back with it");
        if (!Viewable(w)) return std::string("a tool window the program shows is not on the screen");
    }
    return "";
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
    std::string manager = TestWindowManager().empty() ? std::string("none") : TestWindowManager();
    std::string folder = self.substr(0, self.rfind('/')) + "/screens/" + manager;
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
        if (clock.elapsed() < 1000) return;  // the window manager frames the first windows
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
        EXPECT_TRUE(done) << where;
        ++next;
        acted = false;
    });
    driver.start(50);
    QTemporaryDir folder;
    std::string picture = folder.filePath("small.bmp").toStdString();
    std::vector<BYTE> bytes = MakeBmp24(160, 120, RGB(255, 255, 255));
    std::ofstream(picture, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    RunEditorOn(picture);
}

int Caption(HWND window)
{
    std::vector<uint32_t> e = Values(Xid(window), "_NET_FRAME_EXTENTS");
    return e.size() == 4 ? int(e[2] - e[3]) : 0;
}

// The frame the program draws around a tool window: its border and caption, from the runtime.
struct DrawnFrame {
    RECT frame;
    int border, caption;
};

DrawnFrame DrawnFrameOf(HWND window)
{
    DrawnFrame d{};
    GetWindowRect(window, &d.frame);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    d.border = origin.x - d.frame.left;
    d.caption = origin.y - d.frame.top - d.border;
    return d;
}

// Points of a tool window's caption and of its close box on the screen, by the runtime's layout.
std::pair<int, int> ToolCaptionPoint(HWND window)
{
    DrawnFrame d = DrawnFrameOf(window);
    return {d.frame.left + d.border + 4, d.frame.top + d.border + d.caption / 2};
}

std::pair<int, int> ToolCloseBoxPoint(HWND window)
{
    DrawnFrame d = DrawnFrameOf(window);
    int side = d.caption - 4;
    return {d.frame.right - d.border - 2 - side / 2 - 1, d.frame.top + d.border + d.caption / 2};
}

// Empty when the screen shows around each shown tool window exactly the frame the runtime drew.
std::string CaptionsUndrawn()
{
    std::string why;
    for (HWND w : ShownTools()) {
        HostSurface drawn{};
        if (!UserWindowNonClient(w, &drawn)) {
            why += "the runtime drew no frame; ";
            continue;
        }
        DrawnFrame d = DrawnFrameOf(w);
        QImage screen = GrabScreen(d.frame.left, d.frame.top, drawn.width, drawn.height);
        int differing = 0;
        for (int y = 0; y < drawn.height; ++y)
            for (int x = 0; x < drawn.width; ++x) {
                bool client = x >= d.border && x < drawn.width - d.border && y >= d.border + d.caption &&
                              y < drawn.height - d.border;
                if (client) continue;
                uint32_t v = drawn.pixels[y * drawn.strideBytes / 4 + x] & 0xFFFFFFu;
                if ((screen.pixel(x, y) & 0xFFFFFFu) != v) ++differing;
            }
        if (differing) why += std::to_string(differing) + " pixels of a drawn frame differ on the screen; ";
    }
    return why;
}

// The frame drawn around a dialog where no window manager frames it: by the runtime around its
// own dialogs, by the host, in the same layout, around Qt's; null window for Qt's.
struct DialogFrame {
    QWidget* dialog;
    HWND window;
    RECT frame;
    int border, caption;
};

DialogFrame DialogFrameOf(QWidget* d)
{
    DialogFrame f{d, nullptr, {}, 0, 0};
    HWND active = GetActiveWindow();
    if (active && QtHostTopLevel(active) == d) {
        DrawnFrame drawn = DrawnFrameOf(active);
        f.window = active;
        f.frame = drawn.frame;
        f.border = drawn.border;
        f.caption = drawn.caption;
        return f;
    }
    QRect g = d->geometry();
    f.frame = RECT{g.left(), g.top(), g.right() + 1, g.bottom() + 1};
    f.border = d->contentsMargins().left();
    f.caption = d->contentsMargins().top() - f.border;
    return f;
}

// Whether the program drew a frame of its own on the dialog, the runtime or the host.
bool ProgramFramed(QWidget* d)
{
    HostSurface drawn{};
    HWND active = GetActiveWindow();
    if (active && QtHostTopLevel(active) == d) return UserWindowNonClient(active, &drawn);
    return d->findChild<QWidget*>(QStringLiteral("drawnDialogFrame"), Qt::FindDirectChildrenOnly) != nullptr;
}

std::pair<int, int> DialogCaptionPoint(const DialogFrame& f)
{
    return {f.frame.left + f.border + 8, f.frame.top + f.border + f.caption / 2};
}

std::pair<int, int> DialogCloseBoxPoint(const DialogFrame& f)
{
    int side = f.caption - 4;
    return {f.frame.right - f.border - 2 - side / 2 - 1, f.frame.top + f.border + f.caption / 2};
}

// Empty when the screen shows the frame drawn around the dialog, its caption in the active color
// with a title on it (pixels of another color left of the close box).
std::string DialogFrameUndrawn(QWidget* d)
{
    DialogFrame f = DialogFrameOf(d);
    int width = f.frame.right - f.frame.left, height = f.frame.bottom - f.frame.top;
    if (f.caption <= 0) return "no caption";
    QImage expected;
    if (f.window) {
        HostSurface drawn{};
        if (!UserWindowNonClient(f.window, &drawn) || drawn.width != width || drawn.height != height)
            return "the runtime drew no frame";
        expected = QImage(reinterpret_cast<const uchar*>(drawn.pixels), drawn.width, drawn.height, drawn.strideBytes,
                          QImage::Format_RGB32);
    } else {
        QWidget* frame = d->findChild<QWidget*>(QStringLiteral("drawnDialogFrame"), Qt::FindDirectChildrenOnly);
        if (!frame) return "the host put no frame on it";
        expected = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (expected.width() != width || expected.height() != height) return "the frame does not cover the dialog";
    }
    QImage screen = GrabScreen(f.frame.left, f.frame.top, width, height);
    int differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool inside = x >= f.border && x < width - f.border && y >= f.border + f.caption && y < height - f.border;
            if (!inside && (screen.pixel(x, y) & 0xFFFFFFu) != (expected.pixel(x, y) & 0xFFFFFFu)) ++differing;
        }
    std::string why;
    if (differing) why += std::to_string(differing) + " pixels of the drawn frame differ on the screen; ";
    auto rgb = [](int index) {
        COLORREF c = GetSysColor(index);
        return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & 0xFFFFFFu;
    };
    int closeLeft = DialogCloseBoxPoint(f).first - (f.caption - 4) / 2 - f.frame.left;
    int text = 0;
    for (int y = f.border; y < f.border + f.caption; ++y)
        for (int x = f.border; x < closeLeft; ++x) text += (screen.pixel(x, y) & 0xFFFFFFu) != rgb(COLOR_ACTIVECAPTION);
    if ((screen.pixel(f.border + 1, f.border + 1) & 0xFFFFFFu) != rgb(COLOR_ACTIVECAPTION))
        why += "the caption is not drawn active; ";
    if (text < 20) why += "no title on the caption; ";
    return why;
}

std::string MainInactive()
{
    HWND active = GetActiveWindow();
    if (active != mainWindow) {
        char title[64] = "";
        GetWindowTextA(active, title, sizeof title);
        return std::string("the program's active window is \"") + title + "\", not the main window";
    }
    std::vector<uint32_t> shown = Values(Root(), "_NET_ACTIVE_WINDOW");
    if (TestDisplay() == TestScreen::XvfbWithWindowManager && (shown.empty() || shown[0] != Xid(mainWindow))) {
        std::string which = shown.empty() || !shown[0] ? std::string("none") : std::to_string(shown[0]);
        for (HWND w : {toolboxWindow, colorBoxWindow, alphaBoxWindow})
            if (!shown.empty() && shown[0] == Xid(w)) which = "a tool window";
        return "the window manager's active window is " + which + ", not the main window";
    }
    return "";
}

std::string OffersMoreThanMoveAndClose(xcb_window_t window, const char* what)
{
    std::vector<std::string> actions = Actions(window);
    auto has = [&](const char* a) { return Has(actions, a); };
    std::string why;
    if (!has("_NET_WM_ACTION_CLOSE")) why += std::string(what) + " cannot be closed; ";
    if (has("_NET_WM_ACTION_MAXIMIZE_HORZ") || has("_NET_WM_ACTION_MAXIMIZE_VERT"))
        why += std::string(what) + " can be maximised; ";
    if (has("_NET_WM_ACTION_RESIZE")) why += std::string(what) + " can be resized; ";
    return why;
}

std::string Both(const std::function<std::string()>& a, const std::function<std::string()>& b) { return a() + b(); }

// The dialogs: the runtime's Image size dialog, and Qt's message box, color chooser and file dialog.
struct Dialog {
    const char* name;
    const char* title;
    std::function<void()> open;
};
const Dialog kDialogs[] = {
    {"image-size-dialog", "画像のサイズ", [] { PostMessageA(mainWindow, WM_COMMAND, IDM_FILE_NEW, 0); }},
    {"message-box", "開く", [] { PostMessageA(mainWindow, WM_STARTUP_LOAD_FAILED, BMP_ERR_OPEN, 0); }},
    {"color-chooser", "色を選択",
     [] {
         RECT swatch;
         GetWindowRect(GetDlgItem(colorBoxWindow, IDC_PRIMARY_SWATCH), &swatch);
         Xdotool("mousemove " + At((swatch.left + swatch.right) / 2, (swatch.top + swatch.bottom) / 2) + " click 1");
     }},
    {"file-dialog", "開く", [] { PostMessageA(mainWindow, WM_COMMAND, IDM_FILE_OPEN, 0); }},
};

// With no window manager each dialog has the frame the program draws: its title on the caption, a
// drag on the caption moves it, and a click on its close box closes it.
void AddUnmanagedDialogSteps(std::vector<Step>& steps)
{
    static DialogFrame start;
    static std::pair<int, int> grip;
    constexpr int kDx = 120, kDy = 75;
    for (const Dialog& dialog : kDialogs) {
        const char* title = dialog.title;
        std::string name = dialog.name;
        steps.push_back({name, dialog.open, [title] {
                             QWidget* d = ShownWindowTitled(title);
                             return d ? DialogFrameUndrawn(d) : std::string("not shown");
                         }});
        steps.push_back({name + "-drag-pressed",
                         [title] {
                             start = DialogFrameOf(ShownWindowTitled(title));
                             grip = DialogCaptionPoint(start);
                             Xdotool("mousemove " + At(grip.first, grip.second) + " mousedown 1");
                         },
                         nullptr});
        for (int k = 1; k <= 3; ++k)
            steps.push_back({name + "-drag-held-" + std::to_string(k),
                             [k] { Xdotool("mousemove " + At(grip.first + kDx * k / 3, grip.second + kDy * k / 3)); },
                             nullptr, 0});
        steps.push_back({name + "-drag-released", [] { Xdotool("mouseup 1"); },
                         [title] {
                             QWidget* d = ShownWindowTitled(title);
                             if (!d) return std::string("not shown");
                             xcb_window_t id = static_cast<xcb_window_t>(d->winId());
                             xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
                                 X(), xcb_translate_coordinates(X(), id, Root(), 0, 0), nullptr);
                             QPoint real = t ? QPoint(t->dst_x, t->dst_y) : QPoint();
                             std::free(t);
                             QPoint wanted(start.frame.left + kDx, start.frame.top + kDy);
                             if (real != wanted)
                                 return "the dialog is at (" + std::to_string(real.x()) + "," +
                                        std::to_string(real.y()) + ") on the screen, not moved by (" +
                                        std::to_string(kDx) + "," + std::to_string(kDy) + ") from (" +
                                        std::to_string(start.frame.left) + "," + std::to_string(start.frame.top) + ")";
                             RECT told;
                             if (start.window && GetWindowRect(start.window, &told) &&
                                 (told.left != wanted.x() || told.top != wanted.y()))
                                 return std::string("the program's dialog is not where the screen shows it");
                             return DialogFrameUndrawn(d);
                         }});
        steps.push_back({name + "-closed",
                         [title] {
                             auto [x, y] = DialogCloseBoxPoint(DialogFrameOf(ShownWindowTitled(title)));
                             Xdotool("mousemove " + At(x, y) + " click 1");
                         },
                         [title] {
                             return ShownWindowTitled(title) ? std::string("its close box did not close it")
                                                             : std::string();
                         }});
    }
}

}  // namespace

TEST(DesktopTest, ToolWindowsFollowTheMainWindowThroughRealInput)
{
    if (!OnX11()) GTEST_SKIP() << "needs an X server";
    if (!HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed: scripts/deps.sh test";
    bool managed = TestDisplay() == TestScreen::XvfbWithWindowManager;
    UserSetHost(QtHostTable());
    // Each step that ends docked also waits until the program has every window where the screen
    // shows it, so that the next step's input lands where it is aimed.
    auto docked = [] { return Both(Undocked, Unsettled); };
    auto above = [managed] { return managed ? NotAbove() : std::string(); };
    auto dockedAbove = [docked, above] { return Both(docked, above); };
    std::vector<Step> steps;
    steps.push_back({"start", nullptr, dockedAbove});
    steps.push_back({"main-active-at-start", nullptr, [] { return MainInactive(); }});
    steps.push_back({"drawn-captions", nullptr, [] { return CaptionsUndrawn(); }});
    if (managed) {
        steps.push_back({"decorations", nullptr, [] {
                             std::string why;
                             for (HWND w : {toolboxWindow, colorBoxWindow}) {
                                 if (Caption(w) != 0) why += "the window manager draws a caption on a tool window; ";
                                 why += OffersMoreThanMoveAndClose(Xid(w), "a tool window");
                             }
                             return why;
                         }});
        steps.push_back({"tool-windows-not-minimisable", nullptr, [] {
                             for (HWND w : {toolboxWindow, colorBoxWindow}) {
                                 if (Has(Actions(Xid(w)), "_NET_WM_ACTION_MINIMIZE"))
                                     return std::string("a tool window offers minimise");
                             }
                             return std::string();
                         }});
    }
    // A drag of the toolbox by its own caption moves it there; the next move of the main window
    // docks it again.
    static std::pair<int, int> toolGrip;
    static RECT toolStart;
    steps.push_back({"tool-drag-pressed",
                     [] {
                         GetWindowRect(toolboxWindow, &toolStart);
                         toolGrip = ToolCaptionPoint(toolboxWindow);
                         Xdotool("mousemove " + At(toolGrip.first, toolGrip.second) + " mousedown 1");
                     },
                     nullptr});
    for (int k = 1; k <= 4; ++k)
        steps.push_back({"tool-drag-held-" + std::to_string(k),
                         [k] { Xdotool("mousemove " + At(toolGrip.first - 50 * k, toolGrip.second + 20 * k)); },
                         nullptr, 0});
    steps.push_back({"tool-drag-released", [] { Xdotool("mouseup 1"); },
                     [] {
                         RECT now;
                         GetWindowRect(toolboxWindow, &now);
                         Box real = OnScreen(toolboxWindow);
                         if (now.left != toolStart.left - 200 || now.top != toolStart.top + 80)
                             return "the toolbox is at (" + std::to_string(now.left) + "," + std::to_string(now.top) +
                                    "), not moved by (-200, 80) from (" + std::to_string(toolStart.left) + "," +
                                    std::to_string(toolStart.top) + ")";
                         if (real.left != now.left || real.top != now.top)
                             return std::string("the program's toolbox is not where the screen shows it");
                         return std::string();
                     }});
    // Hidden and shown again from the View menu, it comes back exactly where it was.
    static RECT beforeHide;
    steps.push_back({"toolbox-hidden",
                     [] {
                         GetWindowRect(toolboxWindow, &beforeHide);
                         PostMessageA(mainWindow, WM_COMMAND, IDM_VIEW_TOOLBOX, 0);
                     },
                     [] { return Viewable(toolboxWindow) ? std::string("still shown") : std::string(); }});
    steps.push_back({"toolbox-shown-where-hidden", [] { PostMessageA(mainWindow, WM_COMMAND, IDM_VIEW_TOOLBOX, 0); },
                     [] {
                         Box real = OnScreen(toolboxWindow);
                         if (!Viewable(toolboxWindow)) return std::string("not shown");
                         if (real.left != beforeHide.left || real.top != beforeHide.top)
                             return "shown at " + Text(real) + ", hidden at (" + std::to_string(beforeHide.left) + "," +
                                    std::to_string(beforeHide.top) + ")";
                         return std::string();
                     }});
    steps.push_back({"main-moved-after-drag",
                     [managed] {
                         if (managed) {
                             Box f = FrameOnScreen(mainWindow);
                             Xdotool("windowmove " + std::to_string(Xid(mainWindow)) + " " +
                                     At(f.left + 30, f.top + 20));
                             return;
                         }
                         RECT m;
                         GetWindowRect(mainWindow, &m);
                         MoveWindow(mainWindow, m.left + 30, m.top + 20, m.right - m.left, m.bottom - m.top, TRUE);
                     },
                     dockedAbove});
    if (managed) {
        auto caption = [] {
            Box f = FrameOnScreen(mainWindow);
            return std::pair<int, int>{(f.left + f.right) / 2, f.top + Caption(mainWindow) / 2};
        };
        steps.push_back({"caption-click",
                         [caption] {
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
        // A menu open holds the pointer: the next press must wait until it has let it go.
        auto menuOpen = [] { return QApplication::activePopupWidget() ? std::string() : std::string("no menu open"); };
        auto menuClosed = [] {
            return QApplication::activePopupWidget() ? std::string("a menu is still open") : std::string();
        };
        steps.push_back({"menu-bar-click",
                         [] {
                             Box c = OnScreen(mainWindow);
                             Xdotool("mousemove " + At(c.left + 15, c.top + 8) + " click 1");
                         },
                         [above, menuOpen] { return Both(menuOpen, above); }});
        steps.push_back({"menu-closed", [] { Xdotool("key Escape"); },
                         [dockedAbove, menuClosed] { return Both(menuClosed, dockedAbove); }});
        // A caption drag held in the middle: the tool windows follow each move the window manager reports.
        static std::pair<int, int> grip;
        steps.push_back({"drag-pressed",
                         [caption] {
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
                             if (r.right != c.right - c.left)
                                 return std::string("the program has not seen the new size");
                             return Undocked();
                         }});
        // With a tool window active, as after any use of it.
        steps.push_back({"tool-used",
                         [] {
                             Box t = OnScreen(toolboxWindow);
                             Xdotool("mousemove " + At(t.left + 15, t.top + 30) + " click 1");
                         },
                         dockedAbove});
        steps.push_back({"minimised", [] { Xdotool("windowminimize " + std::to_string(Xid(mainWindow))); },
                         [] { return Minimised(); }, kStaysMs});
        steps.push_back({"restored", [] { Xdotool("windowactivate " + std::to_string(Xid(mainWindow))); },
                         [dockedAbove] { return Both(Restored, dockedAbove); }});
        // A restore that activates nothing, as a map of the main window: kwin took the tool windows
        // in again iconified. mutter leaves an iconic window iconic when it asks to be mapped.
        if (TestWindowManager() != "mutter") {
            steps.push_back({"minimised-again", [] { Xdotool("windowminimize " + std::to_string(Xid(mainWindow))); },
                             [] { return Minimised(); }, kStaysMs});
            steps.push_back({"restored-by-map", [] { Xdotool("windowmap " + std::to_string(Xid(mainWindow))); },
                             [dockedAbove] { return Both(Restored, dockedAbove); }});
        }
        steps.push_back({"color-box-hidden", [] { PostMessageA(mainWindow, WM_COMMAND, IDM_VIEW_COLOR_BOX, 0); },
                         [] { return Viewable(colorBoxWindow) ? std::string("still shown") : Undocked(); }});
        steps.push_back({"moved-while-hidden",
                         [] {
                             Box f = FrameOnScreen(mainWindow);
                             Xdotool("windowmove " + std::to_string(Xid(mainWindow)) + " " +
                                     At(f.left + 60, f.top + 40));
                         },
                         docked});
        steps.push_back(
            {"color-box-shown", [] { PostMessageA(mainWindow, WM_COMMAND, IDM_VIEW_COLOR_BOX, 0); }, dockedAbove});
        // Each dialog offers a caption and a close box only, and closes from it.
        for (const Dialog& dialog : kDialogs) {
            const char* title = dialog.title;
            steps.push_back({dialog.name, dialog.open, [title] {
                                 QWidget* d = ShownWindowTitled(title);
                                 auto id = d ? static_cast<xcb_window_t>(d->winId()) : xcb_window_t{0};
                                 if (!d || Values(id, "_NET_FRAME_EXTENTS").size() != 4)
                                     return std::string("not framed");
                                 std::string why = OffersMoreThanMoveAndClose(id, "it");
                                 if (Has(Actions(id), "_NET_WM_ACTION_MINIMIZE")) why += "it offers minimise; ";
                                 if (ProgramFramed(d)) why += "the program draws a frame of its own inside; ";
                                 return why;
                             }});
            steps.push_back({std::string(dialog.name) + "-closed",
                             [title] {
                                 QWidget* d = ShownWindowTitled(title);
                                 if (!d) return;
                                 auto id = static_cast<xcb_window_t>(d->winId());
                                 std::vector<uint32_t> e = Values(id, "_NET_FRAME_EXTENTS");
                                 QRect g = d->geometry();
                                 int caption = e.size() == 4 ? int(e[2] - e[3]) : 0;
                                 int right = g.right() + 1 + (e.size() == 4 ? int(e[1]) : 0);
                                 int top = g.top() - (e.size() == 4 ? int(e[2]) : 0);
                                 Xdotool("mousemove " + At(right - caption / 2 - 1, top + caption / 2) + " click 1");
                             },
                             [title] {
                                 return ShownWindowTitled(title) ? std::string("its close box did not close it")
                                                                 : std::string();
                             }});
        }
    }
    if (!managed) AddUnmanagedDialogSteps(steps);
    steps.push_back(
        {"alpha-box-shown", [] { PostMessageA(mainWindow, WM_COMMAND, IDM_VIEW_ALPHA_BOX, 0); }, dockedAbove});
    steps.push_back({"alpha-box-caption-drawn", nullptr, [] { return CaptionsUndrawn(); }});
    // Each tool window's close box, where the program draws it, hides it; the View menu shows it
    // again, docked where it was hidden.
    struct Closing {
        HWND* tool;
        const char* name;
        UINT command;
    };
    const Closing tools[] = {{&alphaBoxWindow, "alpha-box", IDM_VIEW_ALPHA_BOX},
                             {&colorBoxWindow, "color-box", IDM_VIEW_COLOR_BOX},
                             {&toolboxWindow, "toolbox", IDM_VIEW_TOOLBOX}};
    static std::pair<int, int> clicked;
    for (auto [tool, name, command] : tools) {
        std::string shot = std::string("before-close-") + name;
        steps.push_back({std::string("closed-") + name,
                         [tool, shot] {
                             clicked = ToolCloseBoxPoint(*tool);
                             Shoot(shot);
                             Xdotool("mousemove " + At(clicked.first, clicked.second) + " click 1");
                         },
                         [tool] {
                             if (!IsWindowVisible(*tool) && !Viewable(*tool)) return std::string();
                             return "the close box did not hide it (clicked at " + At(clicked.first, clicked.second) +
                                    ", the window is at " + Text(OnScreen(*tool)) + ")";
                         }});
        if (tool != &alphaBoxWindow)
            steps.push_back({std::string("shown-again-") + name,
                             [command] { PostMessageA(mainWindow, WM_COMMAND, command, 0); }, dockedAbove});
    }
    RunSteps(steps);
}
