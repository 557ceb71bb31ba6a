// Font faces: FreeType sizes a file's face and renders its glyphs once each, anti-aliased or in
// colour; HarfBuzz reads the same file for shaping. A face of bitmaps only (colour emoji) is drawn
// from its nearest strike, scaled to the size asked for.
#include "gdi/face.h"

#include "gdi/picture.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace vq::gdi {

namespace {

// The glyphs kept by all faces together; past this every face's cache starts afresh, so text in
// many scripts and sizes cannot grow them without end.
constexpr std::size_t k_max_cached_bytes = 32u * 1024 * 1024;
// The sum of every face's m_cached_bytes: glyph() adds to both, and emptying a cache or destroying
// a face takes its share off again. Coverage and colour pixels are counted, ink spans are not.
std::size_t g_cached_bytes = 0;

// Initialised once, on first use. A failure is remembered as null, which Face::open checks for.
FT_Library freetype()
{
    static FT_Library library = [] {
        FT_Library l = nullptr;
        return FT_Init_FreeType(&l) == 0 ? l : nullptr;
    }();
    return library;
}

// HarfBuzz's face of each file, shared by every size of it for the life of the process.
class ShapingFaces {
public:
    ~ShapingFaces()
    {
        for (auto& [key, face] : m_faces)
            hb_face_destroy(face);
    }
    hb_face_t* get(const std::string& path, int index)
    {
        auto key = std::make_pair(path, index);
        if (auto it = m_faces.find(key); it != m_faces.end())
            return it->second;
        // A file that cannot be read is not entered in the map, so a later call tries it again.
        hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
        if (!blob)
            return nullptr;
        hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(index));
        // The face holds its own reference to the blob, so ours is dropped here. The face's first
        // reference stays with the map until the destructor.
        hb_blob_destroy(blob);
        return m_faces.emplace(key, face).first->second;
    }

private:
    std::map<std::pair<std::string, int>, hb_face_t*> m_faces;
};

ShapingFaces& shaping_faces()
{
    static ShapingFaces faces;
    return faces;
}

using FaceKey = std::tuple<std::string, int, bool, bool, double, double, double, double, long>;

// Weak pointers let a face die with its last user while equal requests share it in the meantime.
// The key must hold everything that changes the rendering, or two different faces would be taken
// for one.
std::map<FaceKey, std::weak_ptr<Face>>& open_faces()
{
    static std::map<FaceKey, std::weak_ptr<Face>> faces;
    return faces;
}

// The strike of a bitmap-only face closest above `em` pixels (else the largest).
int best_strike(FT_Face face, double em)
{
    int best = 0;
    // With strikes of 20, 64 and 128 and an `em` of 48, 20 gives way to the larger 64, and 128 is
    // passed over because 64 already reaches 48. The caller ensures there is at least one strike.
    for (int i = 1; i < face->num_fixed_sizes; ++i) {
        const double have = face->available_sizes[best].y_ppem / 64.0, next = face->available_sizes[i].y_ppem / 64.0;
        if ((have < em && next > have) || (next >= em && next < have))
            best = i;
    }
    return best;
}

// Stores for each row the half-open span from its first to its last covered pixel: 0 0 9 7 0 gives
// 2 and 4. A blank row gives an empty span with both ends at the width. The ends fit 16 bits
// because render() refuses larger bitmaps.
void find_ink(Glyph& g)
{
    g.ink.resize(static_cast<std::size_t>(g.height) * 2);
    for (int y = 0; y < g.height; ++y) {
        const std::uint8_t* row = g.coverage.data() + static_cast<std::ptrdiff_t>(y) * g.width;
        int first = 0, last = g.width;
        while (first < last && row[first] == 0)
            ++first;
        while (last > first && row[last - 1] == 0)
            --last;
        g.ink[2 * y] = static_cast<std::uint16_t>(first);
        g.ink[2 * y + 1] = static_cast<std::uint16_t>(last);
    }
}

// FreeType's premultiplied BGRA rows as a picture of plain ARGB pixels.
Picture colour_picture(const FT_Bitmap& bm)
{
    Picture p;
    p.width = static_cast<int>(bm.width);
    p.height = static_cast<int>(bm.rows);
    p.has_alpha = true;
    p.pixels.resize(static_cast<std::size_t>(p.width) * p.height);
    for (int y = 0; y < p.height; ++y) {
        const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < p.width; ++x) {
            const unsigned b = row[4 * x], g = row[4 * x + 1], r = row[4 * x + 2], a = row[4 * x + 3];
            // Divides the alpha back out, rounding to nearest: 64 at alpha 128 becomes (16320 +
            // 64) / 128 = 128. Alpha 0 gives 0 rather than a division by zero, and the minimum
            // holds a channel larger than its alpha to 255.
            auto plain = [a](unsigned c) { return a ? std::min(255u, (c * 255 + a / 2) / a) : 0u; };
            p.pixels[static_cast<std::size_t>(y) * p.width + x] = a << 24 | plain(r) << 16 | plain(g) << 8 | plain(b);
        }
    }
    return p;
}

} // namespace

// `em64` is the em size in 64ths of a pixel, so 1024 asks for 16 pixels. Returns null when the
// file cannot be opened or offers neither outlines nor strikes.
std::shared_ptr<Face> Face::open(const FaceFile& file, long em64)
{
    const FaceKey key { file.path,      file.index,     file.embolden,  file.slant, file.matrix[0],
                        file.matrix[1], file.matrix[2], file.matrix[3], em64 };
    auto& faces = open_faces();
    if (auto it = faces.find(key); it != faces.end())
        if (auto face = it->second.lock())
            return face;
    FT_Library library = freetype();
    hb_face_t* shaping = shaping_faces().get(file.path, file.index);
    if (!library || !shaping)
        return nullptr;
    // From here on an early return releases what has been set so far through ~Face, which skips
    // the members that are still null.
    std::shared_ptr<Face> face(new Face);
    face->m_file = file;
    if (FT_New_Face(library, file.path.c_str(), file.index, &face->m_face) != 0)
        return nullptr;
    FT_Face ft = face->m_face;
    if (FT_IS_SCALABLE(ft)) {
        // At 72 dots per inch a point is one pixel, so the size passes through unchanged.
        FT_Set_Char_Size(ft, 0, em64, 72, 72);
    } else if (ft->num_fixed_sizes > 0) {
        const int strike = best_strike(ft, em64 / 64.0);
        FT_Select_Size(ft, strike);
        // Both sizes are in 64ths, so the quotient is a plain factor: 1024 over a 64-pixel
        // strike's 4096 is 0.25. render() applies it to the advance and to the colour picture's
        // size and position.
        face->m_strike_scale = em64 / static_cast<double>(ft->available_sizes[strike].y_ppem);
    } else {
        return nullptr;
    }
    face->m_colour = FT_HAS_COLOR(ft);
    if (file.slant) {
        // FreeType takes the matrix in 16.16 fixed point, where 65536 is 1.0.
        FT_Matrix m { static_cast<FT_Fixed>(file.matrix[0] * 65536), static_cast<FT_Fixed>(file.matrix[1] * 65536),
                      static_cast<FT_Fixed>(file.matrix[2] * 65536), static_cast<FT_Fixed>(file.matrix[3] * 65536) };
        FT_Set_Transform(ft, &m, nullptr);
    }
    face->m_shaper = hb_font_create(shaping);
    // With this scale HarfBuzz reports advances in 64ths of a pixel.
    hb_font_set_scale(face->m_shaper, static_cast<int>(em64), static_cast<int>(em64));
    // Entries of dead faces are swept whenever a new one is added, so the map does not gather a
    // key for every size ever used.
    std::erase_if(faces, [](const auto& entry) { return entry.second.expired(); });
    faces[key] = face;
    return face;
}

Face::~Face()
{
    g_cached_bytes -= m_cached_bytes;
    if (m_shaper)
        hb_font_destroy(m_shaper);
    if (m_face)
        FT_Done_Face(m_face);
}

unsigned Face::index_of(char32_t code) const { return FT_Get_Char_Index(m_face, code); }

// The reference points into the cache, and a later miss in any open face may empty that cache. Use
// or copy the glyph before asking for another.
const Glyph& Face::glyph(unsigned index)
{
    auto it = m_glyphs.find(index);
    if (it == m_glyphs.end()) {
        Glyph g = render(index);
        const std::size_t bytes = g.coverage.size() + g.colour.size() * sizeof(std::uint32_t);
        // Every open face is emptied, this one included. The new glyph is still a local and is
        // counted and stored afterwards, so it survives even if it alone exceeds the limit.
        if (g_cached_bytes + bytes > k_max_cached_bytes)
            for (auto& [key, open] : open_faces())
                if (auto face = open.lock()) {
                    g_cached_bytes -= face->m_cached_bytes;
                    face->m_glyphs.clear();
                    face->m_cached_bytes = 0;
                }
        m_cached_bytes += bytes;
        g_cached_bytes += bytes;
        it = m_glyphs.emplace(index, std::move(g)).first;
    }
    return it->second;
}

// Failures give a glyph without pixels, which glyph() caches like any other, so a bad index is not
// tried again on each use. Once the outline has loaded, the advance is kept even if rendering
// fails, and the text after it stays in place.
Glyph Face::render(unsigned index)
{
    Glyph g;
    ++rasterised;
    const FT_Int32 flags = m_colour ? FT_LOAD_COLOR : FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT;
    if (FT_Load_Glyph(m_face, index, flags) != 0)
        return g;
    FT_GlyphSlot slot = m_face->glyph;
    // Must come between loading and rendering, and before the advance is read, because it thickens
    // the glyph and widens its advance too.
    if (m_file.embolden)
        FT_GlyphSlot_Embolden(slot);
    g.advance = static_cast<int>(std::lround(slot->advance.x / 64.0 * m_strike_scale));
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return g;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.width > 0xFFFF || bm.rows > 0xFFFF)
        return Glyph { g.advance };
    if (bm.pixel_mode == FT_PIXEL_MODE_BGRA) {
        Picture picture = colour_picture(bm);
        // At least one pixel each way, since a 1-pixel side at a scale of 0.25 would round to
        // nothing.
        const int w = std::max(1, static_cast<int>(std::lround(picture.width * m_strike_scale)));
        const int h = std::max(1, static_cast<int>(std::lround(picture.height * m_strike_scale)));
        if (picture.width > 0 && picture.height > 0 && (w != picture.width || h != picture.height))
            picture = resample_area(picture, w, h);
        g.left = static_cast<int>(std::lround(slot->bitmap_left * m_strike_scale));
        g.top = static_cast<int>(std::lround(slot->bitmap_top * m_strike_scale));
        g.width = picture.width;
        g.height = picture.height;
        g.colour = std::move(picture.pixels);
        return g;
    }
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.coverage.resize(static_cast<std::size_t>(g.width) * g.height);
    for (int y = 0; y < g.height; ++y) {
        const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        std::uint8_t* out = g.coverage.data() + static_cast<std::ptrdiff_t>(y) * g.width;
        // One-bit rows hold eight pixels to a byte, leftmost in the high bit: x = 10 is bit 5 of
        // byte 1. Set bits become 255, so both kinds end up as 8-bit coverage.
        for (int x = 0; x < g.width; ++x)
            out[x] = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255 : row[x];
    }
    find_ink(g);
    return g;
}

} // namespace vq::gdi
