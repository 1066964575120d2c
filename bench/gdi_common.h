// Fixtures of the raster core benchmarks: big sections on memory DCs, filled deterministically.
// Benchmarks only.
#pragma once

#include "platform/gdi/surface.h"
#include "platform/win32.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace bench {

// Owns the bitmap and the DC it is selected into until destruction, so pass it by reference.
struct Section {
    HBITMAP bitmap = nullptr;
    HDC dc = nullptr;
    HGDIOBJ previous = nullptr;
    uint8_t* bits = nullptr;
    size_t bytes = 0;

    Section(int width, int height, int bpp)
    {
        // BITMAPINFO declares a single color entry; this layout leaves room for the 256 that an
        // 8-bit section reads after the header.
        struct {
            BITMAPINFOHEADER h;
            RGBQUAD colors[256];
        } info{};
        info.h.biSize = sizeof(BITMAPINFOHEADER);
        info.h.biWidth = width;
        info.h.biHeight = height;
        info.h.biPlanes = 1;
        info.h.biBitCount = static_cast<WORD>(bpp);
        for (int i = 0; i < 256; ++i)
            info.colors[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7), 0};
        void* p = nullptr;
        bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<uint8_t*>(p);
        // Rows are padded to 32 bits: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4 words,
        // 16 bytes. A negative height means top-down rows, so only its magnitude counts.
        bytes = static_cast<size_t>(((width * bpp + 31) / 32) * 4) * static_cast<size_t>(height < 0 ? -height : height);
        dc = CreateCompatibleDC(nullptr);
        previous = SelectObject(dc, bitmap);
    }
    ~Section()
    {
        // A bitmap cannot be deleted while selected into a DC, so the original one goes back
        // first.
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    void Noise()
    {
        // The fixed seed gives the same bytes on every run. Bits 16 to 23 are taken because the
        // low bits of such a generator repeat after short periods.
        uint32_t v = 12345;
        for (size_t i = 0; i < bytes; ++i) {
            v = v * 1103515245u + 12345u;
            bits[i] = static_cast<uint8_t>(v >> 16);
        }
    }
};

// Two buffers of n bytes for the memcpy reference, touched so that no page fault is timed.
struct CopyReference {
    std::vector<uint8_t> from, to;
    explicit CopyReference(size_t n) : from(n, 1), to(n, 2) {}
    void operator()()
    {
        std::memcpy(to.data(), from.data(), from.size());
        // Keeps the compiler from dropping a copy whose result nobody reads.
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
};

}  // namespace bench
