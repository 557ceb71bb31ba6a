// UTF-8 <-> UTF-16 conversion for the edges of the platform (arguments, file names, scripts).
// Malformed input becomes U+FFFD; nothing is dropped silently.
#pragma once

#include <string>
#include <string_view>

namespace vq::base {

std::u16string utf8_to_utf16(std::string_view text);
// The same into `out`, which has room for text.size() units (never more are needed); the count written.
std::size_t utf8_to_utf16(std::string_view text, char16_t* out);
std::string utf16_to_utf8(std::u16string_view text);

} // namespace vq::base
