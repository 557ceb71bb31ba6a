// GradientFill with rectangle meshes: each colour channel interpolated from its 16-bit vertex
// values along x (horizontal) or y (vertical), then cut to 8 bits.
#include "gdi/dib.h"
#include "gdi/raster.h"

#include <algorithm>
#include <vector>

namespace vq::gdi {
namespace {

struct Channels {
    long long r, g, b;
};

Channels channels(const TRIVERTEX& v) { return { v.Red, v.Green, v.Blue }; }

// The colours from step i0 of n between a and b, one step at a time: each channel at step i is
// (a * (n - i) + b * i) / n, that is a + floor((b - a) * i / n), kept as its quotient and
// remainder so that a step adds and does not divide.
class Ramp {
public:
    Ramp(const Channels& a, const Channels& b, long long n, long long i0)
        : m_n(n)
    {
        const long long from[3] = { a.r, a.g, a.b }, to[3] = { b.r, b.g, b.b };
        for (int k = 0; k < 3; ++k) {
            Channel& c = m_channels[k];
            const long long d = to[k] - from[k];
            c.base = from[k];
            floor_divide(d * i0, c.q, c.r);
            floor_divide(d, c.dq, c.dr);
        }
    }

    std::uint32_t color() const
    {
        auto at = [&](int k) { return static_cast<std::uint32_t>(m_channels[k].base + m_channels[k].q) >> 8; };
        return (at(0) << 16) | (at(1) << 8) | at(2);
    }

    void step()
    {
        for (Channel& c : m_channels) {
            c.q += c.dq;
            c.r += c.dr;
            if (c.r >= m_n) {
                c.r -= m_n;
                ++c.q;
            }
        }
    }

private:
    struct Channel {
        long long base, q, r, dq, dr; // value base + q + r / n; a step adds dq + dr / n
    };
    Channel m_channels[3];
    long long m_n;

    // x = q * n + r with 0 <= r < n.
    void floor_divide(long long x, long long& q, long long& r) const
    {
        q = x / m_n;
        r = x % m_n;
        if (r < 0) {
            --q;
            r += m_n;
        }
    }
};

void fill_rect_mesh(const Dc& dc, const TRIVERTEX& p, const TRIVERTEX& q, bool vertical)
{
    const TRIVERTEX& first = (vertical ? p.y <= q.y : p.x <= q.x) ? p : q;
    const TRIVERTEX& second = &first == &p ? q : p;
    const RECT device = to_device(dc, std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y));
    const Channels a = channels(first), b = channels(second);
    const long long n = vertical ? static_cast<long long>(device.bottom) - device.top
                                 : static_cast<long long>(device.right) - device.left;
    if (n <= 0)
        return;
    if (vertical)
        if (PendingRows* pending = rows_to_recolour(dc, device)) {
            const int top = std::max<int>(device.top, 0), bottom = std::min<int>(device.bottom, dc.surface.height);
            Ramp ramp(a, b, n, static_cast<long long>(top) - device.top);
            for (int y = top; y < bottom; ++y, ramp.step())
                if (!pending->recolour(y, ramp.color()))
                    fill_pixels(dc.surface.row(y), ramp.color(), dc.surface.width);
            return;
        }
    write_pending_rows(dc, device);
    thread_local std::vector<std::uint32_t> row;
    for_each_clip(dc, device, [&](const RECT& part) {
        if (vertical) {
            Ramp ramp(a, b, n, part.top - device.top);
            for (int y = part.top; y < part.bottom; ++y, ramp.step())
                fill_pixels(dc.surface.row(y) + part.left, ramp.color(), part.right - part.left);
            return;
        }
        row.resize(static_cast<std::size_t>(part.right - part.left));
        Ramp ramp(a, b, n, part.left - device.left);
        for (std::uint32_t& pixel : row) {
            pixel = ramp.color();
            ramp.step();
        }
        for (int y = part.top; y < part.bottom; ++y)
            std::copy(row.begin(), row.end(), dc.surface.row(y) + part.left);
    });
}

} // namespace
} // namespace vq::gdi

using namespace vq::gdi;

BOOL GradientFill(HDC handle, TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount, ULONG mode)
{
    Dc* dc = get_dc(handle);
    if (!dc || !vertices || !mesh || (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V))
        return FALSE;
    const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
    for (ULONG i = 0; i < meshCount; ++i)
        if (rects[i].UpperLeft >= vertexCount || rects[i].LowerRight >= vertexCount)
            return FALSE;
    PixelScope scope(dc, true, &k_fills_rows_itself);
    for (ULONG i = 0; i < meshCount; ++i)
        fill_rect_mesh(*dc, vertices[rects[i].UpperLeft], vertices[rects[i].LowerRight], mode == GRADIENT_FILL_RECT_V);
    return TRUE;
}
