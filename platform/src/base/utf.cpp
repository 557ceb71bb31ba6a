// UTF-8 <-> UTF-16 conversion.
#include "base/utf.h"

namespace vq::base {

namespace {

char16_t* put_utf16(char16_t* out, char32_t cp)
{
    if (cp >= 0x10000) {
        cp -= 0x10000;
        *out++ = static_cast<char16_t>(0xD800 + (cp >> 10));
        *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
        *out++ = static_cast<char16_t>(cp);
    }
    return out;
}

} // namespace

// A sequence never writes more units than it has bytes: one to three bytes give one unit, four
// give two, a rejected byte gives one. That is why text.size() units are enough and `out` has no
// bound check.
std::size_t utf8_to_utf16(std::string_view text, char16_t* out)
{
    char16_t* const start = out;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits tell how many continuation bytes follow: E2 gives 2. A stray
        // continuation byte (80 to BF) or F8 and above gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // The added 1 keeps the bound from firing for a single byte; for longer forms the last
        // continuation byte must lie inside the text.
        if (extra < 0 || i + extra >= text.size() + (extra == 0 ? 1 : 0)) {
            *out++ = u'\uFFFD';
            // One byte is passed, not the claimed length, so a text ending in E2 82 gives two
            // U+FFFD.
            ++i;
            continue;
        }
        // The mask drops the length bits: E2 82 AC starts as 2, then becomes 0x82 and 0x20AC.
        char32_t cp = extra == 0 ? c : c & (0x7F >> (extra + 1));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        static constexpr char32_t k_min[] = { 0, 0x80, 0x800, 0x10000 };
        // Overlong forms, surrogates and values past U+10FFFF are refused even when well shaped:
        // C0 80 yields 0, below the 0x80 a two-byte form must reach.
        if (!ok || cp < k_min[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            *out++ = u'\uFFFD';
            ++i;
            continue;
        }
        out = put_utf16(out, cp);
        i += 1 + extra;
    }
    return static_cast<std::size_t>(out - start);
}

std::u16string utf8_to_utf16(std::string_view text)
{
    std::u16string out(text.size(), u'\0');
    // The three bytes of U+20AC reserve three units and shrink to one.
    out.resize(utf8_to_utf16(text, out.data()));
    return out;
}

std::string utf16_to_utf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

} // namespace vq::base
