// Fixtures of the canvas benchmarks: the editor's main window on the headless host with a given
// client size, and image slots of any size filled as the document creators fill them.
// Benchmarks only.
#pragma once

#include "app/app.h"
#include "document/dib_header.h"
#include "document/slots.h"
#include "platform/host/headless/headless.h"
#include "platform/win32.h"
#include "resources/resource_ids.h"

#include <cstdlib>
#include <cstring>
#include <functional>

// The layer's start-up reaches the editor's WinMain only from a library linked before the
// editor's; naming it here pulls the entry routine into the program.
[[gnu::used]] inline int (*const editorEntryRoutine)(HINSTANCE, HINSTANCE, LPSTR, int) = WinMain;

namespace bench {

// Starts the editor on the headless host as its entry routine starts it and, once it first
// waits for input, runs fn inside its loop; then ends the editor. Returns WinMain's result.
inline int RunInsideEditor(std::function<void()> fn)
{
    HeadlessStart();
    HeadlessQueueAction([fn] {
        fn();
        PostQuitMessage(0);
    });
    char name[] = "tavrolin";
    char* argv[] = {name, nullptr};
    return HeadlessRunWinMain(1, argv, (HINSTANCE)&moduleResources);
}

// Resizes the main window so that its client area is width x height.
inline void SetClientSize(int width, int height)
{
    RECT frame, client;
    GetWindowRect(mainWindow, &frame);
    GetClientRect(mainWindow, &client);
    HeadlessResizeFrame(mainWindow, width + (frame.right - frame.left) - client.right,
                        height + (frame.bottom - frame.top) - client.bottom);
    HeadlessRunUntilIdle();
}

// A 24-bit slot of noise, laid out as the creators lay it out.
inline void FillSlot24(DibImage* slot, int width, int height)
{
    BITMAPINFOHEADER header = {};
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biSizeImage = static_cast<DWORD>(DibStride(header)) * static_cast<DWORD>(height);
    auto* info = static_cast<BITMAPINFOHEADER*>(calloc(1, 40));
    *info = header;
    *slot = DibImage{};
    slot->info = info;
    slot->infoSize = 40;
    void* bits = nullptr;
    slot->hBitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info), DIB_RGB_COLORS, &bits, nullptr, 0);
    slot->bits = static_cast<BYTE*>(bits);
    slot->stride = DibStride(header);
    slot->bitsSize = header.biSizeImage;
    slot->width = width;
    slot->height = height;
    SetRect(&slot->bounds, 0, 0, width, height);
    uint32_t v = 12345;
    for (uint32_t i = 0; i < slot->bitsSize; i++) {
        v = v * 1103515245u + 12345u;
        slot->bits[i] = static_cast<BYTE>(v >> 16);
    }
}

// A screen point in the main window's client area.
inline POINT ClientPoint(int x, int y) { return HeadlessClientPoint(mainWindow, x, y); }

}  // namespace bench
