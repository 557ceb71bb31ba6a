// Enlarging a frame: each source row is widened once and written to all of its zoom rows; zoom 2,
// the common desktop case, widens four pixels at a time with SSE2 and stores both rows at once.
#include "display/zoom.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vq::display {

namespace {

void zoom_two(const gdi::Surface& from, std::uint32_t* to, int to_stride)
{
    for (int y = 0; y < from.height; ++y) {
        const std::uint32_t* src = from.row(y);
        std::uint32_t* top = to + static_cast<std::ptrdiff_t>(2 * y) * to_stride;
        std::uint32_t* bottom = top + to_stride;
        int x = 0;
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
