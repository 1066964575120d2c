// The Image size dialog: two numbers in, a blank white 24-bit canvas out.
#include "app/new_image.h"
#include "app/app.h"
#include "document/bmp_file.h"
#include "document/dib_header.h"
#include "document/slots.h"
#include "resources/resource_ids.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Each field is read through a buffer of this size.
const int FIELD_TEXT_BYTES = 256;
const char* const NEW_IMAGE_FILE_NAME = "new.bmp";

// The run time's decimal conversion: blanks skipped, an optional sign, digits up to the first
// other character; an empty text is 0. Saturates instead of overflowing.
LONG DecimalValue(const char* text)
{
    while (std::isspace((unsigned char)*text)) ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > INT_MAX) value = INT_MAX;
    }
    return (LONG)(negative ? -value : value);
}

LONG FieldValue(HWND dialog, int control)
{
    char text[FIELD_TEXT_BYTES];
    GetDlgItemTextA(dialog, control, text, sizeof text);
    return DecimalValue(text);
}

// A white image of the header's size in image, or false with image empty when its memory
// cannot be had.
bool BuildWhiteImage(const BITMAPINFOHEADER& header, DibImage* image)
{
    int32_t stride = DibStride(header);
    uint64_t bitsSize = (uint64_t)stride * (uint64_t)header.biHeight;
    if (stride <= 0 || bitsSize > UINT32_MAX) return false;
    uint32_t infoSize = DibInfoSize(header);
    BITMAPINFOHEADER* info = (BITMAPINFOHEADER*)calloc(1, infoSize);
    if (!info) return false;
    std::memcpy(info, &header, sizeof header);
    info->biSizeImage = (DWORD)bitsSize;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, (const BITMAPINFO*)info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        if (bitmap) DeleteObject(bitmap);
        free(info);
        return false;
    }
    BYTE* rows = (BYTE*)bits;
    int bytesPerPixel = info->biBitCount / 8;
    for (int32_t y = 0; y < info->biHeight; ++y) {
        std::memset(rows + (size_t)y * (size_t)stride, 255, (size_t)info->biWidth * (size_t)bytesPerPixel);
    }
    image->hBitmap = bitmap;
    image->info = info;
    image->bits = rows;
    image->infoSize = infoSize;
    image->stride = stride;
    image->width = info->biWidth;
    image->height = info->biHeight;
    image->bitsSize = info->biSizeImage;
    SetRect(&image->bounds, 0, 0, image->width, image->height);
    return true;
}

INT_PTR OnImageSizeInit(HWND dialog)
{
    SendDlgItemMessageA(dialog, IDC_WIDTH_EDIT, EM_LIMITTEXT, NEW_IMAGE_MAX_DIGITS, 0);
    SendDlgItemMessageA(dialog, IDC_HEIGHT_EDIT, EM_LIMITTEXT, NEW_IMAGE_MAX_DIGITS, 0);
    // The low word is the upper end, the high word the lower end (0).
    SendDlgItemMessageA(dialog, IDC_WIDTH_SPIN, UDM_SETRANGE, 0, NEW_IMAGE_SPIN_MAX);
    SendDlgItemMessageA(dialog, IDC_HEIGHT_SPIN, UDM_SETRANGE, 0, NEW_IMAGE_SPIN_MAX);
    SendDlgItemMessageA(dialog, IDC_WIDTH_SPIN, UDM_SETPOS, 0, NEW_IMAGE_DEFAULT_SIDE);
    SendDlgItemMessageA(dialog, IDC_HEIGHT_SPIN, UDM_SETPOS, 0, NEW_IMAGE_DEFAULT_SIDE);
    return TRUE;
}

INT_PTR OnImageSizeActivate(HWND dialog, WPARAM wParam)
{
    activeToolWindow = wParam ? dialog : nullptr;
    return TRUE;
}

INT_PTR OnImageSizeCommand(HWND dialog, WPARAM wParam)
{
    switch (LOWORD(wParam)) {
    case IDOK:
        if (CreateNewImage(dialog)) EndDialog(dialog, 1);
        return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    default: return FALSE;
    }
}

}  // namespace

bool CreateNewImage(HWND dialog)
{
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biBitCount = 24;
    header.biPlanes = 1;
    header.biCompression = BI_RGB;
    header.biWidth = FieldValue(dialog, IDC_WIDTH_EDIT);
    header.biHeight = FieldValue(dialog, IDC_HEIGHT_EDIT);
    if (header.biWidth <= 0 || header.biHeight <= 0) {
        ShowMessage(dialog, MSG_NEW_EMPTY_SIZE, "");
        return false;
    }
    // The new image is built before the old document is let go, so a refusal loses nothing.
    DibImage image = {};
    if (!BuildWhiteImage(header, &image)) {
        char size[64];
        std::snprintf(size, sizeof size, "%d × %d", (int)header.biWidth, (int)header.biHeight);
        ShowMessage(dialog, MSG_NEW_NO_MEMORY, size);
        return false;
    }
    ReleaseAllImages();
    canvas = image;
    std::strcpy(currentFileName, NEW_IMAGE_FILE_NAME);
    InvalidateRect(mainWindow, nullptr, FALSE);
    return true;
}

INT_PTR ImageSizeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: return OnImageSizeInit(dialog);
    case WM_ACTIVATE: return OnImageSizeActivate(dialog, wParam);
    case WM_COMMAND: return OnImageSizeCommand(dialog, wParam);
    default: return FALSE;
    }
}
