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

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// A temporary file keeps the name it was asked for, which it takes only when it is moved into place.
struct OpenFile {
    int fd = -1;
    bool temporary = false;
    bool unnamed = false;  // an O_TMPFILE file that has no name yet
    std::string name;      // the path it was opened by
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

// The open temporary file called `name`, or a record with no descriptor.
OpenFile FindTemporary(const char* name)
{
    FileTable& t = Files();
    std::lock_guard<std::mutex> guard(t.lock);
    for (const auto& [handle, file] : t.open) {
        if (file.temporary && file.name == name) return file;
    }
    return OpenFile{};
}

// A temporary that was moved is a plain open file from then on.
void ForgetTemporary(int fd)
{
    FileTable& t = Files();
    std::lock_guard<std::mutex> guard(t.lock);
    for (auto& [handle, file] : t.open) {
        if (file.fd == fd) file.temporary = file.unnamed = false;
    }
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
        if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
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
    struct stat before;
    const bool existed = ::stat(path, &before) == 0;
    const bool temporary = (flags & FILE_ATTRIBUTE_TEMPORARY) && disposition == CREATE_NEW;
    bool unnamed = false;
    int fd;
    if (temporary) {
        fd = OpenTemporary(path, mode, &unnamed);
    } else {
        // Opening a pipe waits for its other end; a person's file is never worth that wait.
        do {
            fd = ::open(path, mode | O_CLOEXEC | O_NONBLOCK, 0666);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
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
    FileTable& t = Files();
    uintptr_t value;
    {
        std::lock_guard<std::mutex> guard(t.lock);
        value = t.next;
        t.next += 4;
        OpenFile& file = t.open[value];
        file.fd = fd;
        file.name = path;
        if (temporary) {
            file.temporary = true;
            file.unnamed = unnamed;
            file.newMode = NewFileMode();
        }
    }
    const bool reportsExisting = disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
    SetLastError(reportsExisting && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return reinterpret_cast<HANDLE>(value);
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

BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags)
{
    if (!ValidPath(from) || !ValidPath(to)) return FALSE;
    const OpenFile temp = FindTemporary(from);
    if (temp.fd >= 0) ::fchmod(temp.fd, temp.newMode);
    if (temp.unnamed) {
        // A new name is linked straight into place, so no other name ever exists for it.
        if (LinkUnnamed(temp.fd, to) == 0) {
            ForgetTemporary(temp.fd);
            if (flags & MOVEFILE_WRITE_THROUGH) SyncFolderOf(to, temp.fd);
            SetLastError(ERROR_SUCCESS);
            return TRUE;
        }
        const bool taken = errno == EEXIST;
        if (!taken || !(flags & MOVEFILE_REPLACE_EXISTING) || LinkUnnamed(temp.fd, from) != 0) {
            SetLastError(taken ? ERROR_ALREADY_EXISTS : ErrorFromErrno(errno, ERROR_ACCESS_DENIED));
            return FALSE;
        }
        ForgetTemporary(temp.fd);
    }
    int result;
    if (flags & MOVEFILE_REPLACE_EXISTING) {
        result = ::rename(from, to);
    } else {
        result = ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
    }
    if (result != 0) {
        DWORD code = ErrorFromErrno(errno, ERROR_ACCESS_DENIED);
        // Replacing a folder, or a folder's name taken by a file, is refused as access.
        if (code == ERROR_DIRECTORY || errno == ENOTEMPTY) code = ERROR_ACCESS_DENIED;
        if (code == ERROR_FILE_EXISTS) code = ERROR_ALREADY_EXISTS;
        SetLastError(code);
        return FALSE;
    }
    ForgetTemporary(temp.fd);
    if (flags & MOVEFILE_WRITE_THROUGH) SyncFolderOf(to, temp.fd);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL ReplaceFileA(LPCSTR replaced, LPCSTR replacement, LPCSTR backup, DWORD flags, void* exclude, void* reserved)
{
    (void)exclude;
    (void)reserved;
    if (!ValidPath(replaced) || !ValidPath(replacement)) return FALSE;
    if (backup) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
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
    const OpenFile temp = FindTemporary(replacement);
    constexpr mode_t MODE_BITS = 07777;
    if (temp.fd >= 0) {
        if (::fchown(temp.fd, old.st_uid, old.st_gid) != 0) (void)::fchown(temp.fd, static_cast<uid_t>(-1), old.st_gid);
        ::fchmod(temp.fd, old.st_mode & MODE_BITS);
    } else {
        if (::chown(replacement, old.st_uid, old.st_gid) != 0)
            (void)::chown(replacement, static_cast<uid_t>(-1), old.st_gid);
        ::chmod(replacement, old.st_mode & MODE_BITS);
    }
    if (temp.unnamed && LinkUnnamed(temp.fd, replacement) != 0) {
        SetLastError(ErrorFromErrno(errno, ERROR_UNABLE_TO_MOVE_REPLACEMENT));
        return FALSE;
    }
    ForgetTemporary(temp.fd);
    if (::rename(replacement, replaced) != 0) {
        SetLastError(ErrorFromErrno(errno, ERROR_UNABLE_TO_MOVE_REPLACEMENT));
        return FALSE;
    }
    if (flags & REPLACEFILE_WRITE_THROUGH) SyncFolderOf(replaced, temp.fd);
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
