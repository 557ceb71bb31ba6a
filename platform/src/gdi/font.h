// Fonts: a face chosen by fontconfig, rasterised by FreeType, with a glyph cache per font.
#pragma once

#include "gdi/objects.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vq::gdi {

struct Glyph {
    int advance = 0; // pixels to the next pen position
    int left = 0;    // ink offset from the pen position
    int top = 0;     // ink rows above the baseline
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage; // width * height, 0..255
    std::vector<std::uint16_t> ink;     // per row: first inked column, one past the last (2 per row)
};

// A run of glyphs merged into one coverage mask, placed from the run's pen start on the baseline.
// A pixel inked by one glyph holds its coverage; where later glyphs ink a pixel again (their
// anti-aliased edges touching) their coverages follow as layers, so that blending the mask and
// then the layers in order gives exactly what blending each glyph in turn gives.
struct RunMask {
    struct Layer {
        std::uint16_t x, y; // in the mask
        std::uint8_t coverage;
    };
    int left = 0; // the mask's box: x from the pen start, y from the baseline
    int top = 0;
    int width = 0;
    int height = 0;
    long long last_pen = 0; // pen offset of the run's last glyph
    bool usable = false;    // false: nothing to draw, or the run is too large to keep
    std::vector<std::uint8_t> coverage; // width * height
    std::vector<std::uint16_t> ink;     // per row: first inked column, one past the last
    std::vector<Layer> layers;          // in glyph order
};

struct FontFace;

struct Font : Object {
    static constexpr ObjectType kind = ObjectType::font;
    ~Font() override;

    LOGFONTW logfont{};
    std::string file; // the face fontconfig chose
    int height = 0;   // cell height in pixels
    int ascent = 0;
    int descent = 0;
    int rasterised = 0; // glyphs rendered so far (each at most once)

    // Valid until the next call (the cache may start afresh then).
    const Glyph& glyph(char32_t code)
    {
        return code < 128 && m_ascii_ready[code] ? m_ascii[code] : find_glyph(code);
    }
    // The mask of a run drawn before, valid until the next call; null for a run seen the first
    // time (remembered now, drawn glyph by glyph) and for one it cannot keep.
    const RunMask* run_mask(const char32_t* codes, std::size_t count);

private:
    friend std::shared_ptr<Font> make_font(const LOGFONTW& logfont);
    FontFace* m_face = nullptr;
    Glyph m_ascii[128];
    bool m_ascii_ready[128] = {};
    std::unordered_map<char32_t, Glyph> m_others;
    std::size_t m_cached_bytes = 0;
    // Runs are looked up by a view of the caller's text, without a copy.
    struct RunHash {
        using is_transparent = void;
        std::size_t operator()(std::u32string_view s) const { return std::hash<std::u32string_view>{}(s); }
    };
    std::unordered_map<std::u32string, RunMask, RunHash, std::equal_to<>> m_runs;
    std::size_t m_run_bytes = 0;
    const Glyph& find_glyph(char32_t code);
    Glyph render(char32_t code);
    RunMask merge(const char32_t* codes, std::size_t count);
};

// A font for the description; null only when no face at all can be loaded.
std::shared_ptr<Font> make_font(const LOGFONTW& logfont);

} // namespace vq::gdi
