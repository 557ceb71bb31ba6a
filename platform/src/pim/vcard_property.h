// One vCard property taken apart: its group, name and parameters, and its value decoded from its
// transfer encoding and character set into text, with the escapes of the card's version undone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vq::pim::vcard {

struct Param {
    std::string name;                // upper case; bare 2.1 types are TYPE, bare encodings ENCODING
    std::vector<std::string> values; // upper case, unquoted, one per comma-separated item
};

struct Property {
    std::string name; // upper case, without its group
    std::vector<Param> params;
    std::string_view value; // the value as written: a view into the line
};

// Calls `visit` with each part of `s` between the `separator`s outside double quotes.
template <class Visit>
void for_each_part(std::string_view s, char separator, Visit&& visit)
{
    bool quoted = false;
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '"')
            quoted = !quoted;
        else if (s[i] == separator && !quoted) {
            visit(s.substr(start, i - start));
            start = i + 1;
        }
    }
    visit(s.substr(start));
}

// ASCII letters in upper case, as names and parameters compare.
inline std::string upper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    return out;
}
// A value in the store's form (UTF-8) as text; ASCII, most values, without decoding.
std::u16string text_of(std::string_view utf8);

// Null, with the reason in `error`, when the line is no property.
std::optional<Property> parse_property(std::string_view line, std::string& error);

bool has_param(const Property& p, std::string_view name, std::string_view value);
// The first value of the parameter; empty when it is missing.
std::string param_value(const Property& p, std::string_view name);

// The value's bytes with ENCODING (quoted-printable or base64) undone; null when broken.
std::optional<std::string> transfer_decoded(const Property& p);

// Splits at unescaped `separator` (none: 0) and undoes each part's escapes: in 2.1 only "\;" and
// "\,", from 3.0 also "\\" and "\n"; a backslash before anything else is dropped. Line breaks of
// any kind become "\n".
std::vector<std::u16string> components(std::u16string_view text, char16_t separator, bool version_21);

} // namespace vq::pim::vcard
