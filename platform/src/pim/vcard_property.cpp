// Taking vCard lines apart and decoding their values.
#include "pim/vcard_property.h"

#include "base/utf.h"
#include "pim/base64.h"

#include <algorithm>

namespace vq::pim::vcard {

namespace {

// Only a to z change, whatever the locale, so bytes of UTF-8 sequences pass through as they are.
char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool is_name_char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Version 2.1 may write an encoding without "ENCODING=", as in NOTE;QUOTED-PRINTABLE:text. A bare
// B is not among these names, so it is read as a TYPE.
bool bare_encoding(std::string_view upper_name)
{
    return upper_name == "QUOTED-PRINTABLE" || upper_name == "BASE64" || upper_name == "8BIT" || upper_name == "7BIT";
}

// The value of a hex digit in either case, or -1 for any other character.
int hex(char c)
{
    c = upper_ascii(c);
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// One bad escape makes the whole value null rather than leaving a partly decoded text. "=C3=A9"
// gives the two bytes C3 A9; the result is bytes, whose character set is still the caller's
// matter.
std::optional<std::string> quoted_printable_decoded(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '=') {
            out += s[i];
            continue;
        }
        // Both digits must lie inside the value, so a '=' with fewer than two characters after it
        // counts as broken.
        int hi = i + 2 < s.size() ? hex(s[i + 1]) : -1, lo = i + 2 < s.size() ? hex(s[i + 2]) : -1;
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

} // namespace

// The text is sized for one unit a byte, which holds for ASCII only. The first byte from 0x80 up
// drops what was copied and has the whole value decoded instead.
std::u16string text_of(std::string_view utf8)
{
    std::u16string text(utf8.size(), u'\0');
    for (size_t i = 0; i < utf8.size(); ++i) {
        auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x80)
            return vq::base::utf8_to_utf16(utf8);
        text[i] = c;
    }
    return text;
}

// The returned value is a view into `line`, so the line's storage must outlive the property.
// Names, parameter names and parameter values are upper-case copies, which lets the lookups below
// compare exactly.
std::optional<Property> parse_property(std::string_view line, std::string& error)
{
    // A ':' inside double quotes belongs to a parameter: in ADR;LABEL="a:b":;;x the value starts
    // after the second colon.
    bool quoted = false;
    size_t colon = std::string_view::npos;
    for (size_t i = 0; i < line.size() && colon == std::string_view::npos; ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            colon = i;
    }
    if (colon == std::string_view::npos) {
        error = "a line without ':'";
        return std::nullopt;
    }
    std::optional<Property> p;
    // The first part is the name and each later one a parameter. The visitor runs at least once,
    // even for an empty head, so `p` is set once this call returns.
    for_each_part(line.substr(0, colon), ';', [&](std::string_view part) {
        if (!p) {
            if (size_t dot = part.rfind('.'); dot != std::string_view::npos)
                part.remove_prefix(dot + 1); // a group: item1.TEL
            p = Property { upper(part), {}, line.substr(colon + 1) };
            return;
        }
        Param& out = p->params.emplace_back();
        size_t eq = part.find('=');
        std::string_view values = part;
        if (eq == std::string_view::npos) {
            out.name = bare_encoding(upper(part)) ? "ENCODING" : "TYPE";
        } else {
            out.name = upper(part.substr(0, eq));
            values = part.substr(eq + 1);
        }
        // TYPE="work,voice" is a list as much as TYPE=work,voice is.
        std::string unquoted;
        // `values` may now point into `unquoted`, which lives until the end of this visit; the
        // items are copied out before that.
        if (values.find('"') != std::string_view::npos) {
            for (char c : values)
                if (c != '"')
                    unquoted += c;
            values = unquoted;
        }
        // Empty items are kept: "TYPE=" gives one empty value and "TYPE=a," gives "A" and an empty
        // one. A parameter thus has at least one value.
        for (size_t start = 0;;) {
            size_t comma = std::min(values.find(',', start), values.size());
            out.values.push_back(upper(values.substr(start, comma - start)));
            if (comma == values.size())
                break;
            start = comma + 1;
        }
    });
    if (p->name.empty() || !std::all_of(p->name.begin(), p->name.end(), is_name_char)) {
        error = "a property without a proper name";
        return std::nullopt;
    }
    return p;
}

// Looks through repeated parameters too, so TYPE=HOME;TYPE=FAX matches either value. `name` and
// `value` must be given in upper case.
bool has_param(const Property& p, std::string_view name, std::string_view value)
{
    for (const auto& param : p.params)
        if (param.name == name)
            for (const auto& v : param.values)
                if (v == value)
                    return true;
    return false;
}

std::string param_value(const Property& p, std::string_view name)
{
    for (const auto& param : p.params)
        if (param.name == name && !param.values.empty())
            return param.values.front();
    return {};
}

// Base64 has two spellings, B and BASE64. Any other encoding, or none, leaves the bytes as
// written.
std::optional<std::string> transfer_decoded(const Property& p)
{
    std::string encoding = param_value(p, "ENCODING");
    if (encoding == "QUOTED-PRINTABLE")
        return quoted_printable_decoded(p.value);
    if (encoding == "B" || encoding == "BASE64") {
        auto bytes = base64_decode(p.value);
        if (!bytes)
            return std::nullopt;
        return std::string(bytes->begin(), bytes->end());
    }
    return std::string(p.value);
}

// Gives at least one part, empty for an empty text, and a separator at the end adds an empty last
// part. With ';' as separator, "a\;b;c" gives "a;b" and "c".
std::vector<std::u16string> components(std::u16string_view s, char16_t separator, bool version_21)
{
    // A separator of 0 means no splitting, so it must not match a NUL character in the text.
    auto special = [&](char16_t c) { return c == u'\\' || c == u'\r' || (separator && c == separator); };
    std::vector<std::u16string> parts(1);
    for (size_t i = 0; i < s.size();) {
        // Characters that need no handling are copied a run at a time; a plain '\n' is one of
        // them, being already in the form wanted.
        size_t run = i;
        while (run < s.size() && !special(s[run]))
            ++run;
        parts.back().append(s.substr(i, run - i));
        if (run == s.size())
            break;
        char16_t c = s[run];
        i = run + 1;
        if (c == u'\\') {
            // A backslash at the very end stays in every version. In 2.1 so does one before
            // anything but ';' or ',': "C:\new" is unchanged there, where 3.0 would read a line
            // break. Only the backslash is consumed, so the next character gets its usual
            // handling.
            if (i == s.size() || (version_21 && s[i] != u';' && s[i] != u',')) {
                parts.back() += c; // kept as written
                continue;
            }
            // The '\r' is left unconsumed for the branch below, which also takes a '\n' after it
            // and so makes one break of the pair.
            if (s[i] == u'\r')
                continue; // an escaped line break is a line break, in the one form the fields keep
            parts.back() += (s[i] == u'n' || s[i] == u'N') ? u'\n' : s[i];
            ++i;
        } else if (c == u'\r') {
            parts.back() += u'\n';
            if (i < s.size() && s[i] == u'\n')
                ++i;
        } else {
            parts.emplace_back();
        }
    }
    return parts;
}

} // namespace vq::pim::vcard
