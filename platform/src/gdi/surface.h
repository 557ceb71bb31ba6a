// A block of XRGB8888 pixels that device contexts draw on: the screen or a bitmap's bits.
#pragma once

#include <cstdint>

namespace vq::gdi {

struct Surface {
    std::uint32_t* pixels = nullptr; // row-major, top row first
    int width = 0;
    int height = 0;
    int stride = 0; // pixels per row

    std::uint32_t* row(int y) const { return pixels + static_cast<std::ptrdiff_t>(y) * stride; }
};

} // namespace vq::gdi
