// The raster operation table: each row's boolean formula on the colour bits (D destination,
// S source, P pattern), and the row loops they run.
#include "gdi/raster.h"

#include "gdi/row_kernel.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace vq::gdi {
namespace {

// Runs raster operations and solid fills on surface rows. Each formula is a small struct from
// which a whole row loop is instantiated, so the operation is chosen once through k_rops and not
// per pixel. The fills walk the DC's clip and hand each row of a piece to such a loop. A memory
// DC's bitmap may still have pending rows, so a fill first recolours them or has them written out;
// pixels drawn under a row still pending would be lost when it is written later.
constexpr std::uint32_t k_rgb = 0x00FFFFFF;

struct OpCopy {
    static std::uint32_t f(std::uint32_t, std::uint32_t s) { return s; }
};
struct OpAnd {
    static std::uint32_t f(std::uint32_t d, std::uint32_t s) { return d & s; }
};
struct OpOr {
    static std::uint32_t f(std::uint32_t d, std::uint32_t s) { return d | s; }
};
struct OpXor {
    static std::uint32_t f(std::uint32_t d, std::uint32_t s) { return d ^ s; }
};
struct OpZero {
    static std::uint32_t f(std::uint32_t, std::uint32_t) { return 0; }
};
struct OpOnes {
    static std::uint32_t f(std::uint32_t, std::uint32_t) { return k_rgb; }
};
// Flips only the colour bits and leaves the top byte as it was: 0x00FF0000 becomes 0x0000FFFF.
struct OpInvert {
    static std::uint32_t f(std::uint32_t d, std::uint32_t) { return d ^ k_rgb; }
};

template <class Op>
void source_span(std::uint32_t* d, const std::uint32_t* s, int n)
{
    for (int i = 0; i < n; ++i)
        d[i] = Op::f(d[i], s[i]);
}

// A plain copy is the C library's, which picks its widest moves for the machine.
template <>
void source_span<OpCopy>(std::uint32_t* d, const std::uint32_t* s, int n)
{
    // memmove gives the right result even when the two spans overlap.
    std::memmove(d, s, static_cast<std::size_t>(n) * sizeof *d);
}

// phase must lie in [0, w), as it indexes p directly. Operations that ignore the pattern still
// read it, so p needs w pixels for them too.
template <class Op>
void pattern_span(std::uint32_t* d, const std::uint32_t* p, int w, int phase, int n)
{
    if constexpr (std::is_same_v<Op, OpCopy>) {
        if (w == 1) {
            fill_pixels(d, p[0], n);
            return;
        }
        // A wider brush row: one period from the phase, then the row so far (whole periods)
        // copied after itself, doubling.
        const int first = std::min(w, n);
        for (int i = 0, j = phase; i < first; j = 0) {
            const int run = std::min(w - j, first - i);
            std::memcpy(d + i, p + j, static_cast<std::size_t>(run) * sizeof *d);
            i += run;
        }
        // `done` is a multiple of w until the last copy, so copying from the start of the row
        // keeps the phase, and run <= done keeps the two ranges apart. With pattern ABC, phase 2
        // and n 8, the first period is CAB, then CAB and CA follow: CABCABCA.
        for (int done = first; done < n;) {
            const int run = std::min(done, n - done);
            std::memcpy(d + done, d, static_cast<std::size_t>(run) * sizeof *d);
            done += run;
        }
        return;
    }
    if (w == 1) {
        const std::uint32_t c = p[0];
        for (int i = 0; i < n; ++i)
            d[i] = Op::f(d[i], c);
        return;
    }
    int j = phase;
    for (int i = 0; i < n; ++i) {
        d[i] = Op::f(d[i], p[j]);
        if (++j == w)
            j = 0;
    }
}

// Each entry sets just one of the two loops; pattern_fill draws nothing for an operation whose
// pattern loop is null.
constexpr RasterOp k_rops[] = {
    { SRCCOPY, source_span<OpCopy>, nullptr },      // D = S
    { SRCAND, source_span<OpAnd>, nullptr },        // D = D & S
    { SRCPAINT, source_span<OpOr>, nullptr },       // D = D | S
    { SRCINVERT, source_span<OpXor>, nullptr },     // D = D ^ S
    { PATCOPY, nullptr, pattern_span<OpCopy> },     // D = P
    { PATINVERT, nullptr, pattern_span<OpXor> },    // D = D ^ P
    { DSTINVERT, nullptr, pattern_span<OpInvert> }, // D = ~D
    { BLACKNESS, nullptr, pattern_span<OpZero> },   // D = 0
    { WHITENESS, nullptr, pattern_span<OpOnes> },   // D = 1
};

// The remainder in [0, m) for a positive m. C++ gives -3 % 8 as -3, which would index before the
// brush; here it becomes 5.
int positive_mod(int a, int m)
{
    int r = a % m;
    return r < 0 ? r + m : r;
}

} // namespace

VQ_ROW_KERNEL void fill_pixels_wide(std::uint32_t* d, std::uint32_t pixel, int count)
{
    for (int i = 0; i < count; ++i)
        d[i] = pixel;
}

const RasterOp* find_rop(DWORD code)
{
    for (const RasterOp& op : k_rops)
        if (op.code == code)
            return &op;
    return nullptr;
}

void pattern_fill(const Dc& dc, const RECT& device, const Brush& brush, const RasterOp& op)
{
    if (brush.hollow || !op.pattern)
        return;
    if (op.code == PATCOPY && brush.width == 1 && brush.height == 1) { // a solid brush needs no phase
        solid_fill(dc, device, brush.pattern[0]);
        return;
    }
    // Must come before the loop: an operation may read the destination, and a part may cover only
    // some of a row's width.
    write_pending_rows(dc, device);
    for_each_clip(dc, device, [&](const RECT& part) {
        const int n = part.right - part.left;
        // Counted from the DC's origin and not from the part, so the pattern joins up across clip
        // pieces. With origin.x 10, part.left 7 and a brush 8 wide, the phase is 5.
        const int phase = positive_mod(part.left - dc.origin.x, brush.width);
        for (int y = part.top; y < part.bottom; ++y) {
            const std::uint32_t* prow = brush.pattern.data() +
                                        static_cast<std::size_t>(positive_mod(y - dc.origin.y, brush.height)) *
                                            brush.width;
            op.pattern(dc.surface.row(y) + part.left, prow, brush.width, phase, n);
        }
    });
}

void solid_fill(const Dc& dc, const RECT& device, std::uint32_t pixel)
{
    // The surface read once: a pixel written could otherwise be the stride, for all the compiler knows.
    const Surface surface = dc.surface;
    // A non-null result means that whole rows are filled and the clip cuts nothing off, so the
    // loop needs no clip walk. Rows already written refuse the recolour and are filled across the
    // surface's width.
    if (PendingRows* pending = rows_to_recolour(dc, device)) {
        for (int y = std::max<int>(device.top, 0); y < std::min<int>(device.bottom, surface.height); ++y)
            if (!pending->recolour(y, pixel))
                fill_pixels(surface.row(y), pixel, surface.width);
        return;
    }
    for_each_clip(dc, device, [&](const RECT& part) {
        const int n = part.right - part.left;
        std::uint32_t* d = surface.row(part.top) + part.left;
        for (int y = part.top; y < part.bottom; ++y, d += surface.stride)
            fill_pixels(d, pixel, n);
    });
}

PendingRows* pending_rows(const Dc& dc)
{
    return dc.memory && dc.bitmap && !dc.bitmap->pending.empty() ? &dc.bitmap->pending : nullptr;
}

PendingRows* rows_to_recolour(const Dc& dc, const RECT& device)
{
    PendingRows* pending = pending_rows(dc);
    if (!pending)
        return nullptr;
    const auto& clip = dc.clip.rects();
    const RECT rows { 0, std::max<int>(device.top, 0), dc.surface.width,
                      std::min<int>(device.bottom, dc.surface.height) };
    // The clip is compared with the fill cut to the surface, not with `device`. On a 100 x 50
    // surface, a fill from (-5, -10) to (200, 20) needs a single clip rectangle covering columns 0
    // to 100 and rows 0 to 20. A clip starting at column 10 fails, since a pending row can hold
    // only one colour.
    if (device.left <= 0 && device.right >= dc.surface.width && clip.size() == 1 && clip[0].left <= 0 &&
        clip[0].right >= rows.right && clip[0].top <= rows.top && clip[0].bottom >= rows.bottom)
        return pending;
    // The fill covers rows only in part, so their old colour has to be in the surface before the
    // caller draws over it.
    pending->write(dc.surface, device.top, device.bottom);
    return nullptr;
}

void write_pending_rows(const Dc& dc, const RECT& device)
{
    if (PendingRows* pending = pending_rows(dc))
        pending->write(dc.surface, device.top, device.bottom);
}

} // namespace vq::gdi
