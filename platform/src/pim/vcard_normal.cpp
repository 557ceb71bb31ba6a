// Card lines made into the store's form: decoded once here, so that what the store keeps, and
// every export, is UTF-8 that any reader takes, and reads back as the card was read.
#include "pim/vcard_normal.h"

#include "base/text.h"
#include "base/utf.h"
#include "pim/charset.h"
#include "pim/vcard_kinds.h"

#include <algorithm>

namespace vq::pim::vcard {

namespace {

bool upper_equals(std::string_view a, std::string_view upper)
{
    return a.size() == upper.size() && std::equal(a.begin(), a.end(), upper.begin(), [](char x, char y) {
               return (x >= 'a' && x <= 'z' ? char(x - 'a' + 'A') : x) == y;
           });
}

bool is_base64_name(std::string_view upper) { return upper == "B" || upper == "BASE64"; }

// Whether the bytes are UTF-8 with neither a NUL nor a carriage return or line feed in them.
bool plain_utf8(std::string_view bytes)
{
    // Without a branch a byte, so that the common case, ASCII, is one quick pass.
    unsigned high = 0;
    bool special = false;
    for (char c : bytes) {
        high |= static_cast<unsigned char>(c);
        special |= c == '\0' || c == '\r' || c == '\n';
    }
    return !special && (high < 0x80 || vq::text::to_utf16(bytes).has_value());
}

// A picture in base64: a stray byte in it makes it broken base64, which the picture's rule finds
// as it decodes it, so its value (most of a card's bytes) need not be looked at here.
bool is_base64_picture(std::string_view value, const Property& p)
{
    if (p.name != "PHOTO")
        return false;
    if (is_base64_name(param_value(p, "ENCODING")))
        return true;
    std::string_view uri = value.substr(0, value.find(','));
    return upper(uri.substr(0, 5)) == "DATA:" && upper(uri).ends_with(";BASE64");
}

bool needs_normalising(std::string_view value, const Property& p, bool version_21)
{
    if (version_21)
        return true;
    for (const auto& param : p.params) {
        if (param.name == "CHARSET")
            return true;
        if (param.name == "ENCODING" && !param.values.empty() &&
            (param.values.front() == "QUOTED-PRINTABLE" ||
             (is_base64_name(param.values.front()) && is_text_property(p))))
            return true;
    }
    return !is_base64_picture(value, p) && !plain_utf8(value);
}

// The head again: without what the value no longer needs, a 2.1 card's parameters as 3.0 writes them.
std::string normal_head(std::string_view head, bool binary, bool version_21)
{
    std::string out;
    bool first = true;
    for_each_part(head, ';', [&](std::string_view part) {
        if (first) {
            out.append(part); // the group and name, as written
            first = false;
            return;
        }
        size_t eq = part.find('=');
        std::string_view name = part.substr(0, eq);
        if (eq == std::string_view::npos) {
            if (upper_equals(name, "BASE64") || upper_equals(name, "B"))
                out += binary ? ";ENCODING=b" : "";
            else if (!upper_equals(name, "QUOTED-PRINTABLE") && !upper_equals(name, "8BIT") &&
                     !upper_equals(name, "7BIT"))
                out.append(version_21 ? ";TYPE=" : ";").append(part);
            return;
        }
        std::string_view value = part.substr(eq + 1);
        if (upper_equals(name, "CHARSET"))
            return;
        if (upper_equals(name, "ENCODING")) {
            bool base64 = upper_equals(value, "B") || upper_equals(value, "BASE64");
            if (base64 && binary && version_21)
                out += ";ENCODING=b";
            else if (base64 && binary)
                out.append(";").append(part);
            return;
        }
        out.append(";").append(part);
    });
    return out;
}

// Text as a value of 3.0 and 4.0: line breaks as "\n"; a 2.1 backslash that escapes nothing
// (2.1 escapes only ';' and ',') escaped itself.
std::string escaped_value(std::string_view text, bool version_21)
{
    std::string out;
    out.reserve(text.size());
    auto line_break = [&](size_t& i) {
        out += "\\n";
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            line_break(i);
        } else if (c != '\\') {
            out += c;
        } else if (i + 1 == text.size()) {
            out += version_21 ? "\\\\" : "\\";
        } else if (version_21 && text[i + 1] != ';' && text[i + 1] != ',') {
            out += "\\\\";
        } else if (text[i + 1] == '\r' || text[i + 1] == '\n') {
            ++i; // an escaped line break is a line break
            line_break(i);
        } else {
            out += c;
            out += text[++i];
        }
    }
    return out;
}

} // namespace

bool is_text_property(const Property& p)
{
    if (p.name == "PHOTO")
        return false;
    if (std::any_of(p.params.begin(), p.params.end(), [](const Param& param) { return param.name == "CHARSET"; }))
        return true;
    if (std::find(std::begin(k_field_properties), std::end(k_field_properties), p.name) != std::end(k_field_properties))
        return true;
    for (const auto& kind : k_text_kinds)
        if (p.name == kind.name)
            return true;
    for (const auto& kind : k_messenger_kinds)
        if (p.name == kind.name)
            return true;
    return false;
}

NormalLine normalised_line(std::string_view line, const Property& p, const LineContext& context)
{
    if (!needs_normalising(p.value, p, context.version_21))
        return { std::nullopt, {}, true };
    std::string_view head = line.substr(0, line.size() - p.value.size() - 1);
    std::string encoding = param_value(p, "ENCODING");
    bool binary = is_base64_name(encoding) && !is_text_property(p);
    std::string_view bytes = p.value;
    std::optional<std::string> transferred;
    if (encoding == "QUOTED-PRINTABLE" || (is_base64_name(encoding) && !binary)) {
        if (!(transferred = transfer_decoded(p)))
            return { std::nullopt,
                     encoding == "QUOTED-PRINTABLE" ? "a broken quoted-printable value" : "a broken base64 value" };
        bytes = *transferred;
    }
    if (binary && (is_base64_picture(p.value, p) || plain_utf8(p.value)))
        return { normal_head(head, binary, context.version_21) + ":" + std::string(p.value), {} };
    std::string charset = binary ? "UTF-8" : param_value(p, "CHARSET");
    Decoded text = decode_text(bytes, charset, context.card_charset);
    if (!text.known)
        return { std::nullopt, "an unknown character set '" + charset + "'" };
    if (!text.text)
        return { std::nullopt, "text that is not in its character set " + charset };
    NormalLine out;
    out.text = normal_head(head, binary, context.version_21) + ":" +
               escaped_value(vq::base::utf16_to_utf8(*text.text), context.version_21 && !binary);
    if (text.replaced)
        out.problem = "bytes that are no UTF-8 text, each replaced by U+FFFD";
    else if (text.nul)
        out.problem = "a NUL byte, which no text holds, replaced by U+FFFD";
    return out;
}

} // namespace vq::pim::vcard
