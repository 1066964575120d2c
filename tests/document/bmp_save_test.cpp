// Saving the canvas: the file layout, and failures that keep the old file and say so.
#include "document_fixture.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <random>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Checks SaveBitmapFile against a real file system: the tests load a picture into the shared
// canvas, save it under a path in the scratch folder, then compare the returned status, the bytes
// on disk and the names left in the folder. Saves that need another user or a sudden death run in
// a forked child. The child works on a copy of the canvas, so the load has to come before the
// fork, and it reports back only through its exit code or the signal that ended it. File size
// limits, the umask and mounts reach beyond a single call, so the tests undo them as they go.
class BmpSave : public DocumentTest {
protected:
    // The names in the scratch folder, to show that no temporary file is left behind.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        // The iterator gives no fixed order, so the names are sorted before the tests compare them
        // with exact lists.
        for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    static struct stat Stat(const std::string& path)
    {
        struct stat st = {};
        // lstat describes a symbolic link itself and not its target, which the check that a link
        // stays a link relies on. If the call fails, the zeroed struct is returned, with mode 0.
        lstat(path.c_str(), &st);
        return st;
    }
};

// Runs `run` in a child process as a user without privileges, since root may write any file:
// as nobody when the tests run as root. The child's exit code, or -1 if it could not drop them.
int AsUnprivileged(const std::function<int()>& run)
{
    const passwd* nobody = getpwnam("nobody");
    pid_t pid = fork();
    if (pid == 0) {
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. A process that is not root skips all of this and runs as it is.
        if (geteuid() == 0 &&
            (!nobody || setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0))
            _exit(255);
        // _exit leaves out the exit handlers and buffered output the child inherited from the test
        // program. Only the low eight bits of the code reach the parent, and 255 is taken, so
        // `run` has to return 0 to 254.
        _exit(run());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal and one that exited with 255 both give -1; an exit code of 3 comes
    // back as 3.
    return WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -1;
}

// Saves to `name` in a child process killed at a random moment of a save's `span`, or a little
// after; whether the kill came before the save ended.
bool KilledSave(const std::string& name, std::chrono::steady_clock::duration span, std::mt19937& random)
{
    pid_t child = fork();
    if (child == 0) _exit(SaveBitmapFile(name.c_str()));
    // The factor runs from 0 to 1.2: for a span of 10 ms the wait is 0 to 12 ms, so about one draw
    // in six lies past the measured time and lets a save finish.
    std::this_thread::sleep_for(span * std::uniform_real_distribution<>(0, 1.2)(random));
    // A child that has already exited keeps its process id until waitpid collects it, so a late
    // kill cannot hit another process and changes nothing.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // True also when the kill came after the new file took the name but before the child exited,
    // so a killed save may still have replaced the file.
    return WIFSIGNALED(status);
}

// Gives a folder to the user AsUnprivileged runs as.
void GiveToUnprivileged(const std::string& path)
{
    // Without root, AsUnprivileged keeps the current user, who already owns the folder.
    if (geteuid() != 0) return;
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    ASSERT_EQ(chown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
}

TEST_F(BmpSave, TwentyFourBitImageSavesHeaderInfoAndRowsInOrder)
{
    // A row of 256 pixels at 3 bytes is 768 bytes, a multiple of four, so the rows need no
    // padding.
    Bytes rows(768 * 256);
    for (size_t i = 0; i < rows.size(); i++) rows[i] = uint8_t(i * 7);
    ASSERT_EQ(LoadBytes(BmpFile(InfoHeader({.width = 256, .height = 256}), rows), "new.bmp"), BMP_OK);
    ASSERT_EQ(SaveBitmapFile(Path("saved.bmp").c_str()), BMP_OK);

    const Bytes saved = ReadAll(Path("saved.bmp"));
    ASSERT_EQ(saved.size(), 14u + 40 + 768 * 256);
    // The letters 'B' (0x42) and 'M' (0x4D), read as a little-endian number.
    EXPECT_EQ(Get16(saved, 0), 0x4D42);
    EXPECT_EQ(Get32(saved, 2), saved.size());
    EXPECT_EQ(Get32(saved, 6), 0u) << "reserved fields";
    EXPECT_EQ(Get32(saved, 10), 54u);
    // The info header starts at 14, after the file header, and biSizeImage lies 20 bytes into it,
    // so it is read at 34.
    EXPECT_EQ(Get32(saved, 14 + 20), 768u * 256) << "biSizeImage";
    EXPECT_EQ(Bytes(saved.begin() + 54, saved.end()), rows);
    EXPECT_STREQ(currentFileName, Path("new.bmp").c_str()) << "Save As keeps the document's name";
    EXPECT_EQ(Names(), std::vector<std::string>({"new.bmp", "saved.bmp"}));
}

TEST_F(BmpSave, OffsetsFollowTheInfoBlock)
{
    Bytes masks;
    for (uint32_t m : {0xF800u, 0x07E0u, 0x001Fu}) Put32(masks, m);
    // offBits is 14 + 40 plus what follows the info header: 256 colors of 4 bytes give 1078, three
    // 4-byte masks give 66, and the dropped table of 5 colors adds nothing to 54.
    struct {
        const char* what;
        Bytes file;
        uint32_t offBits;
    } cases[] = {
        {"8-bit, 256 colors", BmpFile(Concat({InfoHeader({.bpp = 8}), Palette(256)}), Bytes(4, 3)), 1078},
        {"16-bit bit fields",
         BmpFile(Concat({InfoHeader({.bpp = 16, .compression = BI_BITFIELDS}), masks}), Bytes(4, 3)), 66},
        {"24-bit with a table it does not keep", BmpFile(Concat({InfoHeader({.clrUsed = 5}), Palette(5)}), Bytes(4, 3)),
         54},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(LoadBytes(c.file), BMP_OK) << c.what;
        ASSERT_EQ(SaveBitmapFile(Path("out.bmp").c_str()), BMP_OK) << c.what;
        const Bytes saved = ReadAll(Path("out.bmp"));
        EXPECT_EQ(Get32(saved, 10), c.offBits) << c.what;
        // Each case has 4 bytes of pixels, so the files are 1082, 70 and 58 bytes long.
        EXPECT_EQ(saved.size(), c.offBits + 4) << c.what;
        // Everything after the 14-byte file header has to match the canvas in memory, info block
        // first and pixels directly after it.
        EXPECT_EQ(Bytes(saved.begin() + 14, saved.end()), Concat({CanvasInfo(), CanvasBits()})) << c.what;
    }
}

TEST_F(BmpSave, ReplacesAnExistingFileButNeverSomeoneElsesTemporaryName)
{
    WriteAll(Path("out.bmp"), {'o', 'l', 'd'});
    // This name has the form of a save's temporary file but was not made by one, so it has to
    // survive with its content.
    WriteAll(Path("out.bmp.~00.tmp"), {'k', 'e', 'e', 'p'});
    ASSERT_EQ(LoadBytes(BmpFile(InfoHeader({}), Bytes(4, 9))), BMP_OK);
    ASSERT_EQ(SaveBitmapFile(Path("out.bmp").c_str()), BMP_OK);
    // 14 + 40 + 4 bytes: nothing of the old three-byte file remains.
    EXPECT_EQ(ReadAll(Path("out.bmp")).size(), 58u);
    EXPECT_EQ(ReadAll(Path("out.bmp.~00.tmp")), Bytes({'k', 'e', 'e', 'p'}));
    EXPECT_EQ(Names(), std::vector<std::string>({"in.bmp", "out.bmp", "out.bmp.~00.tmp"}));
}

TEST_F(BmpSave, FailuresKeepTheOldFileAndLeaveNoTemporaryFile)
{
    // Has to come before the first load, while there is still no picture to save.
    EXPECT_EQ(SaveBitmapFile(Path("empty.bmp").c_str()), BMP_ERR_NO_IMAGE);
    ASSERT_EQ(LoadBytes(BmpFile(InfoHeader({.width = 64, .height = 64}), Bytes(192 * 64, 1))), BMP_OK);
    EXPECT_EQ(SaveBitmapFile(Path("no/such/folder/x.bmp").c_str()), BMP_ERR_FOLDER_MISSING);
    EXPECT_EQ(SaveBitmapFile(std::string(MAX_PATH - 4, 'a').c_str()), BMP_ERR_PATH_TOO_LONG);

    // A folder where the file should go cannot be replaced by it, and there is no old file to keep.
    std::filesystem::create_directory(Path("folder.bmp"));
    EXPECT_EQ(SaveBitmapFile(Path("folder.bmp").c_str()), BMP_ERR_IS_FOLDER);
    EXPECT_TRUE(std::filesystem::is_directory(Path("folder.bmp")));

    // A full disk, as a file size limit: the write fails part-way.
    WriteAll(Path("old.bmp"), {'o', 'l', 'd'});
    // By default, writing past the file size limit ends the process with this signal. Ignored, it
    // lets the write fail with an error that the save can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered, since a process without privileges could not raise the hard
    // one again. The picture takes 54 + 192 * 64 = 12342 bytes, so it passes 4096 part-way.
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    const BmpStatus full = SaveBitmapFile(Path("old.bmp").c_str());
    // The limit holds for the whole process, so it is lifted before the checks and later tests
    // write anything.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(full, BMP_ERR_DISK_FULL);
    EXPECT_EQ(ReadAll(Path("old.bmp")), Bytes({'o', 'l', 'd'}));

    EXPECT_EQ(Names(), std::vector<std::string>({"folder.bmp", "in.bmp", "old.bmp"}));
    EXPECT_TRUE(SlotPresent(canvas)) << "a failed save changes no slot";
}

TEST_F(BmpSave, ReplacesWhatTheNameMeansAndKeepsWhatTheFileHad)
{
    ASSERT_EQ(LoadBytes(BmpFile(InfoHeader({}), Bytes(4, 9))), BMP_OK);
    // Built once for all cases, as they save the same unchanged canvas.
    const Bytes saved = BmpFile(CanvasInfo(), CanvasBits());
    std::filesystem::create_directory(Path("real"));
    const passwd* nobody = getpwnam("nobody");
    // Only root can give a file to another user. Otherwise that case still runs, with the file
    // left to the current user.
    const bool root = geteuid() == 0 && nobody;
    struct Case {
        const char* what;
        std::string file;      // the picture on disk
        std::string link;      // the name saved to, a symbolic link to it when not empty
        std::string linkText;  // what the link holds
        mode_t mode;
        bool otherOwner;  // the file belongs to nobody (only when the tests run as root)
    } cases[] = {
        {"a private file stays private", Path("private.bmp"), "", "", 0600, false},
        {"a shared file stays shared", Path("shared.bmp"), "", "", 0664, false},
        {"another user's file keeps its owner and group", Path("theirs.bmp"), "", "", 0640, root},
        {"a link to a file in another folder", Path("real/pic.bmp"), Path("link.bmp"), Path("real/pic.bmp"), 0640,
         false},
        {"a relative link to a link", Path("real/deep.bmp"), Path("link2.bmp"), "link1.bmp", 0644, false},
    };
    // A relative link is resolved from the folder that holds it, so this means real/deep.bmp in
    // the scratch folder. It points at nothing until the loop writes that file.
    symlink("real/deep.bmp", Path("link1.bmp").c_str());
    for (const Case& c : cases) {
        WriteAll(c.file, {'o', 'l', 'd'});
        // Set explicitly, because the mode of a newly written file depends on the umask.
        ASSERT_EQ(chmod(c.file.c_str(), c.mode), 0);
        if (c.otherOwner) {
            ASSERT_EQ(chown(c.file.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        }
        // Taken after chmod and chown, so that it holds the mode and owner the save has to carry
        // over.
        const struct stat before = Stat(c.file);
        if (!c.link.empty()) {
            ASSERT_EQ(symlink(c.linkText.c_str(), c.link.c_str()), 0);
        }
        const std::string name = c.link.empty() ? c.file : c.link;

        EXPECT_EQ(SaveBitmapFile(name.c_str()), BMP_OK) << c.what;
        EXPECT_EQ(ReadAll(c.file), saved) << c.what;
        const struct stat after = Stat(c.file);
        // The old file exists until the new one takes its name, so the two cannot share an inode
        // number; an equal number would mean the old file was written over in place.
        EXPECT_NE(after.st_ino, before.st_ino) << c.what << ": a new file took the name";
        EXPECT_EQ(after.st_mode, before.st_mode) << c.what;
        EXPECT_EQ(after.st_uid, before.st_uid) << c.what;
        EXPECT_EQ(after.st_gid, before.st_gid) << c.what;
        if (!c.link.empty()) {
            EXPECT_TRUE(S_ISLNK(Stat(c.link).st_mode)) << c.what << ": the link stays a link";
        }
    }
    EXPECT_EQ(Names(), std::vector<std::string>({"in.bmp", "link.bmp", "link1.bmp", "link2.bmp", "private.bmp", "real",
                                                 "shared.bmp", "theirs.bmp"}));
    std::vector<std::string> real;
    for (const auto& entry : std::filesystem::directory_iterator(Path("real"))) real.push_back(entry.path().filename());
    std::sort(real.begin(), real.end());
    EXPECT_EQ(real, std::vector<std::string>({"deep.bmp", "pic.bmp"})) << "no temporary file beside the real one";

    // A new file gets the permissions any new file gets.
    const mode_t mask = umask(022);
    ASSERT_EQ(SaveBitmapFile(Path("fresh.bmp").c_str()), BMP_OK);
    umask(mask);
    EXPECT_EQ(Stat(Path("fresh.bmp")).st_mode & 0777, 0644u);
}

// Files and folders a user without privileges may not do everything with.
TEST_F(BmpSave, PermissionsDecideAsTheyWouldForTheUser)
{
    ASSERT_EQ(LoadBytes(BmpFile(InfoHeader({}), Bytes(4, 9))), BMP_OK);
    // Others may pass through the scratch folder to reach the case folders, but not list it.
    ASSERT_EQ(chmod(dir.c_str(), 0711), 0);
    // In the first case the folder's permissions alone would allow a rename over the file, so the
    // refusal has to come from the file's own mode. Mode 0333 shows that a save does not depend on
    // listing the folder.
    struct Case {
        const char* what;
        mode_t folderMode;
        mode_t fileMode;  // 0: no old file
        BmpStatus expected;
    } cases[] = {
        {"a read-only file in a folder the user may write", 0755, 0444, BMP_ERR_READ_ONLY},
        {"a file in a folder the user may write and search but not read", 0333, 0666, BMP_OK},
        {"a new file in such a folder", 0333, 0, BMP_OK},
        {"a new file in a folder the user may not write", 0555, 0, BMP_ERR_ACCESS_DENIED},
        {"an existing file in a folder the user may not write", 0555, 0666, BMP_ERR_ACCESS_DENIED},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A folder per case, so that the count of files at the end covers that case alone.
        const std::string folder = Path("f" + std::to_string(n++));
        const std::string file = folder + "/pic.bmp";
        std::filesystem::create_directory(folder);
        if (c.fileMode) {
            WriteAll(file, {'o', 'l', 'd'});
            chmod(file.c_str(), c.fileMode);
        }
        GiveToUnprivileged(folder);
        // Narrowed only after the old file is in place: in a 0555 folder, a tester without root
        // could not create it.
        chmod(folder.c_str(), c.folderMode);
        // The status travels as the child's exit code; the parent's canvas is untouched, so the
        // next case saves the same picture.
        const int status = AsUnprivileged([&] { return int(SaveBitmapFile(file.c_str())); });
        ASSERT_NE(status, -1) << "cannot run as an unprivileged user";
        EXPECT_EQ(status, c.expected) << c.what;
        // Opened up again, since a tester without root could not list a 0333 folder for the checks
        // below.
        chmod(folder.c_str(), 0755);
        const bool kept = c.expected != BMP_OK && c.fileMode;
        if (kept) {
            EXPECT_EQ(ReadAll(file), Bytes({'o', 'l', 'd'})) << c.what;
        }
        if (c.expected == BMP_OK) {
            EXPECT_EQ(ReadAll(file).size(), 58u) << c.what;
        }
        if (c.expected == BMP_OK && c.fileMode) {
            EXPECT_EQ(Stat(file).st_mode & 0777, c.fileMode) << c.what;
        }
        const size_t files = std::distance(std::filesystem::directory_iterator(folder), {});
        // One file is expected if there was an old one or the save made a new one; only the new
        // file refused in a 0555 folder leaves the folder empty.
        EXPECT_EQ(files, c.fileMode || c.expected == BMP_OK ? 1u : 0u) << c.what << ": no temporary file";
    }

    // A file the user may not read cannot be opened.
    WriteAll(Path("secret.bmp"), BmpFile(InfoHeader({}), Bytes(4, 9)));
    chmod(Path("secret.bmp").c_str(), 0);
    EXPECT_EQ(AsUnprivileged([&] { return int(LoadBitmapFile(Path("secret.bmp").c_str())); }), BMP_ERR_ACCESS_DENIED);
}

TEST_F(BmpSave, AFullOrReadOnlyFileSystemIsToldAndKeepsTheOldFile)
{
    const std::string mounted = Path("small");
    std::filesystem::create_directory(mounted);
    if (mount("tavrolin-test", mounted.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno) << "); the full disk is not tried";
    // The destructor runs on every way out of the test, a failed ASSERT included. MNT_DETACH takes
    // the mount out of the folder tree even if something still uses it.
    struct Unmount {
        std::string at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{mounted};
    const std::string old = mounted + "/old.bmp";
    WriteAll(old, {'o', 'l', 'd'});
    // 256 x 256 at 24 bits does not fit into 64 KiB.
    ASSERT_EQ(LoadBytes(BmpFile(InfoHeader({.width = 256, .height = 256}), Bytes(768 * 256, 5))), BMP_OK);
    // The picture needs 54 + 196608 bytes. Replacing a file and creating one are both tried, as
    // both have to report the full disk and clean up.
    EXPECT_EQ(SaveBitmapFile(old.c_str()), BMP_ERR_DISK_FULL);
    EXPECT_EQ(SaveBitmapFile((mounted + "/new.bmp").c_str()), BMP_ERR_DISK_FULL);
    EXPECT_EQ(ReadAll(old), Bytes({'o', 'l', 'd'}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mounted), {}), 1) << "no temporary file";

    ASSERT_EQ(mount("tavrolin-test", mounted.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0);
    // This picture takes only 58 bytes and would fit, so the read-only mount is the one cause left
    // for a refusal.
    ASSERT_EQ(LoadBytes(BmpFile(InfoHeader({}), Bytes(4, 9))), BMP_OK);
    EXPECT_EQ(SaveBitmapFile(old.c_str()), BMP_ERR_READ_ONLY_DISK);
    EXPECT_EQ(SaveBitmapFile((mounted + "/new.bmp").c_str()), BMP_ERR_READ_ONLY_DISK);
    EXPECT_EQ(ReadAll(old), Bytes({'o', 'l', 'd'}));
}

TEST_F(BmpSave, OpenAndSaveNameTheCauseOfAFailure)
{
    ASSERT_EQ(LoadBytes(BmpFile(InfoHeader({}), Bytes(4, 9))), BMP_OK);
    std::filesystem::create_directory(Path("folder.bmp"));
    WriteAll(Path("plain"), {1});
    // 300 letters and the extension make 304 characters, above the 255 bytes that common Linux
    // file systems allow for one name.
    const std::string longName = Path(std::string(300, 'n') + ".bmp");
    struct {
        const char* what;
        std::string path;
        BmpStatus open, save;
    } cases[] = {
        {"no such file", Path("missing.bmp"), BMP_ERR_NOT_FOUND, BMP_OK},
        {"no such folder", Path("none/x.bmp"), BMP_ERR_FOLDER_MISSING, BMP_ERR_FOLDER_MISSING},
        {"a file where a folder should be", Path("plain/x.bmp"), BMP_ERR_FOLDER_MISSING, BMP_ERR_FOLDER_MISSING},
        {"a folder", Path("folder.bmp"), BMP_ERR_IS_FOLDER, BMP_ERR_IS_FOLDER},
        {"a folder of the kernel's that takes no files", "/proc/x.bmp", BMP_ERR_NOT_FOUND, BMP_ERR_FOLDER_REFUSES},
        {"a name longer than the file system allows", longName, BMP_ERR_PATH_TOO_LONG, BMP_ERR_PATH_TOO_LONG},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SaveBitmapFile(c.path.c_str()), c.save) << c.what;
        // In the first case the save has just created this file, and the open below has to find it
        // missing. In the other cases there is nothing to remove, which is no error.
        std::filesystem::remove(Path("missing.bmp"));
        EXPECT_EQ(LoadBitmapFile(c.path.c_str()), c.open) << c.what;
        // Loads the small picture anew, so that the next save has a canvas whatever the open above
        // left behind.
        ASSERT_EQ(LoadBytes(BmpFile(InfoHeader({}), Bytes(4, 9))), BMP_OK);
    }
    // A user may not write in /proc either, but the cause named is still the folder's kind.
    EXPECT_EQ(AsUnprivileged([] { return SaveBitmapFile("/proc/x.bmp"); }), BMP_ERR_FOLDER_REFUSES);
}

// Saves killed at random moments: the name holds the old or the new picture, whole. Linux cannot
// put an unnamed file in the place of an existing name, so it is linked under a temporary name and
// renamed; a kill that falls between the two leaves that name, with the whole new picture.
TEST_F(BmpSave, AKilledSaveLeavesTheOldOrTheNewFileAndNoPartialOne)
{
    constexpr int ROUNDS = 60;
    constexpr int SIDE = 1024;
    // 1024 rows of 3072 bytes, about 3 MB, so that a save lasts long enough for kills to fall
    // inside it.
    ASSERT_EQ(LoadBytes(BmpFile(InfoHeader({.width = SIDE, .height = SIDE}), Bytes(SIDE * 3 * SIDE, 1))), BMP_OK);
    const std::string name = Path("pic.bmp");
    // Leaves pic.bmp as the only expected name, so that any other name found below is a temporary
    // one.
    std::filesystem::remove(Path("in.bmp"));
    // How long one save takes here, so that the kills fall all over it.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(SaveBitmapFile(name.c_str()), BMP_OK);
    const auto span = std::chrono::steady_clock::now() - start;
    Bytes current = ReadAll(name);

    // A fixed seed repeats the same fractions of the span in each run; the step a kill hits still
    // depends on the machine.
    std::mt19937 random(20261222);
    int killedMidway = 0;
    int linkedOnly = 0;
    for (int round = 0; round < ROUNDS; round++) {
        // The fill runs from 2 to 61 and the first picture holds 1, so no two rounds share a
        // picture and the old one can be told from the new. More than 254 rounds would wrap around
        // the byte and repeat values.
        std::memset(canvas.bits, round + 2, canvas.bitsSize);
        // The size and format stay the same, so the first 54 bytes of any earlier file fit the
        // next one too.
        const Bytes next = Concat({Bytes(current.begin(), current.begin() + 54), CanvasBits()});
        const bool killed = KilledSave(name, span, random);
        const Bytes now = ReadAll(name);
        ASSERT_TRUE(now == current || now == next) << "round " << round << ": a partial or mixed file";
        // Counts only kills that came before the rename; one between the rename and the child's
        // exit finds the new picture in place.
        if (killed && now == current) killedMidway++;
        // Whichever picture survived is the old file of the next round.
        current = now;
        for (const std::string& left : Names()) {
            if (left == "pic.bmp") continue;
            EXPECT_EQ(ReadAll(Path(left)), next)
                << "round " << round << ": " << left << " is not the whole new picture";
            // Removed at once, so that a name found in a later round belongs to that round and can
            // be compared with its picture.
            std::filesystem::remove(Path(left));
            linkedOnly++;
        }
    }
    EXPECT_GT(killedMidway, 0) << "no kill fell inside a save";
    // At most 6 of the 60 rounds may leave a name.
    EXPECT_LE(linkedOnly * 10, ROUNDS) << "only a kill between the link and the rename leaves a name";
    std::printf("%d of %d saves killed before the rename; %d left their temporary name\n", killedMidway, ROUNDS,
                linkedOnly);
}

// Where the file system has no unnamed files (a FUSE passthrough), a temporary is named from the
// start; saves killed there leave at most one of them per name, as each save removes the ones no
// running save holds.
TEST_F(BmpSave, KilledSavesWithoutUnnamedFilesLeaveAtMostOneTemporaryPerName)
{
    if (std::system("command -v bindfs >/dev/null && command -v fusermount3 >/dev/null") != 0)
        GTEST_SKIP() << "bindfs or fusermount3 is not installed (Debian packages bindfs, fuse3)";
    // bindfs shows this folder again at `mounted`. The saves go through the mount, while the
    // temporaries are counted here, directly underneath.
    const std::string below = Path("below");
    const std::string mounted = Path("mounted");
    std::filesystem::create_directory(below);
    std::filesystem::create_directory(mounted);
    if (std::system(("bindfs " + below + " " + mounted + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "FUSE is not available here (no /dev/fuse, or mounting is not allowed)";
    struct Unmount {
        std::string at;
        ~Unmount() { (void)std::system(("fusermount3 -u " + at).c_str()); }
    } unmount{mounted};
    // O_TMPFILE asks for an unnamed file in the folder. If that works, saves would not need named
    // temporaries and the test would show nothing. The probe leaves no name behind.
    const int probe = open(mounted.c_str(), O_WRONLY | O_TMPFILE, 0600);
    if (probe >= 0) {
        close(probe);
        GTEST_SKIP() << "this FUSE passes unnamed files through";
    }

    constexpr int ROUNDS = 40;
    constexpr int SIDE = 512;
    ASSERT_EQ(LoadBytes(BmpFile(InfoHeader({.width = SIDE, .height = SIDE}), Bytes(SIDE * 3 * SIDE, 1))), BMP_OK);
    const std::string name = mounted + "/pic.bmp";
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(SaveBitmapFile(name.c_str()), BMP_OK);
    const auto span = std::chrono::steady_clock::now() - start;
    auto temporaries = [&] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(below)) {
            // rfind with start 0 can match only at the beginning, so this is a prefix test:
            // pic.bmp.~00.tmp counts, pic.bmp itself does not.
            if (entry.path().filename().string().rfind("pic.bmp.~", 0) == 0) count++;
        }
        return count;
    };
    std::mt19937 random(20270102);
    int most = 0;
    int killedMidway = 0;
    for (int round = 0; round < ROUNDS; round++) {
        std::memset(canvas.bits, round + 2, canvas.bitsSize);
        // Counts every child ended by the kill, even if the new file had already taken the name.
        if (KilledSave(name, span, random)) killedMidway++;
        // Leftovers are not removed between rounds here, so they would pile up past one if the
        // saves did not clear them.
        most = std::max(most, temporaries());
        // 54 + 512 * 1536 = 786486 bytes. The old and the new picture have the same size, so
        // either one passes.
        ASSERT_EQ(ReadAll(name).size(), 54u + SIDE * 3 * SIDE) << "round " << round << ": a partial file";
    }
    std::printf("%d of %d saves killed; at most %d temporary left at once\n", killedMidway, ROUNDS, most);
    EXPECT_GT(killedMidway, 0) << "no kill fell inside a save";
    EXPECT_LE(most, 1);
    ASSERT_EQ(SaveBitmapFile(name.c_str()), BMP_OK);
    EXPECT_EQ(temporaries(), 0) << "a whole save removes what killed ones left";
}

TEST_F(BmpSave, RoundTripToolExitCodesAndOutput)
{
    const std::string tool = BMP_ROUNDTRIP_PATH;
    // Three 8-bit pixels are padded to a row of 4 bytes; with two colors the file has 14 + 40 + 8
    // + 4 = 66 bytes. The image size and color count are filled in so that the copy can match byte
    // for byte.
    const Bytes file =
        BmpFile(Concat({InfoHeader({.width = 3, .bpp = 8, .sizeImage = 4, .clrUsed = 2}), Palette(2)}), {1, 0, 1, 0});
    WriteAll(Path("a.bmp"), file);
    EXPECT_EQ(std::system((tool + " " + Path("a.bmp") + " " + Path("b.bmp")).c_str()), 0);
    EXPECT_EQ(ReadAll(Path("b.bmp")), file);

    WriteAll(Path("bad.bmp"), {'B', 'A'});
    // The expected error message is kept out of the test output.
    const int refused = std::system((tool + " " + Path("bad.bmp") + " " + Path("c.bmp") + " 2>/dev/null").c_str());
    // system returns a wait status and not the exit code: an exit with 2 arrives as 512 and has to
    // be decoded. A plain 0, as checked above, means success in both forms.
    EXPECT_EQ(WEXITSTATUS(refused), 2);
    EXPECT_FALSE(std::filesystem::exists(Path("c.bmp")));

    // The input is good but the target folder does not exist, so loading succeeds and only the
    // save fails, which gives 1 and not 2.
    const int failed = std::system((tool + " " + Path("a.bmp") + " " + Path("none/d.bmp") + " 2>/dev/null").c_str());
    EXPECT_EQ(WEXITSTATUS(failed), 1);
}

}  // namespace
