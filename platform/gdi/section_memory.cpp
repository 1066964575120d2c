#include "platform/gdi/section_memory.h"

#include <cstdlib>
#include <future>

namespace {

// A prepared block fits a section at most this much smaller: a picture file's headers and palette.
constexpr size_t kPreparedSlack = 64 * 1024;
constexpr size_t kPageBytes = 4096;

struct Prepared {
    std::future<void*> block;
    size_t bytes = 0;
};

Prepared& ThePrepared()
{
    static Prepared prepared;
    return prepared;
}

void* TakePrepared()
{
    Prepared& p = ThePrepared();
    void* block = p.block.valid() ? p.block.get() : nullptr;
    p.bytes = 0;
    return block;
}

}  // namespace

void GdiPrepareSectionMemory(size_t bytes)
{
    GdiReleasePreparedMemory();
    Prepared& p = ThePrepared();
    p.bytes = bytes;
    p.block = std::async(std::launch::async, [bytes] {
        auto* block = static_cast<volatile unsigned char*>(std::calloc(bytes, 1));
        // A write, not a read: a read of an untouched page maps the shared zero page and leaves
        // the real one to the first write.
        if (block)
            for (size_t at = 0; at < bytes; at += kPageBytes) block[at] = 0;
        return const_cast<void*>(static_cast<volatile void*>(block));
    });
}

void* GdiSectionMemory(size_t bytes)
{
    Prepared& p = ThePrepared();
    if (p.bytes >= bytes && p.bytes - bytes <= kPreparedSlack)
        if (void* block = TakePrepared()) return block;
    return std::calloc(bytes, 1);
}

void GdiReleasePreparedMemory()
{
    if (ThePrepared().block.valid()) std::free(TakePrepared());
}
