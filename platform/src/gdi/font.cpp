// Fonts: fontconfig chooses the face (an unknown face falls back to the system sans face), which is
// sized to the requested cell height; a cluster it has no glyph for is drawn from the emoji font
// or from fontconfig's first font for it at the same size. Layouts and their masks are kept per
// font, within a budget.
#include "gdi/font.h"

#include "gdi/fallback.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <climits>
#include <cmath>

namespace vq::gdi {

namespace {

// Cell height in pixels for a description whose lfHeight is 0, and also the em size at which
// make_font opens a face to measure it.
constexpr int k_default_height = 16;
constexpr int k_max_height = 1024;
// Layouts and masks kept per font: lines of a list row's length (a mask some 10 KB), a few
// screenfuls of them; past that they start afresh.
constexpr std::size_t k_max_layout_bytes = 2u * 1024 * 1024;
constexpr std::size_t k_max_mask_glyphs = 256;
constexpr long long k_max_mask_pixels = 256 * 1024;
constexpr std::size_t k_max_mask_layers = 4096;

// Encodes the name as UTF-8 for fontconfig: U+00E9 becomes C3 A9. Reading stops at a zero or after
// LF_FACESIZE - 1 units, so an unterminated array is not overrun. Surrogate units add nothing to
// the name.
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

// An estimate for the budget in Font::layout. The text is counted because the map keeps its own
// copy of it as the key.
std::size_t layout_bytes(const TextLayout& l, std::size_t text)
{
    return sizeof l + l.glyphs.size() * sizeof(PlacedGlyph) + l.advances.size() * 5 + text * sizeof(char32_t);
}

// Two passes: the first finds the box of all inked glyphs and sets colour glyphs aside, the second
// writes coverage into that box. Glyphs are fetched again in the second pass because a reference
// from Face::glyph holds only until the next call.
RunMask merge(const TextLayout& layout)
{
    RunMask m;
    if (layout.glyphs.size() > k_max_mask_glyphs)
        return m;
    // The box of every inked glyph at its place.
    long long x0 = LLONG_MAX, y0 = LLONG_MAX, x1 = LLONG_MIN, y1 = LLONG_MIN;
    for (const PlacedGlyph& p : layout.glyphs) {
        const Glyph& g = p.face->glyph(p.index);
        m.last_pen = std::max<long long>(m.last_pen, p.x);
        if (!g.colour.empty()) {
            m.colour.push_back(p);
        } else if (g.width > 0 && g.height > 0) {
            // A glyph at pen 10 with left -1 and width 8 covers columns 9 to 16, so x0 is 9 and x1
            // is 17. Rows grow downwards while `top` counts upwards from the baseline, hence the
            // subtraction.
            x0 = std::min<long long>(x0, p.x + g.left);
            x1 = std::max<long long>(x1, p.x + g.left + g.width);
            y0 = std::min<long long>(y0, p.y - g.top);
            y1 = std::max<long long>(y1, p.y - g.top + g.height);
        }
    }
    // Still at their starting extremes when no glyph had ink to merge. Colour glyphs alone make a
    // usable mask without coverage; a layout of blanks does not.
    if (x0 >= x1) {
        m.usable = !m.colour.empty();
        return m;
    }
    // The side limits keep layer positions and row ends within their 16-bit fields. The box is
    // computed in long long, so it is checked before anything is narrowed to int.
    if ((x1 - x0) * (y1 - y0) > k_max_mask_pixels || x1 - x0 > 0xFFFF || y1 - y0 > 0xFFFF)
        return m;
    m.left = static_cast<int>(x0);
    m.top = static_cast<int>(y0);
    m.width = static_cast<int>(x1 - x0);
    m.height = static_cast<int>(y1 - y0);
    m.coverage.assign(static_cast<std::size_t>(m.width) * m.height, 0);
    for (const PlacedGlyph& p : layout.glyphs) {
        const Glyph& g = p.face->glyph(p.index);
        if (!g.colour.empty())
            continue;
        const int gx = static_cast<int>(p.x + g.left - x0), gy = static_cast<int>(p.y - g.top - y0);
        for (int r = 0; r < g.height; ++r)
            for (int c = g.ink[2 * r]; c < g.ink[2 * r + 1]; ++c) {
                const std::uint8_t v = g.coverage[static_cast<std::size_t>(r) * g.width + c];
                std::uint8_t& d = m.coverage[static_cast<std::size_t>(gy + r) * m.width + gx + c];
                // The mask holds one coverage value per pixel, so where glyphs overlap the first
                // stays in the mask and each later one becomes a layer of its own. Adding or
                // taking the larger value would differ from drawing the glyphs one after another.
                if (v && d) { // inked again: blended after the mask, in glyph order
                    if (m.layers.size() == k_max_mask_layers)
                        return RunMask {};
                    // Too many overlaps drop the whole mask, including what has been merged so
                    // far.
                    m.layers.push_back({ static_cast<std::uint16_t>(gx + c), static_cast<std::uint16_t>(gy + r), v });
                } else if (v) {
                    d = v;
                }
            }
    }
    m.ink.resize(static_cast<std::size_t>(m.height) * 2);
    for (int r = 0; r < m.height; ++r) {
        const std::uint8_t* row = m.coverage.data() + static_cast<std::size_t>(r) * m.width;
        // A blank row ends with both bounds equal to the width, which is an empty range for a loop
        // over the inked columns.
        int first = 0, last = m.width;
        while (first < last && !row[first])
            ++first;
        while (last > first && !row[last - 1])
            --last;
        m.ink[2 * r] = static_cast<std::uint16_t>(first);
        m.ink[2 * r + 1] = static_cast<std::uint16_t>(last);
    }
    m.usable = true;
    return m;
}

} // namespace

int Font::rasterised() const
{
    int n = m_face->rasterised;
    // A fallback list can lead back to the chosen face, since Face::open shares a face of the same
    // file and size; it is skipped so that its glyphs are not counted twice. Slots not opened yet
    // are null.
    auto add = [&n, this](const Fallbacks& f) {
        for (const auto& face : f.faces)
            if (face && face != m_face)
                n += face->rasterised;
    };
    for (const auto& [language, fallbacks] : m_fallbacks)
        add(fallbacks);
    add(m_emoji);
    return n;
}

std::shared_ptr<const TextLayout> Font::layout(std::u32string_view text, Direction direction)
{
    Layouts& layouts = m_layouts[static_cast<std::size_t>(direction)];
    if (auto it = layouts.find(text); it != layouts.end())
        return it->second;
    auto made = std::make_shared<const TextLayout>(lay_out(*this, text, direction));
    const std::size_t bytes = layout_bytes(*made, text.size());
    // The budget is one total for all three directions, so all the maps are emptied together.
    // Callers that still hold a layout keep it alive through their shared_ptr. The new layout is
    // added afterwards, even if it exceeds the budget by itself.
    if (m_layout_bytes + bytes > k_max_layout_bytes) {
        for (Layouts& l : m_layouts)
            l.clear();
        m_layout_bytes = 0;
    }
    m_layout_bytes += bytes;
    layouts.emplace(std::u32string(text), made);
    return made;
}

const RunMask* Font::run_mask(const TextLayout& layout)
{
    if (!layout.mask) {
        // A text drawn once never pays for a mask; the second draw builds it. An unusable result
        // is stored as well, so merge is not tried again for that layout.
        if (layout.draws++ == 0)
            return nullptr;
        layout.mask = merge(layout);
        const RunMask& m = *layout.mask;
        // Only added here, not checked: the next new text in Font::layout compares the total with
        // the budget.
        m_layout_bytes += m.coverage.size() + m.layers.size() * sizeof(RunMask::Layer) +
                          m.colour.size() * sizeof(PlacedGlyph);
    }
    return layout.mask->usable ? &*layout.mask : nullptr;
}

Face* Font::fallback_face(Fallbacks& fallbacks, const char32_t* codes, std::size_t count)
{
    const int i = fallbacks.list->find(codes, count);
    if (i < 0)
        return nullptr;
    // Slots follow the list's indices, so a face is opened only when a cluster needs it. One that
    // fails to open stays null, and the caller then settles for the chosen face.
    if (fallbacks.faces.size() < static_cast<std::size_t>(fallbacks.list->size()))
        fallbacks.faces.resize(static_cast<std::size_t>(fallbacks.list->size()));
    auto& face = fallbacks.faces[static_cast<std::size_t>(i)];
    if (!face)
        face = Face::open(fallbacks.list->file(i), m_em64);
    return face.get();
}

Face& Font::face_for(const char32_t* codes, std::size_t count, bool emoji, const std::string& language)
{
    if (emoji) {
        if (!m_emoji.list)
            m_emoji.list = &FallbackList::emoji();
        // The emoji list may also answer with a font that has no colour glyphs; that one is passed
        // over, and the cluster is treated like ordinary text below.
        if (Face* face = fallback_face(m_emoji, codes, count); face && face->colour())
            return *face;
    }
    // An empty cluster counts as held and gets the chosen face.
    bool held = true;
    for (std::size_t i = 0; i < count && held; ++i)
        held = m_face->index_of(codes[i]) != 0;
    if (held)
        return *m_face;
    Fallbacks& fallbacks = m_fallbacks[language];
    if (!fallbacks.list)
        fallbacks.list = &FallbackList::for_language(m_family, m_bold, m_italic, language);
    if (Face* face = fallback_face(fallbacks, codes, count))
        return *face;
    // No installed font will do, so the chosen face draws the cluster with its own missing-glyph
    // box.
    return *m_face;
}

std::shared_ptr<Font> make_font(const LOGFONTW& lf)
{
    FaceFile choice;
    const std::string family = face_name_utf8(lf);
    // Weight is reduced to two steps: FW_SEMIBOLD and above asks fontconfig for bold, anything
    // lighter for regular.
    const bool bold = lf.lfWeight >= FW_SEMIBOLD, italic = lf.lfItalic != 0;
    if (!choose_face(family, bold, italic, choice))
        return nullptr;
    // The cell is measured on the face at its own units; it is then opened at the size that gives.
    auto measuring = Face::open(choice, 64 * k_default_height);
    if (!measuring)
        return nullptr;
    FT_Face face = measuring->ft();

    // Cell height = ascent + descent of the Windows metrics, as the platform measures a font.
    double ascender = face->ascender, descender = -face->descender;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        ascender = os2->usWinAscent;
        descender = os2->usWinDescent;
    }
    // units_per_EM is 0 for a face that is not scalable. This and the next line keep both divisors
    // above zero.
    const double units = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    const double extent = ascender + descender > 0 ? ascender + descender : units;
    auto font = std::make_shared<Font>();
    double em;
    // A positive lfHeight is the cell height, a negative one the em size, and 0 the default cell.
    // With 1000 units to the em, ascent 900 and descent 300, a height of 24 gives an em of 24 *
    // 1000 / 1200 = 20, and -20 gives the same em and a cell of 24.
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
    // Taken as the remainder so the two always add up to the height. With a height of 10 split 3
    // to 1, rounding both would give 8 + 3 = 11; this gives 8 + 2.
    font->descent = font->height - font->ascent;
    font->m_em64 = std::lround(em * 64);
    // The measuring face is reused when the computed size happens to be the one it was opened at.
    font->m_face = font->m_em64 == 64 * k_default_height ? measuring : Face::open(choice, font->m_em64);
    if (!font->m_face)
        return nullptr;
    font->logfont = lf;
    // Ends the stored name whatever the caller passed, so later readers of logfont find a
    // terminator.
    font->logfont.lfFaceName[LF_FACESIZE - 1] = 0;
    font->file = choice.path;
    font->m_family = family;
    font->m_bold = bold;
    font->m_italic = italic;
    return font;
}

} // namespace vq::gdi

using namespace vq::gdi;

HFONT CreateFontIndirectW(const LOGFONTW* logfont)
{
    if (!logfont)
        return nullptr;
    return static_cast<HFONT>(insert_object(ObjectType::font, make_font(*logfont)));
}
