// Bounded UTF-16 copies.
#include "MUtils/Text.h"

// Measures, copies, searches and flattens terminated texts. CopyText empties its target and goes
// on through AppendText to AppendTextPart, where the cutting is done, so the rules on capacity and
// surrogates are kept in one place.
std::size_t TextLength(LPCWSTR text)
{
    std::size_t n = 0;
    while (text && text[n])
        ++n;
    return n;
}

std::u16string_view CutText(std::u16string_view text, std::size_t room)
{
    if (text.size() <= room)
        return text;
    const bool splits_pair = room > 0 && text[room - 1] >= 0xD800 && text[room - 1] <= 0xDBFF;
    return text.substr(0, splits_pair ? room - 1 : room);
}

bool CopyText(WCHAR* target, std::size_t capacity, LPCWSTR source)
{
    if (!target || capacity == 0)
        return false;
    target[0] = 0;
    return AppendText(target, capacity, source);
}

bool AppendText(WCHAR* target, std::size_t capacity, LPCWSTR source)
{
    return AppendTextPart(target, capacity, source, TextLength(source));
}

bool AppendTextPart(WCHAR* target, std::size_t capacity, LPCWSTR source, std::size_t length)
{
    if (!target || capacity == 0)
        return false;
    std::size_t at = TextLength(target);
    if (at >= capacity)
        at = capacity - 1;
    const std::u16string_view kept = CutText(std::u16string_view(source, length), capacity - 1 - at);
    kept.copy(target + at, kept.size());
    target[at + kept.size()] = 0;
    return kept.size() == length;
}

bool ContainsText(LPCWSTR text, LPCWSTR word)
{
    // An empty word is found in a text that has characters, but not in an empty one.
    for (LPCWSTR at = text; at && *at; ++at) {
        LPCWSTR a = at, w = word;
        while (*w && *a == *w) {
            ++a;
            ++w;
        }
        if (!*w)
            return true;
    }
    return false;
}

std::u16string OnOneLine(LPCWSTR text)
{
    std::u16string line;
    line.reserve(TextLength(text));
    for (std::size_t i = 0; text && text[i]; ++i) {
        // Skips the CR of a pair, so that its LF alone yields the space.
        if (text[i] == u'\r' && text[i + 1] == u'\n')
            ++i;
        line.push_back(text[i] == u'\r' || text[i] == u'\n' ? u' ' : text[i]);
    }
    return line;
}

std::u16string FillInText(LPCWSTR pattern, std::initializer_list<std::u16string> values)
{
    std::u16string out;
    auto next = values.begin();
    for (LPCWSTR p = pattern ? pattern : u""; *p; ++p) {
        if (p[0] == u'%' && (p[1] == u's' || p[1] == u'd') && next != values.end()) {
            out += *next++;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

std::u16string DecimalText(long long n)
{
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}
