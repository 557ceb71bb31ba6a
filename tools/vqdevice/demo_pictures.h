// Small contact pictures for the demo device, drawn by code and encoded as PNG or JPEG.
#pragma once

#include <cstdint>
#include <vector>

namespace vqdevice {

// A 64 × 64 portrait-like picture whose colours follow `seed`; empty if encoding fails.
std::vector<std::uint8_t> demo_png(int seed);
std::vector<std::uint8_t> demo_jpeg(int seed);

} // namespace vqdevice
