// Dropped files: which windows get them, and queries that count, size and copy without cutting.
#include "fixture.h"

#include <cstring>

namespace {

using Drops = UserTest;

TEST_F(Drops, AcceptingWindowGetsTheDropAndQueriesNeverCutAPath)
{
    // The client area covers (100,100) to (400,300), so the drop at (150,150) lands inside it.
    HWND w = MakeWindow(100, 100, 300, 200, WS_EX_ACCEPTFILES);
    HDROP drop = nullptr;
    handlers[WM_DROPFILES] = [&](HWND, WPARAM wParam, LPARAM) -> LRESULT {
        drop = reinterpret_cast<HDROP>(wParam);
        return 0;
    };
    ASSERT_TRUE(HeadlessDropFiles(150, 150, {"/a/first.bmp", "/b/second.bmp", "/c/third.bmp"}));
    HeadlessRunUntilIdle();
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 3u);
    // A null buffer asks for the length without the terminator: "/b/second.bmp" has 13 characters.
    EXPECT_EQ(DragQueryFileA(drop, 1, nullptr, 0), 13u);
    char buffer[16];
    // "/a/first.bmp" has 12 characters and needs 13 bytes with its terminator. Size 13 just fits;
    // size 12 is one short and must give 0 and an empty string.
    struct Case {
        UINT size;
        UINT expected;
        const char* text;
    } cases[] = {{16, 12, "/a/first.bmp"}, {13, 12, "/a/first.bmp"}, {12, 0, ""}, {1, 0, ""}};
    for (const Case& c : cases) {
        // Refilled for each case, so text left by the case before cannot satisfy the comparison.
        std::memset(buffer, 'x', sizeof(buffer));
        EXPECT_EQ(DragQueryFileA(drop, 0, buffer, c.size), c.expected) << c.size;
        EXPECT_STREQ(buffer, c.text) << c.size;
    }
    // Index 3 is one past the last of the three files.
    EXPECT_EQ(DragQueryFileA(drop, 3, buffer, sizeof(buffer)), 0u);
    EXPECT_EQ(DefWindowProcA(w, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0), 0);
    EXPECT_EQ(UserLiveObjectCount(USER_KIND_DROP), 1);  // the default handling leaves it alone
    // The receiver of the message owns the drop until this call; afterwards the handle is stale
    // and counts no files.
    DragFinish(drop);
    EXPECT_EQ(UserLiveObjectCount(USER_KIND_DROP), 0);
    EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 0u);
}

TEST_F(Drops, WindowsWithoutTheStyleRefuseDrops)
{
    HWND w = MakeWindow(100, 100, 300, 200);
    EXPECT_FALSE(HeadlessDropFiles(150, 150, {"/a.bmp"}));
    EXPECT_FALSE(HeadlessDropFiles(1500, 1500, {"/a.bmp"}));
    DragAcceptFiles(w, TRUE);
    EXPECT_TRUE(HeadlessDropFiles(150, 150, {"/a.bmp"}));
    DestroyWindow(w);  // the queued drop goes with its window
    EXPECT_EQ(UserLiveObjectCount(USER_KIND_DROP), 0);
}

}  // namespace
