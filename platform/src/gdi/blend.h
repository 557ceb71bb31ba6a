// Row blending kernels: anti-aliased glyph coverage in one colour, and a source row at constant
// alpha. Both compute (s * a + d * (255 - a)) / 255 exactly per channel.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vq::gdi {

// Rows under one coverage mask, from mask row 0: row r blends its mask row onto its destination
// row over the mask columns [max(left, ink[2r]), min(right, ink[2r + 1])). `dst` is the pixel under
// mask column `left` of row 0.
struct CoverageRows {
    std::uint32_t* dst;
    std::ptrdiff_t dst_stride; // pixels
    const std::uint8_t* coverage;
    std::ptrdiff_t coverage_stride;
    const std::uint16_t* ink;
    int rows, left, right;
};
void blend_coverage_rows(const CoverageRows& block, std::uint32_t color);
void blend_constant(std::uint32_t* dst, const std::uint32_t* src, std::uint32_t alpha, int count);

} // namespace vq::gdi
