// Row blending kernels: anti-aliased glyph coverage in one colour, and a source row at constant
// alpha. Both compute (s * a + d * (255 - a)) / 255 exactly per channel.
#pragma once

#include <cstdint>

namespace vq::gdi {

void blend_coverage(std::uint32_t* dst, std::uint32_t color, const std::uint8_t* coverage, int count);
void blend_constant(std::uint32_t* dst, const std::uint32_t* src, std::uint32_t alpha, int count);

} // namespace vq::gdi
