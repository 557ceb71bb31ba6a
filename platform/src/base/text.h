// UTF-16 <-> UTF-8 for host names and store text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vq::text {

// nullopt: the text holds an unpaired surrogate, which has no UTF-8 form.
std::optional<std::string> to_utf8(std::u16string_view text);
// nullopt: the bytes are not UTF-8.
std::optional<std::u16string> to_utf16(std::string_view utf8);
// A null pointer is an empty text.
std::u16string_view view(const char16_t* text);

} // namespace vq::text
