// Reading the RGBA PNGs that rsvg-convert writes.
#pragma once

#include "image.h"

namespace vq::skinbmp {

Result<RgbaImage> read_png(const std::string& path);

} // namespace vq::skinbmp
