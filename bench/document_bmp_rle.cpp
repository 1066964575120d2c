// Decoding RLE8 and RLE4 noise against taking the same picture's plain rows, as clipboard blocks
// (judged) and as files (shown). Every record is a run of one pixel (RLE4: of two, its byte's two
// nibbles), so the RLE data holds twice the bytes of the plain rows.
#include "bench_ratio.h"

#include "document/bmp_file.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 4096;
// Blocks above this size come from the system's fresh pages, whatever was freed before.
constexpr int kFreshPagesAbove = 1 << 20;

using Bytes = std::vector<uint8_t>;

void Put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++) b[at + i] = uint8_t(v >> (8 * i));
}

// A file of `bpp` bits and `colors` gray entries holding `pixels` (bottom-up rows as stored).
Bytes BmpFile(int bpp, uint32_t compression, const Bytes& pixels)
{
    const uint32_t colors = 1u << bpp;
    const uint32_t offBits = 54 + 4 * colors;
    Bytes file(offBits, 0);
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 2, uint32_t(offBits + pixels.size()));
    Put32(file, 10, offBits);
    Put32(file, 14, 40);
    Put32(file, 18, kSide);
    Put32(file, 22, kSide);
    file[26] = 1;
    file[28] = uint8_t(bpp);
    Put32(file, 30, compression);
    for (uint32_t i = 0; i < colors; i++) file[54 + 4 * i] = file[55 + 4 * i] = file[56 + 4 * i] = uint8_t(i);
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

// Noise rows, and the same rows as RLE records: at 8 bits one pixel each, at 4 bits two.
struct Noise {
    Bytes raw, rle;
    explicit Noise(int bpp)
    {
        const size_t stride = size_t(kSide) * bpp / 8;
        uint32_t seed = 12345;
        for (int y = 0; y < kSide; y++) {
            for (size_t x = 0; x < stride; x++) {
                seed = seed * 1103515245u + 12345u;
                const uint8_t value = uint8_t(seed >> 16);
                raw.push_back(value);
                rle.insert(rle.end(), {uint8_t(bpp == 8 ? 1 : 2), value});
            }
            rle.insert(rle.end(), {0, 0});
        }
        rle.insert(rle.end(), {0, 1});
    }
};

struct Files {
    std::string dir;
    Files()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrolin-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        for (int bpp : {8, 4}) {
            const Noise noise(bpp);
            Write(Path(bpp, true), BmpFile(bpp, bpp == 8 ? BI_RLE8 : BI_RLE4, noise.rle));
            Write(Path(bpp, false), BmpFile(bpp, BI_RGB, noise.raw));
        }
    }
    ~Files() { std::filesystem::remove_all(dir); }
    std::string Path(int bpp, bool rle) const
    {
        const char* names[2][2] = {{"/noise4raw.bmp", "/noise4rle.bmp"}, {"/noise8raw.bmp", "/noise8rle.bmp"}};
        return dir + names[bpp == 8][rle];
    }
    static void Write(const std::string& path, const Bytes& bytes)
    {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
};

Files& TestFiles()
{
    static Files files;
    return files;
}

Bytes LoadedRows(const std::string& path)
{
    if (LoadBitmapFile(path.c_str()) != BMP_OK) std::abort();
    Bytes rows(canvas.bits, canvas.bits + canvas.bitsSize);
    ReleaseAllImages();
    return rows;
}

void LoadAgainstPlain(benchmark::State& state, int bpp)
{
    // Every picture gets fresh pages from the system, as the first open of a file does; otherwise
    // each load would reuse the warm pages the previous one freed.
    mallopt(M_MMAP_THRESHOLD, kFreshPagesAbove);
    const Files& f = TestFiles();
    const std::string rle = f.Path(bpp, true), raw = f.Path(bpp, false);
    // Both files must give the same picture, or the comparison means nothing.
    if (LoadedRows(rle) != LoadedRows(raw)) std::abort();
    bench::RunRatio(
        state,
        [&] {
            if (LoadBitmapFile(rle.c_str()) != BMP_OK) std::abort();
            ReleaseAllImages();
        },
        [&] {
            if (LoadBitmapFile(raw.c_str()) != BMP_OK) std::abort();
            ReleaseAllImages();
        },
        1.3);
    // Shown, not judged: the RLE file holds twice the bytes of the plain one, and reading them is
    // about a third of the plain load by itself. The decoder's target is judged on the blocks below.
    state.counters.erase("limit");
}

// The decoder on its own: the same picture as clipboard blocks, RLE against plain rows, both
// already in memory as a paste has them.
void DecodeAgainstPlain(benchmark::State& state, int bpp)
{
    mallopt(M_MMAP_THRESHOLD, kFreshPagesAbove);
    const Noise noise(bpp);
    const Bytes rleFile = BmpFile(bpp, bpp == 8 ? BI_RLE8 : BI_RLE4, noise.rle);
    const Bytes rawFile = BmpFile(bpp, BI_RGB, noise.raw);
    const Bytes rle(rleFile.begin() + 14, rleFile.end()), raw(rawFile.begin() + 14, rawFile.end());
    auto read = [](const Bytes& block) {
        DibImage image{};
        if (ReadPackedDib(block.data(), block.size(), &image) != BMP_OK) std::abort();
        ReleaseDibImage(&image);
    };
    bench::RunRatio(
        state, [&] { read(rle); }, [&] { read(raw); }, 1.3);
}

void BM_LoadRle8Noise4096x4096(benchmark::State& state) { LoadAgainstPlain(state, 8); }
void BM_LoadRle4Noise4096x4096(benchmark::State& state) { LoadAgainstPlain(state, 4); }
void BM_DecodeRle8Noise4096x4096(benchmark::State& state) { DecodeAgainstPlain(state, 8); }
void BM_DecodeRle4Noise4096x4096(benchmark::State& state) { DecodeAgainstPlain(state, 4); }

}  // namespace

BENCHMARK(BM_LoadRle8Noise4096x4096)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoadRle4Noise4096x4096)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DecodeRle8Noise4096x4096)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DecodeRle4Noise4096x4096)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
