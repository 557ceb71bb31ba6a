// Wildcard matching with one backtrack point (the last `*`), linear in practice.
#include "fs/pattern.h"

#include "base/text.h"

namespace vq::fs {

// Compares the case-folded texts from left to right and, on a mismatch, goes back to the last `*`
// and lets it take one more character.
bool name_matches(std::u16string_view pattern_text, std::u16string_view name_text)
{
    if (pattern_text == u"*.*")
        pattern_text = u"*";
    std::u16string pattern = text::fold(pattern_text);
    std::u16string name = text::fold(name_text);
    std::size_t p = 0, n = 0;
    std::size_t star = std::u16string::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            resume = n;
        } else if (star != std::u16string::npos) {
            // For *ab against aab, b fails on the second a; the star then takes the first a and ab
            // matches the rest.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // Stars left over match the empty rest.
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

} // namespace vq::fs
