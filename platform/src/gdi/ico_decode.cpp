// Our icon-file decoder: the directory of images and the largest 32-bit uncompressed one (an
// info header with the height doubled for the AND plane, bottom-up BGRA rows, then the mask).
// Every offset and size is checked against the file before anything is read.
#include "gdi/picture.h"

namespace vq::gdi {
namespace {

// Little-endian reads with no bounds check of their own, so callers run fits first. Bytes 34 12
// (hex) give 0x1234.
std::uint32_t u16(Bytes b, std::size_t at) { return std::uint32_t(b[at] | (b[at + 1] << 8)); }
std::uint32_t u32(Bytes b, std::size_t at) { return u16(b, at) | (u16(b, at + 2) << 16); }
// Comparing n with what is left after at avoids the sum at + n, which could wrap; the first test
// keeps the subtraction from wrapping too. With 100 bytes, 20 from offset 90 fail, as only 10 are
// left.
bool fits(Bytes b, std::size_t at, std::size_t n) { return at <= b.size() && n <= b.size() - at; }

constexpr std::size_t k_dir = 6, k_entry = 16, k_info = 40;

std::optional<Picture> decode_entry(Bytes image, int width, int height)
{
    if (!fits(image, 0, k_info) || u32(image, 0) != k_info)
        return std::nullopt;
    // The header must agree with the directory: a 32 x 32 image states a height of 64. A negative,
    // top-down height fails here, as height is positive.
    if (std::int32_t(u32(image, 4)) != width || std::int32_t(u32(image, 8)) != 2 * height || u16(image, 12) != 1 ||
        u16(image, 14) != 32 || u32(image, 16) != BI_RGB)
        return std::nullopt;
    std::size_t row = std::size_t(width) * 4;
    // Only the colour rows have to be present. The mask after them is not read; transparency comes
    // from each pixel's alpha byte.
    if (!fits(image, k_info, row * std::size_t(height)))
        return std::nullopt;
    Picture p;
    p.width = width;
    p.height = height;
    p.has_alpha = true;
    p.pixels.resize(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        // Picture rows run top-down, so y = 0 takes the last stored row: for 32 x 32 it starts at
        // 40 + 128 * 31 = 4008.
        std::size_t from = k_info + row * std::size_t(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            std::size_t at = from + std::size_t(x) * 4;
            p.pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = std::uint32_t(image[at + 3]) << 24 |
                                                                             std::uint32_t(image[at + 2]) << 16 |
                                                                             std::uint32_t(image[at + 1]) << 8 |
                                                                             image[at];
        }
    }
    return p;
}

} // namespace

std::optional<Picture> decode_ico(Bytes bytes)
{
    if (!fits(bytes, 0, k_dir) || u16(bytes, 0) != 0 || u16(bytes, 2) != 1)
        return std::nullopt;
    std::size_t count = u16(bytes, 4);
    if (count == 0 || !fits(bytes, k_dir, count * k_entry))
        return std::nullopt;
    std::optional<Picture> best;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t e = k_dir + i * k_entry;
        // A size byte of 0 stands for 256, which a byte cannot hold.
        int width = bytes[e] ? bytes[e] : 256, height = bytes[e + 1] ? bytes[e + 1] : 256;
        std::size_t size = u32(bytes, e + 8), offset = u32(bytes, e + 12);
        // Of two images with equal area the earlier stays. Since best changes only after a
        // successful decode, a large image that fails does not shut out a smaller one.
        if (u16(bytes, e + 6) != 32 || !fits(bytes, offset, size) ||
            (best && best->width * best->height >= width * height))
            continue;
        if (auto picture = decode_entry(bytes.subspan(offset, size), width, height))
            best = std::move(picture);
    }
    return best;
}

} // namespace vq::gdi
