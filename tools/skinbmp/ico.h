// Icon files (.ico): one directory of 32-bit images with alpha, each with its AND mask.
#pragma once

#include "bmp.h"

namespace vq::skinbmp {

// Sizes from 1 to 256 pixels; the images keep their order in the directory.
Result<Bytes> encode_ico(const std::vector<RgbaImage>& images);

} // namespace vq::skinbmp
