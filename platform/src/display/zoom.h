// Nearest-pixel enlargement of the screen by a whole factor, for windows that show each device
// pixel as a zoom x zoom block.
#pragma once

#include "gdi/surface.h"

#include <cstdint>

namespace vq::display {

// Writes `from` enlarged `zoom` times into `to` (from.width * zoom by from.height * zoom pixels,
// `to_stride` pixels a row).
void zoom_pixels(const gdi::Surface& from, std::uint32_t* to, int to_stride, int zoom);

} // namespace vq::display
