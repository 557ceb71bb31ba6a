// Collation keys of file-as names in the user's locale, kept with each contact so that the store
// reads its contacts in order through an index instead of sorting them at every read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vq::pim {

std::vector<std::uint8_t> sort_key(std::u16string_view text, const std::string& locale);

} // namespace vq::pim
