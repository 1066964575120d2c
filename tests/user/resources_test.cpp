// Bitmaps, cursors and icons from the resource set, and the cursor the host shows.
#include "fixture.h"
#include "test_resources.h"

namespace {

using Resources = UserTest;

TEST_F(Resources, LoadBitmapMakesASectionWithTheResourcePixels)
{
    // The test walks the whole path from the resource entry to a bitmap that GDI can select and
    // read back, then checks the two lookups that must fail.
    HBITMAP bitmap = LoadBitmapA(TEST_INSTANCE, MAKEINTRESOURCEA(TEST_BITMAP));
    ASSERT_NE(bitmap, nullptr);
    BITMAP bm{};
    // 24 bytes is the size of BITMAP with 32-bit pointers. The fields checked below lie in front
    // of the pointer member, at the same offsets in both layouts.
    ASSERT_EQ(GetObjectA(bitmap, 24, &bm), 24);
    EXPECT_EQ(bm.bmWidth, 3);
    EXPECT_EQ(bm.bmHeight, 2);
    EXPECT_EQ(bm.bmBitsPixel, 4);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));  // top row: entries 3, 4, 5
    EXPECT_EQ(GetPixel(dc, 2, 0), RGB(128, 128, 128));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 0, 0));  // bottom row: entries 0, 1, 2
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    EXPECT_EQ(LoadBitmapA(TEST_INSTANCE, MAKEINTRESOURCEA(999)), nullptr);
    // A null instance asks for the system's own bitmaps, so a number from the test set must not be
    // found there.
    EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCEA(TEST_BITMAP)), nullptr);
}

TEST_F(Resources, CursorsAreSharedAndShownWithTheirImage)
{
    HCURSOR a = LoadCursorA(TEST_INSTANCE, MAKEINTRESOURCEA(TEST_CURSOR));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(LoadCursorA(TEST_INSTANCE, MAKEINTRESOURCEA(TEST_CURSOR)), a);
    SIZE size{};
    ASSERT_TRUE(UserGetIconSize(a, &size));
    EXPECT_EQ(size.cx, 2);
    EXPECT_EQ(size.cy, 2);
    SetCursor(a);
    EXPECT_EQ(HeadlessCursorShape(), HOST_CURSOR_IMAGE);
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    EXPECT_EQ(HeadlessCursorShape(), HOST_CURSOR_WAIT);
    // SetCursor returns the cursor it replaces. Comparing it with a second load works because
    // system cursors are shared too and give the same handle each time.
    EXPECT_EQ(SetCursor(nullptr), LoadCursorA(nullptr, IDC_WAIT));
    EXPECT_EQ(HeadlessCursorShape(), -1);
    EXPECT_EQ(LoadCursorA(TEST_INSTANCE, MAKEINTRESOURCEA(132)), nullptr);
    // Destroying a shared cursor reports success but keeps it, so the next load must give the same
    // handle again.
    EXPECT_TRUE(DestroyCursor(a));
    EXPECT_EQ(LoadCursorA(TEST_INSTANCE, MAKEINTRESOURCEA(TEST_CURSOR)), a);  // still there
}

// The mask's 1 with black is transparent, with white it inverts what is beneath.
TEST_F(Resources, IconsDrawThroughTheirMask)
{
    HWND w = MakeWindow(100, 100, 50, 50);
    // The window gets its first painting done here, as a later background erase would wipe out the
    // icon.
    HeadlessRunUntilIdle();
    HICON icon = LoadIconA(TEST_INSTANCE, MAKEINTRESOURCEA(TEST_ICON));
    ASSERT_NE(icon, nullptr);
    HDC dc = GetDC(w);
    EXPECT_TRUE(DrawIcon(dc, 0, 0, icon));
    ReleaseDC(w, dc);
    // The top row has mask 0 and shows the icon's own black and white. The bottom row has mask 1:
    // black leaves the white window as it is, white inverts it to black.
    EXPECT_EQ(HeadlessScreenPixel(w, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(HeadlessScreenPixel(w, 1, 0), RGB(255, 255, 255));
    EXPECT_EQ(HeadlessScreenPixel(w, 0, 1), RGB(255, 255, 255));
    EXPECT_EQ(HeadlessScreenPixel(w, 1, 1), RGB(0, 0, 0));
    EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
}

TEST_F(Resources, StructureSizesOfBothLayoutsAreAccepted)
{
    WNDCLASSEXA wc{};
    wc.lpfnWndProc = LogWindowProc;
    wc.lpszClassName = "SizedClass";
    // 44 matches neither layout, so that pass must fail to register.
    for (UINT size : {(UINT)WNDCLASSEXA_SIZE32, (UINT)sizeof(WNDCLASSEXA), 44u}) {
        wc.cbSize = size;
        ATOM atom = RegisterClassExA(&wc);
        EXPECT_EQ(atom != 0, size != 44u) << size;
        // The name is freed so that the next size can register the same class.
        UnregisterClassA("SizedClass", nullptr);
    }
    EXPECT_EQ(RegisterClassExA(nullptr), 0);
}

}  // namespace
