// Flattening, mask splitting and colour parsing for the art converter.
#include "image.h"

#include <cstdlib>

namespace vq::skinbmp {

namespace {

// Mixes in int, where nothing overflows, and adds 127 before dividing so that the result rounds to
// nearest. Alpha 255 gives fg exactly and alpha 0 gives bg exactly; fg 200 over bg 255 at alpha
// 128 is (25600 + 32385 + 127) / 255 = 227.
std::uint8_t blend(std::uint8_t fg, std::uint8_t bg, std::uint8_t alpha)
{
    return static_cast<std::uint8_t>((fg * alpha + bg * (255 - alpha) + 127) / 255);
}

} // namespace

RgbImage flatten(const RgbaImage& src, Rgb background)
{
    RgbImage out(src.width, src.height);
    for (std::size_t i = 0; i < src.pixels.size(); ++i) {
        const Rgba& p = src.pixels[i];
        out.pixels[i] = { blend(p.r, background.r, p.a), blend(p.g, background.g, p.a), blend(p.b, background.b, p.a) };
    }
    return out;
}

MaskedPair split_masked(const RgbaImage& src, Rgb edge)
{
    MaskedPair out { RgbImage(src.width, src.height), RgbImage(src.width, src.height) };
    for (std::size_t i = 0; i < src.pixels.size(); ++i) {
        const Rgba& p = src.pixels[i];
        if (p.a >= k_opaque_alpha) {
            out.image.pixels[i] = { blend(p.r, edge.r, p.a), blend(p.g, edge.g, p.a), blend(p.b, edge.b, p.a) };
            out.mask.pixels[i] = { 0, 0, 0 };
        } else {
            // Any colour left here would be ORed into the target, which the white mask preserves
            // at this pixel.
            out.image.pixels[i] = { 0, 0, 0 };
            out.mask.pixels[i] = { 255, 255, 255 };
        }
    }
    return out;
}

std::optional<Rgb> parse_hex_colour(const std::string& text)
{
    std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    if (digits.size() != 6)
        return std::nullopt;
    // strtoul by itself would take blanks, a sign or a 0x prefix, so "0x12ab" has to be stopped
    // here, at the x.
    for (char c : digits) {
        bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex)
            return std::nullopt;
    }
    unsigned long v = std::strtoul(digits.c_str(), nullptr, 16);
    // The casts keep the low byte of each shift: "FF8000" gives 255, then 0xFF80 cut to 128, then
    // 0.
    return Rgb { static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v) };
}

} // namespace vq::skinbmp
