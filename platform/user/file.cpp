// File calls of the layer over POSIX: every result and byte count is the real one.
#include "platform/win32/file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// A save's temporary file keeps the name it was made for until it is put in place.
struct OpenFile {
    int fd = -1;
    bool temporary = false;
    bool unnamed = false;  // an O_TMPFILE file that has no name yet
    std::string name;      // the path it was opened by, or the name a temporary may take
    mode_t newMode = 0;    // what a new file made here would get, for a temporary moved to a new name
};

// File handles are serial numbers that are never reused, so a stale handle fails cleanly.
struct FileTable {
    std::mutex lock;
    std::unordered_map<uintptr_t, OpenFile> open;
    uintptr_t next = 0x70000000;
};

FileTable& Files()
{
    static FileTable table;
    return table;
}

int LookupFd(HANDLE handle)
{
    FileTable& t = Files();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.open.find(reinterpret_cast<uintptr_t>(handle));
    return it == t.open.end() ? -1 : it->second.fd;
}

// The temporary file behind `handle`, or a record with no descriptor.
OpenFile FindTemporary(HANDLE handle)
{
    FileTable& t = Files();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.open.find(reinterpret_cast<uintptr_t>(handle));
    return it != t.open.end() && it->second.temporary ? it->second : OpenFile{};
}

// A temporary that has a name, in place or under its own, is a plain open file from then on.
void ForgetTemporary(HANDLE handle)
{
    FileTable& t = Files();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.open.find(reinterpret_cast<uintptr_t>(handle));
    if (it != t.open.end()) it->second.temporary = it->second.unnamed = false;
}

HANDLE AddFile(const OpenFile& file)
{
    FileTable& t = Files();
    std::lock_guard<std::mutex> guard(t.lock);
    const uintptr_t value = t.next;
    t.next += 4;
    t.open[value] = file;
    return reinterpret_cast<HANDLE>(value);
}

DWORD ErrorFromErrno(int error, DWORD fallback)
{
    switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case ETXTBSY: return ERROR_ACCESS_DENIED;
    case EROFS: return ERROR_WRITE_PROTECT;
    case ELOOP: return ERROR_CANT_RESOLVE_FILENAME;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EISDIR: return ERROR_DIRECTORY;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENXIO: return ERROR_PIPE_NOT_CONNECTED;
    default: return fallback;
    }
}

bool ValidPath(LPCSTR path)
{
    if (!path || !*path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (std::strlen(path) >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    return true;
}

// The folder part of a path, for making a rename durable.
std::string FolderOf(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    if (!slash) return ".";
    if (slash == path) return "/";
    return std::string(path, static_cast<size_t>(slash - path));
}

// A missing name is a missing file when its folder is there, and a path error when it is not.
DWORD MissingNameError(const char* path)
{
    struct stat st;
    return ::stat(FolderOf(path).c_str(), &st) == 0 ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

// A name that cannot be made: its folder is missing, or is there and takes no new files (/proc).
DWORD CreateError(const char* path)
{
    struct stat st;
    const bool folder = ::stat(FolderOf(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    return folder ? ERROR_NOT_SUPPORTED : ERROR_PATH_NOT_FOUND;
}

// The permissions a file created now would get: 0666 less the process's umask.
mode_t NewFileMode()
{
    constexpr mode_t ALL_READ_WRITE = 0666;
    constexpr mode_t USUAL_UMASK = 022;
    mode_t mask = USUAL_UMASK;
    // Reading the mask, unlike umask(), does not change it for the process's other threads.
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[128];
        while (std::fgets(line, sizeof line, status)) {
            unsigned value;
            if (std::sscanf(line, "Umask: %o", &value) == 1) mask = static_cast<mode_t>(value);
        }
        std::fclose(status);
    }
    return ALL_READ_WRITE & ~mask;
}

constexpr mode_t PRIVATE_MODE = 0600;

// A new temporary file for `path`: unnamed in its folder where the file system has O_TMPFILE,
// otherwise created under `path`. Private either way until it is moved into place.
int OpenTemporary(const char* path, int mode, bool* unnamed)
{
    struct stat st;
    if (::lstat(path, &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    int readWrite = mode & O_ACCMODE;
    // An unnamed file is named later through /proc; without it the file is named at once.
    if (::access("/proc/self/fd", X_OK) == 0) {
        int fd = ::open(FolderOf(path).c_str(), readWrite | O_TMPFILE | O_CLOEXEC, PRIVATE_MODE);
        *unnamed = fd >= 0;
        // A refusal may be the folder's kind rather than the caller's rights (/proc for a user); a
        // named file then says which.
        if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != EACCES)) return fd;
    }
    int fd;
    do {
        fd = ::open(path, readWrite | O_CREAT | O_EXCL | O_CLOEXEC, PRIVATE_MODE);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Gives an unnamed file the name `to`; fails with EEXIST when the name is taken.
int LinkUnnamed(int fd, const char* to)
{
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    return ::linkat(AT_FDCWD, self, AT_FDCWD, to, AT_SYMLINK_FOLLOW);
}

// Makes a rename durable: the folder is synced, or the whole file system when the caller may
// write and search the folder but not open it for reading. The rename has happened either way.
void SyncFolderOf(const char* path, int fd)
{
    int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    } else if (fd >= 0) {
        ::syncfs(fd);
    }
}

}  // namespace

HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security, DWORD disposition,
                   DWORD flags, HANDLE templateFile)
{
    (void)share;
    (void)security;
    (void)templateFile;
    if (!ValidPath(path)) return INVALID_HANDLE_VALUE;
    int mode;
    const bool reading = (access & GENERIC_READ) != 0;
    const bool writing = (access & GENERIC_WRITE) != 0;
    if (reading && writing) mode = O_RDWR;
    else if (writing) mode = O_WRONLY;
    else if (access == 0 && disposition == OPEN_EXISTING) mode = O_PATH;
    else mode = O_RDONLY;
    switch (disposition) {
    case CREATE_NEW: mode |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: mode |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: mode |= O_CREAT; break;
    case TRUNCATE_EXISTING: mode |= O_TRUNC; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
    }
    (void)flags;
    struct stat before;
    const bool existed = ::stat(path, &before) == 0;
    int fd;
    // Opening a pipe waits for its other end; a person's file is never worth that wait.
    do {
        fd = ::open(path, mode | O_CLOEXEC | O_NONBLOCK, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (fd < 0) {
        // A missing folder on the way is a path error, as on Windows.
        DWORD code = ErrorFromErrno(errno, ERROR_ACCESS_DENIED);
        if (code == ERROR_FILE_NOT_FOUND) code = (mode & O_CREAT) ? CreateError(path) : MissingNameError(path);
        SetLastError(code);
        return INVALID_HANDLE_VALUE;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        SetLastError(ErrorFromErrno(errno, ERROR_ACCESS_DENIED));
        ::close(fd);
        return INVALID_HANDLE_VALUE;
    }
    if (S_ISDIR(st.st_mode)) {
        // A folder opens for reading on Linux; as a file it is refused.
        ::close(fd);
        SetLastError(ERROR_DIRECTORY);
        return INVALID_HANDLE_VALUE;
    }
    OpenFile file;
    file.fd = fd;
    file.name = path;
    HANDLE handle = AddFile(file);
    const bool reportsExisting = disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
    SetLastError(reportsExisting && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD toRead, DWORD* read, void* overlapped)
{
    (void)overlapped;
    if (read) *read = 0;
    int fd = LookupFd(file);
    if (fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    DWORD total = 0;
    while (total < toRead) {
        ssize_t n = ::read(fd, static_cast<char*>(buffer) + total, toRead - total);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (read) *read = total;
            SetLastError(ErrorFromErrno(errno, ERROR_READ_FAULT));
            return FALSE;
        }
        if (n == 0) break;  // end of file: success with the bytes there were
        total += static_cast<DWORD>(n);
    }
    if (read) *read = total;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD toWrite, DWORD* written, void* overlapped)
{
    (void)overlapped;
    if (written) *written = 0;
    int fd = LookupFd(file);
    if (fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    DWORD total = 0;
    while (total < toWrite) {
        ssize_t n = ::write(fd, static_cast<const char*>(buffer) + total, toWrite - total);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (written) *written = total;
            SetLastError(n == 0 ? ERROR_DISK_FULL : ErrorFromErrno(errno, ERROR_WRITE_FAULT));
            return FALSE;
        }
        total += static_cast<DWORD>(n);
    }
    if (written) *written = total;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method)
{
    int fd = LookupFd(file);
    if (fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_SET_FILE_POINTER;
    }
    int whence;
    switch (method) {
    case FILE_BEGIN: whence = SEEK_SET; break;
    case FILE_CURRENT: whence = SEEK_CUR; break;
    case FILE_END: whence = SEEK_END; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_SET_FILE_POINTER;
    }
    // With a high part the distance is one signed 64-bit value; without, the low part is signed.
    int64_t offset = distanceHigh
                         ? static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32 |
                                                static_cast<uint32_t>(distance))
                         : static_cast<int64_t>(distance);
    off_t at = ::lseek(fd, static_cast<off_t>(offset), whence);
    if (at < 0) {
        SetLastError(ErrorFromErrno(errno, ERROR_INVALID_PARAMETER));
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh) {
        *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(at) >> 32);
    } else if (static_cast<uint64_t>(at) > 0xFFFFFFFFu) {
        // The new position does not fit the result the caller can see.
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(static_cast<uint64_t>(at) & 0xFFFFFFFFu);
}

DWORD GetFileSize(HANDLE file, DWORD* high)
{
    int fd = LookupFd(file);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        SetLastError(fd < 0 ? ERROR_INVALID_HANDLE : ErrorFromErrno(errno, ERROR_READ_FAULT));
        return INVALID_FILE_SIZE;
    }
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    if (high) *high = static_cast<DWORD>(size >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

DWORD GetFileType(HANDLE file)
{
    int fd = LookupFd(file);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        SetLastError(fd < 0 ? ERROR_INVALID_HANDLE : ErrorFromErrno(errno, ERROR_READ_FAULT));
        return FILE_TYPE_UNKNOWN;
    }
    SetLastError(ERROR_SUCCESS);
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return FILE_TYPE_CHAR;
    if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return FILE_TYPE_PIPE;
    // The kernel's own file systems list plain files whose contents it makes up on each read.
    struct statfs fs;
    if (::fstatfs(fd, &fs) == 0) {
        switch (static_cast<unsigned long>(fs.f_type)) {
        case PROC_SUPER_MAGIC:
        case SYSFS_MAGIC:
        case DEBUGFS_MAGIC:
        case TRACEFS_MAGIC:
        case SECURITYFS_MAGIC:
        case CGROUP_SUPER_MAGIC:
        case CGROUP2_SUPER_MAGIC:
        case EFIVARFS_MAGIC:
        case BPF_FS_MAGIC: return FILE_TYPE_UNKNOWN;
        default: break;
        }
    }
    return FILE_TYPE_DISK;
}

BOOL FlushFileBuffers(HANDLE file)
{
    int fd = LookupFd(file);
    if (fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (::fsync(fd) != 0) {
        SetLastError(ErrorFromErrno(errno, ERROR_WRITE_FAULT));
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL CloseHandle(HANDLE handle)
{
    int fd;
    {
        FileTable& t = Files();
        std::lock_guard<std::mutex> guard(t.lock);
        auto it = t.open.find(reinterpret_cast<uintptr_t>(handle));
        if (it == t.open.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        fd = it->second.fd;
        t.open.erase(it);
    }
    // The descriptor is gone whatever close says; an error still tells that data may be lost.
    if (::close(fd) != 0 && errno != EINTR) {
        SetLastError(ErrorFromErrno(errno, ERROR_WRITE_FAULT));
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL DeleteFileA(LPCSTR path)
{
    if (!ValidPath(path)) return FALSE;
    if (::unlink(path) != 0) {
        // Windows refuses to delete a folder as a file with an access error.
        SetLastError(errno == EISDIR ? ERROR_ACCESS_DENIED : ErrorFromErrno(errno, ERROR_ACCESS_DENIED));
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// What a failed rename says, in the terms a move over a name has.
DWORD RenameError(int error)
{
    DWORD code = ErrorFromErrno(error, ERROR_ACCESS_DENIED);
    // Replacing a folder, or a folder's name taken by a file, is refused as access.
    if (code == ERROR_DIRECTORY || error == ENOTEMPTY) code = ERROR_ACCESS_DENIED;
    if (code == ERROR_FILE_EXISTS) code = ERROR_ALREADY_EXISTS;
    return code;
}

BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags)
{
    if (!ValidPath(from) || !ValidPath(to)) return FALSE;
    int result;
    if (flags & MOVEFILE_REPLACE_EXISTING) {
        result = ::rename(from, to);
    } else {
        result = ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
    }
    if (result != 0) {
        SetLastError(RenameError(errno));
        return FALSE;
    }
    if (flags & MOVEFILE_WRITE_THROUGH) SyncFolderOf(to, -1);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

DWORD GetFileAttributesA(LPCSTR path)
{
    if (!ValidPath(path)) return INVALID_FILE_ATTRIBUTES;
    struct stat st;
    if (::stat(path, &st) != 0) {
        SetLastError(errno == ENOENT ? MissingNameError(path) : ErrorFromErrno(errno, ERROR_FILE_NOT_FOUND));
        return INVALID_FILE_ATTRIBUTES;
    }
    SetLastError(ERROR_SUCCESS);
    if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
    // Read-only is what the caller may do, as the kernel decides it: bits, ACLs, privileges.
    if (::faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) != 0 && errno == EACCES) return FILE_ATTRIBUTE_READONLY;
    return FILE_ATTRIBUTE_NORMAL;
}

DWORD GetFinalPathNameByHandleA(HANDLE file, LPSTR path, DWORD size, DWORD flags)
{
    (void)flags;
    OpenFile open;
    {
        FileTable& t = Files();
        std::lock_guard<std::mutex> guard(t.lock);
        auto it = t.open.find(reinterpret_cast<uintptr_t>(file));
        if (it != t.open.end()) open = it->second;
    }
    if (open.fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", open.fd);
    std::string target(MAX_PATH, '\0');
    ssize_t length = ::readlink(self, target.data(), target.size());
    // Without /proc the path it was opened by is resolved again.
    char resolved[PATH_MAX];
    if (length < 0 && errno == ENOENT && ::realpath(open.name.c_str(), resolved)) {
        length = static_cast<ssize_t>(std::strlen(resolved));
        std::memcpy(target.data(), resolved, std::min(target.size(), static_cast<size_t>(length)));
    }
    if (length < 0) {
        SetLastError(ErrorFromErrno(errno, ERROR_CANT_RESOLVE_FILENAME));
        return 0;
    }
    if (static_cast<size_t>(length) >= target.size()) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    if (!path || static_cast<DWORD>(length) >= size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return static_cast<DWORD>(length) + 1;
    }
    std::memcpy(path, target.data(), static_cast<size_t>(length));
    path[length] = '\0';
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(length);
}

namespace {

// Attempts at a free temporary name; with random names a second one is already rare.
constexpr int TEMPORARY_TRIES = 8;
// Bytes of the target's own name kept in its temporary's, so that it fits the file system's limit.
constexpr int TEMPORARY_NAME_BYTES = 200;
constexpr char TEMPORARY_MARK[] = ".~";
constexpr char TEMPORARY_END[] = ".tmp";
constexpr size_t TEMPORARY_HEX_DIGITS = 16;

// Whether `name` is one of the temporary names `prefix` (a target's name, cut) gives.
bool IsTemporaryName(const char* name, const std::string& prefix)
{
    const size_t mark = prefix.size() + std::strlen(TEMPORARY_MARK);
    if (std::strlen(name) != mark + TEMPORARY_HEX_DIGITS + std::strlen(TEMPORARY_END)) return false;
    if (prefix.compare(0, prefix.size(), name, prefix.size()) != 0) return false;
    if (std::strncmp(name + prefix.size(), TEMPORARY_MARK, std::strlen(TEMPORARY_MARK)) != 0) return false;
    for (size_t i = 0; i < TEMPORARY_HEX_DIGITS; i++) {
        if (!std::strchr("0123456789abcdef", name[mark + i])) return false;
    }
    return std::strcmp(name + mark + TEMPORARY_HEX_DIGITS, TEMPORARY_END) == 0;
}

// Removes the caller's own temporaries for `prefix` in the folder `dir` that no open handle locks:
// what saves that were killed left. The caller holds the folder's lock, so none is being made now.
void RemoveLeftovers(int dir, const std::string& prefix)
{
    int listing = ::dup(dir);
    DIR* entries = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!entries) {
        if (listing >= 0) ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        if (!IsTemporaryName(entry->d_name, prefix)) continue;
        int fd = ::openat(dir, entry->d_name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dir, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(entries);
}

// The error for a temporary that could not be made at `tempPath`.
DWORD TemporaryError(int error, const char* tempPath)
{
    DWORD code = ErrorFromErrno(error, ERROR_ACCESS_DENIED);
    return code == ERROR_FILE_NOT_FOUND ? CreateError(tempPath) : code;
}

}  // namespace

HANDLE CreateTemporaryFileA(LPCSTR target, LPSTR tempPath)
{
    if (!ValidPath(target) || !tempPath) {
        if (!tempPath) SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (std::strlen(target) + TEMPORARY_NAME_ROOM >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return INVALID_HANDLE_VALUE;
    }
    const char* slash = std::strrchr(target, '/');
    const int folderBytes = slash ? int(slash + 1 - target) : 0;
    const std::string prefix = std::string(target + folderBytes).substr(0, TEMPORARY_NAME_BYTES);
    // Making and locking a new temporary, and removing old ones, happen under the folder's lock, so
    // that a leftover is never confused with a temporary another save has just made.
    int dir = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0 && ::flock(dir, LOCK_EX) != 0) {
        ::close(dir);
        dir = -1;
    }
    if (dir >= 0) RemoveLeftovers(dir, prefix);
    std::random_device random;
    bool unnamed = false;
    int fd = -1;
    for (int i = 0; i < TEMPORARY_TRIES; i++) {
        const unsigned long long name = (unsigned long long)random() << 32 | random();
        std::snprintf(tempPath, MAX_PATH, "%.*s%s%s%016llx%s", folderBytes, target, prefix.c_str(), TEMPORARY_MARK,
                      name, TEMPORARY_END);
        fd = OpenTemporary(tempPath, O_WRONLY, &unnamed);
        if (fd >= 0 || errno != EEXIST) break;
    }
    const int error = errno;
    if (fd >= 0) ::flock(fd, LOCK_EX);
    if (dir >= 0) ::close(dir);
    if (fd < 0) {
        SetLastError(TemporaryError(error, tempPath));
        return INVALID_HANDLE_VALUE;
    }
    OpenFile file;
    file.fd = fd;
    file.temporary = true;
    file.unnamed = unnamed;
    file.name = tempPath;
    file.newMode = NewFileMode();
    SetLastError(ERROR_SUCCESS);
    return AddFile(file);
}

namespace {

// The temporary behind `handle`, to be put in place at `path`; false, with the error, if either is wrong.
bool PlacingTemporary(HANDLE handle, LPCSTR path, OpenFile* temp)
{
    if (!ValidPath(path)) return false;
    *temp = FindTemporary(handle);
    if (temp->fd < 0) SetLastError(ERROR_INVALID_HANDLE);
    return temp->fd >= 0;
}

}  // namespace

BOOL MoveTemporaryFileA(HANDLE temporary, LPCSTR target)
{
    OpenFile temp;
    if (!PlacingTemporary(temporary, target, &temp)) return FALSE;
    ::fchmod(temp.fd, temp.newMode);
    if (temp.unnamed) {
        // A new name is linked straight into place, so no other name ever exists for it.
        if (LinkUnnamed(temp.fd, target) == 0) {
            ForgetTemporary(temporary);
            SyncFolderOf(target, temp.fd);
            SetLastError(ERROR_SUCCESS);
            return TRUE;
        }
        const bool taken = errno == EEXIST;
        if (!taken || LinkUnnamed(temp.fd, temp.name.c_str()) != 0) {
            SetLastError(taken ? ERROR_ALREADY_EXISTS : ErrorFromErrno(errno, ERROR_ACCESS_DENIED));
            return FALSE;
        }
        ForgetTemporary(temporary);
    }
    if (::rename(temp.name.c_str(), target) != 0) {
        SetLastError(RenameError(errno));
        return FALSE;
    }
    ForgetTemporary(temporary);
    SyncFolderOf(target, temp.fd);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL ReplaceWithTemporaryFileA(LPCSTR replaced, HANDLE temporary)
{
    OpenFile temp;
    if (!PlacingTemporary(temporary, replaced, &temp)) return FALSE;
    struct stat old;
    if (::stat(replaced, &old) != 0) {
        SetLastError(errno == ENOENT ? MissingNameError(replaced) : ErrorFromErrno(errno, ERROR_ACCESS_DENIED));
        return FALSE;
    }
    if (S_ISDIR(old.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Owner first: a change of owner clears the set-id bits that the mode then restores. A user
    // may give the file only a group of their own, and keeps the rest as it is.
    constexpr mode_t MODE_BITS = 07777;
    if (::fchown(temp.fd, old.st_uid, old.st_gid) != 0) (void)::fchown(temp.fd, static_cast<uid_t>(-1), old.st_gid);
    ::fchmod(temp.fd, old.st_mode & MODE_BITS);
    // Linux cannot put an unnamed file in the place of a name, so it takes its own name first.
    if (temp.unnamed && LinkUnnamed(temp.fd, temp.name.c_str()) != 0) {
        SetLastError(ErrorFromErrno(errno, ERROR_UNABLE_TO_MOVE_REPLACEMENT));
        return FALSE;
    }
    ForgetTemporary(temporary);
    if (::rename(temp.name.c_str(), replaced) != 0) {
        SetLastError(ErrorFromErrno(errno, ERROR_UNABLE_TO_MOVE_REPLACEMENT));
        return FALSE;
    }
    SyncFolderOf(replaced, temp.fd);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
