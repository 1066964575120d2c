// Global memory blocks: movable blocks handed between the program and the clipboard; the
// process heap.
#include "platform/user/runtime.h"

#include <cstdlib>
#include <malloc.h>

namespace {

struct GlobalBlock {
    void* data = nullptr;
    SIZE_T size = 0;
    int locks = 0;
};

// Blocks still held at exit (what the clipboard owns) go with the table, so the process ends
// with nothing of its own unaccounted for.
struct BlockTable : std::map<HGLOBAL, GlobalBlock> {
    ~BlockTable()
    {
        for (auto& entry : *this) std::free(entry.second.data);
    }
};

BlockTable blocks;

// The process heap is the C heap; its handle only has to be told from others.
char processHeap;

GlobalBlock* LookupBlock(HGLOBAL memory)
{
    if (!HandleHasTag(memory, TAG_GLOBAL)) return nullptr;
    auto it = blocks.find(memory);
    return it == blocks.end() ? nullptr : &it->second;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT, SIZE_T bytes)
{
    // Blocks are always cleared; the largest is the largest packed DIB the program takes.
    if (bytes > GDI_MAX_PACKED_DIB_BYTES) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    void* data = std::calloc(bytes ? bytes : 1, 1);
    if (!data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HGLOBAL handle = reinterpret_cast<HGLOBAL>(NewHandleValue(TAG_GLOBAL));
    blocks[handle] = GlobalBlock{data, bytes, 0};
    CountObject(USER_KIND_GLOBAL, 1);
    return handle;
}

LPVOID GlobalLock(HGLOBAL memory)
{
    GlobalBlock* b = LookupBlock(memory);
    if (!b) return nullptr;
    ++b->locks;
    return b->data;
}

BOOL GlobalUnlock(HGLOBAL memory)
{
    GlobalBlock* b = LookupBlock(memory);
    if (!b || b->locks == 0) return FALSE;
    --b->locks;
    return b->locks > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL memory)
{
    GlobalBlock* b = LookupBlock(memory);
    return b ? b->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL memory)
{
    GlobalBlock* b = LookupBlock(memory);
    // A block handed to the clipboard is the clipboard's: freeing it fails and changes nothing.
    if (!b || GlobalOwnedByClipboard(memory)) return memory;
    std::free(b->data);
    blocks.erase(memory);
    CountObject(USER_KIND_GLOBAL, -1);
    return nullptr;
}

HANDLE GetProcessHeap() { return &processHeap; }

SIZE_T HeapCompact(HANDLE heap, DWORD)
{
    if (heap != &processHeap) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    malloc_trim(0);
    return mallinfo2().fordblks;
}
