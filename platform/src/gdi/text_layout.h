// A line of text laid out: shaped glyphs of one or more faces, placed left to right on the screen
// in the order the Unicode bidirectional algorithm gives, with what measuring and cutting the
// line by its characters needs.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vq::gdi {

class Face;
struct Font;

// The paragraph direction of a line: its first strong character's, or the one given.
enum class Direction : std::uint8_t { automatic, left_to_right, right_to_left };

struct PlacedGlyph {
    Face* face;            // kept alive by the font the layout belongs to
    unsigned index;        // the glyph in its face
    int x;                 // the glyph's origin from the line's left edge, pixels
    int y;                 // its baseline offset, pixels down
    std::uint32_t cluster; // the first character of the cluster it draws
};

// A laid-out line's glyphs merged into one coverage mask, placed from the line's left edge on the
// baseline. A pixel inked by one glyph holds its coverage; where later glyphs ink a pixel again
// (their anti-aliased edges touching) their coverages follow as layers, so that blending the mask
// and then the layers in order gives exactly what blending each glyph in turn gives. Colour
// glyphs are drawn after it as they are.
struct RunMask {
    struct Layer {
        std::uint16_t x, y; // in the mask
        std::uint8_t coverage;
    };
    int left = 0; // the mask's box: x from the line's left edge, y from the baseline
    int top = 0;
    int width = 0;
    int height = 0;
    long long last_pen = 0;             // the rightmost glyph origin
    bool usable = false;                // false: nothing to draw, or the line is too large to keep
    std::vector<std::uint8_t> coverage; // width * height
    std::vector<std::uint16_t> ink;     // per row: first inked column, one past the last
    std::vector<Layer> layers;          // in glyph order
    std::vector<PlacedGlyph> colour;    // colour glyphs
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs; // left to right on the screen
    // Per character, in reading order: the width of the cluster it starts (26.6 pixels), 0 for the
    // characters inside a cluster; a line is cut only before a cluster's first character.
    std::vector<std::int32_t> advances;
    std::vector<std::uint8_t> starts; // 1 where a cluster starts
    int width = 0;
    bool right_to_left = false; // the paragraph's direction
    int missing = 0;            // glyphs no installed font has, drawn as boxes
    // The glyphs merged into one mask once the layout has been drawn twice (text.cpp).
    mutable std::optional<RunMask> mask;
    mutable int draws = 0;

    // The width of the first `count` characters, pixels, as the whole line's clusters measure them.
    int prefix_width(std::size_t count) const;
};

// The layout of `text` in `font` (its faces and fallbacks).
TextLayout lay_out(Font& font, std::u32string_view text, Direction direction);

} // namespace vq::gdi
