// 24-bit BMP files for tests and benchmarks: the 54-byte headers, then bottom-up BGR rows, each
// padded to four bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vq::test {

struct Rgb {
    std::uint8_t r, g, b;
};

// A file of `width` x `height` pixels, each the Rgb `pixel(x, y)` gives (y 0 is the top row).
template <class Pixel>
std::vector<std::uint8_t> bmp24_file(int width, int height, Pixel pixel)
{
    const std::size_t stride = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
    const std::size_t image = stride * std::size_t(height);
    std::vector<std::uint8_t> f(54 + image, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f[at + i] = std::uint8_t(v >> (8 * i));
    };
    f[0] = 'B';
    f[1] = 'M';
    put32(2, std::uint32_t(f.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, std::uint32_t(width));
    put32(22, std::uint32_t(height));
    f[26] = 1;  // planes
    f[28] = 24; // bits a pixel
    put32(34, std::uint32_t(image));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb c = pixel(x, y);
            std::uint8_t* p = &f[54 + std::size_t(height - 1 - y) * stride + std::size_t(x) * 3];
            p[0] = c.b, p[1] = c.g, p[2] = c.r;
        }
    return f;
}

} // namespace vq::test
