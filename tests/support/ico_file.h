// Icon files for tests, written as the art converter writes them: a directory, then per image a
// 40-byte info header (height doubled), bottom-up BGRA rows and a 1-bit mask.
#pragma once

#include <cstdint>
#include <vector>

namespace vq::test {

// Builds an icon file in memory from plain pixel arrays. ico_file() first encodes each image into
// a body of its own, because the directory in front must state every body's size and offset, then
// writes the directory and appends the bodies in the same order. Multi-byte numbers go through
// put_le(), lowest byte first.
struct IcoImage {
    int width, height;
    std::vector<std::uint32_t> argb; // top row first
};

inline void put_le(std::vector<std::uint8_t>& out, std::uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

inline std::vector<std::uint8_t> ico_file(const std::vector<IcoImage>& images)
{
    std::vector<std::vector<std::uint8_t>> bodies;
    for (const IcoImage& img : images) {
        std::vector<std::uint8_t> b;
        // Mask rows are padded to 32 bits: width 16 gives 4 bytes, width 33 gives 8.
        std::size_t mask_row = (std::size_t(img.width) + 31) / 32 * 4;
        put_le(b, 40, 4);
        put_le(b, std::uint32_t(img.width), 4);
        put_le(b, std::uint32_t(img.height * 2), 4);
        put_le(b, 1, 2);
        put_le(b, 32, 2);
        // The fields so far take 16 bytes; six zero fields of 4 bring the header to the stated 40.
        for (int i = 0; i < 6; ++i)
            put_le(b, 0, 4);
        for (int y = img.height - 1; y >= 0; --y)
            for (int x = 0; x < img.width; ++x)
                put_le(b, img.argb[std::size_t(y) * std::size_t(img.width) + std::size_t(x)], 4);
        b.resize(b.size() + mask_row * std::size_t(img.height), 0);
        bodies.push_back(std::move(b));
    }
    std::vector<std::uint8_t> out;
    put_le(out, 0, 2);
    put_le(out, 1, 2);
    put_le(out, std::uint32_t(images.size()), 2);
    // Bodies start after the 6-byte header and a 16-byte entry per image: at 38 for two images.
    std::size_t offset = 6 + 16 * images.size();
    for (std::size_t i = 0; i < images.size(); ++i) {
        // A size of 256 does not fit a byte and becomes 0, which the format reads as 256.
        out.push_back(std::uint8_t(images[i].width & 0xFF));
        out.push_back(std::uint8_t(images[i].height & 0xFF));
        out.push_back(0);
        out.push_back(0);
        put_le(out, 1, 2);
        put_le(out, 32, 2);
        put_le(out, std::uint32_t(bodies[i].size()), 4);
        put_le(out, std::uint32_t(offset), 4);
        offset += bodies[i].size();
    }
    for (const auto& b : bodies)
        out.insert(out.end(), b.begin(), b.end());
    return out;
}

} // namespace vq::test
