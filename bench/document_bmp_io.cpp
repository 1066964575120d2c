// Load then save of a 4096 x 4096 24-bit file, and SaveUndo of that canvas, against the plain
// minimum: the same bytes read into a fresh buffer and written through the same temporary
// file, flush and rename; and a memcpy into a freshly allocated buffer.
#include "bench_ratio.h"

#include "document/bmp_file.h"
#include "document/undo.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSide = 4096;

// A scratch folder with the 24-bit test file, made once and read once so the cache is warm.
struct Files {
    std::string dir, in, out;
    size_t size = 0;
    Files()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrolin-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        in = dir + "/in.bmp";
        out = dir + "/out.bmp";
        const uint32_t stride = kSide * 3;
        const uint32_t bits = stride * kSide;
        std::vector<uint8_t> file(54 + size_t(bits));
        const uint32_t header[] = {uint32_t(54 + bits), 0, 54, 40, kSide, kSide};
        file[0] = 'B';
        file[1] = 'M';
        std::memcpy(&file[2], header, sizeof header);
        file[26] = 1;
        file[28] = 24;
        for (size_t i = 54; i < file.size(); i++) file[i] = uint8_t(i * 131 >> 3);
        std::ofstream(in, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        size = file.size();
        std::ifstream warm(in, std::ios::binary);
        std::vector<char> sink(size);
        warm.read(sink.data(), std::streamsize(size));
    }
    ~Files() { std::filesystem::remove_all(dir); }
};

Files& TestFiles()
{
    static Files files;
    return files;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// The minimum a load and a safe save cost: one read, one write, flush, close, rename.
double PlainReadWrite(const Files& f)
{
    char* buffer = static_cast<char*>(std::malloc(f.size));
    int in = open(f.in.c_str(), O_RDONLY);
    if (!buffer || in < 0 || read(in, buffer, f.size) != ssize_t(f.size)) std::abort();
    close(in);
    const std::string temp = f.out + ".tmp";
    int out = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (out < 0 || write(out, buffer, f.size) != ssize_t(f.size)) std::abort();
    auto t0 = std::chrono::steady_clock::now();
    if (fsync(out) != 0) std::abort();
    auto t1 = std::chrono::steady_clock::now();
    if (close(out) != 0 || rename(temp.c_str(), f.out.c_str()) != 0) std::abort();
    std::free(buffer);
    return Seconds(t0, t1);
}

void BM_LoadThenSave4096x4096x24(benchmark::State& state)
{
    Files& f = TestFiles();
    double flush = 0, reference = 0;
    int rounds = 0;
    bench::RunRatio(
        state,
        [&] {
            if (LoadBitmapFile(f.in.c_str()) != BMP_OK || SaveBitmapFile(f.out.c_str()) != BMP_OK) std::abort();
            ReleaseAllImages();
        },
        [&] {
            auto t0 = std::chrono::steady_clock::now();
            flush += PlainReadWrite(f);
            reference += Seconds(t0, std::chrono::steady_clock::now());
            rounds++;
        },
        1.5);
    state.counters["flush_ms"] = rounds ? flush / rounds * 1e3 : 0;
    state.counters["flush_share"] = reference > 0 ? flush / reference : 0;
}

void BM_SaveUndo4096x4096x24(benchmark::State& state)
{
    Files& f = TestFiles();
    if (LoadBitmapFile(f.in.c_str()) != BMP_OK) std::abort();
    BYTE* copy = nullptr;
    bench::RunRatio(
        state, [] { SaveUndo(); },
        [&] {
            std::free(copy);
            copy = static_cast<BYTE*>(std::malloc(canvas.bitsSize));
            std::memcpy(copy, canvas.bits, canvas.bitsSize);
            benchmark::DoNotOptimize(copy);
        },
        1.3);
    std::free(copy);
    ReleaseAllImages();
}

}  // namespace

BENCHMARK(BM_LoadThenSave4096x4096x24)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
// SaveUndo copies no pixels, so a run is its reference's full copy: the runs are counted.
BENCHMARK(BM_SaveUndo4096x4096x24)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK_MAIN();
