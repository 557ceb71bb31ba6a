// Icon files: the directory, each 32-bit image and its AND mask.
#include "ico.h"

#include <gtest/gtest.h>

using namespace vq::skinbmp;

namespace {

std::uint32_t u16(const Bytes& b, std::size_t at) { return b[at] | b[at + 1] << 8; }
std::uint32_t u32(const Bytes& b, std::size_t at) { return u16(b, at) | u16(b, at + 2) << 16; }

RgbaImage square(int size, std::uint8_t alpha)
{
    RgbaImage img(size, size);
    for (Rgba& p : img.pixels)
        p = { 10, 20, 30, alpha };
    return img;
}

TEST(Ico, DirectoryListsEveryImageWithItsSizeAndPlace)
{
    auto ico = encode_ico({ square(64, 255), square(32, 255), square(16, 255) });
    ASSERT_TRUE(ico) << ico.error;
    const Bytes& b = *ico.value;
    EXPECT_EQ(u16(b, 0), 0u);
    EXPECT_EQ(u16(b, 2), 1u);
    ASSERT_EQ(u16(b, 4), 3u);
    std::size_t expected_offset = 6 + 3 * 16;
    int sizes[] = { 64, 32, 16 };
    for (int i = 0; i < 3; ++i) {
        std::size_t e = 6 + 16 * i;
        int s = sizes[i];
        EXPECT_EQ(b[e], s);
        EXPECT_EQ(b[e + 1], s);
        EXPECT_EQ(u16(b, e + 6), 32u);
        std::size_t mask_row = ((s + 31) / 32) * 4;
        std::size_t body = 40 + s * s * 4 + mask_row * s;
        EXPECT_EQ(u32(b, e + 8), body);
        EXPECT_EQ(u32(b, e + 12), expected_offset);
        // The image's own header: height counts the colour and mask planes.
        EXPECT_EQ(u32(b, expected_offset), 40u);
        EXPECT_EQ(u32(b, expected_offset + 4), static_cast<std::uint32_t>(s));
        EXPECT_EQ(u32(b, expected_offset + 8), static_cast<std::uint32_t>(2 * s));
        EXPECT_EQ(u16(b, expected_offset + 14), 32u);
        expected_offset += body;
    }
    EXPECT_EQ(b.size(), expected_offset);
}

TEST(Ico, AndMaskIsSetExactlyWhereThePixelIsFullyTransparent)
{
    RgbaImage img = square(16, 255);
    img.at(0, 0).a = 0;   // top-left: transparent
    img.at(15, 15).a = 0; // bottom-right: transparent
    img.at(1, 0).a = 1;   // nearly transparent still counts as drawn
    auto ico = encode_ico({ img });
    ASSERT_TRUE(ico) << ico.error;
    const Bytes& b = *ico.value;
    std::size_t mask = 6 + 16 + 40 + 16 * 16 * 4; // rows bottom-up, 4 bytes each
    EXPECT_EQ(b[mask + 0], 0x00);                 // bottom row, x 0..7
    EXPECT_EQ(b[mask + 1], 0x01);                 // bottom row, x 15
    EXPECT_EQ(b[mask + 15 * 4], 0x80);            // top row, x 0 only
    // Colour plane: the top-left pixel is the last row's first BGRA quad.
    std::size_t top_left = 6 + 16 + 40 + 15 * 16 * 4;
    EXPECT_EQ((Bytes { b.begin() + top_left, b.begin() + top_left + 4 }), (Bytes { 30, 20, 10, 0 }));
}

TEST(Ico, RefusesImpossibleIcons)
{
    EXPECT_FALSE(encode_ico({}));
    EXPECT_FALSE(encode_ico({ square(257, 255) }));
    EXPECT_FALSE(encode_ico({ RgbaImage(0, 0) }));
}

} // namespace
