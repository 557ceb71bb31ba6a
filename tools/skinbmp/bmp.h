// BMP files of the skins and the executable: 24-bit and 8-bit palettised, bottom-up, BI_RGB.
#pragma once

#include "image.h"

#include <cstdint>
#include <vector>

namespace vq::skinbmp {

using Bytes = std::vector<std::uint8_t>;

struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb> palette;          // at most 256 entries
    std::vector<std::uint8_t> indices; // row-major, top row first
};

Bytes encode_bmp24(const RgbImage& img);
Bytes encode_bmp8(const IndexedImage& img);

// A decoded BMP: its pixels (palette resolved) and the bits per pixel of the file.
struct DecodedBmp {
    RgbImage image;
    int bits_per_pixel = 0;
};

// Reads 8- and 24-bit uncompressed BMPs, either row order; anything else is an error.
Result<DecodedBmp> decode_bmp(const Bytes& file);

Result<Bytes> read_file(const std::string& path);
// Writes through a temporary file and a rename, so a failed run leaves no half-written output.
std::string write_file(const std::string& path, const Bytes& data);

} // namespace vq::skinbmp
