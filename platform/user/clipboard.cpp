// The clipboard: CF_DIB and CF_BITMAP, each offered when only the other was put, CF_TEXT beside
// them, the data owned by the clipboard once handed over, and the system clipboard reached
// through the host, which reads the program's picture from here: it is held once.
#include "platform/user/runtime.h"

#include "platform/gdi/dib.h"

#include <cstring>

namespace {

struct Clipboard {
    bool open = false;
    bool changed = false;        // set or emptied since it was opened
    bool ours = false;           // the content is what this program put
    bool foreignChange = false;  // another program changed it while it was open here
    HGLOBAL dib = nullptr;       // owned by the clipboard, put or made from the other format
    HBITMAP bitmap = nullptr;
    HGLOBAL text = nullptr;  // UTF-8, zero-terminated; another program's only while open
};

Clipboard clip;

void FreeContent()
{
    HGLOBAL dib = clip.dib;
    HBITMAP bitmap = clip.bitmap;
    HGLOBAL text = clip.text;
    clip.dib = nullptr;
    clip.bitmap = nullptr;
    clip.text = nullptr;
    if (dib) GlobalFree(dib);
    if (bitmap) DeleteObject(bitmap);
    if (text) GlobalFree(text);
}

void FreeText()
{
    HGLOBAL text = clip.text;
    clip.text = nullptr;
    if (text) GlobalFree(text);
}

bool HasImage() { return clip.ours ? (clip.dib || clip.bitmap) : Host().clipboardHasImage() != FALSE; }

bool HasText() { return clip.ours ? clip.text != nullptr : Host().clipboardHasText() != FALSE; }

HGLOBAL BlockFromBytes(const BYTE* bytes, size_t size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return nullptr;
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    return block;
}

// A block of the size the host gave, which the host then fills itself; null when the second call
// gives another size: the content changed between the two, and the next round sees the new one.
template <typename Fill> HGLOBAL BlockFilledByHost(size_t size, Fill fill)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return nullptr;
    bool same = fill(GlobalLock(block));
    GlobalUnlock(block);
    if (same) return block;
    GlobalFree(block);
    return nullptr;
}

HGLOBAL DibBlock()
{
    if (clip.dib) return clip.dib;
    if (clip.ours) {
        if (!clip.bitmap) return nullptr;
        std::vector<BYTE> bytes = PackedDibFromBitmap(clip.bitmap);
        if (!bytes.empty()) clip.dib = BlockFromBytes(bytes.data(), bytes.size());
        return clip.dib;
    }
    size_t size = Host().clipboardGetDib(nullptr, 0);
    if (size == 0) return nullptr;
    clip.dib = BlockFilledByHost(
        size, [size](void* p) { return Host().clipboardGetDib(static_cast<BYTE*>(p), size) == size; });
    return clip.dib;
}

// Another program's text is fetched afresh in every open round: a host need not report changes
// to text for the program to see the latest.
HGLOBAL TextBlock()
{
    if (clip.text || clip.ours) return clip.text;
    size_t length = Host().clipboardGetText(nullptr, 0);
    if (length == 0 || length == SIZE_MAX) return nullptr;
    clip.text = BlockFilledByHost(
        length + 1, [length](void* p) { return Host().clipboardGetText(static_cast<char*>(p), length + 1) == length; });
    return clip.text;
}

// Replaces a handed-over block of the clipboard by another.
void TakeBlock(HGLOBAL* slot, HGLOBAL data)
{
    if (*slot == data) return;
    HGLOBAL old = *slot;
    *slot = nullptr;
    if (old) GlobalFree(old);
    *slot = data;
}

// The text of a block up to its first zero, never past the block's end.
std::string TextOfBlock(HGLOBAL block)
{
    const char* p = static_cast<const char*>(GlobalLock(block));
    std::string text = p ? std::string(p, strnlen(p, GlobalSize(block))) : std::string();
    GlobalUnlock(block);
    return text;
}

// Offers the picture put to the host, which reads it back from here when asked. A bitmap put
// beside a DIB that shows the same pixels is dropped: it is made again from the DIB if asked
// for, so the picture is held once. The DIB is detached during the call, so that a change the
// host reports back at once cannot free it under the host. False when there is no picture.
bool OfferImage()
{
    HGLOBAL dib = clip.dib;
    if (!dib) {
        std::vector<BYTE> bytes = clip.bitmap ? PackedDibFromBitmap(clip.bitmap) : std::vector<BYTE>();
        if (bytes.empty()) return false;
        Host().clipboardSetDib(bytes.data(), bytes.size());
        return true;
    }
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(dib));
    if (!p) return false;
    size_t size = GlobalSize(dib);
    if (clip.bitmap && GdiBitmapShowsPackedDib(clip.bitmap, p, size)) {
        HBITMAP bitmap = clip.bitmap;
        clip.bitmap = nullptr;
        DeleteObject(bitmap);
    }
    clip.dib = nullptr;
    Host().clipboardSetDib(p, size);
    GlobalUnlock(dib);
    if (clip.ours && !clip.dib) clip.dib = dib;
    else GlobalFree(dib);
    return true;
}

}  // namespace

bool GlobalOwnedByClipboard(HGLOBAL memory) { return memory && (memory == clip.dib || memory == clip.text); }

void ClipboardReset()
{
    FreeContent();
    clip = Clipboard{};
}

void UserPushClipboardChanged()
{
    // Data the program may hold locked stays until it closes the clipboard.
    if (clip.open) {
        clip.foreignChange = true;
        return;
    }
    FreeContent();
    clip.ours = false;
    clip.changed = false;
}

BOOL OpenClipboard(HWND)
{
    if (clip.open) return FALSE;
    clip.open = true;
    clip.changed = false;
    return TRUE;
}

BOOL EmptyClipboard()
{
    if (!clip.open) return FALSE;
    FreeContent();
    clip.ours = true;
    clip.changed = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    // Works after OpenClipboard(nullptr) too: the program, not a window, owns what it puts.
    if (!clip.open || !data || (format != CF_DIB && format != CF_BITMAP && format != CF_TEXT)) return nullptr;
    if (!clip.ours) {
        FreeContent();
        clip.ours = true;
    }
    if (format == CF_DIB || format == CF_TEXT) {
        if (!GlobalLock(data)) return nullptr;
        GlobalUnlock(data);
        TakeBlock(format == CF_DIB ? &clip.dib : &clip.text, data);
    } else {
        if (GetObjectType(data) != OBJ_BITMAP) return nullptr;
        if (clip.bitmap && clip.bitmap != data) DeleteObject(clip.bitmap);
        clip.bitmap = static_cast<HBITMAP>(data);
    }
    clip.changed = true;
    return data;
}

BOOL CloseClipboard()
{
    if (!clip.open) return FALSE;
    clip.open = false;
    if (!clip.ours) FreeText();
    if (clip.foreignChange && !clip.changed) {
        clip.foreignChange = false;
        UserPushClipboardChanged();
        return TRUE;
    }
    clip.foreignChange = false;
    if (!clip.changed) return TRUE;
    clip.changed = false;
    // The text is read first: a host may report its own change back at once, which drops it here.
    bool hasText = clip.text != nullptr;
    std::string text = hasText ? TextOfBlock(clip.text) : std::string();
    if (!OfferImage()) Host().clipboardClear();
    if (hasText) Host().clipboardSetText(text.c_str());
    return TRUE;
}

size_t UserClipboardOwnDib(BYTE* buffer, size_t capacity)
{
    if (!clip.ours) return 0;
    if (!clip.dib) {
        std::vector<BYTE> bytes = clip.bitmap ? PackedDibFromBitmap(clip.bitmap) : std::vector<BYTE>();
        if (buffer && capacity >= bytes.size()) std::memcpy(buffer, bytes.data(), bytes.size());
        return bytes.size();
    }
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(clip.dib));
    size_t size = p ? GlobalSize(clip.dib) : 0;
    if (buffer && capacity >= size && size) std::memcpy(buffer, p, size);
    GlobalUnlock(clip.dib);
    return size;
}

HANDLE GetClipboardData(UINT format)
{
    if (!clip.open) return nullptr;
    if (format == CF_DIB) return DibBlock();
    if (format == CF_TEXT) return TextBlock();
    if (format != CF_BITMAP) return nullptr;
    if (clip.bitmap) return clip.bitmap;
    HGLOBAL dib = DibBlock();
    if (!dib) return nullptr;
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(dib));
    clip.bitmap = p ? BitmapFromPackedDib(p, GlobalSize(dib)) : nullptr;
    GlobalUnlock(dib);
    return clip.bitmap;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    if (format == CF_TEXT) return HasText() ? TRUE : FALSE;
    return (format == CF_DIB || format == CF_BITMAP) && HasImage() ? TRUE : FALSE;
}

int GetPriorityClipboardFormat(UINT* formats, int count)
{
    for (int i = 0; formats && i < count; ++i) {
        UINT f = formats[i];
        if (((f == CF_DIB || f == CF_BITMAP) && HasImage()) || (f == CF_TEXT && HasText())) return static_cast<int>(f);
    }
    // Both answers come from the host's one list of formats, so neither waits on another program.
    return HasImage() || HasText() ? -1 : 0;
}
