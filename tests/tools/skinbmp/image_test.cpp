// Flattening over a background, the image/mask split and colour arguments.
#include "image.h"

#include <gtest/gtest.h>

using namespace vq::skinbmp;

namespace {

// Checks how pixels with alpha become opaque colours, as one flattened picture or as an image and
// mask pair, and how colour arguments are read. The art is built as one-row pictures, so a pixel's
// index is its place in the list. The pair is also drawn in memory with the same AND and OR steps,
// which tests the two halves together.
RgbaImage row_of(std::initializer_list<Rgba> pixels)
{
    RgbaImage img(static_cast<int>(pixels.size()), 1);
    std::copy(pixels.begin(), pixels.end(), img.pixels.begin());
    return img;
}

TEST(Flatten, BlendsStraightAlphaOverTheBackground)
{
    // For alpha 128, red is 255 * 128 / 255 = 128 and blue, from the background, 255 * 127 / 255 =
    // 127. For alpha 51, 200 * 51 / 255 = 40.
    struct Case {
        Rgba in;
        Rgb bg, out;
    } cases[] = {
        { { 10, 20, 30, 255 }, { 255, 255, 255 }, { 10, 20, 30 } }, // opaque keeps its colour
        { { 10, 20, 30, 0 }, { 1, 2, 3 }, { 1, 2, 3 } },            // transparent shows the background
        { { 255, 0, 0, 128 }, { 0, 0, 255 }, { 128, 0, 127 } },     // half way, rounded
        { { 200, 200, 200, 51 }, { 0, 0, 0 }, { 40, 40, 40 } },
    };
    for (const Case& c : cases) {
        RgbImage out = flatten(row_of({ c.in }), c.bg);
        EXPECT_EQ(out.pixels[0], c.out) << int(c.in.a);
    }
}

TEST(SplitMasked, ThresholdKeepsBitwiseDrawingExact)
{
    Rgb edge { 0, 0, 0 };
    // Alphas 128 and 127 sit on either side of the threshold: the first is kept, the second
    // dropped.
    RgbaImage art = row_of({ { 90, 160, 10, 255 }, { 90, 160, 10, 128 }, { 90, 160, 10, 127 }, { 255, 255, 255, 0 } });
    MaskedPair pair = split_masked(art, edge);
    Rgb black { 0, 0, 0 }, white { 255, 255, 255 };
    EXPECT_EQ(pair.mask.pixels, (std::vector<Rgb> { black, black, white, white }));
    EXPECT_EQ(pair.image.pixels[0], (Rgb { 90, 160, 10 }));
    // Dropped pixels must be black whatever their art colour, since any bit set here would be ORed
    // into the target.
    EXPECT_EQ(pair.image.pixels[2], black);
    EXPECT_EQ(pair.image.pixels[3], black);

    // Drawing it as the program does: target AND mask, then OR image.
    Rgb target { 37, 201, 99 };
    for (std::size_t i = 0; i < art.pixels.size(); ++i) {
        const Rgb& m = pair.mask.pixels[i];
        const Rgb& s = pair.image.pixels[i];
        // With a white mask and black image, 37 stays (37 & 255) | 0 = 37; with a black mask the
        // target is cleared and the image colour stands alone.
        Rgb drawn { static_cast<std::uint8_t>((target.r & m.r) | s.r),
                    static_cast<std::uint8_t>((target.g & m.g) | s.g),
                    static_cast<std::uint8_t>((target.b & m.b) | s.b) };
        EXPECT_EQ(drawn, art.pixels[i].a >= k_opaque_alpha ? s : target) << i;
    }
}

TEST(SplitMasked, KeptRimPixelsFadeTowardsTheEdgeColour)
{
    // A kept pixel is blended before it is stored: red 200 * 128 / 255 gives 100 and the blue edge
    // 255 * 127 / 255 gives 127. Full alpha takes nothing from the edge.
    MaskedPair pair = split_masked(row_of({ { 200, 0, 0, 128 }, { 200, 0, 0, 255 } }), Rgb { 0, 0, 255 });
    EXPECT_EQ(pair.image.pixels[0], (Rgb { 100, 0, 127 }));
    EXPECT_EQ(pair.image.pixels[1], (Rgb { 200, 0, 0 }));
}

TEST(ParseHexColour, AcceptsSixHexDigitsOnly)
{
    // "-FFFFF" has the right length but a sign, which a general number parser such as strtol would
    // accept.
    struct Case {
        const char* text;
        std::optional<Rgb> out;
    } cases[] = {
        { "FFFFFF", Rgb { 255, 255, 255 } }, { "#1b1F24", Rgb { 0x1B, 0x1F, 0x24 } },
        { "00ff00", Rgb { 0, 255, 0 } },     { "", std::nullopt },
        { "FFFFF", std::nullopt },           { "FFFFFFF", std::nullopt },
        { "GG0000", std::nullopt },          { "#", std::nullopt },
        { "-FFFFF", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse_hex_colour(c.text), c.out) << c.text;
}

} // namespace
