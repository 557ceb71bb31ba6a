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

Channels channels(const TRIVERTEX& v) { return {v.Red, v.Green, v.Blue}; }

// Colour at step i of n between a and b (i = 0 gives a exactly).
std::uint32_t mix(const Channels& a, const Channels& b, long long i, long long n)
{
    auto lerp = [&](long long x, long long y) { return static_cast<std::uint32_t>((x * (n - i) + y * i) / n) >> 8; };
    return (lerp(a.r, b.r) << 16) | (lerp(a.g, b.g) << 8) | lerp(a.b, b.b);
}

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
    thread_local std::vector<std::uint32_t> row;
    for_each_clip(dc, device, [&](const RECT& part) {
        if (vertical) {
            for (int y = part.top; y < part.bottom; ++y)
                fill_pixels(dc.surface.row(y) + part.left, mix(a, b, y - device.top, n), part.right - part.left);
            return;
        }
        row.resize(static_cast<std::size_t>(part.right - part.left));
        for (int x = part.left; x < part.right; ++x)
            row[static_cast<std::size_t>(x - part.left)] = mix(a, b, x - device.left, n);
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
    // One rectangle paints every pixel of its device rectangle.
    RECT painted{};
    if (meshCount == 1) {
        const TRIVERTEX& p = vertices[rects[0].UpperLeft];
        const TRIVERTEX& q = vertices[rects[0].LowerRight];
        painted = to_device(*dc, std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y));
    }
    PixelScope scope(dc, true, meshCount == 1 ? &painted : nullptr);
    for (ULONG i = 0; i < meshCount; ++i)
        fill_rect_mesh(*dc, vertices[rects[i].UpperLeft], vertices[rects[i].LowerRight], mode == GRADIENT_FILL_RECT_V);
    return TRUE;
}
