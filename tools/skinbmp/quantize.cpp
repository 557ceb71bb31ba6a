// Median-cut palette: split the box of colours with the widest channel range at its median,
// weighted by pixel count, until there are 256 boxes; each box's mean becomes a palette entry.
#include "quantize.h"

#include <algorithm>
#include <array>
#include <map>

namespace vq::skinbmp {

namespace {

// Gives each colour its own number, 0xRRGGBB: (1, 2, 3) becomes 0x010203. Maps keyed by it run in
// order of red, then green, then blue, so the same picture yields the same histogram order.
std::uint32_t key(const Rgb& c) { return (c.r << 16) | (c.g << 8) | c.b; }

struct Entry {
    Rgb colour;
    std::size_t count;
};

struct Box {
    std::vector<Entry> entries;

    // Widest channel (0 r, 1 g, 2 b) and its range.
    std::pair<int, int> widest() const
    {
        // The bounds start inverted so that the first entry sets both of them.
        std::array<int, 3> lo { 255, 255, 255 }, hi { 0, 0, 0 };
        for (const Entry& e : entries) {
            std::array<int, 3> v { e.colour.r, e.colour.g, e.colour.b };
            for (int c = 0; c < 3; ++c) {
                lo[c] = std::min(lo[c], v[c]);
                hi[c] = std::max(hi[c], v[c]);
            }
        }
        // Only a strictly larger range replaces the best one, so ties go to red before green
        // before blue.
        int best = 0;
        for (int c = 1; c < 3; ++c)
            if (hi[c] - lo[c] > hi[best] - lo[best])
                best = c;
        return { best, hi[best] - lo[best] };
    }

    // Needs at least one entry, or n would be 0 in the division. Adding n / 2 rounds to nearest:
    // value 10 seen three times and 20 seen once give (50 + 2) / 4 = 13.
    Rgb mean() const
    {
        std::array<std::size_t, 3> sum {};
        std::size_t n = 0;
        for (const Entry& e : entries) {
            sum[0] += e.colour.r * e.count;
            sum[1] += e.colour.g * e.count;
            sum[2] += e.colour.b * e.count;
            n += e.count;
        }
        return { static_cast<std::uint8_t>((sum[0] + n / 2) / n), static_cast<std::uint8_t>((sum[1] + n / 2) / n),
                 static_cast<std::uint8_t>((sum[2] + n / 2) / n) };
    }
};

std::uint8_t channel(const Rgb& c, int which) { return which == 0 ? c.r : which == 1 ? c.g : c.b; }

// Each pass turns one box into two non-empty ones. quantize calls this with more than 256 distinct
// colours, so some box can still be split until the count reaches 256.
std::vector<Rgb> median_cut(std::vector<Entry> colours)
{
    std::vector<Box> boxes { Box { std::move(colours) } };
    while (boxes.size() < 256) {
        auto pick = boxes.end();
        int pick_range = 0, pick_channel = 0;
        for (auto it = boxes.begin(); it != boxes.end(); ++it) {
            if (it->entries.size() < 2)
                continue;
            auto [c, range] = it->widest();
            if (range > pick_range) {
                pick = it, pick_range = range, pick_channel = c;
            }
        }
        if (pick == boxes.end())
            break;
        auto& e = pick->entries;
        std::sort(e.begin(), e.end(), [&](const Entry& a, const Entry& b) {
            return channel(a.colour, pick_channel) < channel(b.colour, pick_channel);
        });
        std::size_t total = 0, half = 0;
        for (const Entry& x : e)
            total += x.count;
        std::size_t split = 0;
        // Counts up to the entry at which half of the pixels are reached; that entry stays in the
        // lower box. Counts 5, 1, 1, 1 stop at index 0 and split after one entry. Counts 1, 1, 1,
        // 5 stop at index 3, and the clamp turns 4 into 3 so that the upper box is not empty.
        while (split < e.size() - 1 && (half += e[split].count) * 2 < total)
            ++split;
        split = std::clamp<std::size_t>(split + 1, 1, e.size() - 1);
        // The upper part is copied out before the resize drops it. The push_back comes last
        // because it may reallocate boxes, after which pick and e no longer refer to anything
        // valid.
        Box upper { std::vector<Entry>(e.begin() + static_cast<std::ptrdiff_t>(split), e.end()) };
        e.resize(split);
        boxes.push_back(std::move(upper));
    }
    std::vector<Rgb> palette;
    for (const Box& b : boxes)
        palette.push_back(b.mean());
    return palette;
}

// Linear search by squared distance, at most 3 * 255 * 255 = 195075, so the starting value always
// loses to the first entry. Ties keep the lower index, and a palette of at most 256 entries lets
// the index fit a byte.
std::uint8_t nearest(const std::vector<Rgb>& palette, const Rgb& c)
{
    std::size_t best = 0;
    int best_d = 1 << 30;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        int dr = palette[i].r - c.r, dg = palette[i].g - c.g, db = palette[i].b - c.b;
        int d = dr * dr + dg * dg + db * db;
        if (d < best_d)
            best = i, best_d = d;
    }
    return static_cast<std::uint8_t>(best);
}

} // namespace

IndexedImage quantize(const RgbImage& img)
{
    std::map<std::uint32_t, Entry> histogram;
    for (const Rgb& p : img.pixels) {
        // An entry already present is left as it is, so the count starts at 0 and the increment
        // below serves both new and repeated colours.
        auto [it, fresh] = histogram.try_emplace(key(p), Entry { p, 0 });
        ++it->second.count;
    }
    std::vector<Entry> colours;
    for (auto& [k, e] : histogram)
        colours.push_back(e);

    IndexedImage out { img.width, img.height, {}, {} };
    if (colours.size() <= 256) {
        for (const Entry& e : colours)
            out.palette.push_back(e.colour);
    } else {
        out.palette = median_cut(std::move(colours));
    }
    // Remembers the index found for each colour, so the palette is searched once per distinct
    // colour and not once per pixel. The 0 inserted first is a placeholder that is replaced at
    // once.
    std::map<std::uint32_t, std::uint8_t> lookup;
    out.indices.reserve(img.pixels.size());
    for (const Rgb& p : img.pixels) {
        auto [it, fresh] = lookup.try_emplace(key(p), 0);
        if (fresh)
            it->second = nearest(out.palette, p);
        out.indices.push_back(it->second);
    }
    return out;
}

} // namespace vq::skinbmp
