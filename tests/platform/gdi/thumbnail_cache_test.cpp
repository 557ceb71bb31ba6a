// The table of kept thumbnails: found by picture and size, and bounded, the least recently used
// going first; what their pictures hold, known while they are kept.
#include "gdi/thumbnail_cache.h"

#include <gtest/gtest.h>

namespace {

using namespace vq::gdi;

Picture square(int side, std::uint32_t colour)
{
    Picture p;
    p.width = p.height = side;
    p.pixels.assign(static_cast<std::size_t>(side) * side, colour);
    return p;
}

TEST(ThumbnailCache, KeysTellPicturesApartByEveryByte)
{
    std::vector<std::uint8_t> a(100, 7), b = a, c(101, 7);
    b[57] = 8;
    EXPECT_EQ(picture_key(a), picture_key(std::vector<std::uint8_t>(100, 7)));
    EXPECT_NE(picture_key(a), picture_key(b));
    EXPECT_NE(picture_key(a), picture_key(c));
}

TEST(ThumbnailCache, TheLeastRecentlyUsedGoFirstWhenTheTableIsFull)
{
    const int side = 512; // a quarter of a megapixel: sixteen fill the table
    const std::size_t fit = k_thumbnail_cache_pixels / (side * side);
    auto key = [](std::uint64_t n) { return PictureKey { 1000 + n, n }; };
    auto source = [](std::uint64_t n) { return PictureInfo { int(2000 + n), 1000, n % 2 == 1 }; };
    for (std::uint64_t n = 0; n < fit; ++n)
        keep_thumbnail(key(n), source(n), side, side, square(side, std::uint32_t(n)));
    ASSERT_TRUE(find_thumbnail(key(0), side, side)); // the first is used again: now the most recent
    keep_thumbnail(key(fit), source(fit), side, side, square(side, 0xFF));
    EXPECT_TRUE(find_thumbnail(key(0), side, side));
    EXPECT_FALSE(find_thumbnail(key(1), side, side)) << "the least recently used went";
    EXPECT_EQ(find_picture_info(key(0)), source(0));
    EXPECT_EQ(find_picture_info(key(3)), source(3));
    EXPECT_FALSE(find_picture_info(key(1))) << "the picture is forgotten with its last thumbnail";
    auto last = find_thumbnail(key(fit), side, side);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->pixels[0], 0xFFu);
    EXPECT_FALSE(find_thumbnail(key(fit), side, side + 1)) << "another size is another thumbnail";
}

} // namespace
