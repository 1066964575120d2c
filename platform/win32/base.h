// Basic types, handles, geometry, color and DIB structures shared by every part of the layer.
// Data only: no functions with behaviour beyond the classic macros.
#pragma once

#include <cstddef>
#include <cstdint>

// Defines the Win32 vocabulary in fixed-width C++ types, so that LONG and DWORD stay 32 bits even
// where Linux makes long 64. Message parameters and LONG_PTR-style types are pointer-sized
// instead, and the packing macros squeeze two 16-bit halves or three color bytes into one value
// and take them out again. The bitmap structures follow the byte layout of DIB data, and the
// assertions stop the build if a type change shifts a checked size. Failures travel beside return
// values, through the error code at the end.
typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef unsigned int UINT;
typedef int INT;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef uint16_t COLOR16;
typedef char CHAR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t SIZE_T;
typedef WORD ATOM;
typedef DWORD COLORREF;

#define TRUE 1
#define FALSE 0

// Handles are opaque pointers; the layer hands out values that are never reused.
typedef void* HANDLE;
// Being void*, this accepts a pen, brush or bitmap handle without a cast, but C++ needs a cast to
// turn the result back into the specific type.
typedef void* HGDIOBJ;
// Each tag names a distinct incomplete struct, so the compiler rejects a pen passed where a brush
// is expected.
typedef struct HWND__* HWND;
typedef struct HDC__* HDC;
typedef struct HBITMAP__* HBITMAP;
typedef struct HPEN__* HPEN;
typedef struct HBRUSH__* HBRUSH;
typedef struct HMENU__* HMENU;
typedef struct HICON__* HICON;
typedef HICON HCURSOR;
typedef struct HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
typedef struct HDROP__* HDROP;
typedef HANDLE HGLOBAL;
typedef struct HRGN__* HRGN;
typedef struct HFONT__* HFONT;

// All bits set, not null: a plain null test takes it for a good handle.
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

// The layer's path limit is the Linux one; no call cuts a path to fit.
#define MAX_PATH 4096

#define LOWORD(l) ((WORD)(((uintptr_t)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((uintptr_t)(l)) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)(((uintptr_t)(w)) & 0xff))
#define MAKELONG(a, b)                                                                                                 \
    ((LONG)(((WORD)(((uintptr_t)(a)) & 0xffff)) | ((DWORD)((WORD)(((uintptr_t)(b)) & 0xffff))) << 16))
// The DWORD step stops sign extension on 64-bit: MAKELONG(10, -5) is the negative LONG 0xFFFB000A,
// and the result here is 0x00000000FFFB000A.
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
// The SHORT cast restores the sign, so a packed 0xFFFB reads as -5 and not 65531.
#define GET_X_LPARAM(lp) ((int)(SHORT)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(SHORT)HIWORD(lp))
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
// True for values below 65536, which MAKEINTRESOURCEA produces; such a "string" is a number and
// must not be dereferenced.
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)

// Red sits in the lowest byte: RGB(0x11, 0x22, 0x33) gives 0x00332211.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
#define GetGValue(rgb) (LOBYTE(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))
// RGB leaves the top byte zero, so no color it builds can equal this.
#define CLR_INVALID 0xFFFFFFFF

struct POINT {
    LONG x;
    LONG y;
};
typedef POINT* LPPOINT;

struct SIZE {
    LONG cx;
    LONG cy;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

#pragma pack(push, 1)
// Without the packing, two padding bytes would follow bfType and make the struct 16 bytes,
// shifting each later field.
struct BITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
};
#pragma pack(pop)

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    // Negative for a top-down image, so take the magnitude before computing sizes.
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

// Blue comes first, the reverse of COLORREF's byte order; copying one over the other swaps red and
// blue.
struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

// Only the first color is declared; a longer table needs extra room allocated, so 256 entries take
// 40 + 256 * 4 = 1064 bytes.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

struct TRIVERTEX {
    LONG x;
    LONG y;
    COLOR16 Red;
    COLOR16 Green;
    COLOR16 Blue;
    COLOR16 Alpha;
};

// Both fields are indexes into the TRIVERTEX array, not coordinates.
struct GRADIENT_RECT {
    ULONG UpperLeft;
    ULONG LowerRight;
};

struct BLENDFUNCTION {
    BYTE BlendOp;
    BYTE BlendFlags;
    BYTE SourceConstantAlpha;
    BYTE AlphaFormat;
};

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
};

static_assert(sizeof(BITMAPFILEHEADER) == 14, "file header is 14 bytes on disk");
static_assert(sizeof(BITMAPINFOHEADER) == 40, "info header is 40 bytes");
static_assert(sizeof(RGBQUAD) == 4, "color entry is 4 bytes");
static_assert(sizeof(BITMAPINFO) == 44, "info with one color");
static_assert(sizeof(TRIVERTEX) == 16, "vertex layout");
static_assert(sizeof(BLENDFUNCTION) == 4, "blend function layout");
static_assert(sizeof(RECT) == 16 && sizeof(POINT) == 8, "geometry layout");

// Compression values of BITMAPINFOHEADER.
#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2
#define BI_BITFIELDS 3
#define BI_JPEG 4
#define BI_PNG 5
#define BI_ALPHABITFIELDS 6

// Error codes reported by GetLastError.
#define ERROR_SUCCESS 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_TOO_MANY_OPEN_FILES 4
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_WRITE_PROTECT 19
#define ERROR_WRITE_FAULT 29
#define ERROR_READ_FAULT 30
#define ERROR_HANDLE_EOF 38
#define ERROR_NOT_SUPPORTED 50
#define ERROR_FILE_EXISTS 80
#define ERROR_INVALID_PARAMETER 87
#define ERROR_DISK_FULL 112
#define ERROR_INSUFFICIENT_BUFFER 122
#define ERROR_ALREADY_EXISTS 183
#define ERROR_FILENAME_EXCED_RANGE 206
#define ERROR_PIPE_NOT_CONNECTED 233
#define ERROR_DIRECTORY 267
#define ERROR_UNABLE_TO_MOVE_REPLACEMENT 1176
#define ERROR_CANT_RESOLVE_FILENAME 1921

// Some results need this to be told apart: GetFileType returns FILE_TYPE_UNKNOWN both for a
// kernel-made file, with ERROR_SUCCESS, and for a bad handle, with an error.
DWORD GetLastError();
void SetLastError(DWORD code);
