// 8-bit palettes: exact for art with few colours, close for rich art.
#include "quantize.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

using namespace vq::skinbmp;

namespace {

// Reduces generated pictures to palette form and looks each pixel up again through its index to
// compare it with the source. Indices are stored row by row, so pixel (x, y) is at y * width + x.
Rgb resolved(const IndexedImage& q, int x, int y)
{
    return q.palette[q.indices[static_cast<std::size_t>(y) * q.width + x]];
}

TEST(Quantize, ArtWithUpTo256ColoursKeepsEveryColourExactly)
{
    // Red and green step by 16 up to 240, so the 256 pixels have 256 different colours and fill
    // the largest palette an 8-bit index can address.
    RgbImage img(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            img.at(x, y) = { static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 16), 77 };
    IndexedImage q = quantize(img);
    EXPECT_EQ(q.palette.size(), 256u);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(resolved(q, x, y), img.at(x, y)) << x << "," << y;
}

TEST(Quantize, RichGradientGetsAPaletteOf256WithSmallError)
{
    // 380 x 40, every pixel different: a horizontal two-colour ramp with vertical shading.
    RgbImage img(380, 40);
    // The ranges stay inside a byte, so no channel wraps: red 28 to 98, green 79 to 142, blue 154
    // to 240.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 380; ++x)
            img.at(x, y) = { static_cast<std::uint8_t>(59 - x / 12 + y), static_cast<std::uint8_t>(142 - x / 6),
                             static_cast<std::uint8_t>(240 - x / 8 - y) };
    IndexedImage q = quantize(img);
    ASSERT_LE(q.palette.size(), 256u);
    // The lower bound catches a quantizer that leaves much of the palette unused.
    ASSERT_GT(q.palette.size(), 200u);
    int worst = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 380; ++x) {
            Rgb a = img.at(x, y), b = resolved(q, x, y);
            // Tracks the largest difference in any single channel over the whole picture, not an
            // average, so one badly matched pixel is enough to fail.
            worst = std::max({ worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b) });
        }
    EXPECT_LE(worst, 6);
}

TEST(Quantize, SingleColourGivesOneEntry)
{
    RgbImage img(5, 3);
    for (Rgb& p : img.pixels)
        p = { 1, 2, 3 };
    IndexedImage q = quantize(img);
    ASSERT_EQ(q.palette.size(), 1u);
    // With one palette entry, 0 is the sole valid index; the set folds the 15 pixels into the
    // distinct values used.
    EXPECT_EQ(std::set<std::uint8_t>(q.indices.begin(), q.indices.end()), std::set<std::uint8_t> { 0 });
}

} // namespace
