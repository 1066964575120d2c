// The plain main of a fuzz target built without libFuzzer (FUZZ_REPLAY_MAIN): it replays each
// file named on its command line once, so a crash found by the fuzzer can be run under a debugger.
#pragma once

#ifdef FUZZ_REPLAY_MAIN
#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; i++) {
        FILE* file = std::fopen(argv[i], "rb");
        if (!file) {
            std::perror(argv[i]);
            return 1;
        }
        std::vector<uint8_t> bytes;
        int c;
        while ((c = std::fgetc(file)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(file);
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        std::printf("%s: replayed %zu bytes\n", argv[i], bytes.size());
    }
    return 0;
}
#endif
