// UTF-8 <-> UTF-16 conversion for the edges of the platform (arguments, file names, scripts).
// Malformed input becomes U+FFFD; nothing is dropped silently.
#pragma once

#include <string>
#include <string_view>

namespace vq::base {

std::u16string utf8_to_utf16(std::string_view text);
std::string utf16_to_utf8(std::u16string_view text);

} // namespace vq::base
