// The text of a vCard value's bytes: in the character set the value names (any name ICU's
// converters know: IANA names, their aliases, windows-NNNN, cpNNN ...), or, when it names none,
// UTF-8 if the bytes are UTF-8, else the card's own character set (the one another of its lines
// names), else UTF-8 if they hold some (a stray byte among it), else the device's ANSI code page,
// as old phones write it. In UTF-8 a byte that is no part of it becomes U+FFFD alone, and so does
// a NUL in any text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vq::pim {

struct Decoded {
    std::optional<std::u16string> text; // nullopt: the bytes are not text in that character set
    bool known = true;                  // false: no converter knows the character set's name
    bool replaced = false;              // bytes that were no UTF-8 became U+FFFD
    bool nul = false;                   // NULs became U+FFFD
};

Decoded decode_text(std::string_view bytes, std::string_view charset, std::string_view card_charset = {});
// Whether ICU knows the character set, and whether it is UTF-8.
bool known_charset(std::string_view charset);
bool is_utf8_name(std::string_view charset);

} // namespace vq::pim
