// Area-averaging resampling: every target pixel is the mean of the source area it covers, with
// partial source pixels weighted by the part covered. Done as two separable passes over
// alpha-premultiplied channels, so transparent pixels do not darken their neighbours.
#include "gdi/picture.h"

#include <algorithm>
#include <cmath>

namespace vq::gdi {
namespace {

struct Tap {
    int index;
    float weight;
};

// For each of `to` target cells, the source cells of `from` it covers and their weights (sum 1).
std::vector<std::vector<Tap>> coverage(int from, int to)
{
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(to));
    const double scale = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        const double a = i * scale, b = (i + 1) * scale;
        auto& list = taps[static_cast<std::size_t>(i)];
        for (int s = static_cast<int>(std::floor(a)); s < b && s < from; ++s) {
            const double part = std::min<double>(b, s + 1) - std::max<double>(a, s);
            if (part > 1e-9)
                list.push_back({s, static_cast<float>(part / (b - a))});
        }
    }
    return taps;
}

struct Premultiplied {
    float a, r, g, b;
};

} // namespace

Picture resample_area(const Picture& picture, int width, int height)
{
    Picture out;
    out.width = width;
    out.height = height;
    out.has_alpha = picture.has_alpha;
    out.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    if (picture.width <= 0 || picture.height <= 0 || width <= 0 || height <= 0)
        return out;
    const auto columns = coverage(picture.width, width);
    const auto rows = coverage(picture.height, height);

    // Horizontal pass: source rows to target width.
    std::vector<Premultiplied> across(static_cast<std::size_t>(width) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        const std::uint32_t* src = picture.pixels.data() + static_cast<std::size_t>(y) * picture.width;
        for (int x = 0; x < width; ++x) {
            Premultiplied sum{0, 0, 0, 0};
            for (const Tap& t : columns[static_cast<std::size_t>(x)]) {
                const std::uint32_t p = src[t.index];
                const float a = static_cast<float>(p >> 24) * t.weight;
                sum.a += a;
                sum.r += a * ((p >> 16) & 0xFF);
                sum.g += a * ((p >> 8) & 0xFF);
                sum.b += a * (p & 0xFF);
            }
            across[static_cast<std::size_t>(y) * width + x] = sum;
        }
    }
    // Vertical pass, then back to straight alpha.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Premultiplied sum{0, 0, 0, 0};
            for (const Tap& t : rows[static_cast<std::size_t>(y)]) {
                const Premultiplied& p = across[static_cast<std::size_t>(t.index) * width + x];
                sum.a += p.a * t.weight;
                sum.r += p.r * t.weight;
                sum.g += p.g * t.weight;
                sum.b += p.b * t.weight;
            }
            std::uint32_t value = 0;
            if (sum.a > 0.5f / 255) {
                auto channel = [&](float c) { return static_cast<std::uint32_t>(std::clamp(c / sum.a + 0.5f, 0.f, 255.f)); };
                const auto alpha = static_cast<std::uint32_t>(std::clamp(sum.a + 0.5f, 0.f, 255.f));
                value = (alpha << 24) | (channel(sum.r) << 16) | (channel(sum.g) << 8) | channel(sum.b);
            }
            out.pixels[static_cast<std::size_t>(y) * width + x] = value;
        }
    }
    return out;
}

} // namespace vq::gdi
