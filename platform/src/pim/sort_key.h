// Collation keys of file-as names in a locale (the store's own, records.h), kept with each contact
// so that the store reads its contacts in order through an index instead of sorting them at every
// read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vq::pim {

std::vector<std::uint8_t> sort_key(std::u16string_view text, const std::string& locale);

// The keys (as sort_key() makes them) of every text that the locale's collation holds equal to
// `text` at its first level, where only the letters count, not their accents or case: those
// between `low` and `high`, both included. Nothing when the locale has no collation (its keys are
// then in code-unit order).
struct KeyRange {
    std::vector<std::uint8_t> low, high;
};
std::optional<KeyRange> same_letters_range(std::u16string_view text, const std::string& locale);

} // namespace vq::pim
