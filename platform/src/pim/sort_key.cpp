// ICU sort keys, one collator per locale on each thread.
#include "pim/sort_key.h"

#include <unicode/coll.h>

#include <map>
#include <memory>

namespace vq::pim {

namespace {

// The locale's collator; null when ICU has none for it.
icu::Collator* collator_of(const std::string& locale)
{
    // Being per thread, the map needs no lock, and the collators it owns stay valid until their
    // thread ends.
    thread_local std::map<std::string, std::unique_ptr<icu::Collator>> cache;
    auto it = cache.find(locale);
    if (it == cache.end()) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale(locale.c_str()), status));
        if (U_FAILURE(status))
            c.reset();
        // A failure is stored too, as null, so a locale without a collator is not tried again on
        // this thread.
        it = cache.emplace(locale, std::move(c)).first;
    }
    return it->second.get();
}

std::vector<std::uint8_t> icu_key(icu::Collator& collator, std::u16string_view text)
{
    // Aliases the caller's characters without copying them; false says that no terminating zero
    // need follow.
    icu::UnicodeString s(false, text.data(), static_cast<int32_t>(text.size()));
    std::vector<std::uint8_t> key(64);
    int32_t n = collator.getSortKey(s, key.data(), static_cast<int32_t>(key.size()));
    // getSortKey returns the size the whole key needs, even when the buffer is too short. A result
    // of 90 against 64 bytes means the key is incomplete and is made again with 90.
    if (n > static_cast<int32_t>(key.size())) {
        key.resize(n);
        n = collator.getSortKey(s, key.data(), n);
    }
    key.resize(n);
    return key;
}

// A bound of the keys equal to `key` at the first level; empty when ICU cannot make it.
std::vector<std::uint8_t> first_level_bound(const std::vector<std::uint8_t>& key, UColBoundMode mode)
{
    // A bound can be a little longer than the part of the key it is made from, hence the spare
    // bytes.
    std::vector<std::uint8_t> bound(key.size() + 4);
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = icu::Collator::getBound(key.data(), int32_t(key.size()), mode, 1, bound.data(), int32_t(bound.size()),
                                        status);
    if (U_FAILURE(status) || n > int32_t(bound.size()))
        return {};
    bound.resize(n);
    return bound;
}

} // namespace

std::vector<std::uint8_t> sort_key(std::u16string_view text, const std::string& locale)
{
    if (icu::Collator* collator = collator_of(locale))
        return icu_key(*collator, text);
    std::vector<std::uint8_t> key; // no collator: code-unit order
    // High byte first, so that comparing bytes compares code units: U+00E9 gives 00 E9 and sorts
    // before U+0100, 01 00.
    for (char16_t c : text) {
        key.push_back(std::uint8_t(c >> 8));
        key.push_back(std::uint8_t(c));
    }
    return key;
}

std::optional<KeyRange> same_letters_range(std::u16string_view text, const std::string& locale)
{
    icu::Collator* collator = collator_of(locale);
    if (!collator)
        return std::nullopt;
    std::vector<std::uint8_t> key = icu_key(*collator, text);
    KeyRange range { first_level_bound(key, UCOL_BOUND_LOWER), first_level_bound(key, UCOL_BOUND_UPPER) };
    // Half a range is no use for a lookup, so one failed bound gives the same answer as no
    // collator.
    if (range.low.empty() || range.high.empty())
        return std::nullopt;
    return range;
}

} // namespace vq::pim
