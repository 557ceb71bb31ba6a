// Taking vCard lines apart and decoding their values.
#include "pim/vcard_property.h"

#include "pim/base64.h"

#include <algorithm>
#include <cctype>

namespace vq::pim::vcard {

namespace {

std::string upper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; }

// Splits at `separator` outside double quotes.
std::vector<std::string_view> split_outside_quotes(std::string_view s, char separator)
{
    std::vector<std::string_view> parts;
    bool quoted = false;
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '"')
            quoted = !quoted;
        else if (s[i] == separator && !quoted) {
            parts.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(s.substr(start));
    return parts;
}

bool bare_encoding(std::string_view upper_name)
{
    return upper_name == "QUOTED-PRINTABLE" || upper_name == "BASE64" || upper_name == "8BIT" || upper_name == "7BIT";
}

int hex(char c)
{
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

std::optional<std::string> quoted_printable_decoded(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '=') {
            out += s[i];
            continue;
        }
        int hi = i + 2 < s.size() ? hex(s[i + 1]) : -1, lo = i + 2 < s.size() ? hex(s[i + 2]) : -1;
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

} // namespace

std::optional<Property> parse_property(std::string_view line, std::string& error)
{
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
    auto head = split_outside_quotes(line.substr(0, colon), ';');
    std::string_view name = head[0];
    if (size_t dot = name.rfind('.'); dot != std::string_view::npos)
        name.remove_prefix(dot + 1); // a group: item1.TEL
    if (name.empty() || !std::all_of(name.begin(), name.end(), is_name_char)) {
        error = "a property without a proper name";
        return std::nullopt;
    }
    Property p { upper(name), {}, line.substr(colon + 1) };
    for (size_t i = 1; i < head.size(); ++i) {
        std::string_view param = head[i];
        size_t eq = param.find('=');
        Param out;
        std::string_view values = param;
        if (eq == std::string_view::npos)
            out.name = bare_encoding(upper(param)) ? "ENCODING" : "TYPE";
        else {
            out.name = upper(param.substr(0, eq));
            values = param.substr(eq + 1);
        }
        // TYPE="work,voice" is a list as much as TYPE=work,voice is.
        std::string unquoted;
        for (char c : values)
            if (c != '"')
                unquoted += c;
        for (auto v : split_outside_quotes(unquoted, ','))
            out.values.push_back(upper(v));
        p.params.push_back(std::move(out));
    }
    return p;
}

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

std::vector<std::u16string> components(std::u16string_view s, char16_t separator, bool version_21)
{
    std::vector<std::u16string> parts(1);
    for (size_t i = 0; i < s.size(); ++i) {
        char16_t c = s[i];
        if (c == u'\\' && i + 1 < s.size()) {
            char16_t next = s[i + 1];
            if (version_21 && next != u';' && next != u',') {
                parts.back() += c;
                continue;
            }
            ++i;
            parts.back() += (next == u'n' || next == u'N') ? u'\n' : next;
        } else if (c == separator && separator) {
            parts.emplace_back();
        } else if (c == u'\r') {
            parts.back() += u'\n';
            if (i + 1 < s.size() && s[i + 1] == u'\n')
                ++i;
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

} // namespace vq::pim::vcard
