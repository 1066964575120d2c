// Puts arbitrary bytes on the headless clipboard as another program's CF_DIB and runs Paste,
// over a picture (into the floating slot) and over none (into the canvas).
// Built with FUZZ_REPLAY_MAIN it is a plain program that replays the files it is given.
#include "clipboard/clipboard.h"
#include "canvas/floating.h"
#include "document/slots.h"
#include "platform/host/headless/headless.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A small white 24-bit canvas, made as the New command makes one.
void MakeCanvas()
{
    BITMAPINFOHEADER* info = (BITMAPINFOHEADER*)calloc(1, sizeof(BITMAPINFOHEADER));
    info->biSize = 40;
    info->biWidth = 16;
    info->biHeight = 12;
    info->biPlanes = 1;
    info->biBitCount = 24;
    info->biSizeImage = 48 * 12;
    void* bits = nullptr;
    canvas.hBitmap = CreateDIBSection(nullptr, (BITMAPINFO*)info, DIB_RGB_COLORS, &bits, nullptr, 0);
    canvas.info = info;
    canvas.bits = (BYTE*)bits;
    memset(bits, 0xFF, 48 * 12);
    canvas.stride = 48;
    canvas.infoSize = 40;
    canvas.bitsSize = 48 * 12;
    canvas.width = 16;
    canvas.height = 12;
    canvas.bounds = {0, 0, 16, 12};
}

void StartHostOnce()
{
    static bool started = false;
    if (started) return;
    started = true;
    HeadlessStart();
    HeadlessSetFailureHandler([](const std::string& message) {
        std::fprintf(stderr, "headless: %s\n", message.c_str());
        std::abort();
    });
}

// A refused picture is explained in a message box; one answer waits for it at all times.
void KeepAMessageAnswerReady()
{
    static size_t asked = 0;
    static bool ready = false;
    size_t now = HeadlessDialogsAsked().size();
    if (now != asked) ready = false;
    asked = now;
    if (!ready) HeadlessAnswerMessage(IDOK);
    ready = true;
}

void PasteBytes(const uint8_t* data, size_t size, bool overPicture)
{
    StartHostOnce();
    KeepAMessageAnswerReady();
    if (overPicture) MakeCanvas();
    HeadlessSetForeignClipboard(std::vector<BYTE>(data, data + size));
    PasteFromClipboard();
    if (SlotPresent(floating) && (floating.bitsSize < (uint64_t)floating.stride * floating.height)) std::abort();
    ReleaseAllImages();
    pasteMode = false;
    HeadlessClearForeignClipboard();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Seeds are .bmp files; what follows their file header is what a clipboard carries.
    if (size >= 14 && data[0] == 'B' && data[1] == 'M') {
        data += 14;
        size -= 14;
    }
    PasteBytes(data, size, true);
    PasteBytes(data, size, false);
    return 0;
}

#include "fuzz/fuzz_replay.h"
