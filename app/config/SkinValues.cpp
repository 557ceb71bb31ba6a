// Parsing of skin-file values and the fonts made from them.
#include "config/SkinValues.h"

#include <cstdint>

namespace vq::config {

namespace {

// Turns the text values of a skin file into numbers, colours and fonts. Fonts take two steps:
// parse_font splits the text into a FontValue, using parse_decimal for the size and is_true for
// the flags, and create_skin_font makes the GDI font, which the caller must delete. Unusable text
// gives zero or false instead of an error.
bool is_true(const WCHAR* field, std::size_t length)
{
    static constexpr char word[] = "true";
    if (length != 4)
        return false;
    for (std::size_t i = 0; i < 4; ++i) {
        WCHAR c = field[i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<WCHAR>(c - u'A' + u'a');
        if (c != word[i])
            return false;
    }
    return true;
}

} // namespace

int parse_decimal(LPCWSTR text)
{
    if (!text)
        return 0;
    while (*text == u' ' || *text == u'\t')
        ++text;
    bool negative = false;
    if (*text == u'+' || *text == u'-')
        negative = *text++ == u'-';
    std::uint32_t value = 0;
    for (; *text >= u'0' && *text <= u'9'; ++text)
        value = value * 10u + static_cast<std::uint32_t>(*text - u'0');
    // Unsigned arithmetic keeps the wrap defined: "-1" becomes 4294967295, which converts back to
    // -1.
    if (negative)
        value = 0u - value;
    return static_cast<int>(value);
}

COLORREF parse_colour(LPCWSTR text) { return static_cast<COLORREF>(parse_decimal(text)) & 0x00FFFFFFu; }

FontValue parse_font(LPCWSTR text)
{
    // Zeroed, so it ends in a terminator even when cut; null text leaves it empty and gives a
    // default FontValue.
    WCHAR copy[SKIN_FONT_TEXT_MAX + 1] = {};
    for (int i = 0; text && text[i] && i < SKIN_FONT_TEXT_MAX; ++i)
        copy[i] = text[i];

    const WCHAR* fields[4] = {};
    std::size_t lengths[4] = {};
    int count = 0;
    const WCHAR* at = copy;
    while (count < 4) {
        // An empty field does not hold its place: "28,,true" makes "true" the face, not the bold
        // flag.
        while (*at == u',')
            ++at;
        if (!*at)
            break;
        fields[count] = at;
        while (*at && *at != u',')
            ++at;
        lengths[count] = static_cast<std::size_t>(at - fields[count]);
        ++count;
    }

    FontValue font_value;
    // The field has no terminator of its own; parsing stops at the comma.
    if (count > 0)
        font_value.size = parse_decimal(fields[0]);
    // The last element stays zero and ends the face name.
    if (count > 1)
        for (std::size_t i = 0; i < lengths[1] && i < LF_FACESIZE - 1; ++i)
            font_value.face[i] = fields[1][i];
    font_value.bold = count > 2 && is_true(fields[2], lengths[2]);
    font_value.italic = count > 3 && is_true(fields[3], lengths[3]);
    return font_value;
}

HFONT create_skin_font(const FontValue& font_value)
{
    LOGFONTW font {};
    // A positive height is the cell height, internal leading included.
    font.lfHeight = font_value.size;
    font.lfWeight = font_value.bold ? FW_SEMIBOLD : FW_MEDIUM;
    font.lfItalic = font_value.italic ? 1 : 0;
    font.lfCharSet = EASTEUROPE_CHARSET;
    font.lfOutPrecision = 6; // raster
    font.lfQuality = 5;      // ClearType
    for (int i = 0; i < LF_FACESIZE; ++i)
        font.lfFaceName[i] = font_value.face[i];
    return CreateFontIndirectW(&font);
}

} // namespace vq::config
