// fontconfig's faces: the one a font description names, and the ranked lists of every installed
// font that texts fall back on, with the characters of each, read once per description.
#include "gdi/fallback.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <strings.h>
#include <tuple>

namespace vq::gdi {

namespace {

// choose_face turns to this family when the one asked for is empty or not installed under that
// name. It need not be installed itself, because that second match takes whatever font fontconfig
// ranks best.
constexpr const char* k_fallback_family = "DejaVu Sans";

bool fontconfig_ready()
{
    // fontconfig's configuration lives until the process ends; FcFini then frees it.
    static const bool ready = [] {
        // Runs once, on the first call, and the outcome is kept: a failed FcInit makes every later
        // call return false without another try.
        if (!FcInit())
            return false;
        std::atexit(FcFini);
        return true;
    }();
    return ready;
}

// The caller owns the pattern and must destroy it. An empty family is left out of the pattern, so
// the configuration's own defaults decide the family.
FcPattern* describe(const std::string& family, bool bold, bool italic)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return nullptr;
    if (!family.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    return pattern;
}

// The file of a font fontconfig has prepared for rendering: path, index, synthetic bold and slant.
bool read_file(FcPattern* font, FaceFile& out)
{
    FcChar8* path = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch)
        return false;
    // The assignment resets every field as well as copying the path, so nothing stays from an
    // earlier match into the same `out`, and a font without FC_INDEX keeps index 0. The copy
    // matters because the string belongs to the pattern, which the callers destroy.
    out = FaceFile { reinterpret_cast<const char*>(path) };
    FcPatternGetInteger(font, FC_INDEX, 0, &out.index);
    FcBool embolden = FcFalse;
    if (FcPatternGetBool(font, FC_EMBOLDEN, 0, &embolden) == FcResultMatch)
        out.embolden = embolden;
    FcMatrix* matrix = nullptr;
    if (FcPatternGetMatrix(font, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix) {
        out.slant = true;
        out.matrix[0] = matrix->xx;
        out.matrix[1] = matrix->xy;
        out.matrix[2] = matrix->yx;
        out.matrix[3] = matrix->yy;
    }
    return true;
}

// fontconfig's best face for the family; `exact` tells whether the family itself was found.
bool match(const std::string& family, bool bold, bool italic, FaceFile& out, bool& exact)
{
    FcPattern* pattern = describe(family, bold, italic);
    if (!pattern)
        return false;
    // A preference that weighs in the ranking, not a filter. The substitutions that follow must
    // both run before FcFontMatch, first the configuration's rules and then the defaults for
    // whatever is still unset.
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!found)
        return false;
    const bool ok = read_file(found, out);
    exact = false;
    // FcFontMatch answers with the nearest font even for a family that is not installed, so the
    // names have to be compared. A font can carry several family names, and one that matches,
    // ignoring case, is enough.
    FcChar8* name = nullptr;
    for (int i = 0; ok && FcPatternGetString(found, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        exact = exact || strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0;
    FcPatternDestroy(found);
    return ok;
}

} // namespace

bool choose_face(const std::string& family, bool bold, bool italic, FaceFile& out)
{
    if (!fontconfig_ready())
        return false;
    // Keyed by the family as asked for, so an unknown name that ended at the fallback family is
    // not matched again. Failures are not stored and are tried afresh.
    static std::map<std::tuple<std::string, bool, bool>, FaceFile> chosen;
    auto key = std::make_tuple(family, bold, italic);
    if (auto it = chosen.find(key); it != chosen.end()) {
        out = it->second;
        return true;
    }
    bool exact = false;
    if (family.empty() || !match(family, bold, italic, out, exact) || !exact) {
        if (!match(k_fallback_family, bold, italic, out, exact))
            return false;
    }
    chosen.emplace(key, out);
    return true;
}

FallbackList::~FallbackList()
{
    // Gives back the references that fill took with FcCharSetCopy. Copying a list is deleted, so
    // each is released once.
    for (FcCharSet* chars : m_chars)
        FcCharSetDestroy(chars);
}

const FallbackList& FallbackList::for_language(const std::string& family, bool bold, bool italic,
                                               const std::string& language)
{
    static std::map<std::tuple<std::string, bool, bool, std::string>, std::unique_ptr<FallbackList>> lists;
    // The lookup adds a null entry for a new description, which is filled just below. A list that
    // comes out empty is kept too and is not built again.
    auto& list = lists[std::make_tuple(family, bold, italic, language)];
    if (!list) {
        list = std::make_unique<FallbackList>();
        list->fill(family, bold, italic, language, false);
    }
    return *list;
}

const FallbackList& FallbackList::emoji()
{
    static const std::unique_ptr<FallbackList> list = [] {
        auto l = std::make_unique<FallbackList>();
        l->fill("emoji", false, false, "", true);
        return l;
    }();
    return *list;
}

// Appends to m_files and m_chars in step, so one index names a font in both; find depends on that.
// When fontconfig or the pattern is unavailable the list stays empty and find returns -1.
void FallbackList::fill(const std::string& family, bool bold, bool italic, const std::string& language, bool colour)
{
    if (!fontconfig_ready())
        return;
    FcPattern* pattern = describe(family, bold, italic);
    if (!pattern)
        return;
    if (!language.empty())
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language.c_str()));
    if (colour)
        FcPatternAddBool(pattern, FC_COLOR, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // Trimmed: a font that adds no character to those before it is left out.
    FcFontSet* set = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
    for (int i = 0; set && i < set->nfont; ++i) {
        // Merges the request into the font, which is where the synthetic bold and the slant matrix
        // that read_file looks for come from. The result is a new pattern, destroyed at the end of
        // each pass.
        FcPattern* font = FcFontRenderPrepare(nullptr, pattern, set->fonts[i]);
        if (!font)
            continue;
        FaceFile file;
        FcCharSet* chars = nullptr;
        FcBool scalable = FcFalse, has_colour = FcFalse;
        FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
        FcPatternGetBool(font, FC_COLOR, 0, &has_colour);
        // Bitmap fonts are left out, but for colour ones, which are scaled to any size.
        if ((scalable || has_colour) && read_file(font, file) &&
            FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) == FcResultMatch && chars) {
            m_files.push_back(std::move(file));
            // Takes a reference of the list's own, since `chars` belongs to the pattern destroyed
            // below.
            m_chars.push_back(FcCharSetCopy(chars));
        }
        FcPatternDestroy(font);
    }
    if (set)
        FcFontSetDestroy(set);
    FcPatternDestroy(pattern);
}

// With codes {A, B}, font 0 holding only A and font 2 holding both, the result is 2; if no font
// held both it would be 0. A font that holds only B is passed over, because the first character
// decides whether a font counts at all.
int FallbackList::find(const char32_t* codes, std::size_t count) const
{
    if (count == 0)
        return -1;
    int first = -1;
    for (std::size_t i = 0; i < m_chars.size(); ++i) {
        if (!FcCharSetHasChar(m_chars[i], codes[0]))
            continue;
        std::size_t held = 1;
        while (held < count && FcCharSetHasChar(m_chars[i], codes[held]))
            ++held;
        if (held == count)
            return static_cast<int>(i);
        if (first < 0)
            first = static_cast<int>(i);
    }
    return first;
}

std::string fontconfig_language(const std::string& locale)
{
    std::string lower;
    for (char c : locale)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Cuts at the first separator: "pt_BR" gives "pt", and "C.UTF-8" gives "c", which names no
    // language and so returns an empty string. Without a separator the whole name is the language.
    const std::size_t end = lower.find_first_of("_-.@");
    const std::string language = lower.substr(0, end);
    if (language.empty() || language == "c" || language == "posix")
        return "";
    if (language != "zh")
        return language;
    const std::string rest = end == std::string::npos ? "" : lower.substr(end);
    // Tested before the traditional script, so "zh_Hant_HK" gives "zh-hk" and not "zh-tw". A plain
    // "zh" or "zh_SG" reaches the last return, "zh-cn".
    if (rest.find("hk") != std::string::npos)
        return "zh-hk";
    if (rest.find("tw") != std::string::npos || rest.find("hant") != std::string::npos ||
        rest.find("mo") != std::string::npos)
        return "zh-tw";
    return "zh-cn";
}

} // namespace vq::gdi
