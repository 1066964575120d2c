// Feeds arbitrary bytes to the BMP loader, as a file and as a packed DIB.
// Built with FUZZ_REPLAY_MAIN it is a plain program that replays the files it is given.
#include "document/bmp_file.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// One scratch file for the whole run, removed at exit.
const std::string& ScratchPath()
{
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz_bmp_load-XXXXXX";
        int fd = mkstemp(pattern.data());
        if (fd < 0) {
            std::perror("mkstemp");
            std::abort();
        }
        close(fd);
        std::atexit([] { unlink(ScratchPath().c_str()); });
        return pattern;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(ScratchPath().c_str(), "wb");
    if (!file) std::abort();
    if (size && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    if (LoadBitmapFile(ScratchPath().c_str()) == BMP_OK && !SlotPresent(canvas)) std::abort();
    ReleaseAllImages();

    // The same bytes past a file header, as the clipboard would carry them.
    if (size > 14) {
        DibImage image{};
        if (ReadPackedDib(data + 14, size - 14, &image) == BMP_OK && !SlotPresent(image)) std::abort();
        ReleaseDibImage(&image);
    }
    return 0;
}

#include "fuzz/fuzz_replay.h"
