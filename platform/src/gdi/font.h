// Fonts: the face fontconfig chose for a description, the faces its text falls back on where that
// one has no glyph, and the kept layout of every distinct text laid out in it.
#pragma once

#include "gdi/face.h"
#include "gdi/objects.h"
#include "gdi/text_layout.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vq::gdi {

class FallbackList;

struct Font : Object {
    static constexpr ObjectType kind = ObjectType::font;

    LOGFONTW logfont {};
    std::string file; // the face fontconfig chose
    int height = 0;   // cell height in pixels
    int ascent = 0;
    int descent = 0;

    // Glyphs rendered so far by the faces this font draws with (each at most once).
    int rasterised() const;
    // The chosen face's glyph for a character (its box when it has none); valid until the next call.
    const Glyph& glyph(char32_t code) { return m_face->glyph(m_face->index_of(code)); }
    Face& face() { return *m_face; }
    // The layout of the text, made the first time the text is asked for and then kept.
    std::shared_ptr<const TextLayout> layout(std::u32string_view text, Direction direction = Direction::automatic);
    // The face that draws a cluster: the emoji font for one shown as emoji, else the chosen face
    // where it holds every character, else fontconfig's first font that does for the language.
    // `codes` are the cluster's characters less the invisible ones (joiners, selectors).
    Face& face_for(const char32_t* codes, std::size_t count, bool emoji, const std::string& language);
    // The mask of a layout drawn before, valid while the layout is; null the first time (the
    // layout is drawn glyph by glyph then) and for one it cannot keep.
    const RunMask* run_mask(const TextLayout& layout);

private:
    friend std::shared_ptr<Font> make_font(const LOGFONTW& logfont);
    struct Fallbacks {
        const FallbackList* list = nullptr;
        std::vector<std::shared_ptr<Face>> faces; // opened when first used
    };
    Face* fallback_face(Fallbacks& fallbacks, const char32_t* codes, std::size_t count);

    std::shared_ptr<Face> m_face;
    long m_em64 = 0;
    std::string m_family;
    bool m_bold = false, m_italic = false;
    std::map<std::string, Fallbacks> m_fallbacks; // by language
    Fallbacks m_emoji;
    // Layouts are looked up by a view of the caller's text, without a copy.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::u32string_view s) const { return std::hash<std::u32string_view> {}(s); }
    };
    using Layouts = std::unordered_map<std::u32string, std::shared_ptr<const TextLayout>, TextHash, std::equal_to<>>;
    std::array<Layouts, 3> m_layouts; // by Direction
    std::size_t m_layout_bytes = 0;
};

// A font for the description; null only when no face at all can be loaded.
std::shared_ptr<Font> make_font(const LOGFONTW& logfont);

} // namespace vq::gdi
