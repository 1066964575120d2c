// The layer's file calls: real byte counts, real positions and the error each failure gives.
#include "document_fixture.h"

#include <sys/stat.h>

namespace {

// Exercises the Win32-style file calls against real files, mostly in the fixture's scratch folder,
// checking results together with the code GetLastError gives. The last error is shared state that
// a later call may overwrite, so the checks read it right after the call they judge. The later
// tests follow a file through writing, replacing and temporary files that get a name only at the
// end, with the standard filesystem and stat calls as an independent witness.
class FileCalls : public DocumentTest {
protected:
    HANDLE Open(const std::string& name, DWORD access, DWORD disposition)
    {
        return CreateFileA(Path(name).c_str(), access, 0, nullptr, disposition, 0, nullptr);
    }
};

TEST_F(FileCalls, ShortReadReportsTheRealCountAndPositionsAre64Bit)
{
    WriteAll(Path("f"), {1, 2, 3, 4, 5});
    HANDLE f = Open("f", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD high = 99;
    EXPECT_EQ(GetFileSize(f, &high), 5u);
    EXPECT_EQ(high, 0u);

    BYTE buffer[8] = {};
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(f, buffer, 8, &read, nullptr));
    EXPECT_EQ(read, 5u) << "a read past the end gives what there is";
    // At the end of the file a read still succeeds; only the count of 0 tells the caller that
    // nothing is left.
    EXPECT_TRUE(ReadFile(f, buffer, 8, &read, nullptr));
    EXPECT_EQ(read, 0u);

    // Offset 3 counts from zero, so the next byte read is the fourth, 4. From the end, -2 in a
    // five-byte file lands on 3 as well.
    EXPECT_EQ(SetFilePointer(f, 3, nullptr, FILE_BEGIN), 3u);
    EXPECT_TRUE(ReadFile(f, buffer, 1, &read, nullptr));
    EXPECT_EQ(buffer[0], 4);
    EXPECT_EQ(SetFilePointer(f, -2, nullptr, FILE_END), 3u);
    // The high half makes the position 1 x 4294967296 + 16, and the seek passes although the file
    // has only five bytes. The high half of the new position comes back in the same variable.
    LONG farHigh = 1;
    EXPECT_EQ(SetFilePointer(f, 16, &farHigh, FILE_BEGIN), 16u) << "past 4 GiB is a valid position";
    EXPECT_EQ(farHigh, 1);
    // Without a high half the distance is a signed 32-bit number, so this asks for a position
    // before the start of the file.
    EXPECT_EQ(SetFilePointer(f, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(CloseHandle(f));

    // A closed handle is stale for every call.
    EXPECT_FALSE(ReadFile(f, buffer, 1, &read, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(CloseHandle(f));
}

TEST_F(FileCalls, OpenFailuresGiveTheirErrorCodes)
{
    std::filesystem::create_directory(Path("folder"));
    std::filesystem::create_symlink("loop", Path("loop"));
    WriteAll(Path("exists"), {1});
    WriteAll(Path("plain"), {1});
    struct {
        const char* what;
        std::string path;
        DWORD access, disposition, error;
    } cases[] = {
        {"missing file", Path("missing"), GENERIC_READ, OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
        {"missing folder on the way", Path("none/x"), GENERIC_WRITE, CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
        {"missing folder on the way to read", Path("none/x"), GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {"a loop of links", Path("loop"), GENERIC_READ, OPEN_EXISTING, ERROR_CANT_RESOLVE_FILENAME},
        {"a file as a folder", Path("plain/x"), GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {"a folder opened to read", Path("folder"), GENERIC_READ, OPEN_EXISTING, ERROR_DIRECTORY},
        {"a folder opened to write", Path("folder"), GENERIC_WRITE, OPEN_EXISTING, ERROR_DIRECTORY},
        {"create-new over a file", Path("exists"), GENERIC_WRITE, CREATE_NEW, ERROR_FILE_EXISTS},
        {"a path past the limit", std::string(MAX_PATH, 'p'), GENERIC_READ, OPEN_EXISTING, ERROR_FILENAME_EXCED_RANGE},
        {"an empty path", "", GENERIC_READ, OPEN_EXISTING, ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        // Clears the code of the case before: several neighbours expect the same error, and a
        // stale one would pass for a fresh one.
        SetLastError(0);
        EXPECT_EQ(CreateFileA(c.path.c_str(), c.access, 0, nullptr, c.disposition, 0, nullptr), INVALID_HANDLE_VALUE)
            << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    EXPECT_EQ(GetFileAttributesA(Path("folder").c_str()), DWORD(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(GetFileAttributesA(Path("plain").c_str()), DWORD(FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesA(Path("missing").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST_F(FileCalls, WriteFlushCloseAndReplace)
{
    HANDLE f = Open("new", GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(f, "abc", 3, &written, nullptr));
    EXPECT_EQ(written, 3u);
    EXPECT_TRUE(FlushFileBuffers(f));
    EXPECT_TRUE(CloseHandle(f));
    // CREATE_ALWAYS succeeds both times; the last error alone tells a new file from a replaced
    // one.
    f = Open("new", GENERIC_WRITE, CREATE_ALWAYS);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS)) << "replacing an existing file says so";
    CloseHandle(f);

    WriteAll(Path("a"), {'a'});
    WriteAll(Path("b"), {'b'});
    // Without the replace flag the move is refused and both files stay, which lets the next call
    // try the same pair again.
    EXPECT_FALSE(MoveFileExA(Path("a").c_str(), Path("b").c_str(), 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(MoveFileExA(Path("a").c_str(), Path("b").c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(ReadAll(Path("b")), Bytes({'a'}));
    EXPECT_FALSE(std::filesystem::exists(Path("a")));

    EXPECT_TRUE(DeleteFileA(Path("b").c_str()));
    EXPECT_FALSE(DeleteFileA(Path("b").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    std::filesystem::create_directory(Path("folder"));
    EXPECT_FALSE(DeleteFileA(Path("folder").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
}

TEST_F(FileCalls, FullDiskFailsTheWriteWithTheCountWritten)
{
    // /dev/full accepts the open and refuses every byte.
    HANDLE f = CreateFileA("/dev/full", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no /dev/full here";
    // Starts at 7, so the 0 checked below shows that a failed write still sets the count.
    DWORD written = 7;
    EXPECT_FALSE(WriteFile(f, "abc", 3, &written, nullptr));
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DISK_FULL));
    CloseHandle(f);
}

// A save's temporary file has no name until it is put in place, so a process that ends before
// leaves nothing; put in place under a new name it gets a new file's permissions, over a file that
// file's.
TEST_F(FileCalls, TemporaryFilesTakeTheirNameOnlyWhenPutInPlace)
{
    auto names = [&] { return std::distance(std::filesystem::directory_iterator(dir), {}); };
    auto temporary = [&](const std::string& target) {
        char tempPath[MAX_PATH];
        HANDLE f = CreateTemporaryFileA(Path(target).c_str(), tempPath);
        // Searching with rfind from position 0 is a starts-with test: the path handed back begins
        // with the target's path plus .~ even though the folder holds no such entry yet.
        EXPECT_EQ(std::string(tempPath).rfind(Path(target) + ".~", 0), 0u) << tempPath;
        DWORD written = 0;
        EXPECT_TRUE(WriteFile(f, "new", 3, &written, nullptr));
        return f;
    };
    HANDLE dropped = temporary("dropped");
    ASSERT_NE(dropped, INVALID_HANDLE_VALUE);
    EXPECT_EQ(names(), 0) << "no name while it is written";
    EXPECT_TRUE(CloseHandle(dropped));
    EXPECT_EQ(names(), 0) << "nothing after it is closed";

    // The umask belongs to the whole process, so the old one is put back right after the move.
    // With 022 a new file's usual 0666 becomes 0644, whatever mask the test was started with.
    const mode_t mask = umask(022);
    HANDLE moved = temporary("new");
    EXPECT_TRUE(MoveTemporaryFileA(moved, Path("new").c_str()));
    CloseHandle(moved);
    umask(mask);
    struct stat st;
    ASSERT_EQ(stat(Path("new").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    WriteAll(Path("old"), {'o'});
    // 0600 is not what a new file usually gets, so finding it afterwards shows that the mode came
    // from the replaced file.
    chmod(Path("old").c_str(), 0600);
    HANDLE replacement = temporary("old");
    EXPECT_TRUE(ReplaceWithTemporaryFileA(Path("old").c_str(), replacement));
    CloseHandle(replacement);
    EXPECT_EQ(ReadAll(Path("old")), Bytes({'n', 'e', 'w'}));
    ASSERT_EQ(stat(Path("old").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    HANDLE orphan = temporary("gone");
    EXPECT_FALSE(ReplaceWithTemporaryFileA(Path("gone").c_str(), orphan));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND)) << "there must be a file to replace";
    CloseHandle(orphan);
    EXPECT_FALSE(MoveTemporaryFileA(orphan, Path("gone").c_str())) << "a closed handle is no temporary";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    // Only new and old remain: neither dropped nor the refused gone left an entry.
    EXPECT_EQ(names(), 2);
}

TEST_F(FileCalls, FinalPathResolvesEveryLink)
{
    std::filesystem::create_directory(Path("real"));
    WriteAll(Path("real/f"), {1});
    std::filesystem::create_directory_symlink("real", Path("via"));
    std::filesystem::create_symlink("via/f", Path("link"));
    chmod(Path("real/f").c_str(), 0200);
    // Access 0 asks for neither reading nor writing, which is why mode 0200 is not meant to stop
    // it.
    HANDLE f = CreateFileA(Path("link").c_str(), 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE) << "asking about a file needs no right to read it";
    const std::string real = std::filesystem::canonical(Path("real/f"));
    char small[4];
    // A buffer that is too small gets the length needed with the terminating zero, hence the + 1;
    // on success the length comes without it.
    EXPECT_EQ(GetFinalPathNameByHandleA(f, small, sizeof small, FILE_NAME_NORMALIZED), real.size() + 1);
    char path[MAX_PATH];
    EXPECT_EQ(GetFinalPathNameByHandleA(f, path, MAX_PATH, FILE_NAME_NORMALIZED), real.size());
    EXPECT_EQ(std::string(path), real);
    CloseHandle(f);
}

}  // namespace
