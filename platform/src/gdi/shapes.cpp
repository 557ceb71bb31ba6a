// Pens and shapes: MoveToEx / LineTo (the end point is not drawn), Rectangle and RoundRect
// (outline in the pen, inside in the brush).
#include "gdi/dib.h"
#include "gdi/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace vq::gdi {
namespace {

// PS_DASH for one-pixel pens: 18 pixels drawn, 6 left out, from the start of each line.
constexpr int k_dash_on = 18;
constexpr int k_dash_period = 24;

// A line as steps along its major axis: step k is at major m0 + k * sm and minor
// n0 + sn * round(k * |dn| / steps). Only the steps whose major coordinate lies inside the clip's
// bounds are visited, so a line reaching far off the surface costs no more than its visible part.
struct Steps {
    long long m0, n0, sm, sn, dn, steps;
    bool x_major;
    long long minor_at(long long k) const { return n0 + sn * ((2 * k * dn + steps) / (2 * steps)); }
};

// The range [lo, hi) of steps whose major coordinate lies in [min, max).
void visible_steps(const Steps& s, long long min, long long max, long long& lo, long long& hi)
{
    long long a = s.sm > 0 ? min - s.m0 : s.m0 - (max - 1);
    long long b = s.sm > 0 ? max - s.m0 : s.m0 - min + 1;
    lo = std::clamp<long long>(a, 0, s.steps);
    hi = std::clamp<long long>(b, 0, s.steps);
}

void draw_line(const Dc& dc, const Pen& pen, POINT from, POINT to)
{
    if (pen.style == PS_NULL || (from.x == to.x && from.y == to.y) || dc.clip.empty())
        return;
    // Device coordinates in 64 bits.
    const long long x0 = static_cast<long long>(from.x) + dc.origin.x,
                    y0 = static_cast<long long>(from.y) + dc.origin.y;
    const long long dx = static_cast<long long>(to.x) - from.x, dy = static_cast<long long>(to.y) - from.y;
    const bool x_major = std::llabs(dx) >= std::llabs(dy);
    const Steps s { x_major ? x0 : y0,
                    x_major ? y0 : x0,
                    (x_major ? dx : dy) < 0 ? -1 : 1,
                    (x_major ? dy : dx) < 0 ? -1 : 1,
                    std::llabs(x_major ? dy : dx),
                    std::llabs(x_major ? dx : dy),
                    x_major };
    const RECT b = dc.clip.bounds();
    long long lo, hi;
    visible_steps(s, x_major ? b.left : b.top, x_major ? b.right : b.bottom, lo, hi);
    const long long period = pen.style == PS_DASH ? k_dash_period : hi;
    const long long on = pen.style == PS_DASH ? k_dash_on : hi;
    // The dashes of steps [from, to): fn(first, last) for each one's steps [first, last).
    auto for_each_dash = [&](long long from, long long to, auto&& fn) {
        for (long long start = from - from % std::max<long long>(period, 1); start < to; start += period)
            if (const long long first = std::max(start, from), last = std::min(start + on, to); first < last)
                fn(first, last);
    };
    if (s.dn == 0) { // straight: the dashes inside each clip rectangle, written in place
        const Surface surface = dc.surface;
        for (const RECT& c : dc.clip.rects()) {
            if (s.n0 < (x_major ? c.top : c.left) || s.n0 >= (x_major ? c.bottom : c.right))
                continue;
            long long c_lo, c_hi;
            visible_steps(s, x_major ? c.left : c.top, x_major ? c.right : c.bottom, c_lo, c_hi);
            const int n = static_cast<int>(s.n0);
            for_each_dash(std::max(lo, c_lo), std::min(hi, c_hi), [&](long long first, long long last) {
                const int m = static_cast<int>(std::min(s.m0 + s.sm * first, s.m0 + s.sm * (last - 1)));
                const int count = static_cast<int>(last - first);
                if (x_major) {
                    fill_pixels(surface.row(n) + m, pen.color, count);
                    return;
                }
                std::uint32_t* p = surface.row(m) + n;
                for (int i = 0; i < count; ++i, p += surface.stride)
                    *p = pen.color;
            });
        }
        return;
    }
    for_each_dash(lo, hi, [&](long long first, long long last) {
        for (long long k = first; k < last; ++k) {
            const long long m = s.m0 + s.sm * k, n = s.minor_at(k);
            const long long px = x_major ? m : n, py = x_major ? n : m;
            if (px >= b.left && px < b.right && py >= b.top && py < b.bottom &&
                dc.clip.contains(static_cast<int>(px), static_cast<int>(py)))
                dc.surface.row(static_cast<int>(py))[px] = pen.color;
        }
    });
}

struct Span {
    int left = 0, right = 0; // [left, right)
};

// One row of a shape: the pen from left to inner_left and from inner_right to right, the brush
// between.
struct RowPaint {
    int left, inner_left, inner_right, right;
    bool operator==(const RowPaint&) const = default;
};

// Rows [first, end) of a shape, painted alike.
struct RowGroup {
    int first, end;
    RowPaint paint;
};

// The groups of a shape given as one span per row: the outline in the pen and the inside in the
// brush, rows painted alike (the straight sides) as one group.
std::vector<RowGroup> row_groups(const std::vector<Span>& rows, bool outline)
{
    const int n = static_cast<int>(rows.size());
    auto row_paint = [&](int i) {
        const Span s = rows[static_cast<std::size_t>(i)];
        if (!outline)
            return RowPaint { s.left, s.left, s.right, s.right };
        Span inner { s.left + 1, s.right - 1 };
        if (i == 0 || i == n - 1) {
            inner = Span { s.left, s.left };
        } else {
            for (const Span& next : { rows[static_cast<std::size_t>(i - 1)], rows[static_cast<std::size_t>(i + 1)] }) {
                inner.left = std::max(inner.left, next.left);
                inner.right = std::min(inner.right, next.right);
            }
        }
        if (inner.right <= inner.left)
            inner = Span { s.right, s.right };
        return RowPaint { s.left, inner.left, inner.right, s.right };
    };
    std::vector<RowGroup> groups;
    RowPaint next = n > 0 ? row_paint(0) : RowPaint {};
    for (int i = 0; i < n;) {
        const RowPaint p = next;
        int end = i + 1;
        while (end < n && (next = row_paint(end)) == p)
            ++end;
        groups.push_back(RowGroup { i, end, p });
        i = end;
    }
    return groups;
}

// Rows of a rectangle with corners cut by an ellipse of ew x eh. Row k from the top and row k
// from the bottom lie (ry - k - 0.5) from the straight sides and so are cut alike.
std::vector<Span> rounded_rows(int width, int height, int ew, int eh)
{
    std::vector<Span> rows(static_cast<std::size_t>(height), Span { 0, width });
    const double rx = std::min(ew, width) / 2.0, ry = std::min(eh, height) / 2.0;
    for (int k = 0; ry - k - 0.5 > 0; ++k) {
        const double t = (ry - k - 0.5) / ry;
        const int inset = static_cast<int>(std::lround(rx - rx * std::sqrt(std::max(0.0, 1 - t * t))));
        rows[static_cast<std::size_t>(k)] = rows[static_cast<std::size_t>(height - 1 - k)] = Span { inset,
                                                                                                    width - inset };
    }
    return rows;
}

// The row groups of a shape of this size, from its top left corner. A list draws the same frame in
// every row, so the last shape's groups are kept.
const std::vector<RowGroup>& shape_groups(int width, int height, int ew, int eh, bool outline)
{
    struct Key {
        int width, height, ew, eh;
        bool outline;
        bool operator==(const Key&) const = default;
    };
    thread_local Key last { -1, -1, -1, -1, false };
    thread_local std::vector<RowGroup> groups;
    const Key key { width, height, ew, eh, outline };
    if (!(key == last)) {
        groups = row_groups(rounded_rows(width, height, ew, eh), outline);
        last = key;
    }
    return groups;
}

constexpr int k_max_shape_side = 1 << 15;

bool shape(HDC handle, int left, int top, int right, int bottom, int ew, int eh)
{
    Dc* dc = get_dc(handle);
    if (!dc)
        return false;
    PixelScope scope(dc, true, &k_fills_rows_itself);
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    const bool outline = dc->pen->style != PS_NULL;
    // Without an outline the shape is a pixel smaller, as the platform draws it.
    const long long width = static_cast<long long>(right) - left - (outline ? 0 : 1);
    const long long height = static_cast<long long>(bottom) - top - (outline ? 0 : 1);
    if (width <= 0 || height <= 0)
        return true;
    if (width > k_max_shape_side || height > k_max_shape_side) // absurd: refused, not allocated
        return false;
    const RasterOp& copy = *find_rop(PATCOPY);
    for (const RowGroup& g :
         shape_groups(static_cast<int>(width), static_cast<int>(height), std::max(0, ew), std::max(0, eh), outline)) {
        const int y0 = top + g.first, y1 = top + g.end;
        const RowPaint p = g.paint;
        solid_fill(*dc, to_device(*dc, left + p.left, y0, left + p.inner_left, y1), dc->pen->color);
        pattern_fill(*dc, to_device(*dc, left + p.inner_left, y0, left + p.inner_right, y1), *dc->brush, copy);
        solid_fill(*dc, to_device(*dc, left + p.inner_right, y0, left + p.right, y1), dc->pen->color);
    }
    return true;
}

} // namespace
} // namespace vq::gdi

using namespace vq::gdi;

BOOL MoveToEx(HDC handle, int x, int y, POINT* previous)
{
    Dc* dc = get_dc(handle);
    if (!dc)
        return FALSE;
    if (previous)
        *previous = dc->position;
    dc->position = POINT { x, y };
    return TRUE;
}

BOOL LineTo(HDC handle, int x, int y)
{
    Dc* dc = get_dc(handle);
    if (!dc)
        return FALSE;
    const POINT from = dc->position;
    const RECT reach = to_device(*dc, std::min(from.x, x), std::min(from.y, y), shift(std::max(from.x, x), 1),
                                 shift(std::max(from.y, y), 1));
    PixelScope scope(dc, true, &reach);
    draw_line(*dc, *dc->pen, dc->position, POINT { x, y });
    dc->position = POINT { x, y };
    return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    return shape(dc, left, top, right, bottom, 0, 0) ? TRUE : FALSE;
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    return shape(dc, left, top, right, bottom, ellipseWidth, ellipseHeight) ? TRUE : FALSE;
}
