// Raster operations on surface rows: the table of supported ROP codes and the clip walk every
// drawing call uses, so no pixel loop tests the clip.
#pragma once

#include "gdi/objects.h"

#include <cstdint>

namespace vq::gdi {

using SourceSpan = void (*)(std::uint32_t* dst, const std::uint32_t* src, int count);
// pattern: one row of the brush, `phase` its index under dst[0].
using PatternSpan = void (*)(std::uint32_t* dst, const std::uint32_t* pattern, int width, int phase, int count);

struct RasterOp {
    DWORD code;
    SourceSpan source;   // set for operations that read the source
    PatternSpan pattern; // set for operations that read the pattern (or neither)
};

// The row for a ROP code, or null when the code is not supported.
const RasterOp* find_rop(DWORD code);

// Calls fn(part) for every piece of the device rectangle `r` inside the DC's clip.
template <class F>
void for_each_clip(const Dc& dc, const RECT& r, F&& fn)
{
    if (rect_empty(r))
        return;
    for (const RECT& c : dc.clip.rects()) {
        RECT part = rect_intersect(r, c);
        if (!rect_empty(part))
            fn(part);
    }
}

// The same, limited further to `bound` (device pixels).
template <class F>
void for_each_clip(const Dc& dc, const RECT& r, const RECT& bound, F&& fn)
{
    for_each_clip(dc, rect_intersect(r, bound), fn);
}

// Logical rectangle of the DC to device pixels.
// Saturates, so far-away coordinates cannot overflow.
inline LONG shift(LONG v, LONG by)
{
    const long long r = static_cast<long long>(v) + by;
    return static_cast<LONG>(r < INT32_MIN ? INT32_MIN : r > INT32_MAX ? INT32_MAX : r);
}

inline RECT to_device(const Dc& dc, LONG left, LONG top, LONG right, LONG bottom)
{
    return RECT { shift(left, dc.origin.x), shift(top, dc.origin.y), shift(right, dc.origin.x),
                  shift(bottom, dc.origin.y) };
}

// Exact (s * a + d * (255 - a)) / 255 on each colour channel, two channels at a time.
inline std::uint32_t blend_pixel(std::uint32_t d, std::uint32_t s, std::uint32_t a)
{
    const std::uint32_t ia = 255 - a;
    std::uint32_t rb = (s & 0xFF00FF) * a + (d & 0xFF00FF) * ia + 0x800080;
    rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    std::uint32_t g = (s & 0xFF00) * a + (d & 0xFF00) * ia + 0x8000;
    g = ((g + ((g >> 8) & 0xFF00)) >> 8) & 0xFF00;
    return rb | g;
}

// One colour over a row of pixels, built for the widest vector unit the machine has.
void fill_pixels_wide(std::uint32_t* d, std::uint32_t pixel, int count);

// The same for any row: short ones (a pen's side, a dash) are written in place, as the call into
// the wide kernel costs more than they do.
inline void fill_pixels(std::uint32_t* d, std::uint32_t pixel, int count)
{
    if (count >= 32) {
        fill_pixels_wide(d, pixel, count);
        return;
    }
    for (int i = 0; i < count; ++i)
        d[i] = pixel;
}

// Fills the device rectangle with the brush under the pattern operation (brush origin at logical 0, 0).
void pattern_fill(const Dc& dc, const RECT& device, const Brush& brush, const RasterOp& op);
// One solid colour over the device rectangle, clipped.
void solid_fill(const Dc& dc, const RECT& device, std::uint32_t pixel);

// The pending rows (pending_rows.h) of the DC's bitmap, null when it has none or the DC is a window's.
PendingRows* pending_rows(const Dc& dc);
// Pending rows before a fill of the device rectangle that gives each row one
// colour: when the fill spans whole rows of the DC's bitmap inside a clip of one rectangle, the
// pending rows it may recolour; otherwise null, once the pending rows it reaches are written out.
PendingRows* rows_to_recolour(const Dc& dc, const RECT& device);
// Writes out the pending rows of the DC's bitmap that the device rectangle reaches.
void write_pending_rows(const Dc& dc, const RECT& device);

} // namespace vq::gdi
