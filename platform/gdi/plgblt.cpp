// PlgBlt: the source block onto the parallelogram of three destination corners, each destination
// pixel taking the source pixel under its center. Exact integer arithmetic, stepped along rows.
#include "platform/gdi/blit.h"
#include "platform/gdi/draw.h"

#include <algorithm>
#include <cstring>

namespace {

Int128 FloorDiv(Int128 a, Int128 b)
{
    Int128 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

Int128 CeilDiv(Int128 a, Int128 b) { return -FloorDiv(-a, b); }

// The X for which lo <= A + B X < hi, as [first, last] (empty when first > last).
void SolveRange(Int128 A, Int128 B, Int128 lo, Int128 hi, Int128* first, Int128* last)
{
    if (B == 0) {
        bool inside = A >= lo && A < hi;
        *first = inside ? Int128(INT64_MIN) : Int128(1);
        *last = inside ? Int128(INT64_MAX) : Int128(0);
        return;
    }
    if (B > 0) {
        *first = CeilDiv(lo - A, B);
        *last = CeilDiv(hi - A, B) - 1;
    } else {
        *first = FloorDiv(A - hi, -B) + 1;
        *last = FloorDiv(A - lo, -B);
    }
}

// floor(N / den) and its remainder, stepped by a constant per pixel.
template <class T> struct Stepper {
    T value, rem, stepValue, stepRem, den;
    Stepper(Int128 n, Int128 step, Int128 d)
    {
        Int128 q = FloorDiv(n, d), qs = FloorDiv(step, d);
        value = static_cast<T>(q);
        rem = static_cast<T>(n - q * d);
        stepValue = static_cast<T>(qs);
        stepRem = static_cast<T>(step - qs * d);
        den = static_cast<T>(d);
    }
    void Next()
    {
        value += stepValue;
        rem += stepRem;
        if (rem >= den) {
            rem -= den;
            ++value;
        }
    }
};

struct Geometry {
    Int128 au0, bu, av0, bv;  // numerators of u and v at X = 0 for row Y = 0 parts, and per X
    Int128 auY, avY;          // change of the numerators per row
    Int128 den;
};

template <class T>
void DrawRows(DeviceContext& d, DeviceContext& s, const Geometry& g, int64_t y0, int64_t y1, int64_t SX, int64_t SY,
              Int128 uLo, Int128 uHi, Int128 vLo, Int128 vHi)
{
    const PixelFormat& df = *d.target.format;
    const PixelFormat& sf = *s.target.format;
    bool copy24 = df.kind == PK_BGR24 && sf.kind == PK_BGR24;
    bool copy32 = df.kind == PK_XRGB32 && sf.kind == PK_XRGB32 && df.invertMask == sf.invertMask;
    for (int64_t Y = y0; Y < y1; ++Y) {
        Int128 au = g.au0 + g.auY * Y, av = g.av0 + g.avY * Y;
        Int128 f1, l1, f2, l2;
        SolveRange(au, g.bu, uLo * g.den, uHi * g.den, &f1, &l1);
        SolveRange(av, g.bv, vLo * g.den, vHi * g.den, &f2, &l2);
        Int128 first = std::max({f1, f2, Int128(d.clip.left)});
        Int128 last = std::min({l1, l2, Int128(d.clip.right - 1)});
        if (first > last) continue;
        int x0 = static_cast<int>(first), n = static_cast<int>(last - first + 1);
        Stepper<T> u(au + g.bu * first, g.bu, g.den), v(av + g.bv * first, g.bv, g.den);
        uint8_t* row = d.target.Row(static_cast<int>(Y));
        // Unscaled and with a level top edge, a row reads one source row left to right: a plain copy.
        bool straight = v.stepValue == 0 && v.stepRem == 0 && u.stepValue == 1 && u.stepRem == 0;
        if (straight && (copy24 || copy32)) {
            size_t bytes = static_cast<size_t>(df.bpp / 8);
            std::memcpy(row + bytes * static_cast<size_t>(x0),
                        s.target.Row(static_cast<int>(SY + v.value)) + bytes * static_cast<size_t>(SX + u.value),
                        bytes * static_cast<size_t>(n));
        } else if (copy24) {
            uint8_t* p = row + 3 * static_cast<ptrdiff_t>(x0);
            for (int i = 0; i < n; ++i, p += 3) {
                const uint8_t* q =
                    s.target.Row(static_cast<int>(SY + v.value)) + 3 * static_cast<ptrdiff_t>(SX + u.value);
                p[0] = q[0];
                p[1] = q[1];
                p[2] = q[2];
                u.Next();
                v.Next();
            }
        } else if (copy32) {
            uint32_t* p = reinterpret_cast<uint32_t*>(row) + x0;
            for (int i = 0; i < n; ++i) {
                p[i] = reinterpret_cast<const uint32_t*>(s.target.Row(static_cast<int>(SY + v.value)))[SX + u.value];
                u.Next();
                v.Next();
            }
        } else {
            for (int i = 0; i < n; ++i) {
                int px = static_cast<int>(SX + u.value), py = static_cast<int>(SY + v.value);
                uint32_t c = DecodeRaw(sf, ReadRaw(s.target.Row(py), px, sf.bpp));
                WriteRaw(row, x0 + i, df.bpp, EncodeXrgb(df, c));
                u.Next();
                v.Next();
            }
        }
    }
}

}  // namespace

BOOL PlgBlt(HDC dstHandle, const POINT* points, HDC srcHandle, int sx, int sy, int w, int h, HBITMAP mask, int mx,
            int my)
{
    (void)mx;
    (void)my;
    DeviceContext* d = LookupDC(dstHandle);
    DeviceContext* s = LookupDC(srcHandle);
    if (!d || !s || !points || mask || w <= 0 || h <= 0) return FALSE;
    int64_t p0x = static_cast<int64_t>(points[0].x) + d->origin.x,
            p0y = static_cast<int64_t>(points[0].y) + d->origin.y;
    int64_t p1x = static_cast<int64_t>(points[1].x) + d->origin.x,
            p1y = static_cast<int64_t>(points[1].y) + d->origin.y;
    int64_t p2x = static_cast<int64_t>(points[2].x) + d->origin.x,
            p2y = static_cast<int64_t>(points[2].y) + d->origin.y;
    int64_t ex = p1x - p0x, ey = p1y - p0y;  // source top edge
    int64_t fx = p2x - p0x, fy = p2y - p0y;  // source left edge
    Int128 det = Int128(ex) * fy - Int128(ey) * fx;
    if (det == 0) return TRUE;
    Int128 sign = det < 0 ? -1 : 1;
    // With D = 2 * (pixel center - p0): u = w * cross(D, f) / 2det, v = h * cross(e, D) / 2det.
    // D = (2X + 1 - 2 p0x, 2Y + 1 - 2 p0y), so both numerators are linear in X and Y.
    Geometry g;
    g.den = 2 * det * sign;
    Int128 cx = 1 - 2 * Int128(p0x), cy = 1 - 2 * Int128(p0y);
    g.bu = sign * w * 2 * Int128(fy);
    g.auY = -sign * w * 2 * Int128(fx);
    g.au0 = sign * w * (cx * fy - cy * fx);
    g.bv = -sign * h * 2 * Int128(ey);
    g.avY = sign * h * 2 * Int128(ex);
    g.av0 = sign * h * (Int128(ex) * cy - Int128(ey) * cx);
    // Only the part of the source block inside the source's bounds is read.
    int64_t SX = static_cast<int64_t>(sx) + s->origin.x, SY = static_cast<int64_t>(sy) + s->origin.y;
    Int128 uLo = std::max<int64_t>(0, s->clip.left - SX), uHi = std::min<int64_t>(w, s->clip.right - SX);
    Int128 vLo = std::max<int64_t>(0, s->clip.top - SY), vHi = std::min<int64_t>(h, s->clip.bottom - SY);
    if (uLo >= uHi || vLo >= vHi) return TRUE;
    int64_t top = std::min({p0y, p1y, p2y, p1y + p2y - p0y}), bottom = std::max({p0y, p1y, p2y, p1y + p2y - p0y}) + 1;
    int64_t y0 = std::max<int64_t>(top, d->clip.top), y1 = std::min<int64_t>(bottom, d->clip.bottom);
    if (y0 >= y1) return TRUE;
    constexpr Int128 STEP_LIMIT = Int128(1) << 61;
    if (g.den < STEP_LIMIT) {
        DrawRows<int64_t>(*d, *s, g, y0, y1, SX, SY, uLo, uHi, vLo, vHi);
    } else {
        DrawRows<Int128>(*d, *s, g, y0, y1, SX, SY, uLo, uHi, vLo, vHi);
    }
    return TRUE;
}
