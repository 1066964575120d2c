// Rectangle arithmetic. Right and bottom are exclusive: a RECT covers left..right-1, top..bottom-1.
#include "platform/win32/gdi.h"

#include <algorithm>

namespace {

// Coordinates wrap instead of overflowing, as 32-bit arithmetic does on the original platform.
LONG Add(LONG a, int b) { return static_cast<LONG>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

}  // namespace

// The edges are stored as given, without swapping a reversed pair; such a rectangle counts as
// empty in IsRectEmpty.
BOOL SetRect(RECT* rect, int left, int top, int right, int bottom)
{
    if (!rect) return FALSE;
    *rect = {left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(RECT* rect)
{
    if (!rect) return FALSE;
    *rect = {0, 0, 0, 0};
    return TRUE;
}

// A null pointer and a reversed rectangle count as empty, just as zero width or height does.
BOOL IsRectEmpty(const RECT* rect) { return !rect || rect->right <= rect->left || rect->bottom <= rect->top; }

BOOL PtInRect(const RECT* rect, POINT p)
{
    return rect && p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom;
}

BOOL OffsetRect(RECT* rect, int dx, int dy)
{
    if (!rect) return FALSE;
    *rect = {Add(rect->left, dx), Add(rect->top, dy), Add(rect->right, dx), Add(rect->bottom, dy)};
    return TRUE;
}

// Negative amounts shrink without a floor: edges 10..20 with dx = -6 become 16..14, which
// IsRectEmpty reports as empty.
BOOL InflateRect(RECT* rect, int dx, int dy)
{
    if (!rect) return FALSE;
    *rect = {Add(rect->left, -dx), Add(rect->top, -dy), Add(rect->right, dx), Add(rect->bottom, dy)};
    return TRUE;
}

BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b)
{
    if (!out || !a || !b) return FALSE;
    // The result is built in a local first, so out may be the same rectangle as a or b.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    // Rectangles that merely touch do not intersect: 0..10 and 10..20 give left 10 and right 10.
    if (IsRectEmpty(&r)) {
        *out = {0, 0, 0, 0};
        return FALSE;
    }
    *out = r;
    return TRUE;
}

BOOL UnionRect(RECT* out, const RECT* a, const RECT* b)
{
    if (!out || !a || !b) return FALSE;
    bool emptyA = IsRectEmpty(a), emptyB = IsRectEmpty(b);
    if (emptyA && emptyB) {
        *out = {0, 0, 0, 0};
        return FALSE;
    }
    // An empty rectangle is left out whatever its coordinates, so {0, 0, 0, 0} joined with {50,
    // 50, 60, 60} stays {50, 50, 60, 60}.
    if (emptyA) {
        *out = *b;
    } else if (emptyB) {
        *out = *a;
    } else {
        *out = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
    }
    return TRUE;
}

// Edges are compared, not areas: two empty rectangles at different positions differ, and a null on
// either side gives FALSE.
BOOL EqualRect(const RECT* a, const RECT* b)
{
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL CopyRect(RECT* out, const RECT* in)
{
    if (!out || !in) return FALSE;
    *out = *in;
    return TRUE;
}
