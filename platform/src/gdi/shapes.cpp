// Pens and shapes: MoveToEx / LineTo (the end point is not drawn), Rectangle and RoundRect
// (outline in the pen, inside in the brush).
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

bool dash_on(const Pen& pen, long long step) { return pen.style != PS_DASH || step % k_dash_period < k_dash_on; }

// A horizontal or vertical line as runs of the dash pattern, each a clipped rectangle fill.
void straight_line(const Dc& dc, const Pen& pen, POINT from, POINT to)
{
    const bool horizontal = from.y == to.y;
    const long long length = horizontal ? std::llabs(static_cast<long long>(to.x) - from.x)
                                        : std::llabs(static_cast<long long>(to.y) - from.y);
    const int dir = (horizontal ? to.x < from.x : to.y < from.y) ? -1 : 1;
    const long long period = pen.style == PS_DASH ? k_dash_period : length;
    const long long on = pen.style == PS_DASH ? k_dash_on : length;
    for (long long start = 0; start < length; start += period) {
        const long long end = std::min(length, start + on); // steps [start, end) are drawn
        long long a = (horizontal ? from.x : from.y) + dir * start;
        long long b = (horizontal ? from.x : from.y) + dir * (end - 1);
        if (a > b)
            std::swap(a, b);
        a = std::clamp<long long>(a, INT32_MIN, INT32_MAX - 1);
        b = std::clamp<long long>(b, INT32_MIN, INT32_MAX - 1);
        RECT r = horizontal ? to_device(dc, a, from.y, b + 1, from.y + 1) : to_device(dc, from.x, a, from.x + 1, b + 1);
        solid_fill(dc, r, pen.color);
    }
}

// Any other line: Bresenham steps, each pixel checked against the clip.
void sloped_line(const Dc& dc, const Pen& pen, POINT from, POINT to)
{
    long long x = from.x, y = from.y;
    const long long dx = std::llabs(static_cast<long long>(to.x) - from.x), sx = from.x < to.x ? 1 : -1;
    const long long dy = -std::llabs(static_cast<long long>(to.y) - from.y), sy = from.y < to.y ? 1 : -1;
    const long long steps = std::max(dx, -dy);
    long long err = dx + dy;
    for (long long step = 0; step < steps; ++step) {
        const long long px = x + dc.origin.x, py = y + dc.origin.y;
        if (dash_on(pen, step) && px >= INT32_MIN && px <= INT32_MAX && py >= INT32_MIN && py <= INT32_MAX &&
            dc.clip.contains(static_cast<int>(px), static_cast<int>(py)))
            dc.surface.row(static_cast<int>(py))[px] = pen.color;
        const long long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void draw_line(const Dc& dc, const Pen& pen, POINT from, POINT to)
{
    if (pen.style == PS_NULL || (from.x == to.x && from.y == to.y))
        return;
    if (from.x == to.x || from.y == to.y)
        straight_line(dc, pen, from, to);
    else
        sloped_line(dc, pen, from, to);
}

struct Span {
    int left = 0, right = 0; // [left, right)
};

// Outline in the pen and inside in the brush of a shape given as one span per row from `top`.
void paint_spans(const Dc& dc, const std::vector<Span>& rows, int top, bool outline)
{
    const RasterOp& copy = *find_rop(PATCOPY);
    const int n = static_cast<int>(rows.size());
    for (int i = 0; i < n; ++i) {
        const Span s = rows[static_cast<std::size_t>(i)];
        const int y = top + i;
        if (!outline) {
            pattern_fill(dc, to_device(dc, s.left, y, s.right, y + 1), *dc.brush, copy);
            continue;
        }
        Span inner{s.left + 1, s.right - 1};
        if (i == 0 || i == n - 1) {
            inner = Span{s.left, s.left};
        } else {
            for (const Span& next : {rows[static_cast<std::size_t>(i - 1)], rows[static_cast<std::size_t>(i + 1)]}) {
                inner.left = std::max(inner.left, next.left);
                inner.right = std::min(inner.right, next.right);
            }
        }
        if (inner.right <= inner.left)
            inner = Span{s.right, s.right};
        solid_fill(dc, to_device(dc, s.left, y, inner.left, y + 1), dc.pen->color);
        pattern_fill(dc, to_device(dc, inner.left, y, inner.right, y + 1), *dc.brush, copy);
        solid_fill(dc, to_device(dc, inner.right, y, s.right, y + 1), dc.pen->color);
    }
}

// Rows of a rectangle with corners cut by an ellipse of ew x eh.
std::vector<Span> rounded_rows(int left, int top, int right, int bottom, int ew, int eh)
{
    std::vector<Span> rows;
    const double rx = std::min(ew, right - left) / 2.0, ry = std::min(eh, bottom - top) / 2.0;
    rows.reserve(static_cast<std::size_t>(bottom - top));
    for (int y = top; y < bottom; ++y) {
        const double cy = y + 0.5;
        double dy = 0;
        if (cy < top + ry)
            dy = top + ry - cy;
        else if (cy > bottom - ry)
            dy = cy - (bottom - ry);
        int inset = 0;
        if (dy > 0 && ry > 0) {
            const double t = dy / ry;
            inset = static_cast<int>(std::lround(rx - rx * std::sqrt(std::max(0.0, 1 - t * t))));
        }
        rows.push_back(Span{left + inset, right - inset});
    }
    return rows;
}

constexpr int k_max_shape_side = 1 << 15;

bool shape(HDC handle, int left, int top, int right, int bottom, int ew, int eh)
{
    Dc* dc = get_dc(handle);
    if (!dc)
        return false;
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    const bool outline = dc->pen->style != PS_NULL;
    if (!outline) { // without an outline the shape is a pixel smaller, as the platform does it
        --right;
        --bottom;
    }
    if (right <= left || bottom <= top)
        return true;
    // Only the part that can reach the surface is worth rows; a huge shape is cut to it.
    if (static_cast<long long>(bottom) - top > k_max_shape_side || static_cast<long long>(right) - left > k_max_shape_side)
        return false;
    paint_spans(*dc, rounded_rows(left, top, right, bottom, std::max(0, ew), std::max(0, eh)), top, outline);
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
    dc->position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC handle, int x, int y)
{
    Dc* dc = get_dc(handle);
    if (!dc)
        return FALSE;
    draw_line(*dc, *dc->pen, dc->position, POINT{x, y});
    dc->position = POINT{x, y};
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
