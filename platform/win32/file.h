// File calls of the layer: thin wrappers over POSIX that report their results truthfully.
// Declarations only; platform/user/file.cpp implements them.
#pragma once

#include "platform/win32/base.h"

#define GENERIC_READ 0x80000000L
#define GENERIC_WRITE 0x40000000L
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
#define INVALID_SET_FILE_POINTER ((DWORD)-1)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)
#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_WRITE_THROUGH 0x00000008
#define FILE_NAME_NORMALIZED 0x0
#define FILE_TYPE_UNKNOWN 0x0000
#define FILE_TYPE_DISK 0x0001
#define FILE_TYPE_CHAR 0x0002
#define FILE_TYPE_PIPE 0x0003

struct SECURITY_ATTRIBUTES;

// Access 0 opens a file only to ask about it (no reading, no writing), as GetFinalPathNameByHandleA needs.
// Opening never waits: a pipe with no writer opens at once (ask GetFileType before reading it), and
// a socket, or a pipe with no reader for writing, fails with ERROR_PIPE_NOT_CONNECTED.
HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security, DWORD disposition,
                   DWORD flags, HANDLE templateFile);
BOOL ReadFile(HANDLE file, void* buffer, DWORD toRead, DWORD* read, void* overlapped);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD toWrite, DWORD* written, void* overlapped);
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method);
DWORD GetFileSize(HANDLE file, DWORD* high);
// FILE_TYPE_DISK for a file whose bytes are stored; FILE_TYPE_CHAR for a device of either kind;
// FILE_TYPE_PIPE for a named pipe; FILE_TYPE_UNKNOWN with ERROR_SUCCESS for a file the kernel makes up
// as it is read (/proc, /sys and their kind), whose reads may wait forever; FILE_TYPE_UNKNOWN with an
// error for a bad handle.
DWORD GetFileType(HANDLE file);
BOOL FlushFileBuffers(HANDLE file);
BOOL CloseHandle(HANDLE handle);
BOOL DeleteFileA(LPCSTR path);
// With MOVEFILE_WRITE_THROUGH the folder is synced too, as far as the caller may open it; once the
// name is moved the call succeeds.
BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags);
// FILE_ATTRIBUTE_READONLY: a file the caller may not write.
DWORD GetFileAttributesA(LPCSTR path);
// The path of the file behind the handle with every symbolic link resolved; the length without the
// terminator, or the size needed (with it) when the buffer is too small, or 0 on failure.
DWORD GetFinalPathNameByHandleA(HANDLE file, LPSTR path, DWORD size, DWORD flags);

// A save's temporary file: a private file (mode 0600) written beside `target` and put in its place,
// whole and on disk, while its handle is open. Where the file system allows it the file has no name
// until then, so closing the handle or a killed process leaves nothing; elsewhere it is named
// `tempPath` (MAX_PATH bytes: the target's name, cut to fit, then ".~", 16 hex digits and ".tmp") and
// locked while its handle is open, and each new one first removes the unlocked leftovers of killed
// saves to the same target. TEMPORARY_NAME_ROOM is what the name may add to the target's path.
#define TEMPORARY_NAME_ROOM 24
HANDLE CreateTemporaryFileA(LPCSTR target, LPSTR tempPath);
// Puts the temporary in place under the new name `target`, with a new file's permissions.
BOOL MoveTemporaryFileA(HANDLE temporary, LPCSTR target);
// Puts the temporary in the place of the existing file `replaced`, taking its permission bits, and its
// owner and group as far as the caller may set them. A failure leaves `replaced` as it was.
BOOL ReplaceWithTemporaryFileA(LPCSTR replaced, HANDLE temporary);
