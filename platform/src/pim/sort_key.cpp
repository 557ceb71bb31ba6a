// ICU sort keys, one collator per locale on each thread.
#include "pim/sort_key.h"

#include <unicode/coll.h>

#include <map>
#include <memory>

namespace vq::pim {

// Makes a byte string whose bytewise order is the locale's order of the texts; keys of different
// locales do not compare.
std::vector<std::uint8_t> sort_key(std::u16string_view text, const std::string& locale)
{
    thread_local std::map<std::string, std::unique_ptr<icu::Collator>> cache;
    auto it = cache.find(locale);
    if (it == cache.end()) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale(locale.c_str()), status));
        if (U_FAILURE(status))
            c.reset();
        // A failed collator is cached as null too, so the thread does not try that locale again.
        it = cache.emplace(locale, std::move(c)).first;
    }
    std::vector<std::uint8_t> key;
    // The high byte goes first, so U+0061 (00 61) sorts before U+0141 (01 41).
    if (!it->second) { // no collator: code-unit order
        for (char16_t c : text) {
            key.push_back(std::uint8_t(c >> 8));
            key.push_back(std::uint8_t(c));
        }
        return key;
    }
    icu::UnicodeString s(false, text.data(), static_cast<int32_t>(text.size()));
    key.resize(64);
    int32_t n = it->second->getSortKey(s, key.data(), static_cast<int32_t>(key.size()));
    // getSortKey returns the full length needed even when the buffer is too small, so a second
    // call suffices.
    if (n > static_cast<int32_t>(key.size())) {
        key.resize(n);
        n = it->second->getSortKey(s, key.data(), n);
    }
    key.resize(n);
    return key;
}

} // namespace vq::pim
