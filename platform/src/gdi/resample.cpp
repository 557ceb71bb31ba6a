// Area-averaging resampling: every target pixel is the mean of the source area it covers, with
// partial source pixels weighted by the part covered. Done as two separable passes over
// alpha-premultiplied channels, so transparent pixels do not darken their neighbours.
#include "gdi/picture.h"

#include <algorithm>
#include <cmath>

namespace vq::gdi {
namespace {

// For each of `to` target cells, the source cells of `from` it covers and their weights (sum 1):
// cell i's taps are [start[i], start[i + 1]) of index and weight.
struct Taps {
    std::vector<int> start, index;
    std::vector<float> weight;
};

Taps coverage(int from, int to)
{
    Taps taps;
    taps.start.reserve(static_cast<std::size_t>(to) + 1);
    const double scale = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        taps.start.push_back(static_cast<int>(taps.index.size()));
        const double a = i * scale, b = (i + 1) * scale;
        for (int s = static_cast<int>(std::floor(a)); s < b && s < from; ++s) {
            const double part = std::min<double>(b, s + 1) - std::max<double>(a, s);
            if (part > 1e-9) {
                taps.index.push_back(s);
                taps.weight.push_back(static_cast<float>(part / (b - a)));
            }
        }
    }
    taps.start.push_back(static_cast<int>(taps.index.size()));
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
    const Taps columns = coverage(picture.width, width);
    const Taps rows = coverage(picture.height, height);

    // Horizontal pass: source rows to target width.
    std::vector<Premultiplied> across(static_cast<std::size_t>(width) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        const std::uint32_t* src = picture.pixels.data() + static_cast<std::size_t>(y) * picture.width;
        Premultiplied* line = across.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            Premultiplied sum { 0, 0, 0, 0 };
            for (int k = columns.start[x]; k < columns.start[x + 1]; ++k) {
                const std::uint32_t p = src[columns.index[k]];
                const float a = static_cast<float>(p >> 24) * columns.weight[k];
                sum.a += a;
                sum.r += a * ((p >> 16) & 0xFF);
                sum.g += a * ((p >> 8) & 0xFF);
                sum.b += a * (p & 0xFF);
            }
            line[x] = sum;
        }
    }
    // Vertical pass, a whole target row at a time (each pixel's sum adds its taps in the same
    // order as one pixel at a time would), then back to straight alpha.
    std::vector<Premultiplied> sums(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), Premultiplied { 0, 0, 0, 0 });
        for (int k = rows.start[y]; k < rows.start[y + 1]; ++k) {
            const Premultiplied* line = across.data() + static_cast<std::size_t>(rows.index[k]) * width;
            const float w = rows.weight[k];
            for (int x = 0; x < width; ++x) {
                sums[x].a += line[x].a * w;
                sums[x].r += line[x].r * w;
                sums[x].g += line[x].g * w;
                sums[x].b += line[x].b * w;
            }
        }
        std::uint32_t* target = out.pixels.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const Premultiplied& sum = sums[x];
            std::uint32_t value = 0;
            if (sum.a > 0.5f / 255) {
                auto channel = [&](float c) {
                    return static_cast<std::uint32_t>(std::clamp(c / sum.a + 0.5f, 0.f, 255.f));
                };
                const auto alpha = static_cast<std::uint32_t>(std::clamp(sum.a + 0.5f, 0.f, 255.f));
                value = (alpha << 24) | (channel(sum.r) << 16) | (channel(sum.g) << 8) | channel(sum.b);
            }
            target[x] = value;
        }
    }
    return out;
}

} // namespace vq::gdi
