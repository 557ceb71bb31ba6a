// Font files at one size: FreeType renders a face's glyphs, each at most once, and HarfBuzz
// shapes text with the face's tables. A face is shared by every font that draws with it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct FT_FaceRec_* FT_Face;
typedef struct hb_font_t hb_font_t;

namespace vq::gdi {

struct Glyph {
    int advance = 0; // pixels to the next pen position
    int left = 0;    // ink offset from the pen position
    int top = 0;     // ink rows above the baseline
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage; // width * height, 0..255; empty for a colour glyph
    std::vector<std::uint16_t> ink;     // per row: first inked column, one past the last (2 per row)
    std::vector<std::uint32_t> colour;  // a colour glyph's width * height pixels, 0xAARRGGBB
};

// Where a face comes from: a file, the face in it, and what fontconfig asks to be made of it.
struct FaceFile {
    std::string path;
    int index = 0;
    bool embolden = false;
    bool slant = false;
    double matrix[4] = { 1, 0, 0, 1 }; // xx, xy, yx, yy
};

class Face {
public:
    // The file at `em64` pixels to the em (26.6 fixed point); null when it cannot be opened. A
    // face of the same file and size already open is shared.
    static std::shared_ptr<Face> open(const FaceFile& file, long em64);
    ~Face();
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    // 0 when the face has no glyph for the character.
    unsigned index_of(char32_t code) const;
    // Valid until the next call of any face's glyph (the caches may start afresh then).
    const Glyph& glyph(unsigned index);
    // HarfBuzz's font of the face, its units 26.6 pixels.
    hb_font_t* shaper() const { return m_shaper; }
    // Its glyphs are colour bitmaps, drawn as they are rather than in the text colour.
    bool colour() const { return m_colour; }
    const FaceFile& file() const { return m_file; }
    FT_Face ft() const { return m_face; }

    int rasterised = 0; // glyphs rendered so far

private:
    Face() = default;
    Glyph render(unsigned index);

    FaceFile m_file;
    FT_Face m_face = nullptr;
    hb_font_t* m_shaper = nullptr;
    bool m_colour = false;
    double m_strike_scale = 1; // a bitmap face: pixels drawn per pixel of its strike
    std::unordered_map<unsigned, Glyph> m_glyphs;
    std::size_t m_cached_bytes = 0;
};

} // namespace vq::gdi
