// Real windows: pixels at the client origin, exact geometry and docking, owned tool windows,
// and the menu bar asking the program for its states before a pop-up shows.
#include "qt_fixture.h"

#include "resources/resource_ids.h"

#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWindow>

#ifdef TAVROLIN_TEST_XCB
#include "tests/qt/x11_atoms.h"
#endif

namespace {

// A COLORREF keeps red in its lowest byte, while a QRgb keeps it in bits 16 to 23 under an alpha
// of 255: RGB(255, 0, 0), which is 0x000000FF, becomes 0xFFFF0000. Pixels read from a QImage
// compare equal only after this conversion.
QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Paints the client blue with a red top-left and a green bottom-right pixel.
void PaintMarkers(HWND hwnd)
{
    // BeginPaint and EndPaint must enclose the drawing. They mark the update region as painted;
    // without them WM_PAINT would keep coming back.
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &r, blue);
    DeleteObject(blue);
    SetPixel(dc, 0, 0, RGB(255, 0, 0));
    // The right and bottom of the client rectangle lie just outside it, so a client of 120 x 80
    // has its last pixel at (119, 79), the one the tests read back.
    SetPixel(dc, r.right - 1, r.bottom - 1, RGB(0, 255, 0));
    EndPaint(hwnd, &ps);
}

RECT Frame(QWidget* w)
{
    // Adding the width gives the exclusive right edge a RECT holds; QRect::right() would be one
    // less. With x 100 and width 300 the result is 400, so a tool window docked there has its left
    // edge at exactly 400.
    QRect f = w->frameGeometry();
    return RECT{f.x(), f.y(), f.x() + f.width(), f.y() + f.height()};
}

// A tool window is its own frame, drawn by the runtime; a platform's made-up margins do not count.
RECT ToolFrame(QWidget* w)
{
    QRect f = w->geometry();
    return RECT{f.x(), f.y(), f.x() + f.width(), f.y() + f.height()};
}

#ifdef TAVROLIN_TEST_XCB
// Whether the window was mapped asking not to be focused: a user time of zero (_NET_WM_USER_TIME),
// on the window itself or on the one it names for it.
bool MappedUnfocused(QWidget* top)
{
    // The X11 interface exists only when Qt runs on its xcb platform, so callers check OnX11()
    // first.
    xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    // Asks for one 32-bit item of whatever type. A missing property comes back with format 0 and
    // no data, and a failed request as a null reply; both give false and leave the value alone.
    // The reply belongs to the caller and is freed here, which is harmless for null.
    auto read = [c](xcb_window_t window, const char* name, uint32_t* value) {
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, X11Intern(c, name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr);
        bool got = r && r->format == 32 && xcb_get_property_value_length(r) == 4;
        if (got) *value = *static_cast<uint32_t*>(xcb_get_property_value(r));
        std::free(r);
        return got;
    };
    auto window = static_cast<xcb_window_t>(top->winId());
    uint32_t timeWindow = 0, time = 1;
    // The window changes only if the property was found; otherwise the user time is read from the
    // top-level window itself. A window with no user time at all counts as not asking, because the
    // second read then fails.
    if (read(window, "_NET_WM_USER_TIME_WINDOW", &timeWindow)) window = timeWindow;
    return read(window, "_NET_WM_USER_TIME", &time) && time == 0;
}
#endif

}  // namespace

using WindowsTest = QtHostTest;

// Follows pixels and coordinates through both sides: what the handler paints is read back from the
// screen, then the runtime's idea of the client origin and of the frame is compared with Qt's.
TEST_F(WindowsTest, PaintedPixelsReachTheScreenAtTheClientOrigin)
{
    // Set before the window is made, so that its very first WM_PAINT already draws the markers.
    handlers[WM_PAINT] = [](HWND h, WPARAM, LPARAM) {
        PaintMarkers(h);
        return LRESULT(0);
    };
    HWND w = MakeWindow(200, 150, 120, 80);
    QImage shot;
    bool shown = PumpUntil(
        [&] {
            // The width is tested first, so an empty picture ends the condition before a pixel is
            // read from it. The last shot stays in the outer variable for the failure message.
            shot = GrabClient(w);
            // A compositing window manager may still show an earlier frame of the window.
            return shot.width() == 120 && shot.pixel(0, 0) == Rgb(RGB(255, 0, 0)) &&
                   shot.pixel(1, 1) == Rgb(RGB(0, 0, 255)) && shot.pixel(119, 79) == Rgb(RGB(0, 255, 0));
        },
        kSettleMs);
    ASSERT_TRUE(shown) << "the client area never showed the painted pixels: " << std::hex << shot.pixel(0, 0) << " "
                       << shot.pixel(1, 1) << " " << shot.pixel(119, 79);
    // The runtime's geometry is the real one, once it has heard where the window manager put it.
    EXPECT_TRUE(PumpUntil([&] { return Told(w); }, kSettleMs));
    QWidget* client = QtHostClientWidget(w);
    POINT origin{0, 0};
    // The runtime and Qt each map the same client point (0, 0) to the screen on their own, so an
    // error in the frame margins or in the reported position shows up as a difference here.
    ClientToScreen(w, &origin);
    QPoint real = client->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(origin.x, real.x());
    EXPECT_EQ(origin.y, real.y());
    RECT frame, qtFrame = Frame(QtHostTopLevel(w));
    GetWindowRect(w, &frame);
    EXPECT_EQ(frame.left, qtFrame.left);
    EXPECT_EQ(frame.top, qtFrame.top);
    EXPECT_EQ(frame.right, qtFrame.right);
    EXPECT_EQ(frame.bottom, qtFrame.bottom);
}

TEST_F(WindowsTest, TheFirstFrameOfAWindowIsItsPicturePaintedOnce)
{
    // Offscreen Qt hears of the first showing before the runtime's first paint, as an X server
    // that answers the map at once; with a real server either may come first.
    if (TestDisplay() != TestScreen::Offscreen) GTEST_SKIP() << "the order is the X server's here";
    // An event filter sees an event before the widget does, so the count already includes the
    // paint under way when the runtime's WM_PAINT runs inside it. Returning false lets the event
    // go on to the widget.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) paints++;
            return false;
        }
    } counter;
    // Minus one means no WM_PAINT has come yet; it is also what the wait below tests.
    int firstPaints = -1, clientPaintsInside = -1;
    handlers[WM_PAINT] = [&](HWND h, WPARAM, LPARAM) {
        int before = counter.paints;
        PaintMarkers(h);
        // Only the first WM_PAINT is recorded. The difference is the number of Qt paints of the
        // client that arrived while the handler was drawing, that is, nested ones.
        if (firstPaints < 0) firstPaints = before, clientPaintsInside = counter.paints - before;
        return LRESULT(0);
    };
    HWND w = MakeWindow(200, 150, 120, 80);
    // This must come before the loop runs. A client paint delivered earlier would go uncounted,
    // and the first WM_PAINT would then record 0 instead of 1.
    QtHostClientWidget(w)->installEventFilter(&counter);
    ASSERT_TRUE(PumpUntil([&] { return firstPaints >= 0; }, kSettleMs));
    // The runtime painted inside Qt's first paint of the client, and its present asked for none.
    EXPECT_EQ(1, firstPaints);
    EXPECT_EQ(0, clientPaintsInside);
    QImage shot = GrabClient(w);
    EXPECT_EQ(Rgb(RGB(255, 0, 0)), shot.pixel(0, 0));
    EXPECT_EQ(Rgb(RGB(0, 255, 0)), shot.pixel(119, 79));
}

TEST_F(WindowsTest, ToolWindowDocksEdgeToEdgeAndItsCloseBoxOnlyAsks)
{
    HWND main = MakeWindow(100, 120, 300, 200);
    // It starts far to the right of the main window, whose client ends at x = 400, so docking it
    // is a real move.
    HWND tool = MakeWindow(700, 120, 60, 150, WS_EX_TOOLWINDOW, main, WS_CAPTION | WS_SYSMENU);
    RECT tc;
    ASSERT_TRUE(PumpUntil(
        [&] {
            // The condition fills tc as it runs, so after the wait it holds the settled client
            // size of 60 x 150 that the size checks after the move compare with.
            GetClientRect(tool, &tc);
            return Shown(main) && Shown(tool) && Told(main) && Told(tool) && tc.right == 60 && tc.bottom == 150;
        },
        kSettleMs))
        << "shown, and the runtime heard where";
    QWidget* mainTop = QtHostTopLevel(main);
    QWidget* toolTop = QtHostTopLevel(tool);
    ASSERT_TRUE(mainTop && toolTop);
    EXPECT_TRUE(toolTop->windowFlags() & Qt::Tool);
    ASSERT_TRUE(toolTop->windowHandle());
    EXPECT_EQ(toolTop->windowHandle()->transientParent(), mainTop->windowHandle()) << "the tool window is owned";

    if (OnX11()) {
        EXPECT_EQ(toolTop->frameGeometry(), toolTop->geometry()) << "no frame of the window manager's";
    }
    RECT m, t;
    GetWindowRect(main, &m);
    GetWindowRect(tool, &t);
    // MoveWindow takes the outer size, so the window rectangle's width and height are passed on.
    // The client size would make the window smaller by its caption and borders.
    MoveWindow(tool, m.right, m.top, t.right - t.left, t.bottom - t.top, TRUE);
    // Qt's position alone is not enough to wait for: GetWindowRect is checked below and is right
    // only once the runtime has heard of the move.
    ASSERT_TRUE(PumpUntil([&] { return ToolFrame(toolTop).left == Frame(mainTop).right && Told(tool); }, kSettleMs))
        << "main frame ends at " << Frame(mainTop).right << ", tool frame starts at " << ToolFrame(toolTop).left;
    EXPECT_EQ(ToolFrame(toolTop).left, Frame(mainTop).right);
    EXPECT_EQ(ToolFrame(toolTop).top, Frame(mainTop).top);
    RECT moved, movedClient;
    GetWindowRect(tool, &moved);
    GetClientRect(tool, &movedClient);
    EXPECT_EQ(moved.left, Frame(mainTop).right) << "GetWindowRect tells where the frame really is";
    EXPECT_EQ(movedClient.right, tc.right) << "the client keeps its size";
    EXPECT_EQ(movedClient.bottom, tc.bottom);

    int closes = 0;
    // Returning 0 without passing the message on keeps the default handling, which would destroy
    // the window, from running. The window must therefore survive with its widget still showing.
    handlers[WM_CLOSE] = [&](HWND h, WPARAM, LPARAM) {
        if (h == tool) ++closes;
        return LRESULT(0);
    };
    toolTop->close();
    // The result is not checked here because the count below covers it: 0 means the question never
    // came, 2 that it was asked twice.
    PumpUntil([&] { return closes > 0; }, kSettleMs);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(IsWindow(tool));
    EXPECT_TRUE(toolTop->isVisible()) << "the program did not hide it, so it stays";
}

TEST_F(WindowsTest, PopupShowsTheStatesSetInInitMenuPopup)
{
    HMENU menu = LoadMenuA(testInstance, MAKEINTRESOURCEA(IDR_MAIN_MENU));
    ASSERT_TRUE(menu);
    std::vector<int> opened;
    std::vector<bool> visibleWhenAsked;
    std::vector<UINT> commands;
    int paints = 0, paintsAtInit = -1;
    QMenu* edit = nullptr;
    // The low word of lParam is the position of the pop-up in its parent menu, so Edit, second on
    // the bar, arrives as 1. The handler sees later values of edit because it captures the
    // variable by reference.
    handlers[WM_INITMENUPOPUP] = [&](HWND h, WPARAM wParam, LPARAM lParam) {
        opened.push_back(LOWORD(lParam));
        // Until the menu bar has been searched, edit is null and this records false without
        // touching it.
        visibleWhenAsked.push_back(edit && edit->isVisible());
        HMENU popup = reinterpret_cast<HMENU>(wParam);
        // Positions count separators too: 0 is Undo, 1 the separator, 2 Copy and 3 Paste. The same
        // numbers index the Qt actions checked below.
        EnableMenuItem(popup, 0, MF_BYPOSITION | MF_GRAYED);
        CheckMenuItem(popup, 2, MF_BYPOSITION | MF_CHECKED);
        // The count is taken before the window is invalidated, so a later paint raises paints
        // above it.
        paintsAtInit = paints;
        InvalidateRect(h, nullptr, FALSE);
        return LRESULT(0);
    };
    handlers[WM_PAINT] = [&](HWND h, WPARAM, LPARAM) {
        ++paints;
        PaintMarkers(h);
        return LRESULT(0);
    };
    handlers[WM_COMMAND] = [&](HWND, WPARAM wParam, LPARAM) {
        commands.push_back(LOWORD(wParam));
        return LRESULT(0);
    };
    HWND w = MakeWindow(150, 150, 320, 200, 0, nullptr, 0, menu);
    ASSERT_TRUE(PumpUntil([&] { return Shown(w); }, kSettleMs));
    auto* bar = QtHostTopLevel(w)->findChild<QMenuBar*>();
    ASSERT_TRUE(bar);
    ASSERT_GE(bar->actions().size(), 3);
    EXPECT_EQ(bar->actions()[1]->text(), QString::fromUtf8("編集(E)"));
    edit = bar->actions()[1]->menu();
    ASSERT_TRUE(edit);

    // actionGeometry is measured within the bar, as the click position is, so its centre can be
    // used as it stands.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions()[1]).center());
    ASSERT_TRUE(PumpUntil([&] { return edit->isVisible(); }, 3000)) << "the Edit pop-up did not open";
    // Comparing the whole list catches a second WM_INITMENUPOPUP as well as a wrong position, and
    // makes sure there is an element 0 to read next.
    ASSERT_EQ(opened, std::vector<int>{1});
    EXPECT_FALSE(visibleWhenAsked[0]) << "WM_INITMENUPOPUP comes before the pop-up shows";
    EXPECT_GT(paints, paintsAtInit) << "what the handler invalidated is painted while the pop-up opens";
    QList<QAction*> items = edit->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_FALSE(items[0]->isEnabled()) << "Undo was grayed";
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_TRUE(items[2]->isChecked()) << "Copy was checked";
    EXPECT_TRUE(items[3]->isEnabled());

    // Paste is the item the handler neither grayed nor checked, so a click on it must send its
    // command. The comparison below allows exactly one WM_COMMAND.
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->actionGeometry(items[3]).center());
    ASSERT_TRUE(PumpUntil([&] { return !commands.empty(); }, 3000));
    EXPECT_EQ(commands, std::vector<UINT>{IDM_EDIT_PASTE});
    EXPECT_FALSE(edit->isVisible());
}

TEST_F(WindowsTest, CursorKeepsItsHotspotAndInvertingPixelsBecomeBlackOutlinedInWhite)
{
    HWND w = MakeWindow(100, 100, 120, 80);
    ASSERT_TRUE(PumpUntil([&] { return Shown(w); }, kSettleMs));
    // 5 x 5: an opaque red corner pixel, one inverting pixel in the middle, the rest transparent.
    uint32_t argb[25] = {};
    uint8_t invert[25] = {};
    // Pixels run row by row, so (x, y) is at y * 5 + x: index 0 is the corner (0, 0) and index 12
    // the middle (2, 2).
    argb[0] = 0xFFFF0000u;
    invert[12] = 1;
    // The hotspot's coordinates differ, 1 across and 3 down, so swapping them would be noticed.
    HostCursor cursor{4242, HOST_CURSOR_IMAGE, 5, 5, POINT{1, 3}, argb, invert};
    QtHostTable()->setCursor(&cursor);
    QCursor shown = QtHostClientWidget(w)->cursor();
    EXPECT_EQ(shown.hotSpot(), QPoint(1, 3));
    // Format_ARGB32 holds colours not multiplied by alpha, so the pixels can be compared exactly.
    QImage image = shown.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(5, 5));
    EXPECT_EQ(image.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(2, 2), 0xFF000000u) << "X11 cannot invert: black";
    // These touch the middle pixel (2, 2) at a side or a corner. The red pixel at (0, 0) and the
    // transparent one at (4, 4) are two steps away, out of reach of a one-pixel outline.
    for (QPoint p : {QPoint(1, 1), QPoint(2, 1), QPoint(3, 3), QPoint(1, 2)}) {
        EXPECT_EQ(image.pixel(p), 0xFFFFFFFFu) << "white outline at " << p.x() << "," << p.y();
    }
    EXPECT_EQ(qAlpha(image.pixel(4, 4)), 0) << "away from it the cursor stays transparent";
}

// The title bar and the task list show the program's own icon, taken from the window's class.
TEST_F(WindowsTest, AWindowShowsItsClassIcon)
{
    HICON appIcon = LoadIconA(testInstance, MAKEINTRESOURCEA(IDI_APP));
    ASSERT_NE(appIcon, nullptr);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    // This class has its own procedure, so the entries in handlers play no part for its window.
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = testInstance;
    wc.hIcon = appIcon;
    wc.lpszClassName = "QtIconClass";
    ASSERT_TRUE(RegisterClassExA(&wc));
    HWND w = CreateWindowExA(0, "QtIconClass", "icon", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 200, 150, nullptr,
                             nullptr, testInstance, nullptr);
    ASSERT_NE(w, nullptr);
    made.push_back(w);
    ASSERT_TRUE(PumpUntil([&] { return Shown(w); }, kSettleMs));
    QWindow* native = QtHostClientWidget(w)->window()->windowHandle();
    ASSERT_NE(native, nullptr);
    QIcon icon = native->icon();
    ASSERT_FALSE(icon.isNull());
    QImage image = icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(32, 32));
    int opaque = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) opaque += qAlpha(image.pixel(x, y)) == 255;
    // More than a quarter of the 1024 pixels, so at least 257, must be fully opaque.
    EXPECT_GT(opaque, 32 * 32 / 4) << "the icon's own pixels, not an empty picture";
    // The owner has an icon by now, so an empty one here shows that the tool window did not take
    // its owner's.
    HWND tool = MakeWindow(320, 100, 60, 80, WS_EX_TOOLWINDOW, w, WS_POPUP | WS_CAPTION | WS_SYSMENU);
    ASSERT_TRUE(PumpUntil([&] { return Shown(tool); }, kSettleMs));
    EXPECT_TRUE(QtHostClientWidget(tool)->window()->windowHandle()->icon().isNull())
        << "an owned tool window keeps its caption for its title";
    // The window goes first, as a class cannot be unregistered while a window of it exists.
    DestroyWindow(w);
    UnregisterClassA("QtIconClass", testInstance);
}

// A tool window placed while hidden must land where its frame was asked to be once it shows
// again, not with its client area where the frame should be.
TEST_F(WindowsTest, ToolWindowPlacedWhileHiddenDocksEdgeToEdgeWhenShown)
{
    HWND main = MakeWindow(100, 120, 300, 200);
    HWND upper = MakeWindow(700, 120, 60, 80, WS_EX_TOOLWINDOW, main, WS_CAPTION | WS_SYSMENU);
    HWND lower = MakeWindow(700, 320, 60, 50, WS_EX_TOOLWINDOW, main, WS_CAPTION | WS_SYSMENU);
    QWidget* mainTop = QtHostTopLevel(main);
    QWidget* upperTop = QtHostTopLevel(upper);
    QWidget* lowerTop = QtHostTopLevel(lower);
    ASSERT_TRUE(mainTop && upperTop && lowerTop);
    // Places the upper tool window at the main window's right edge and the lower one directly
    // beneath it, keeping both outer sizes.
    auto dock = [&] {
        RECT m, u, l;
        GetWindowRect(main, &m);
        GetWindowRect(upper, &u);
        GetWindowRect(lower, &l);
        MoveWindow(upper, m.right, m.top, u.right - u.left, u.bottom - u.top, TRUE);
        // Read again after the move, as the lower window's top is the upper one's new bottom. The
        // rectangle from before would put it below the place the upper window has left.
        GetWindowRect(upper, &u);
        MoveWindow(lower, m.right, u.bottom, l.right - l.left, l.bottom - l.top, TRUE);
    };
    // Judged by Qt's geometry and not by GetWindowRect, so a runtime that merely repeats what it
    // was asked for does not pass.
    auto docked = [&] {
        return ToolFrame(upperTop).left == Frame(mainTop).right && ToolFrame(lowerTop).left == Frame(mainTop).right &&
               ToolFrame(lowerTop).top == ToolFrame(upperTop).bottom;
    };
    auto settled = [&] {
        for (HWND w : {main, upper, lower}) {
            if (!Shown(w) || !Told(w)) return false;
        }
        return true;
    };
    ASSERT_TRUE(PumpUntil(settled, kSettleMs)) << "shown, and the runtime heard where";
    dock();
    ASSERT_TRUE(PumpUntil([&] { return docked() && settled(); }, kSettleMs)) << "docked while shown";

    ShowWindow(lower, SW_HIDE);
    // Waits until the window has really left the screen, so that the next move reaches a hidden
    // window.
    ASSERT_TRUE(PumpUntil([&] { return !lowerTop->windowHandle()->isExposed(); }, kSettleMs));
    RECT m;
    GetWindowRect(main, &m);
    // Moving the main window by (70, 50) changes the docking place, so the lower window cannot
    // pass by staying where it was last shown.
    MoveWindow(main, m.left + 70, m.top + 50, m.right - m.left, m.bottom - m.top, TRUE);
    // dock reads the main window's rectangle, so the runtime must know the new place before it is
    // called.
    ASSERT_TRUE(PumpUntil([&] { return Frame(mainTop).left == m.left + 70 && Told(main); }, kSettleMs));
    dock();
    ShowWindow(lower, SW_SHOWNOACTIVATE);
    // The result is dropped on purpose: the checks below tell which edge is off.
    PumpUntil([&] { return docked() && settled(); }, kSettleMs);
    EXPECT_EQ(ToolFrame(lowerTop).left, Frame(mainTop).right) << "the frame starts at the main frame's right edge";
    EXPECT_EQ(ToolFrame(lowerTop).top, ToolFrame(upperTop).bottom) << "the frame starts below the upper tool window";
    RECT l, lc, real = ToolFrame(lowerTop);
    GetWindowRect(lower, &l);
    GetClientRect(lower, &lc);
    EXPECT_EQ(l.left, real.left) << "GetWindowRect tells where the frame really is";
    EXPECT_EQ(l.top, real.top);
    EXPECT_EQ(lc.right, 60) << "the client keeps its size";
    EXPECT_EQ(lc.bottom, 50);
}

TEST_F(WindowsTest, ToolWindowShownBeforeItsOwnerAppearsWithItWhereItWasPlaced)
{
    RECT r{100, 120, 400, 320};
    // Grows the wanted client area, 300 x 200 at (100, 120), to the outer rectangle that
    // CreateWindowExA expects.
    AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
    // Without WS_VISIBLE the owner stays hidden until ShowWindow below, while its tool window is
    // already there.
    HWND main = CreateWindowExA(0, "QtTestClass", "テスト", WS_OVERLAPPEDWINDOW, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, nullptr, nullptr, testInstance, nullptr);
    made.push_back(main);
    HWND tool = MakeWindow(700, 120, 60, 80, WS_EX_TOOLWINDOW, main, WS_CAPTION | WS_SYSMENU);
    QWidget* mainTop = QtHostTopLevel(main);
    QWidget* toolTop = QtHostTopLevel(tool);
    ASSERT_TRUE(mainTop && toolTop);
    // Kept from before anything is on the screen, to compare with where the tool window appears in
    // the end.
    RECT placed;
    GetWindowRect(tool, &placed);
    // A set time, because the check is that something does not happen and there is no event to
    // wait for.
    Pump(200);
    EXPECT_TRUE(IsWindowVisible(tool)) << "the program sees it shown";
    EXPECT_FALSE(toolTop->isVisible()) << "no window of its own on the screen before its owner";

    ShowWindow(main, SW_SHOW);
    // Checked before the loop runs again: ShowWindow on the owner must not show the tool window
    // from within the call.
    EXPECT_FALSE(toolTop->isVisible()) << "its owner's first frame comes first";
    EXPECT_TRUE(PumpUntil([&] { return toolTop->isVisible(); }, kSettleMs)) << "it appears right after its owner";
    ASSERT_TRUE(PumpUntil([&] { return Shown(main) && Shown(tool) && Told(tool); }, kSettleMs));
    ASSERT_TRUE(toolTop->windowHandle() && mainTop->windowHandle());
    EXPECT_EQ(toolTop->windowHandle()->transientParent(), mainTop->windowHandle()) << "it names its owner";
    // Else a window manager focuses it as it maps (xfwm4), at times after the owner's activation.
#ifdef TAVROLIN_TEST_XCB
    if (OnX11()) {
        EXPECT_TRUE(MappedUnfocused(toolTop)) << "it asks not to be focused as it appears";
    }
#endif
    RECT now, real = ToolFrame(toolTop);
    GetWindowRect(tool, &now);
    EXPECT_EQ(now.left, real.left) << "GetWindowRect tells where it is";
    EXPECT_EQ(now.top, real.top);
    // The offscreen platform puts every shown top-level window off by margins of its own.
    if (OnX11()) {
        EXPECT_EQ(real.left, placed.left) << "where the program put it";
        EXPECT_EQ(real.top, placed.top);
    }

    // Hidden again before its owner shows, it stays hidden.
    ShowWindow(main, SW_HIDE);
    ShowWindow(tool, SW_HIDE);
    // With the owner hidden, this show can only be noted for later; the hide after it must cancel
    // that note, or showing the owner would bring the tool window up.
    ShowWindow(tool, SW_SHOWNOACTIVATE);
    ShowWindow(tool, SW_HIDE);
    ShowWindow(main, SW_SHOW);
    Pump(200);
    EXPECT_FALSE(toolTop->isVisible()) << "a tool window hidden while it waited is not shown";
}
