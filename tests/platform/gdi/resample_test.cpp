// Area-averaging resampling against its plain definition, one target pixel at a time: each
// target pixel sums, in order, the premultiplied source pixels its area covers with the part of
// each it covers. The fast passes must give the same bits for shrinking, growing and odd sizes.
#include "gdi/picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace {

// One source pixel's share in a target pixel. The weights for one target pixel add up to 1, apart
// from rounding.
struct Tap {
    int index;
    float weight;
};

// Target pixel i covers the source span from i * from / to up to (i + 1) * from / to. Going from
// 33 to 4, pixel 0 covers 0 to 8.25: eight taps of 1 / 8.25 and a ninth, index 8, of 0.25 / 8.25.
std::vector<Tap> taps_of(int i, int from, int to)
{
    std::vector<Tap> taps;
    const double scale = static_cast<double>(from) / to;
    const double a = i * scale, b = (i + 1) * scale;
    // The test against from matters when rounding puts b slightly past the last source pixel.
    for (int s = static_cast<int>(std::floor(a)); s < b && s < from; ++s) {
        const double part = std::min<double>(b, s + 1) - std::max<double>(a, s);
        // Slivers this thin come from rounding at a pixel border and are not real coverage.
        if (part > 1e-9)
            taps.push_back({ s, static_cast<float>(part / (b - a)) });
    }
    return taps;
}

struct Sum {
    float a = 0, r = 0, g = 0, b = 0;
};

// The source row y averaged across target column x.
Sum across(const vq::gdi::Picture& p, int width, int x, int y)
{
    Sum sum;
    for (const Tap& t : taps_of(x, p.width, width)) {
        const std::uint32_t v = p.pixels[static_cast<std::size_t>(y) * p.width + t.index];
        // Alpha is weighted first and the colours are multiplied by the result. The test compares
        // exact bits, so regrouping these float products could change the outcome.
        const float a = static_cast<float>(v >> 24) * t.weight;
        sum.a += a;
        sum.r += a * ((v >> 16) & 0xFF);
        sum.g += a * ((v >> 8) & 0xFF);
        sum.b += a * (v & 0xFF);
    }
    return sum;
}

std::uint32_t reference_pixel(const vq::gdi::Picture& p, int width, int height, int x, int y)
{
    Sum sum;
    for (const Tap& t : taps_of(y, p.height, height)) {
        const Sum s = across(p, width, x, t.index);
        sum.a += s.a * t.weight;
        sum.r += s.r * t.weight;
        sum.g += s.g * t.weight;
        sum.b += s.b * t.weight;
    }
    // Almost no alpha gives a fully clear pixel and avoids a division by zero below.
    if (!(sum.a > 0.5f / 255))
        return 0;
    // Dividing by the alpha sum undoes the premultiplying. Half opaque red 200 and half clear
    // gives a = 127.5 and r = 25500, hence red 200 with alpha 128.
    auto channel = [&](float c) { return static_cast<std::uint32_t>(std::clamp(c / sum.a + 0.5f, 0.f, 255.f)); };
    const auto alpha = static_cast<std::uint32_t>(std::clamp(sum.a + 0.5f, 0.f, 255.f));
    return (alpha << 24) | (channel(sum.r) << 16) | (channel(sum.g) << 8) | channel(sum.b);
}

} // namespace

TEST(GdiResample, AreaAveragingGivesThePlainDefinitionsBits)
{
    // The sizes include an unchanged one, a single row, and one that grows in width while it
    // shrinks in height.
    struct Size {
        int sw, sh, dw, dh;
    } sizes[] = { { 64, 64, 52, 52 }, { 96, 80, 52, 52 }, { 7, 5, 19, 23 },
                  { 52, 52, 52, 52 }, { 33, 1, 4, 1 },    { 1, 9, 6, 2 } };
    std::mt19937 random(5);
    for (const Size& z : sizes) {
        vq::gdi::Picture picture;
        picture.width = z.sw;
        picture.height = z.sh;
        picture.has_alpha = true;
        for (int i = 0; i < z.sw * z.sh; ++i) {
            // Clear pixels get random colours too, which must not leak into the result.
            const std::uint32_t alpha = std::array<std::uint32_t, 4> {
                0, 255, 128, static_cast<std::uint32_t>(random() & 0xFF)
            }[random() % 4];
            picture.pixels.push_back(alpha << 24 | static_cast<std::uint32_t>(random() & 0xFFFFFF));
        }
        const vq::gdi::Picture out = vq::gdi::resample_area(picture, z.dw, z.dh);
        ASSERT_EQ(out.width, z.dw);
        ASSERT_EQ(out.height, z.dh);
        for (int y = 0; y < z.dh; ++y)
            for (int x = 0; x < z.dw; ++x)
                ASSERT_EQ(out.pixels[static_cast<std::size_t>(y) * z.dw + x],
                          reference_pixel(picture, z.dw, z.dh, x, y))
                    << z.sw << "x" << z.sh << " to " << z.dw << "x" << z.dh << " at " << x << "," << y;
    }
}
