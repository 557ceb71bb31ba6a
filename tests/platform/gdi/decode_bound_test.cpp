// What a decoder may allocate: no more pixels than its bytes can hold, nor than its caller's use
// needs. A few bytes that declare a huge picture are refused before its pixels are allocated.
#include "corpus_pattern.h"
#include "gdi/picture.h"
#include "largest_allocation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::vector<std::uint8_t> read(const char* folder, const char* name)
{
    std::ifstream in(std::filesystem::path(__FILE__).parent_path() / folder / name, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}
std::vector<std::uint8_t> corpus(const char* name) { return read("corpus", name); }

constexpr std::size_t k_small_block = 1 << 20;

} // namespace

// Each declares 4096 x 4096 in under a kilobyte: 64 MB of pixels that a caller would hold.
TEST(DecodeBound, APictureLargerThanItsBytesCanHoldIsRefusedBeforeItsPixels)
{
    for (const char* name :
         { "bad_rle8_more_than_it_holds.bmp", "bad_png_more_than_it_holds.png", "bad_jpeg_more_than_it_holds.jpg" }) {
        const auto bytes = corpus(name);
        ASSERT_FALSE(bytes.empty()) << name;
        vq::gdi::Refusal refusal;
        vq::test::watch_allocations();
        EXPECT_FALSE(vq::gdi::decode_picture(bytes, &refusal).has_value()) << name;
        EXPECT_LT(vq::test::largest_allocation(), k_small_block) << name;
        EXPECT_NE(refusal.why.find("4096 x 4096 pixels, more than its data can hold"), std::string::npos)
            << name << ": " << refusal.why;
        EXPECT_FALSE(refusal.too_large) << name;
    }
}

// A caller whose use needs fewer pixels is told the picture is too large for it, in numbers.
TEST(DecodeBound, APictureLargerThanItsUseNeedsIsRefusedAsTooLarge)
{
    for (const char* name : { "v3_24.bmp", "v3_rle8.bmp", "png_rgb.png", "jpeg_rgb.jpg" }) {
        const auto bytes = corpus(name);
        const auto whole = vq::gdi::decode_picture(bytes);
        ASSERT_TRUE(whole.has_value()) << name;
        const long long pixels = static_cast<long long>(whole->width) * whole->height;
        EXPECT_TRUE(vq::gdi::decode_picture(bytes, nullptr, pixels).has_value()) << name;
        vq::gdi::Refusal refusal;
        EXPECT_FALSE(vq::gdi::decode_picture(bytes, &refusal, pixels - 1).has_value()) << name;
        EXPECT_TRUE(refusal.too_large) << name;
        EXPECT_NE(refusal.why.find("more than the " + std::to_string(pixels - 1) + " it may have here"),
                  std::string::npos)
            << name << ": " << refusal.why;
    }
}

// The bound refuses no honest file: a picture in about the fewest bytes its format allows decodes.
TEST(DecodeBound, APictureAsDenseAsItsFormatAllowsDecodes)
{
    const struct {
        const char* file;
        int width, height;
        std::uint32_t color; // 0xRRGGBB, everywhere
    } cases[] = {
        { "rle8_flat.bmp", 4096, 64, vq::corpus::palette_color(0) },
        { "png_flat.png", 4096, 4096, 0x000000 },
        { "jpeg_flat.jpg", 4096, 4096, 0x808080 },
    };
    for (const auto& c : cases) {
        const auto bytes = read("dense", c.file);
        ASSERT_FALSE(bytes.empty()) << c.file << " is missing: run tools/gdi_corpus";
        vq::gdi::Refusal refusal;
        const auto picture = vq::gdi::decode_picture(bytes, &refusal);
        ASSERT_TRUE(picture.has_value()) << c.file << ": " << refusal.why;
        EXPECT_EQ(picture->width, c.width) << c.file;
        EXPECT_EQ(picture->height, c.height) << c.file;
        const auto wrong = std::count_if(picture->pixels.begin(), picture->pixels.end(),
                                         [&](std::uint32_t p) { return (p & 0xFFFFFF) != c.color; });
        EXPECT_EQ(wrong, 0) << c.file;
    }
}
