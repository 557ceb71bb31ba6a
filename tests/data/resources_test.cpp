// The executable's pictures: about logo and banner, the busy animation and the program icon.
#include "data_files.h"

#include <gtest/gtest.h>

using namespace vq::datatest;

namespace {

// Checks the size and depth of the numbered bitmaps, that neighbouring animation frames differ,
// and the directory of the icon file. Bitmaps are found by number through resource and decoded;
// the icon is read as raw bytes and its fields are picked out by offset.
std::string resource(int id) { return app_path("resources/bitmap_" + std::to_string(id) + ".bmp"); }

TEST(Resources, BitmapsAreEightBitAtTheirSizes)
{
    struct Expected {
        int first, last, width, height;
    } specs[] = { { 200, 200, 64, 64 }, { 201, 201, 380, 40 }, { 220, 233, 132, 32 } };
    for (const Expected& s : specs)
        for (int id = s.first; id <= s.last; ++id) {
            auto bmp = read_bmp(resource(id));
            ASSERT_TRUE(bmp) << id;
            EXPECT_EQ(bmp->bits_per_pixel, 8) << id;
            EXPECT_EQ(bmp->image.width, s.width) << id;
            EXPECT_EQ(bmp->image.height, s.height) << id;
        }
}

TEST(Resources, BusyFramesAnimate)
{
    // Every frame differs from the one before it, the last from the first (the animation loops).
    for (int id = 220; id <= 233; ++id) {
        // Frame 233 is compared with 220, which closes the loop.
        int next = id == 233 ? 220 : id + 1;
        auto a = read_bmp(resource(id)), b = read_bmp(resource(next));
        ASSERT_TRUE(a && b) << id;
        EXPECT_NE(a->image.pixels, b->image.pixels) << id << " and " << next;
    }
}

TEST(Resources, IconHoldsThe64_32And16PixelImages)
{
    auto bytes = vq::skinbmp::read_file(app_path("resources/icon_10.ico"));
    ASSERT_TRUE(bytes);
    const auto& b = *bytes.value;
    // The header takes 6 bytes and each of the three entries 16, so 54 bytes must exist before the
    // reads below.
    ASSERT_GE(b.size(), 6u + 3u * 16u);
    EXPECT_EQ(b[2] | b[3] << 8, 1); // icon, not cursor
    ASSERT_EQ(b[4] | b[5] << 8, 3);
    int sizes[] = { 64, 32, 16 };
    for (int i = 0; i < 3; ++i) {
        const std::uint8_t* e = b.data() + 6 + 16 * i;
        EXPECT_EQ(e[0], sizes[i]);
        EXPECT_EQ(e[1], sizes[i]);
        EXPECT_EQ(e[6] | e[7] << 8, 32);
        // The fields are little-endian. The top byte is widened first, as a value of 128 or more
        // shifted by 24 does not fit an int.
        std::size_t size = e[8] | e[9] << 8 | e[10] << 16 | static_cast<std::size_t>(e[11]) << 24;
        std::size_t offset = e[12] | e[13] << 8 | e[14] << 16 | static_cast<std::size_t>(e[15]) << 24;
        // The picture's data must end within the file.
        EXPECT_LE(offset + size, b.size()) << sizes[i];
    }
}

} // namespace
