// The pictures of the decoder corpus, as functions: the generator draws them, the decoder test
// checks every decoded pixel against them.
#pragma once

#include <cstdint>

namespace vq::corpus {

// 0x00RRGGBB of a busy picture with every channel changing from pixel to pixel.
inline std::uint32_t direct_color(int x, int y)
{
    return (static_cast<std::uint32_t>((x * 37 + y * 11) & 0xFF) << 16) |
           (static_cast<std::uint32_t>((x * 5 + y * 53 + 17) & 0xFF) << 8) |
           static_cast<std::uint32_t>((x * 91 ^ y * 7) & 0xFF);
}

// A smooth picture, for lossy formats.
inline std::uint32_t smooth_color(int x, int y)
{
    return (static_cast<std::uint32_t>(x * 12) << 16) | (static_cast<std::uint32_t>(y * 12) << 8) | 0x80;
}

inline std::uint8_t alpha_at(int x, int y) { return static_cast<std::uint8_t>((x * 29 + y * 61) & 0xFF); }

inline std::uint32_t palette_color(int i)
{
    return (static_cast<std::uint32_t>((i * 47 + 3) & 0xFF) << 16) |
           (static_cast<std::uint32_t>((i * 83 + 5) & 0xFF) << 8) | static_cast<std::uint32_t>((i * 19 + 7) & 0xFF);
}

// Palette index of a paletted picture with n colours (every pixel changes).
inline int index_at(int x, int y, int n) { return (x + 3 * y) % n; }
// Palette index of a run-length picture (runs of three).
inline int run_index_at(int x, int y, int n) { return (x / 3 + y) % n; }
// The colour of a run-length picture of colours (runs of three).
inline std::uint32_t run_color(int x, int y) { return direct_color(x / 3 * 3, y); }

constexpr int k_width = 13; // odd, so rows need padding
constexpr int k_height = 7;

} // namespace vq::corpus
