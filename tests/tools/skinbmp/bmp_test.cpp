// BMP encoding byte for byte, and decoding of good and malformed files.
#include "bmp.h"

#include <gtest/gtest.h>

using namespace vq::skinbmp;

namespace {

// Checks the BMP encoders by reading header fields and pixel bytes at fixed offsets, then feeds
// their output to the decoder. The 2 x 2 picture has a different colour at each place, so swapped
// rows, columns or channels show up as wrong bytes. The decoding tests start from encoded files:
// one is rewritten with its rows in the other order, others are damaged one field at a time.
// Multi-byte fields are put together low byte first, as BMP stores them.
std::uint32_t u32(const Bytes& b, std::size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24; }

RgbImage two_by_two()
{
    RgbImage img(2, 2);
    img.at(0, 0) = { 255, 0, 0 };
    img.at(1, 0) = { 0, 255, 0 };
    img.at(0, 1) = { 0, 0, 255 };
    img.at(1, 1) = { 10, 20, 30 };
    return img;
}

TEST(Bmp, TwentyFourBitLayoutIsBottomUpBgrWithRowsPaddedToFourBytes)
{
    // Each row holds 6 pixel bytes and 2 of padding, so the file is 54 + 16 = 70 bytes, with the
    // bottom row at 54 to 61 and the top row at 62 to 69.
    Bytes b = encode_bmp24(two_by_two());
    ASSERT_EQ(b.size(), 14u + 40u + 2u * 8u); // 2 pixels x 3 bytes + 2 padding per row
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(u32(b, 2), b.size());
    EXPECT_EQ(u32(b, 10), 54u);
    EXPECT_EQ(u32(b, 14), 40u);
    EXPECT_EQ(u32(b, 18), 2u);
    EXPECT_EQ(u32(b, 22), 2u); // positive height: bottom row first
    EXPECT_EQ(b[28], 24);
    EXPECT_EQ(u32(b, 30), 0u); // BI_RGB
    Bytes rows(b.begin() + 54, b.end());
    Bytes expected { 255, 0, 0,   30, 20,  10, 0, 0,   // bottom row: blue, (10,20,30)
                     0,   0, 255, 0,  255, 0,  0, 0 }; // top row: red, green
    EXPECT_EQ(rows, expected);
}

TEST(Bmp, EightBitCarriesItsPaletteAndIndices)
{
    // The two palette entries take 8 bytes, which moves the pixels from 54 to 62; the row of three
    // indices is padded to 4 bytes. An entry is stored blue first with a zero fourth byte, so { 1,
    // 2, 3 } becomes 3, 2, 1, 0.
    IndexedImage img { 3, 1, { { 1, 2, 3 }, { 200, 100, 50 } }, { 1, 0, 1 } };
    Bytes b = encode_bmp8(img);
    EXPECT_EQ(b[28], 8);
    EXPECT_EQ(u32(b, 46), 2u);            // colours used
    EXPECT_EQ(u32(b, 10), 54u + 2u * 4u); // pixels follow the palette
    EXPECT_EQ((Bytes { b.begin() + 54, b.begin() + 62 }), (Bytes { 3, 2, 1, 0, 50, 100, 200, 0 }));
    EXPECT_EQ((Bytes { b.begin() + 62, b.end() }), (Bytes { 1, 0, 1, 0 }));

    // The decoder hands back colours rather than indices: index 1 at x 0 must come out as the
    // second palette entry.
    auto decoded = decode_bmp(b);
    ASSERT_TRUE(decoded) << decoded.error;
    EXPECT_EQ(decoded.value->bits_per_pixel, 8);
    EXPECT_EQ(decoded.value->image.at(0, 0), (Rgb { 200, 100, 50 }));
    EXPECT_EQ(decoded.value->image.at(1, 0), (Rgb { 1, 2, 3 }));
}

TEST(Bmp, DecodeReadsBackWhatWasEncodedInEitherRowOrder)
{
    RgbImage img = two_by_two();
    Bytes b = encode_bmp24(img);
    auto decoded = decode_bmp(b);
    ASSERT_TRUE(decoded) << decoded.error;
    EXPECT_EQ(decoded.value->image.pixels, img.pixels);

    // The same file written top-down: negative height, rows swapped.
    Bytes top_down = b;
    std::int32_t minus_two = -2;
    // Writes -2 as FE FF FF FF into the height field; the unsigned cast makes the shifts work on
    // its two's complement bits.
    for (int i = 0; i < 4; ++i)
        top_down[22 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(minus_two) >> (8 * i));
    // Both copies read from the untouched original, so the first cannot overwrite a row the second
    // still needs.
    std::copy(b.begin() + 62, b.begin() + 70, top_down.begin() + 54);
    std::copy(b.begin() + 54, b.begin() + 62, top_down.begin() + 62);
    auto flipped = decode_bmp(top_down);
    ASSERT_TRUE(flipped) << flipped.error;
    EXPECT_EQ(flipped.value->image.pixels, img.pixels);
}

TEST(Bmp, MalformedFilesAreRejectedWithAReason)
{
    Bytes good = encode_bmp24(two_by_two());
    IndexedImage one { 1, 1, { { 0, 0, 0 } }, { 5 } }; // index beyond the palette
    struct Case {
        const char* what;
        Bytes file;
    };
    // Changes one byte in a fresh copy, so no damage carries over between cases. The width's other
    // bytes are already zero, so patching offset 18 turns 2 into 0.
    auto patched = [&](std::size_t at, std::uint8_t v) {
        Bytes b = good;
        b[at] = v;
        return b;
    };
    // The truncated file loses just a padding byte of the last row, so 69 of 70 bytes must already
    // be refused.
    Case cases[] = {
        { "empty", {} },
        { "wrong magic", patched(0, 'X') },
        { "truncated pixels", Bytes(good.begin(), good.end() - 1) },
        { "16 bits per pixel", patched(28, 16) },
        { "compressed", patched(30, 1) },
        { "zero width", patched(18, 0) },
        { "pixels before the header ends", patched(10, 20) },
        { "palette index out of range", encode_bmp8(one) },
    };
    for (const Case& c : cases) {
        auto r = decode_bmp(c.file);
        EXPECT_FALSE(r) << c.what;
        EXPECT_FALSE(r.error.empty()) << c.what;
    }
}

} // namespace
