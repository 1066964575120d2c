// File calls of the layer over POSIX: every result and byte count is the real one.
#include "platform/win32/file.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// File handles are serial numbers that are never reused, so a stale handle fails cleanly.
struct FileTable {
    std::mutex lock;
    std::unordered_map<uintptr_t, int> open;
    uintptr_t next = 0x70000000;
};

FileTable& Files() {
    static FileTable table;
    return table;
}

int LookupFd(HANDLE handle) {
    FileTable& t = Files();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.open.find(reinterpret_cast<uintptr_t>(handle));
    return it == t.open.end() ? -1 : it->second;
}

DWORD ErrorFromErrno(int error, DWORD fallback) {
    switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return ERROR_ACCESS_DENIED;
    case EISDIR: return ERROR_DIRECTORY;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    default: return fallback;
    }
}

bool ValidPath(LPCSTR path) {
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
std::string FolderOf(const char* path) {
    const char* slash = std::strrchr(path, '/');
    if (!slash) return ".";
    if (slash == path) return "/";
    return std::string(path, static_cast<size_t>(slash - path));
}

}  // namespace

HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security, DWORD disposition,
                   DWORD flags, HANDLE templateFile) {
    (void)share;
    (void)security;
    (void)flags;
    (void)templateFile;
    if (!ValidPath(path)) return INVALID_HANDLE_VALUE;
    int mode;
    const bool reading = (access & GENERIC_READ) != 0;
    const bool writing = (access & GENERIC_WRITE) != 0;
    if (reading && writing) mode = O_RDWR;
    else if (writing) mode = O_WRONLY;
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
    int fd;
    do {
        fd = ::open(path, mode | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // A missing folder on the way to a file to create is a path error, as on Windows.
        DWORD code = ErrorFromErrno(errno, ERROR_ACCESS_DENIED);
        if (code == ERROR_FILE_NOT_FOUND && (mode & O_CREAT)) code = ERROR_PATH_NOT_FOUND;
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
        t.open[value] = fd;
    }
    const bool reportsExisting = disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
    SetLastError(reportsExisting && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return reinterpret_cast<HANDLE>(value);
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD toRead, DWORD* read, void* overlapped) {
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

BOOL WriteFile(HANDLE file, const void* buffer, DWORD toWrite, DWORD* written, void* overlapped) {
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

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method) {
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

DWORD GetFileSize(HANDLE file, DWORD* high) {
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

BOOL FlushFileBuffers(HANDLE file) {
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

BOOL CloseHandle(HANDLE handle) {
    int fd;
    {
        FileTable& t = Files();
        std::lock_guard<std::mutex> guard(t.lock);
        auto it = t.open.find(reinterpret_cast<uintptr_t>(handle));
        if (it == t.open.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        fd = it->second;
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

BOOL DeleteFileA(LPCSTR path) {
    if (!ValidPath(path)) return FALSE;
    if (::unlink(path) != 0) {
        // Windows refuses to delete a folder as a file with an access error.
        SetLastError(errno == EISDIR ? ERROR_ACCESS_DENIED : ErrorFromErrno(errno, ERROR_ACCESS_DENIED));
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
    if (!ValidPath(from) || !ValidPath(to)) return FALSE;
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
    if (flags & MOVEFILE_WRITE_THROUGH) {
        // The new name is on disk only once its folder is.
        int dir = ::open(FolderOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        bool synced = dir >= 0 && ::fsync(dir) == 0;
        int error = errno;
        // Some file systems cannot sync a folder; the rename itself has then still happened.
        if (!synced && dir >= 0 && error == EINVAL) synced = true;
        if (dir >= 0) ::close(dir);
        if (!synced) {
            SetLastError(ErrorFromErrno(error, ERROR_WRITE_FAULT));
            return FALSE;
        }
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

DWORD GetFileAttributesA(LPCSTR path) {
    if (!ValidPath(path)) return INVALID_FILE_ATTRIBUTES;
    struct stat st;
    if (::stat(path, &st) != 0) {
        SetLastError(ErrorFromErrno(errno, ERROR_FILE_NOT_FOUND));
        return INVALID_FILE_ATTRIBUTES;
    }
    SetLastError(ERROR_SUCCESS);
    return S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}
