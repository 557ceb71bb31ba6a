// Stepping through a text by the characters a reader sees.
#include <platform/locale.h>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace {

// The code point at `at` into `c`; where the next one starts. A lone half of a pair is a
// character of its own, and the terminator is never stepped over.
std::size_t step(LPCWSTR text, std::size_t at, UChar32& c)
{
    c = text[at++];
    if (U16_IS_LEAD(c) && U16_IS_TRAIL(text[at]))
        c = U16_GET_SUPPLEMENTARY(c, text[at++]);
    return at;
}

bool is_mark(UChar32 c)
{
    const int8_t type = u_charType(c);
    return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK;
}

} // namespace

LPWSTR CharNextW(LPCWSTR text)
{
    if (!text)
        return nullptr;
    if (!*text)
        return const_cast<LPWSTR>(text);
    UChar32 c;
    std::size_t at = step(text, 0, c);
    while (text[at]) {
        const std::size_t next = step(text, at, c);
        if (!is_mark(c))
            break;
        at = next;
    }
    return const_cast<LPWSTR>(text + at);
}
