// Strict UTF transforms over the lenient ones of base/utf.h, and ICU simple case folding.
#include "base/text.h"

#include "base/utf.h"

#include <unicode/uchar.h>

namespace vq::text {

namespace {

bool is_high(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The caller passes a valid code point or folded value; the pair branch turns U+1F600 into 0xF600
// and then D83D DE00.
void append_utf16(std::u16string& out, char32_t c)
{
    if (c < 0x10000) {
        out.push_back(char16_t(c));
    } else {
        c -= 0x10000;
        out.push_back(char16_t(0xD800 + (c >> 10)));
        out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
    }
}

} // namespace

std::optional<std::string> to_utf8(std::u16string_view text)
{
    // A high unit followed by a low one is stepped over as a pair, so a low unit the loop itself
    // lands on has no partner.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (is_high(text[i]) && i + 1 < text.size() && is_low(text[i + 1]))
            ++i;
        else if (is_high(text[i]) || is_low(text[i]))
            return std::nullopt;
    }
    return base::utf16_to_utf8(text);
}

std::optional<std::u16string> to_utf16(std::string_view utf8)
{
    // The lenient decoder marks what it could not read; UTF-8 comes back unchanged, anything
    // else does not.
    std::u16string text = base::utf8_to_utf16(utf8);
    // The overlong bytes C0 80 decode to two U+FFFD and come back as six other bytes, so they are
    // refused. A genuine U+FFFD (EF BF BD) comes back as itself and passes.
    if (base::utf16_to_utf8(text) != utf8)
        return std::nullopt;
    return text;
}

std::u16string_view view(const char16_t* text) { return text ? std::u16string_view(text) : std::u16string_view(); }

std::u16string fold(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (is_high(c) && i + 1 < text.size() && is_low(text[i + 1]))
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (is_high(c) || is_low(c)) {
            out.push_back(char16_t(c));
            continue;
        }
        char32_t folded = char32_t(u_foldCase(UChar32(c), U_FOLD_CASE_DEFAULT));
        // Simple folding keeps the plane, so the length stays the same.
        append_utf16(out, (c < 0x10000) == (folded < 0x10000) ? folded : c);
    }
    return out;
}

std::u16string_view cut(std::u16string_view text, std::size_t room)
{
    if (text.size() <= room)
        return text;
    // With room 2, "a" followed by D83D DE00 keeps just "a". Room 0 is tested first because room -
    // 1 would wrap.
    return text.substr(0, room > 0 && is_high(text[room - 1]) ? room - 1 : room);
}

bool copy_cut(std::u16string_view text, char16_t* out, std::size_t size)
{
    if (size == 0)
        return false;
    // One unit is held back for the terminator: "abcd" into 4 units gives "abc" and false.
    const std::u16string_view kept = cut(text, size - 1);
    kept.copy(out, kept.size());
    out[kept.size()] = 0;
    return kept.size() == text.size();
}

} // namespace vq::text
