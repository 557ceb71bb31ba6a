// Blending kernels: eight pixels at a time with AVX2 where the machine has it, else four with
// SSE2 (the channels widened to 16 bits, divided by 255 with the exact
// (x + 128 + ((x + 128) >> 8)) >> 8), the rest one by one. All give the same pixels.
#include "gdi/blend.h"

#include "gdi/raster.h"
#include "gdi/row_kernel.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vq::gdi {

#if defined(__SSE2__)
namespace {

// Blends two pixels widened to 16-bit lanes.
inline __m128i blend_lanes(__m128i d, __m128i s, __m128i a)
{
    const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), a);
    const __m128i x = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, ia)), _mm_set1_epi16(128));
    return _mm_mulhi_epu16(x, _mm_set1_epi16(257)); // (x + (x >> 8)) >> 8 for every 16-bit x
}

inline __m128i blend4(__m128i d, __m128i s, __m128i alpha_lo, __m128i alpha_hi)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = blend_lanes(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero), alpha_lo);
    const __m128i hi = blend_lanes(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero), alpha_hi);
    return _mm_packus_epi16(lo, hi);
}

} // namespace
#endif

namespace {

// Row r of a mask block: where it goes, its coverage and how many pixels (none outside the ink).
struct MaskRow {
    std::uint32_t* dst;
    const std::uint8_t* coverage;
    int count;
};

inline MaskRow mask_row(const CoverageRows& b, int r)
{
    const int left = std::max<int>(b.left, b.ink[2 * r]), right = std::min<int>(b.right, b.ink[2 * r + 1]);
    return { b.dst + r * b.dst_stride + (left - b.left), b.coverage + r * b.coverage_stride + left,
             std::max(0, right - left) };
}

void blend_coverage_narrow(std::uint32_t* dst, std::uint32_t color, const std::uint8_t* coverage, int count);

} // namespace

#if defined(VQ_AVX2_KERNELS)
#pragma GCC push_options
#pragma GCC target("avx2")
namespace {

// Eight pixels at a time where the machine has AVX2, with one multiply-add per channel: the
// weights 255 - a and a (unsigned) against the destination and colour bytes moved to signed by
// taking 128 off each. As the weights sum to 255 the sum is the blend less 255 * 128, never out
// of the signed 16-bit range; adding 32768 (a flip of the top bit) restores it with the + 128 of
// the rounding, and (x * 257) >> 16 divides by 255 exactly as above.
inline __m256i blend_lanes8(__m256i pairs, __m256i weights)
{
    const __m256i x = _mm256_xor_si256(_mm256_maddubs_epi16(weights, pairs), _mm256_set1_epi16(-32768));
    return _mm256_mulhi_epu16(x, _mm256_set1_epi16(257));
}

// The blend of eight pixels under their coverage; `s_signed` is the colour with 128 taken off
// each byte. Each coverage byte becomes the pair (255 - a, a) on the channels of its pixel, picked
// for the pixels that the low (0, 1 | 4, 5) and high (2, 3 | 6, 7) unpacks take from each
// 128-bit half.
inline __m256i blend8(__m256i d, __m256i s_signed, std::uint64_t eight)
{
    const __m256i c = _mm256_set1_epi64x(static_cast<long long>(eight));
    const __m256i pick_lo = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, //
                                             4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5);
    const __m256i pick_hi = _mm256_setr_epi8(2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, //
                                             6, 6, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7);
    const __m256i invert_first = _mm256_set1_epi16(0x00FF); // a, a -> 255 - a, a
    const __m256i d_signed = _mm256_xor_si256(d, _mm256_set1_epi8(-128));
    const __m256i lo = blend_lanes8(_mm256_unpacklo_epi8(d_signed, s_signed),
                                    _mm256_xor_si256(_mm256_shuffle_epi8(c, pick_lo), invert_first));
    const __m256i hi = blend_lanes8(_mm256_unpackhi_epi8(d_signed, s_signed),
                                    _mm256_xor_si256(_mm256_shuffle_epi8(c, pick_hi), invert_first));
    return _mm256_packus_epi16(lo, hi);
}

// One row of at least eight pixels.
inline void blend_row_avx2(std::uint32_t* dst, __m256i s_signed, const std::uint8_t* coverage, int count)
{
    auto eight_at = [&](int at) {
        std::uint64_t eight;
        std::memcpy(&eight, coverage + at, 8);
        return eight;
    };
    auto load = [&](int at) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + at)); };
    auto store = [&](int at, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + at), v); };
    // Every group is blended: without ink that gives the pixels back and under solid ink the
    // colour, and on glyph rows a branch per group costs more than the groups it skips.
    auto group = [&](int at) { return blend8(load(at), s_signed, eight_at(at)); };
    // As with four: the overlapping last group is computed from the untouched pixels, stored last.
    const int tail = count - 8;
    const bool ragged = count % 8 != 0;
    const __m256i last = ragged ? group(tail) : __m256i {};
    for (int i = 0; i <= tail; i += 8)
        store(i, group(i));
    if (ragged)
        store(tail, last);
}

// The rows of a mask in one call: a call per glyph row costs as much as the row.
void blend_coverage_rows_avx2(const CoverageRows& b, std::uint32_t color)
{
    const __m256i s_signed = _mm256_xor_si256(_mm256_set1_epi32(static_cast<int>(color)), _mm256_set1_epi8(-128));
    for (int r = 0; r < b.rows; ++r) {
        const MaskRow row = mask_row(b, r);
        if (row.count >= 8)
            blend_row_avx2(row.dst, s_signed, row.coverage, row.count);
        else
            blend_coverage_narrow(row.dst, color, row.coverage, row.count);
    }
}

} // namespace
#pragma GCC pop_options
#endif

namespace {

// Four pixels at a time with SSE2, the rest one by one.
void blend_coverage_narrow(std::uint32_t* dst, std::uint32_t color, const std::uint8_t* coverage, int count)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i s = _mm_set1_epi32(static_cast<int>(color));
    const __m128i zero = _mm_setzero_si128();
    auto group = [&](int at) { // the blend of the four pixels from `at`, computed from the current pixels
        std::uint32_t four;
        std::memcpy(&four, coverage + at, 4);
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + at));
        if (four == 0)
            return d;
        if (four == 0xFFFFFFFFu) // solid ink
            return s;
        __m128i a = _mm_cvtsi32_si128(static_cast<int>(four));
        a = _mm_unpacklo_epi8(a, a);
        a = _mm_unpacklo_epi16(a, a); // each alpha in the four bytes of its pixel
        return blend4(d, s, _mm_unpacklo_epi8(a, zero), _mm_unpackhi_epi8(a, zero));
    };
    if (count >= 4) {
        // Glyph rows are short: the last group, overlapping the one before, is computed first
        // from the untouched pixels and stored last, so no pixel is blended twice.
        const bool ragged = count % 4 != 0;
        const __m128i last = ragged ? group(count - 4) : zero;
        for (; i + 4 <= count; i += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), group(i));
        if (ragged)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + count - 4), last);
        return;
    }
#endif
    for (; i < count; ++i)
        dst[i] = blend_pixel(dst[i], color, coverage[i]);
}

} // namespace

void blend_coverage_rows(const CoverageRows& b, std::uint32_t color)
{
#if defined(VQ_AVX2_KERNELS)
    if (k_has_avx2) {
        blend_coverage_rows_avx2(b, color);
        return;
    }
#endif
    for (int r = 0; r < b.rows; ++r) {
        const MaskRow row = mask_row(b, r);
        blend_coverage_narrow(row.dst, color, row.coverage, row.count);
    }
}

void blend_constant(std::uint32_t* dst, const std::uint32_t* src, std::uint32_t alpha, int count)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i a = _mm_set1_epi16(static_cast<short>(alpha));
    for (; i + 4 <= count; i += 4) {
        __m128i* p = reinterpret_cast<__m128i*>(dst + i);
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(p, blend4(_mm_loadu_si128(p), s, a, a));
    }
#endif
    for (; i < count; ++i)
        dst[i] = blend_pixel(dst[i], src[i], alpha);
}

} // namespace vq::gdi
