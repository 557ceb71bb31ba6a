// Blending kernels: four pixels at a time with SSE2 (the channels widened to 16 bits, divided by
// 255 with the exact (x + 128 + ((x + 128) >> 8)) >> 8), the rest one by one.
#include "gdi/blend.h"

#include "gdi/raster.h"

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
    __m128i x = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, ia)), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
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

void blend_coverage(std::uint32_t* dst, std::uint32_t color, const std::uint8_t* coverage, int count)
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
