// Source-to-destination spans: a column and row map from destination to source pixels, trimmed to
// the source surface, then one call per clipped row span.
#include "gdi/transfer.h"

#include "gdi/row_kernel.h"

#include <algorithm>
#include <cstring>
#include <vector>


namespace vq::gdi {
namespace {

// Source index of every destination index (pixel centres: floor((2i + 1) * src_len / (2 * dst_len)),
// stepped without a division per entry) and the range [lo, hi) of those inside the source.
struct Map {
    std::vector<int> index;
    int dst_len = -1, src_start = 0, src_len = 0, src_limit = 0;
    int lo = 0, hi = 0;
};

void build_map(Map& m, int dst_len, int src_start, int src_len, int src_limit)
{
    m.dst_len = dst_len;
    m.src_start = src_start;
    m.src_len = src_len;
    m.src_limit = src_limit;
    std::vector<int>& map = m.index;
    int& lo = m.lo;
    int& hi = m.hi;
    map.resize(static_cast<std::size_t>(dst_len));
    const long long den = 2LL * dst_len, step = 2LL * src_len;
    const long long step_q = step / den, step_r = step % den;
    long long q = src_len / den, r = src_len % den;
    lo = dst_len;
    hi = 0;
    for (int i = 0; i < dst_len; ++i) {
        const long long s = src_start + q;
        map[static_cast<std::size_t>(i)] = static_cast<int>(s);
        if (s >= 0 && s < src_limit) {
            lo = std::min(lo, i);
            hi = i + 1;
        }
        q += step_q;
        r += step_r;
        if (r >= den) {
            r -= den;
            ++q;
        }
    }
}

// The last few maps of one axis, kept for the transfers that follow: a list frame draws each row's
// picture at one size and then copies the whole frame, over and over.
class MapCache {
public:
    const Map& get(int dst_len, int src_start, int src_len, int src_limit)
    {
        for (const Map& m : m_maps)
            if (m.dst_len == dst_len && m.src_start == src_start && m.src_len == src_len && m.src_limit == src_limit)
                return m;
        Map& m = m_maps[m_next];
        m_next = (m_next + 1) % std::size(m_maps);
        build_map(m, dst_len, src_start, src_len, src_limit);
        return m;
    }

private:
    Map m_maps[4];
    std::size_t m_next = 0;
};

// Rows of a scaled transfer: destination row r (at out + r * out_stride) takes the source pixel
// under each of its n pixels from source row src_rows[r] of `source`.
struct RowBlock {
    std::uint32_t* out;
    std::ptrdiff_t out_stride;
    int rows;
    const int* src_rows;
};

void gather_rows_plain(const RowBlock& b, const Surface& source, const int* __restrict cols, int n)
{
    std::uint32_t* out = b.out;
    for (int r = 0; r < b.rows; ++r, out += b.out_stride) {
        const std::uint32_t* __restrict row = source.row(b.src_rows[r]);
        for (int i = 0; i < n; ++i)
            out[i] = row[cols[i]];
    }
}

#if defined(VQ_AVX2_KERNELS)
// The same with AVX2: eight destination pixels that come from sixteen source pixels or fewer (any
// enlargement, reductions to half) are two loads and two permutes, not a gather, which costs a
// cycle a pixel. The whole block is one call, as a call per row costs as much as its pixels.
__attribute__((target("avx2"))) void gather_rows_avx2(const RowBlock& b, const Surface& source,
                                                      const int* __restrict cols, int n)
{
    std::uint32_t* out = b.out;
    for (int r = 0; r < b.rows; ++r, out += b.out_stride) {
        const std::uint32_t* __restrict row = source.row(b.src_rows[r]);
        int i = 0;
        for (; i + 8 <= n; i += 8) {
            const int c0 = cols[i], c7 = cols[i + 7];
            if (c7 < c0 || c7 - c0 >= 16 || c0 + 16 > source.width) {
                for (int k = i; k < i + 8; ++k)
                    out[k] = row[cols[k]];
                continue;
            }
            const __m256i at = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(cols + i)),
                                                _mm256_set1_epi32(c0));
            const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + c0));
            const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + c0 + 8));
            const __m256i from_second = _mm256_cmpgt_epi32(at, _mm256_set1_epi32(7));
            const __m256i pixels = _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(first, at),
                                                      _mm256_permutevar8x32_epi32(second, at), from_second);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), pixels);
        }
        for (; i < n; ++i)
            out[i] = row[cols[i]];
    }
}
#endif

void gather_rows(const RowBlock& b, const Surface& source, const int* cols, int n)
{
#if defined(VQ_AVX2_KERNELS)
    if (k_has_avx2) {
        gather_rows_avx2(b, source, cols, n);
        return;
    }
#endif
    gather_rows_plain(b, source, cols, n);
}

} // namespace

bool transfer(const Dc& dst, const Dc& src, const Transfer& t, const RowOp& op)
{
    if (t.width <= 0 || t.height <= 0 || t.src_width <= 0 || t.src_height <= 0)
        return false;
    if (t.width > k_max_bitmap_side || t.height > k_max_bitmap_side || t.src_width > k_max_bitmap_side ||
        t.src_height > k_max_bitmap_side)
        return false;
    Surface source = src.surface;
    if (!source.pixels || !dst.surface.pixels)
        return true;
    const int sx0 = shift(t.src_x, src.origin.x);
    const int sy0 = shift(t.src_y, src.origin.y);
    // A copy to another surface fills the rows under a pending source row in its colour; the
    // rest read the source's pixels, so its pending rows are written out first.
    const PendingRows* pending = pending_rows(src);
    if (pending && (op || source.pixels == dst.surface.pixels)) {
        write_pending_rows(src, RECT { 0, sy0, 0, shift(sy0, t.src_height) });
        pending = nullptr;
    }

    // The same pixels on both sides: read from a copy so overlapping moves come out right.
    std::vector<std::uint32_t> copy;
    int cx = 0, cy = 0;
    if (source.pixels == dst.surface.pixels) {
        RECT area = rect_intersect(RECT { sx0, sy0, shift(sx0, t.src_width), shift(sy0, t.src_height) },
                                   RECT { 0, 0, source.width, source.height });
        if (rect_empty(area))
            return true;
        const int w = area.right - area.left, h = area.bottom - area.top;
        copy.resize(static_cast<std::size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            std::copy(source.row(area.top + y) + area.left, source.row(area.top + y) + area.right,
                      copy.begin() + static_cast<std::ptrdiff_t>(y) * w);
        // The copy stands for the source surface, shifted so that area.left/top map to 0.
        cx = area.left;
        cy = area.top;
        source = Surface { copy.data(), w, h, w };
    }

    thread_local MapCache col_maps, row_maps;
    const Map& col_map = col_maps.get(t.width, sx0 - cx, t.src_width, source.width);
    const Map& row_map = row_maps.get(t.height, sy0 - cy, t.src_height, source.height);
    const std::vector<int>& cols = col_map.index;
    const std::vector<int>& rows = row_map.index;
    const int clo = col_map.lo, chi = col_map.hi, rlo = row_map.lo, rhi = row_map.hi;
    if (clo >= chi || rlo >= rhi)
        return true;
    const bool same_width = t.width == t.src_width;

    const int dx0 = shift(t.x, dst.origin.x), dy0 = shift(t.y, dst.origin.y);
    const RECT dest { shift(dx0, clo), shift(dy0, rlo), shift(dx0, chi), shift(dy0, rhi) };
    thread_local std::vector<std::uint32_t> gathered;
    for_each_clip(dst, dest, [&](const RECT& part) {
        const int n = part.right - part.left;
        const int* const col = cols.data() + (part.left - dx0);
        if (!same_width && op)
            gathered.resize(static_cast<std::size_t>(n));
        std::uint32_t* const buffer = gathered.data();
        const int* const src_rows = rows.data() + (part.top - dy0);
        if (!op) {
            // A copy of whole rows between surfaces that store no pixels past them is one move.
            const bool whole_rows = same_width && t.height == t.src_height && n == dst.surface.stride &&
                                    n == source.stride;
            auto copy_rows = [&](int top, int bottom) {
                if (top >= bottom)
                    return;
                std::uint32_t* const to = dst.surface.row(top) + part.left;
                const int* const from_rows = src_rows + (top - part.top);
                if (whole_rows)
                    std::memmove(to, source.row(from_rows[0]) + col[0],
                                 static_cast<std::size_t>(n) * (bottom - top) * sizeof *to);
                else if (!same_width) // a scaled copy: pixels go straight to the destination
                    gather_rows(RowBlock { to, dst.surface.stride, bottom - top, from_rows }, source, col, n);
                else
                    for (int y = top; y < bottom; ++y)
                        std::memmove(dst.surface.row(y) + part.left, source.row(src_rows[y - part.top]) + col[0],
                                     static_cast<std::size_t>(n) * sizeof(std::uint32_t));
            };
            if (!pending) {
                copy_rows(part.top, part.bottom);
                return;
            }
            int run = part.top; // the rows from here to y read the source's pixels
            for (int y = part.top; y < part.bottom; ++y)
                if (const std::uint32_t* colour = pending->colour(src_rows[y - part.top])) {
                    copy_rows(run, y);
                    fill_pixels(dst.surface.row(y) + part.left, *colour, n);
                    run = y + 1;
                }
            copy_rows(run, part.bottom);
            return;
        }
        for (int y = part.top; y < part.bottom; ++y) {
            const int src_y = src_rows[y - part.top];
            const std::uint32_t* s = source.row(src_y) + col[0];
            if (!same_width) {
                gather_rows(RowBlock { buffer, 0, 1, &src_y }, source, col, n);
                s = buffer;
            }
            op(dst.surface.row(y) + part.left, s, n);
        }
    });
    return true;
}

} // namespace vq::gdi
