// A reader for X window dumps (the xwd tool's files) in true colour: enough to check a pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vq::xwd {

struct Image {
    int width = 0;
    int height = 0;
    int bits_per_pixel = 0;
    bool msb_first = false; // byte order of the pixels
    std::uint32_t bytes_per_line = 0;
    std::uint32_t masks[3] = {}; // red, green, blue
    std::vector<std::uint8_t> pixels;
};

// Parses a whole dump; false with the reason in `error` when it is malformed or not true colour.
bool parse(const std::vector<std::uint8_t>& file, Image& image, std::string& error);

// The pixel at (x, y) as 0xRRGGBB; false with the reason when the point is outside the image.
bool pixel(const Image& image, int x, int y, std::uint32_t& rgb, std::string& error);

} // namespace vq::xwd
