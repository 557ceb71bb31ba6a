// Reduction of a true-colour picture to an 8-bit palette.
#pragma once

#include "bmp.h"

namespace vq::skinbmp {

// Art with at most 256 colours keeps them exactly; richer art gets a median-cut palette of 256
// colours and every pixel the nearest entry.
IndexedImage quantize(const RgbImage& img);

} // namespace vq::skinbmp
