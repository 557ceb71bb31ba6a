// The row blending kernels against the exact rounded formula, for every alpha, on rows long
// enough for the eight- and four-pixel paths, their ragged ends and the single-pixel tail.
#include "gdi/blend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

std::uint32_t reference(std::uint32_t d, std::uint32_t s, std::uint32_t a)
{
    std::uint32_t out = 0;
    for (int shift : { 0, 8, 16 }) {
        const std::uint32_t x = ((s >> shift) & 0xFF) * a + ((d >> shift) & 0xFF) * (255 - a);
        out |= ((2 * x + 255) / 510) << shift;
    }
    return out;
}

constexpr int k_count = 23;
constexpr int k_values = 7;
const std::uint32_t k_dst_values[k_values] = { 0x000000, 0xFFFFFF, 0x123456, 0xFF00FF, 0x00FF00, 0x808080, 0x7F7F7F };
const std::uint32_t k_src_values[k_values] = { 0xFFFFFF, 0x000000, 0xABCDEF, 0x00FF00, 0xFF00FF, 0x7F8081, 0x010203 };
std::uint32_t k_dst[k_count], k_src[k_count];
const bool k_filled = [] {
    for (int i = 0; i < k_count; ++i) {
        k_dst[i] = k_dst_values[(i * 3) % k_values];
        k_src[i] = k_src_values[i % k_values];
    }
    return true;
}();

} // namespace

// Every row length from 1 to 23: below one group, whole groups of four and eight, and ragged
// ends; pixels past the row stay as they were.
TEST(GdiBlendKernels, CoverageBlendIsExactForEveryAlphaAndLength)
{
    for (int n = 1; n <= k_count; ++n)
        for (std::uint32_t color : { 0x000000u, 0xFFFFFFu, 0x5AA200u, 0x336699u })
            for (std::uint32_t a = 0; a < 256; ++a) {
                std::uint32_t row[k_count];
                std::uint8_t cov[k_count];
                for (int i = 0; i < k_count; ++i) {
                    row[i] = k_dst[i];
                    cov[i] = static_cast<std::uint8_t>(i % 3 == 2 ? 255 : (a + 37 * i) & 0xFF);
                    if (a == 250 || a == 251) // whole groups of no ink and of solid ink
                        cov[i] = a == 250 ? 0 : 255;
                }
                const std::uint16_t ink[2] = { 0, static_cast<std::uint16_t>(n) };
                vq::gdi::blend_coverage_rows({ row, 0, cov, 0, ink, 1, 0, n }, color);
                for (int i = 0; i < k_count; ++i)
                    ASSERT_EQ(row[i], i < n ? reference(k_dst[i], color, cov[i]) : k_dst[i])
                        << "n=" << n << " a=" << a << " i=" << i;
            }
}

// A block of rows blends each row's inked columns inside the limits and nothing else: ink that
// starts before the left limit, ends past the right one, fills the row, or is empty.
TEST(GdiBlendKernels, CoverageRowsBlendOnlyTheirInkInsideTheLimits)
{
    constexpr int w = 24, rows = 4, left = 3, right = 21, stride = w + 5;
    const std::uint16_t ink[2 * rows] = { 1, 15, 0, w, 9, 9, 12, 23 };
    std::uint8_t cov[rows * w];
    std::uint32_t pixels[rows * stride];
    for (int i = 0; i < rows * w; ++i)
        cov[i] = static_cast<std::uint8_t>(40 + 9 * i);
    for (int i = 0; i < rows * stride; ++i)
        pixels[i] = k_dst_values[i % k_values];
    std::uint32_t expected[rows * stride];
    std::copy(pixels, pixels + rows * stride, expected);
    for (int r = 0; r < rows; ++r)
        for (int x = std::max<int>(left, ink[2 * r]); x < std::min<int>(right, ink[2 * r + 1]); ++x)
            expected[r * stride + x] = reference(expected[r * stride + x], 0x5AA200, cov[r * w + x]);
    vq::gdi::blend_coverage_rows({ pixels + left, stride, cov, w, ink, rows, left, right }, 0x5AA200);
    for (int i = 0; i < rows * stride; ++i)
        ASSERT_EQ(pixels[i], expected[i]) << "row " << i / stride << " column " << i % stride;
}

TEST(GdiBlendKernels, ConstantAlphaBlendIsExactForEveryAlpha)
{
    for (std::uint32_t a = 0; a < 256; ++a) {
        std::uint32_t row[k_count];
        for (int i = 0; i < k_count; ++i)
            row[i] = k_dst[i];
        vq::gdi::blend_constant(row, k_src, a, k_count);
        for (int i = 0; i < k_count; ++i)
            ASSERT_EQ(row[i], reference(k_dst[i], k_src[i], a)) << "a=" << a << " i=" << i;
    }
}
