// Pixel buffers of the art converter and the conversions between them (flatten, mask split).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vq::skinbmp {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// Row-major, top row first.
template <class Pixel>
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;

    Image() = default;
    Image(int w, int h)
        : width(w)
        , height(h)
        , pixels(static_cast<std::size_t>(w) * h)
    {
    }
    Pixel& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    const Pixel& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

using RgbImage = Image<Rgb>;
using RgbaImage = Image<Rgba>;

// A value or the reason there is none.
template <class T>
struct Result {
    std::optional<T> value;
    std::string error;

    static Result fail(std::string why) { return { std::nullopt, std::move(why) }; }
    explicit operator bool() const { return value.has_value(); }
};

// Alpha at or above this counts as opaque when art is split into image and mask.
inline constexpr std::uint8_t k_opaque_alpha = 128;

// Composites every pixel over an opaque background (straight, not premultiplied, alpha).
RgbImage flatten(const RgbaImage& src, Rgb background);

struct MaskedPair {
    RgbImage image; // the art where opaque, black where transparent
    RgbImage mask;  // black where opaque, white where transparent
};

// Thresholds alpha so that "mask AND target, then image OR target" reproduces the art exactly:
// pixels at or above k_opaque_alpha are kept, every other pixel is black in the image and white in
// the mask. Kept pixels are composited over `edge` (the colour the art is usually drawn on), so
// its antialiased rim fades towards that colour instead of showing as a hard fringe; fully
// opaque pixels keep their colour exactly.
MaskedPair split_masked(const RgbaImage& src, Rgb edge);

// Parses "RRGGBB" (hex, optional leading '#').
std::optional<Rgb> parse_hex_colour(const std::string& text);

} // namespace vq::skinbmp
