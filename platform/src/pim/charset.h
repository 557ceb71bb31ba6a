// The text of a vCard value's bytes: in the character set the value names (any name ICU's
// converters know: IANA names, their aliases, windows-NNNN, cpNNN ...), or, when it names none,
// UTF-8 if the bytes are UTF-8 and else the device's ANSI code page, as old phones write it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vq::pim {

struct Decoded {
    std::optional<std::u16string> text; // nullopt: the bytes are not text in that character set
    bool known = true;                  // false: no converter knows the character set's name
};

Decoded decode_text(std::string_view bytes, std::string_view charset);

} // namespace vq::pim
