// Laying out a line: the Unicode bidirectional algorithm (ICU) gives each character its level; the
// line is cut into clusters (ICU's grapheme clusters), each drawn by one face (Font::face_for);
// runs of one level, script and face are shaped by HarfBuzz and placed left to right in the
// visual order of their levels.
//
// Advances: a glyph of an outline face moves the pen by its hinted advance, as FreeType renders
// it, plus what the face's positioning tables add (HarfBuzz's advance less its own nominal one),
// so the text lands where its rendered glyphs expect it. The chosen face draws Latin, Greek and
// Cyrillic with neither kerning nor optional ligatures: those texts keep the widths and pixels
// they have always had, and a row's cut does not move as it is repainted.
#include "gdi/text_layout.h"

#include "gdi/fallback.h"
#include "gdi/font.h"
#include "locale/settings.h"

#include <hb.h>
#include <unicode/ubidi.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

namespace vq::gdi {

namespace {

bool is_bidi_sensitive(char32_t c)
{
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
           (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF) || c == 0x061C ||
           (c >= 0x200E && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool is_invisible(char32_t c) { return c >= 0xAD && u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT); }

bool is_kana(char32_t c)
{
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F);
}
bool is_hangul(char32_t c)
{
    return (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F);
}

// A cluster shown as emoji: asked for (VS16, a skin tone, a keycap, a flag, a joined sequence)
// or an emoji character that is one by default, unless VS15 asks for text.
bool shows_as_emoji(const char32_t* c, std::size_t n)
{
    bool joined = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (c[i] == 0xFE0E)
            return false;
        if (c[i] == 0xFE0F || (c[i] >= 0x1F3FB && c[i] <= 0x1F3FF) || c[i] == 0x20E3 ||
            (c[i] >= 0x1F1E6 && c[i] <= 0x1F1FF))
            return true;
        joined = joined || c[i] == 0x200D;
    }
    return c[0] >= 0x2000 && (u_hasBinaryProperty(c[0], UCHAR_EMOJI_PRESENTATION) ||
                              (joined && u_hasBinaryProperty(c[0], UCHAR_EXTENDED_PICTOGRAPHIC)));
}

bool keeps_old_metrics(hb_script_t script)
{
    return script == HB_SCRIPT_LATIN || script == HB_SCRIPT_GREEK || script == HB_SCRIPT_CYRILLIC ||
           script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED;
}

// Characters no installed font has are named once each on stderr, for whoever wonders at a box.
void report_missing(char32_t c)
{
    static std::set<char32_t> reported;
    if (reported.size() < 64 && reported.insert(c).second)
        std::fprintf(stderr, "velquin: no installed font has a glyph for U+%04X\n", static_cast<unsigned>(c));
}

struct Cluster {
    std::size_t start, end; // characters
    Face* face;
    hb_script_t script;
    UBiDiLevel level;
};

struct Run {
    std::size_t start, end;
    Face* face;
    hb_script_t script;
    UBiDiLevel level;
};

// The line in UTF-16 for ICU, and for each UTF-16 unit the character it belongs to.
struct Utf16 {
    std::u16string units;
    std::vector<std::uint32_t> character;
    std::vector<std::uint32_t> first_unit; // per character
};

Utf16 to_utf16(std::u32string_view text)
{
    Utf16 u;
    u.units.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        u.first_unit.push_back(static_cast<std::uint32_t>(u.units.size()));
        if (c >= 0x10000 && c <= 0x10FFFF) {
            u.units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            u.units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
            u.character.push_back(static_cast<std::uint32_t>(i));
        } else {
            u.units.push_back(static_cast<char16_t>(c));
        }
        u.character.push_back(static_cast<std::uint32_t>(i));
    }
    return u;
}

// Each character's embedding level; the paragraph's direction.
bool resolve_levels(const Utf16& u, std::size_t count, Direction direction, std::vector<UBiDiLevel>& levels)
{
    struct Bidi {
        UBiDi* bidi = ubidi_open();
        ~Bidi() { ubidi_close(bidi); }
    };
    thread_local Bidi b;
    UErrorCode status = U_ZERO_ERROR;
    const UBiDiLevel paragraph = direction == Direction::automatic     ? UBIDI_DEFAULT_LTR
                               : direction == Direction::left_to_right ? 0
                                                                       : 1;
    ubidi_setPara(b.bidi, reinterpret_cast<const UChar*>(u.units.data()), static_cast<int32_t>(u.units.size()),
                  paragraph, nullptr, &status);
    const UBiDiLevel* unit_levels = U_SUCCESS(status) ? ubidi_getLevels(b.bidi, &status) : nullptr;
    if (!unit_levels || U_FAILURE(status))
        return false;
    for (std::size_t i = 0; i < count; ++i)
        levels[i] = unit_levels[u.first_unit[i]];
    return ubidi_getParaLevel(b.bidi) & 1;
}

// Where clusters start: every character of a line without marks or joiners, else ICU's
// grapheme boundaries.
std::vector<std::size_t> cluster_starts(std::u32string_view text, const Utf16* u)
{
    std::vector<std::size_t> starts;
    if (!u) {
        for (std::size_t i = 0; i < text.size(); ++i)
            starts.push_back(i);
        return starts;
    }
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* it = ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar*>(u->units.data()),
                                   static_cast<int32_t>(u->units.size()), &status);
    if (U_FAILURE(status)) {
        if (it)
            ubrk_close(it);
        return cluster_starts(text, nullptr);
    }
    for (int32_t at = ubrk_first(it); at != UBRK_DONE && static_cast<std::size_t>(at) < u->units.size();
         at = ubrk_next(it))
        starts.push_back(u->character[static_cast<std::size_t>(at)]);
    ubrk_close(it);
    return starts;
}

// The language fontconfig ranks fonts for: the user's, and for Han characters the one kana or
// hangul in the same text point to.
std::string language_of(std::u32string_view text, std::string& han)
{
    const std::string user = fontconfig_language(vq::locale::user_locale());
    han = user;
    for (char32_t c : text) {
        if (is_kana(c)) {
            han = "ja";
            break;
        }
        if (is_hangul(c))
            han = "ko";
    }
    return user;
}

// The clusters of the line with their face, script and level; invisible-only clusters and
// characters of no script of their own take their neighbours'.
std::vector<Cluster> find_clusters(Font& font, std::u32string_view text, const Utf16* u,
                                   const std::vector<UBiDiLevel>& levels, const std::string& language,
                                   const std::string& han)
{
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<std::size_t> starts = cluster_starts(text, u);
    std::vector<Cluster> clusters;
    std::vector<char32_t> visible;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        Cluster c { starts[k], k + 1 < starts.size() ? starts[k + 1] : text.size(), nullptr, HB_SCRIPT_COMMON,
                    levels[starts[k]] };
        visible.clear();
        for (std::size_t i = c.start; i < c.end; ++i)
            if (!is_invisible(text[i]))
                visible.push_back(text[i]);
        if (!visible.empty()) {
            c.script = hb_unicode_script(unicode, visible[0]);
            const bool emoji = shows_as_emoji(text.data() + c.start, c.end - c.start);
            c.face = &font.face_for(visible.data(), visible.size(), emoji, c.script == HB_SCRIPT_HAN ? han : language);
        }
        clusters.push_back(c);
    }
    auto neutral = [](hb_script_t s) {
        return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
    };
    Face* face = nullptr;
    hb_script_t script = HB_SCRIPT_COMMON;
    for (Cluster& c : clusters) {
        face = c.face ? c.face : face;
        c.face = face;
        script = neutral(c.script) ? script : c.script;
        c.script = neutral(c.script) ? script : c.script;
    }
    for (std::size_t k = clusters.size(); k-- > 0;) {
        face = clusters[k].face ? clusters[k].face : face;
        clusters[k].face = face ? face : &font.face();
        script = neutral(clusters[k].script) ? script : clusters[k].script;
        clusters[k].script = script;
    }
    return clusters;
}

std::vector<Run> find_runs(const std::vector<Cluster>& clusters)
{
    std::vector<Run> runs;
    for (const Cluster& c : clusters) {
        if (!runs.empty() && runs.back().face == c.face && runs.back().script == c.script &&
            runs.back().level == c.level)
            runs.back().end = c.end;
        else
            runs.push_back({ c.start, c.end, c.face, c.script, c.level });
    }
    return runs;
}

struct Shaped {
    unsigned index;
    std::uint32_t cluster;
    long advance; // 26.6
    long x_offset, y_offset;
};

void shape(Font& font, std::u32string_view text, const Run& run, const std::string& language, std::vector<Shaped>& out)
{
    struct Buffer {
        hb_buffer_t* buffer = hb_buffer_create();
        ~Buffer() { hb_buffer_destroy(buffer); }
    };
    thread_local Buffer b;
    hb_buffer_t* buffer = b.buffer;
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_codepoints(buffer, reinterpret_cast<const hb_codepoint_t*>(text.data()),
                             static_cast<int>(text.size()), static_cast<unsigned>(run.start),
                             static_cast<int>(run.end - run.start));
    hb_buffer_set_direction(buffer, run.level & 1 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, run.script);
    hb_buffer_set_language(buffer, hb_language_from_string(language.c_str(), -1));
    hb_buffer_set_flags(buffer, static_cast<hb_buffer_flags_t>(HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES |
                                                               (run.start == 0 ? HB_BUFFER_FLAG_BOT : 0) |
                                                               (run.end == text.size() ? HB_BUFFER_FLAG_EOT : 0)));
    static const hb_feature_t k_old_metrics[] = {
        { HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END },
        { HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END },
        { HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END },
    };
    Face& face = *run.face;
    const bool old_metrics = &face == &font.face() && keeps_old_metrics(run.script);
    hb_font_t* shaper = face.shaper();
    hb_shape(shaper, buffer, old_metrics ? k_old_metrics : nullptr, old_metrics ? 3 : 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    for (unsigned i = 0; i < count; ++i) {
        long advance = pos[i].x_advance;
        if (!face.colour() && advance != 0)
            advance += 64L * face.glyph(info[i].codepoint).advance -
                       hb_font_get_glyph_h_advance(shaper, info[i].codepoint);
        out.push_back({ info[i].codepoint, info[i].cluster, advance, pos[i].x_offset, pos[i].y_offset });
    }
}

int to_pixels(long long v) { return static_cast<int>((v + 32) >> 6); }

} // namespace

int TextLayout::prefix_width(std::size_t count) const
{
    long long w = 0;
    for (std::size_t i = 0; i < count && i < advances.size(); ++i)
        w += advances[i];
    return to_pixels(w);
}

TextLayout lay_out(Font& font, std::u32string_view text, Direction direction)
{
    TextLayout layout;
    const std::size_t n = text.size();
    layout.advances.assign(n, 0);
    layout.starts.assign(n, 0);
    if (n == 0)
        return layout;
    layout.starts[0] = 1;
    bool bidi = direction == Direction::right_to_left, simple = true;
    for (char32_t c : text) {
        bidi = bidi || is_bidi_sensitive(c);
        simple = simple && c < 0x300;
    }
    std::vector<UBiDiLevel> levels(n, 0);
    Utf16 u;
    if (bidi || !simple)
        u = to_utf16(text);
    if (bidi)
        layout.right_to_left = resolve_levels(u, n, direction, levels);
    std::string han;
    const std::string language = language_of(text, han);
    const std::vector<Run> runs = find_runs(
        find_clusters(font, text, bidi || !simple ? &u : nullptr, levels, language, han));

    // Runs in visual order (rule L2 over the runs' levels).
    std::vector<int32_t> order(runs.size());
    std::vector<UBiDiLevel> run_levels;
    for (const Run& r : runs)
        run_levels.push_back(r.level);
    ubidi_reorderVisual(run_levels.data(), static_cast<int32_t>(runs.size()), order.data());

    std::vector<Shaped> shaped;
    long long pen = 0;
    for (int32_t k : order) {
        const Run& run = runs[static_cast<std::size_t>(k)];
        shaped.clear();
        shape(font, text, run, run.script == HB_SCRIPT_HAN ? han : language, shaped);
        for (const Shaped& s : shaped) {
            layout.glyphs.push_back({ run.face, s.index, to_pixels(pen + s.x_offset),
                                      to_pixels(-static_cast<long long>(s.y_offset)), s.cluster });
            pen += s.advance;
            if (s.cluster < n) {
                layout.advances[s.cluster] += static_cast<std::int32_t>(s.advance);
                layout.starts[s.cluster] = 1;
            }
            if (s.index == 0 && s.cluster < n && !is_invisible(text[s.cluster]) &&
                u_charType(text[s.cluster]) != U_CONTROL_CHAR) {
                ++layout.missing;
                report_missing(text[s.cluster]);
            }
        }
    }
    layout.width = std::max(0, to_pixels(pen));
    return layout;
}

} // namespace vq::gdi
