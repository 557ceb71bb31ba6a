// Enlarging a frame: each source row is widened once and written to all of its zoom rows; zoom 2,
// the common desktop case, widens eight pixels at a time with AVX2 (four with SSE2) and stores both
// rows at once.
#include "display/zoom.h"

#include "gdi/row_kernel.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vq::display {

namespace {

#if defined(VQ_AVX2_KERNELS)
// The eight-pixel groups of a row at zoom 2; returns how many pixels it widened. Each pixel is
// doubled within its 128-bit half, and the halves are put back in order: half the stores of SSE2.
__attribute__((target("avx2"))) int widen_two_avx2(const std::uint32_t* src, int width, std::uint32_t* top,
                                                   std::uint32_t* bottom)
{
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i eight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
        const __m256i low = _mm256_unpacklo_epi32(eight, eight), high = _mm256_unpackhi_epi32(eight, eight);
        const __m256i first = _mm256_permute2x128_si256(low, high, 0x20);
        const __m256i second = _mm256_permute2x128_si256(low, high, 0x31);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(top + 2 * x), first);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(top + 2 * x + 8), second);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(bottom + 2 * x), first);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(bottom + 2 * x + 8), second);
    }
    return x;
}
#endif

void zoom_two(const gdi::Surface& from, std::uint32_t* to, int to_stride)
{
    for (int y = 0; y < from.height; ++y) {
        const std::uint32_t* src = from.row(y);
        std::uint32_t* top = to + static_cast<std::ptrdiff_t>(2 * y) * to_stride;
        std::uint32_t* bottom = top + to_stride;
        int x = 0;
#if defined(VQ_AVX2_KERNELS)
        if (gdi::k_has_avx2)
            x = widen_two_avx2(src, from.width, top, bottom);
#endif
#if defined(__SSE2__)
        for (; x + 4 <= from.width; x += 4) {
            const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
            const __m128i low = _mm_unpacklo_epi32(four, four), high = _mm_unpackhi_epi32(four, four);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(top + 2 * x), low);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(top + 2 * x + 4), high);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(bottom + 2 * x), low);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(bottom + 2 * x + 4), high);
        }
#endif
        for (; x < from.width; ++x)
            top[2 * x] = top[2 * x + 1] = bottom[2 * x] = bottom[2 * x + 1] = src[x];
    }
}

} // namespace

void zoom_pixels(const gdi::Surface& from, std::uint32_t* to, int to_stride, int zoom)
{
    if (zoom == 2) {
        zoom_two(from, to, to_stride);
        return;
    }
    const std::size_t row_bytes = static_cast<std::size_t>(from.width) * zoom * sizeof(std::uint32_t);
    for (int y = 0; y < from.height; ++y) {
        const std::uint32_t* src = from.row(y);
        std::uint32_t* first = to + static_cast<std::ptrdiff_t>(y) * zoom * to_stride;
        if (zoom == 1) {
            std::memcpy(first, src, row_bytes);
            continue;
        }
        for (int x = 0; x < from.width; ++x)
            std::fill_n(first + static_cast<std::ptrdiff_t>(x) * zoom, zoom, src[x]);
        for (int k = 1; k < zoom; ++k)
            std::memcpy(first + static_cast<std::ptrdiff_t>(k) * to_stride, first, row_bytes);
    }
}

} // namespace vq::display
