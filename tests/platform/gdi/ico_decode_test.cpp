// Icon files: the largest 32-bit image comes out, top row first with its alpha; anything that
// does not add up is refused.
#include "support/ico_file.h"

#include "gdi/picture.h"

#include <gtest/gtest.h>

namespace {

using vq::test::ico_file;
using vq::test::IcoImage;

// A 3x2 image whose pixels say where they are, and a 1x1 one.
const IcoImage k_three_by_two { 3, 2, { 0xFF000001, 0x80000002, 0x00000003, 0xFF102030, 0xFF405060, 0xFF708090 } };
const IcoImage k_one { 1, 1, { 0xFFFFFFFF } };

// Writes the low `n` bytes of `v`, lowest first, over what is there; `b` is not grown, so `at + n`
// must lie within it. The value 4000 in four bytes becomes A0 0F 00 00.
void put(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        b[at + i] = std::uint8_t(v >> (8 * i));
}

} // namespace

TEST(IcoDecode, TheLargestImageComesOutTopRowFirst)
{
    // Both orders are tried because a decoder that took simply the first or the last image would
    // pass one of them.
    for (const auto& order :
         { std::vector<IcoImage> { k_one, k_three_by_two }, std::vector<IcoImage> { k_three_by_two, k_one } }) {
        auto p = vq::gdi::decode_ico(ico_file(order));
        ASSERT_TRUE(p);
        EXPECT_EQ(p->width, 3);
        EXPECT_EQ(p->height, 2);
        EXPECT_TRUE(p->has_alpha);
        EXPECT_EQ(p->pixels, k_three_by_two.argb);
    }
}

TEST(IcoDecode, FilesThatDoNotAddUpAreRefused)
{
    std::vector<std::uint8_t> good = ico_file({ k_three_by_two });
    // The unpatched file has to decode, so that each refusal below is owed to its one changed
    // field.
    ASSERT_TRUE(vq::gdi::decode_ico(good));
    // With one image, the 6-byte file header and one 16-byte directory entry put the image's own
    // header at 22. Its height counts colour and mask rows, so two rows are stored as 4.
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
        int bytes;
    } cases[] = {
        { "not an icon (type 2 is a cursor)", 2, 2, 2 },
        { "no images", 4, 0, 2 },
        { "more images than the directory holds", 4, 9, 2 },
        { "an image past the end", 6 + 12, 4000, 4 },
        { "a size past the end", 6 + 8, 4000, 4 },
        { "8 bits per pixel", 6 + 6, 8, 2 },
        { "header width differs from the directory", 22 + 4, 4, 4 },
        { "height not doubled", 22 + 8, 2, 4 },
        { "compressed", 22 + 16, 1, 4 },
        { "a header of another size", 22, 12, 4 },
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bad = good;
        put(bad, c.at, c.value, c.bytes);
        EXPECT_FALSE(vq::gdi::decode_ico(bad)) << c.what;
    }
    // Tries each shorter length, from empty to one byte short.
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(vq::gdi::decode_ico(std::span(good.data(), n))) << "cut to " << n;
}
