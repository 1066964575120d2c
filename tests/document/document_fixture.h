// Helpers for the document tests: BMP bytes built inline, a scratch folder, and clean slots.
#pragma once

#include "app/app.h"
#include "document/bmp_file.h"
#include "document/dib_header.h"
#include "document/slots.h"
#include "document/undo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

inline void Put32(Bytes& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

inline uint32_t Get32(const Bytes& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

inline uint16_t Get16(const Bytes& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

// The fields of a 40-byte-or-longer info header that the fixtures vary.
struct HeaderSpec {
    uint32_t size = 40;
    int32_t width = 1;
    int32_t height = 1;
    uint16_t planes = 1;
    uint16_t bpp = 24;
    uint32_t compression = BI_RGB;
    uint32_t sizeImage = 0;
    uint32_t clrUsed = 0;
    uint32_t masks[4] = {0, 0, 0, 0};  // written into headers of 52 bytes and more
};

inline Bytes InfoHeader(const HeaderSpec& s)
{
    Bytes b;
    Put32(b, s.size);
    Put32(b, uint32_t(s.width));
    Put32(b, uint32_t(s.height));
    Put16(b, s.planes);
    Put16(b, s.bpp);
    Put32(b, s.compression);
    Put32(b, s.sizeImage);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, s.clrUsed);
    Put32(b, 0);
    for (int i = 0; i < 4 && b.size() < s.size; i++) Put32(b, s.masks[i]);
    b.resize(s.size, 0);
    return b;
}

// A whole file: file header, info block `info`, then `pixels`; bfOffBits points right after
// `info` plus `gap` bytes unless `offBits` is given.
inline Bytes BmpFile(const Bytes& info, const Bytes& pixels, uint32_t gap = 0, int64_t offBits = -1)
{
    Bytes b = {'B', 'M'};
    const uint32_t off = offBits >= 0 ? uint32_t(offBits) : uint32_t(14 + info.size() + gap);
    Put32(b, uint32_t(14 + info.size() + gap + pixels.size()));
    Put32(b, 0);
    Put32(b, off);
    b.insert(b.end(), info.begin(), info.end());
    b.resize(b.size() + gap, 0xEE);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

inline Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// `count` color entries of 4 bytes (or 3 for the old header): entry i is (i, 2i, 3i).
inline Bytes Palette(uint32_t count, uint32_t entrySize = 4)
{
    Bytes b;
    for (uint32_t i = 0; i < count; i++) {
        b.push_back(uint8_t(i));
        b.push_back(uint8_t(2 * i));
        b.push_back(uint8_t(3 * i));
        if (entrySize == 4) b.push_back(0);
    }
    return b;
}

inline Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline Bytes CanvasInfo()
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(canvas.info);
    return Bytes(p, p + canvas.infoSize);
}

// The masks and color table of the canvas's info block.
inline Bytes CanvasInfoAfterHeader()
{
    const Bytes info = CanvasInfo();
    return Bytes(info.begin() + 40, info.end());
}

inline Bytes CanvasBits() { return Bytes(canvas.bits, canvas.bits + canvas.bitsSize); }

// Every test starts and ends with empty slots, an empty file name and a scratch folder.
class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReleaseAllImages();
        currentFileName[0] = 0;
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrolin-doc-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        ReleaseAllImages();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::string Path(const std::string& name) const { return dir + "/" + name; }
    // Writes `bytes` to a scratch file and loads it.
    BmpStatus LoadBytes(const Bytes& bytes, const std::string& name = "in.bmp")
    {
        WriteAll(Path(name), bytes);
        return LoadBitmapFile(Path(name).c_str());
    }
    std::string dir;
};
