// Font faces: fontconfig chooses the file (an unknown face falls back to the system sans face),
// FreeType sizes it to the requested cell height and renders anti-aliased glyphs, once each.
#include "gdi/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <strings.h>
#include <tuple>

namespace vq::gdi {

// The header only forward-declares this type, so FreeType stays out of it. `embolden` is applied
// to each glyph as it is rendered, while a slant is set once on the face.
struct FontFace {
    FT_Face face = nullptr;
    bool embolden = false;
};

namespace {

constexpr const char* k_fallback_family = "DejaVu Sans";
constexpr int k_default_height = 16;
constexpr int k_max_height = 1024;
// The glyphs kept beyond ASCII; past this the cache starts afresh, so text in many scripts cannot
// grow it without end.
constexpr std::size_t k_max_cached_bytes = 16u * 1024 * 1024;
// Run masks kept per font: runs of a list row's length (some 10 KB each), a few screenfuls of
// them; past that the runs start afresh.
constexpr std::size_t k_max_run_codes = 256;
constexpr long long k_max_run_pixels = 256 * 1024;
constexpr std::size_t k_max_run_bytes = 1024u * 1024;
constexpr std::size_t k_max_run_layers = 4096;

FT_Library freetype()
{
    // The library is not released, so a Font destroyed late can still call FT_Done_Face. A failed
    // start is remembered as null, and every later make_font returns null.
    static FT_Library library = [] {
        FT_Library l = nullptr;
        return FT_Init_FreeType(&l) == 0 ? l : nullptr;
    }();
    return library;
}

struct Choice {
    std::string file;
    int index = 0;
    bool embolden = false;
    bool slant_matrix = false;
    FcMatrix matrix{1, 0, 0, 1};
};

// fontconfig's best face for the family; `exact` tells whether the family itself was found.
bool match(const std::string& family, bool bold, bool italic, Choice& out, bool& exact)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!found)
        return false;
    FcChar8* file = nullptr;
    bool ok = FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch;
    if (ok) {
        out.file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(found, FC_INDEX, 0, &out.index);
        FcBool embolden = FcFalse;
        if (FcPatternGetBool(found, FC_EMBOLDEN, 0, &embolden) == FcResultMatch)
            out.embolden = embolden;
        FcMatrix* matrix = nullptr;
        if (FcPatternGetMatrix(found, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix) {
            out.matrix = *matrix;
            out.slant_matrix = true;
        }
        // FcFontMatch returns its nearest font even for a family it does not know, so only
        // comparing names tells a real hit. A font can list several family names; one equal name,
        // ignoring case, is enough.
        exact = false;
        FcChar8* name = nullptr;
        for (int i = 0; FcPatternGetString(found, FC_FAMILY, i, &name) == FcResultMatch; ++i)
            exact = exact || strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0;
    }
    FcPatternDestroy(found);
    return ok;
}

// Remembers the result under the requested family and style, so an unknown face goes through
// fontconfig once and then gets its fallback directly. Failures are not stored and are tried
// again.
bool choose(const std::string& family, bool bold, bool italic, Choice& out)
{
    static std::map<std::tuple<std::string, bool, bool>, Choice> chosen;
    auto key = std::make_tuple(family, bold, italic);
    if (auto it = chosen.find(key); it != chosen.end()) {
        out = it->second;
        return true;
    }
    bool exact = false;
    if (family.empty() || !match(family, bold, italic, out, exact) || !exact) {
        // The fallback is taken whatever `exact` says, so a system without that family still gets
        // the nearest font fontconfig offers.
        if (!match(k_fallback_family, bold, italic, out, exact))
            return false;
    }
    chosen.emplace(key, out);
    return true;
}

std::string face_name_utf8(const LOGFONTW& lf)
{
    std::string name;
    for (int i = 0; i < LF_FACESIZE - 1 && lf.lfFaceName[i]; ++i) {
        char16_t c = lf.lfFaceName[i];
        if (c < 0x80) {
            name += static_cast<char>(c);
        } else if (c < 0x800) {
            name += static_cast<char>(0xC0 | (c >> 6));
            name += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0xD800 || c > 0xDFFF) {
            name += static_cast<char>(0xE0 | (c >> 12));
            name += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            name += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return name;
}

} // namespace

Font::~Font()
{
    if (m_face) {
        FT_Done_Face(m_face->face);
        delete m_face;
    }
}

// The slow path behind glyph(): ASCII glyphs sit in a fixed table for the font's life, others in a
// map bounded by their coverage bytes. A glyph that failed to load is stored too, so it is not
// tried again on each use.
const Glyph& Font::find_glyph(char32_t code)
{
    if (code < 128) {
        if (!m_ascii_ready[code]) {
            m_ascii[code] = render(code);
            m_ascii_ready[code] = true;
        }
        return m_ascii[code];
    }
    auto it = m_others.find(code);
    if (it == m_others.end()) {
        Glyph g = render(code);
        if (m_cached_bytes + g.coverage.size() > k_max_cached_bytes) {
            // Clearing ends every reference to a non-ASCII glyph returned earlier, hence the rule
            // that a glyph is valid only until the next call.
            m_others.clear();
            m_cached_bytes = 0;
        }
        m_cached_bytes += g.coverage.size();
        it = m_others.emplace(code, std::move(g)).first;
    }
    return it->second;
}

const RunMask* Font::run_mask(const char32_t* codes, std::size_t count)
{
    if (count == 0 || count > k_max_run_codes)
        return nullptr;
    const std::u32string_view key(codes, count);
    // An unusable run keeps its entry, so it is turned down here without being merged again.
    if (auto it = m_runs.find(key); it != m_runs.end())
        return it->second.usable ? &it->second : nullptr;
    RunMask mask = merge(codes, count);
    if (m_run_bytes + mask.coverage.size() > k_max_run_bytes) {
        m_runs.clear();
        m_run_bytes = 0;
    }
    m_run_bytes += mask.coverage.size() + mask.layers.size() * sizeof(RunMask::Layer) + key.size() * sizeof(char32_t);
    m_runs.emplace(std::u32string(key), std::move(mask));
    return nullptr;
}

// Works in two passes: the first measures the box around the ink, the second copies each glyph's
// coverage into it. An early return leaves `usable` false, which makes run_mask answer null for
// this run.
RunMask Font::merge(const char32_t* codes, std::size_t count)
{
    RunMask m;
    // The box of every inked glyph at its pen position.
    long long pen = 0, x0 = LLONG_MAX, y0 = LLONG_MAX, x1 = LLONG_MIN, y1 = LLONG_MIN;
    for (std::size_t i = 0; i < count; ++i) {
        const Glyph& g = glyph(codes[i]);
        m.last_pen = pen;
        if (g.advance < 0) // pens must only move right for the limit test of draw_text_run
            return m;
        if (g.width > 0 && g.height > 0) {
            x0 = std::min(x0, pen + g.left);
            x1 = std::max(x1, pen + g.left + g.width);
            // y grows downwards from the baseline: a glyph with top 12 and height 15 covers rows
            // -12 up to, but not including, 3.
            y0 = std::min<long long>(y0, -g.top);
            y1 = std::max<long long>(y1, -g.top + g.height);
        }
        pen += g.advance;
    }
    // With no inked glyph x0 is still LLONG_MAX and x1 LLONG_MIN, so this first test must stay
    // first: it ends the check before the subtractions could overflow. The 0xFFFF limits keep
    // columns and rows within the 16-bit fields of `ink` and Layer.
    if (x0 >= x1 || (x1 - x0) * (y1 - y0) > k_max_run_pixels || x1 - x0 > 0xFFFF || y1 - y0 > 0xFFFF)
        return m;
    m.left = static_cast<int>(x0);
    m.top = static_cast<int>(y0);
    m.width = static_cast<int>(x1 - x0);
    m.height = static_cast<int>(y1 - y0);
    m.coverage.assign(static_cast<std::size_t>(m.width) * m.height, 0);
    pen = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Glyph& g = glyph(codes[i]);
        // Shifts by the box's corner so that mask indices start at 0: pen 10, left -1 and x0 -1
        // give column 10.
        const int gx = static_cast<int>(pen + g.left - x0), gy = static_cast<int>(-g.top - y0);
        for (int r = 0; r < g.height; ++r)
            for (int c = g.ink[2 * r]; c < g.ink[2 * r + 1]; ++c) {
                const std::uint8_t v = g.coverage[static_cast<std::size_t>(r) * g.width + c];
                std::uint8_t& d = m.coverage[static_cast<std::size_t>(gy + r) * m.width + gx + c];
                if (v && d) { // inked again: blended after the mask, in glyph order
                    if (m.layers.size() == k_max_run_layers)
                        return m;
                    m.layers.push_back({static_cast<std::uint16_t>(gx + c), static_cast<std::uint16_t>(gy + r), v});
                } else if (v) {
                    d = v;
                }
            }
        pen += g.advance;
    }
    m.ink.resize(static_cast<std::size_t>(m.height) * 2);
    for (int r = 0; r < m.height; ++r) {
        const std::uint8_t* row = m.coverage.data() + static_cast<std::size_t>(r) * m.width;
        int first = 0, last = m.width;
        while (first < last && !row[first])
            ++first;
        while (last > first && !row[last - 1])
            --last;
        // A blank row ends with both values equal to the width, which is an empty range.
        m.ink[2 * r] = static_cast<std::uint16_t>(first);
        m.ink[2 * r + 1] = static_cast<std::uint16_t>(last);
    }
    m.usable = true;
    return m;
}

Glyph Font::render(char32_t code)
{
    Glyph g;
    ++rasterised;
    FT_Face face = m_face->face;
    // A failed load gives an empty glyph with advance 0, so the character draws nothing and takes
    // no room.
    if (FT_Load_Char(face, code, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0)
        return g;
    // Emboldening comes before the advance is read because it can widen it.
    if (m_face->embolden)
        FT_GlyphSlot_Embolden(face->glyph);
    // Advances are in 1/64 pixel; adding 32 rounds to the nearest: 500 gives 532 >> 6 = 8 pixels.
    g.advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
    // If rendering fails the glyph keeps its advance, so the text after it still lands in place.
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return g;
    const FT_Bitmap& bm = face->glyph->bitmap;
    g.left = face->glyph->bitmap_left;
    g.top = face->glyph->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    // `ink` holds 16-bit columns, so a wider glyph is reduced to its advance.
    if (g.width > 0xFFFF)
        return Glyph{g.advance};
    g.coverage.resize(static_cast<std::size_t>(g.width) * g.height);
    for (int y = 0; y < g.height; ++y) {
        // FreeType's rows may be padded, so `pitch` steps through the source while the copy is
        // packed at `width` bytes per row.
        const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        std::copy(row, row + g.width, g.coverage.begin() + static_cast<std::ptrdiff_t>(y) * g.width);
        int first = 0, last = g.width;
        while (first < last && row[first] == 0)
            ++first;
        while (last > first && row[last - 1] == 0)
            --last;
        g.ink.push_back(static_cast<std::uint16_t>(first));
        g.ink.push_back(static_cast<std::uint16_t>(last));
    }
    return g;
}

std::shared_ptr<Font> make_font(const LOGFONTW& lf)
{
    FT_Library library = freetype();
    // fontconfig's configuration lives until the process ends; FcFini then frees it.
    static const bool fontconfig_ready = [] {
        if (!FcInit())
            return false;
        std::atexit(FcFini);
        return true;
    }();
    if (!library || !fontconfig_ready)
        return nullptr;
    Choice choice;
    if (!choose(face_name_utf8(lf), lf.lfWeight >= FW_SEMIBOLD, lf.lfItalic != 0, choice))
        return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library, choice.file.c_str(), choice.index, &face) != 0)
        return nullptr;
    auto font = std::make_shared<Font>();
    // From here on the Font's destructor releases the face.
    font->m_face = new FontFace{face, choice.embolden};
    font->logfont = lf;
    font->logfont.lfFaceName[LF_FACESIZE - 1] = 0;
    font->file = choice.file;

    // Cell height = ascent + descent of the Windows metrics, as the platform measures a font.
    double ascender = face->ascender, descender = -face->descender;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        ascender = os2->usWinAscent;
        descender = os2->usWinDescent;
    }
    const double units = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    const double extent = ascender + descender > 0 ? ascender + descender : units;
    double em;
    // A positive height is the whole cell, a negative one the em size, and 0 means the default
    // cell. With 2048 units and an extent of 2560, height 20 gives em 16 in a cell of 20; -16
    // leads to the same pair from the em side; 0 gives em 12.8 in a cell of 16.
    if (lf.lfHeight > 0) {
        font->height = lf.lfHeight;
        em = lf.lfHeight * units / extent;
    } else {
        em = lf.lfHeight < 0 ? -static_cast<double>(lf.lfHeight) : k_default_height * units / extent;
        font->height = static_cast<int>(std::lround(em * extent / units));
    }
    // Far taller than any screen: a size beyond it is cut, so one glyph stays under a megabyte.
    font->height = std::min(font->height, k_max_height);
    em = std::min(em, static_cast<double>(k_max_height));
    font->ascent = static_cast<int>(std::lround(font->height * ascender / extent));
    // The descent takes what is left instead of being rounded itself, so the two add up to the
    // height exactly: with height 20, ascender 2000 and extent 2560, 15.6 becomes 16 and 4
    // remains.
    font->descent = font->height - font->ascent;
    // At 72 dpi a point is one pixel, so the size is the em in 1/64 pixel: 12.8 becomes 819.
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72);
    if (choice.slant_matrix) {
        // FreeType takes 16.16 fixed point: 0.2 becomes 13107. The transform stays on the face and
        // applies to each glyph loaded later.
        FT_Matrix m{static_cast<FT_Fixed>(choice.matrix.xx * 65536), static_cast<FT_Fixed>(choice.matrix.xy * 65536),
                    static_cast<FT_Fixed>(choice.matrix.yx * 65536), static_cast<FT_Fixed>(choice.matrix.yy * 65536)};
        FT_Set_Transform(face, &m, nullptr);
    }
    return font;
}

} // namespace vq::gdi

using namespace vq::gdi;

HFONT CreateFontIndirectW(const LOGFONTW* logfont)
{
    if (!logfont)
        return nullptr;
    // When no font can be made, insert_object gets null and answers with a null handle.
    return static_cast<HFONT>(insert_object(ObjectType::font, make_font(*logfont)));
}
