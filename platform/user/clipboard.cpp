// The clipboard: CF_DIB and CF_BITMAP, each offered when only the other was put, the data owned
// by the clipboard once handed over, and the system clipboard reached through the host.
#include "platform/user/runtime.h"

#include <cstring>

namespace {

struct Clipboard {
    bool open = false;
    bool changed = false;      // set or emptied since it was opened
    bool ours = false;         // the content is what this program put
    bool foreignChange = false; // another program changed it while it was open here
    HGLOBAL dib = nullptr;     // owned by the clipboard, put or made from the other format
    HBITMAP bitmap = nullptr;
};

Clipboard clip;

void FreeContent() {
    HGLOBAL dib = clip.dib;
    HBITMAP bitmap = clip.bitmap;
    clip.dib = nullptr;
    clip.bitmap = nullptr;
    if (dib) GlobalFree(dib);
    if (bitmap) DeleteObject(bitmap);
}

bool HasImage() { return clip.ours ? (clip.dib || clip.bitmap) : Host().clipboardHasImage() != FALSE; }

HGLOBAL BlockFromBytes(const BYTE* bytes, size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return nullptr;
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    return block;
}

HGLOBAL DibBlock() {
    if (clip.dib) return clip.dib;
    if (clip.ours) {
        if (!clip.bitmap) return nullptr;
        std::vector<BYTE> bytes = PackedDibFromBitmap(clip.bitmap);
        if (!bytes.empty()) clip.dib = BlockFromBytes(bytes.data(), bytes.size());
        return clip.dib;
    }
    size_t size = Host().clipboardGetDib(nullptr, 0);
    if (size == 0) return nullptr;
    std::vector<BYTE> bytes(size);
    if (Host().clipboardGetDib(bytes.data(), bytes.size()) != size) return nullptr;
    clip.dib = BlockFromBytes(bytes.data(), bytes.size());
    return clip.dib;
}

}  // namespace

bool GlobalOwnedByClipboard(HGLOBAL memory) { return memory && memory == clip.dib; }

void ClipboardReset() {
    FreeContent();
    clip = Clipboard{};
}

void UserPushClipboardChanged() {
    // Data the program may hold locked stays until it closes the clipboard.
    if (clip.open) {
        clip.foreignChange = true;
        return;
    }
    FreeContent();
    clip.ours = false;
    clip.changed = false;
}

BOOL OpenClipboard(HWND) {
    if (clip.open) return FALSE;
    clip.open = true;
    clip.changed = false;
    return TRUE;
}

BOOL EmptyClipboard() {
    if (!clip.open) return FALSE;
    FreeContent();
    clip.ours = true;
    clip.changed = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    // Works after OpenClipboard(NULL) too: the program, not a window, owns what it puts.
    if (!clip.open || !data || (format != CF_DIB && format != CF_BITMAP)) return nullptr;
    if (!clip.ours) {
        FreeContent();
        clip.ours = true;
    }
    if (format == CF_DIB) {
        if (!GlobalLock(data)) return nullptr;
        GlobalUnlock(data);
        if (clip.dib != data) {
            HGLOBAL old = clip.dib;
            clip.dib = nullptr;
            if (old) GlobalFree(old);
            clip.dib = data;
        }
    } else {
        if (GetObjectType(data) != OBJ_BITMAP) return nullptr;
        if (clip.bitmap && clip.bitmap != data) DeleteObject(clip.bitmap);
        clip.bitmap = static_cast<HBITMAP>(data);
    }
    clip.changed = true;
    return data;
}

BOOL CloseClipboard() {
    if (!clip.open) return FALSE;
    clip.open = false;
    if (clip.foreignChange && !clip.changed) {
        clip.foreignChange = false;
        UserPushClipboardChanged();
        return TRUE;
    }
    clip.foreignChange = false;
    if (!clip.changed) return TRUE;
    clip.changed = false;
    std::vector<BYTE> bytes;
    if (clip.dib) {
        const BYTE* p = static_cast<const BYTE*>(GlobalLock(clip.dib));
        if (p) bytes.assign(p, p + GlobalSize(clip.dib));
        GlobalUnlock(clip.dib);
    } else if (clip.bitmap) {
        bytes = PackedDibFromBitmap(clip.bitmap);
    }
    if (bytes.empty()) Host().clipboardClear();
    else Host().clipboardSetDib(bytes.data(), bytes.size());
    return TRUE;
}

HANDLE GetClipboardData(UINT format) {
    if (!clip.open) return nullptr;
    if (format == CF_DIB) return DibBlock();
    if (format != CF_BITMAP) return nullptr;
    if (clip.bitmap) return clip.bitmap;
    HGLOBAL dib = DibBlock();
    if (!dib) return nullptr;
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(dib));
    clip.bitmap = p ? BitmapFromPackedDib(p, GlobalSize(dib)) : nullptr;
    GlobalUnlock(dib);
    return clip.bitmap;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    return (format == CF_DIB || format == CF_BITMAP) && HasImage() ? TRUE : FALSE;
}

int GetPriorityClipboardFormat(UINT* formats, int count) {
    if (!HasImage()) return 0;
    for (int i = 0; formats && i < count; ++i)
        if (formats[i] == CF_DIB || formats[i] == CF_BITMAP) return static_cast<int>(formats[i]);
    return -1;
}
