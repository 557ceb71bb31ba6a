// A card's line in the one form the store keeps and writes back, whatever the card's version:
// its value in UTF-8, without a character set or quoted-printable (text in base64 decoded too),
// line breaks as "\n"; a 2.1 card's line also with 3.0's escapes and parameters (a bare type
// as TYPE=, BASE64 as ENCODING=b). A line that is so already is kept byte for byte.
#pragma once

#include "pim/vcard_property.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vq::pim::vcard {

struct LineContext {
    bool version_21 = false;
    std::string card_charset; // the character set another line of the card names; empty: none
};

struct NormalLine {
    std::optional<std::string> text; // the line made into the store's form
    std::string problem; // no text (and not `same`): why the value cannot be read; with one: what was replaced
    bool same = false;   // the line is in the store's form already (no text is made)
};

// `p` is `line` taken apart.
NormalLine normalised_line(std::string_view line, const Property& p, const LineContext& context);

// Whether a property's base64 value is text (a field's property, or one that names a character
// set), not bytes such as a certificate or a sound.
bool is_text_property(const Property& p);

} // namespace vq::pim::vcard
