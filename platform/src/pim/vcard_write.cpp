// Writing vCards 3.0 and 4.0: every field of the contact through the tables the reader reads
// them with, the picture embedded, then the kept lines as they were read; lines folded at 75
// octets.
#include "pim/vcard.h"

#include "base/utf.h"
#include "pim/base64.h"
#include "pim/vcard_kinds.h"

#include <cctype>
#include <cstdio>
#include <strings.h>

namespace vq::pim::vcard {

namespace {

// Text values escape backslashes, line breaks, commas and semicolons; plain ones (numbers, URIs)
// only the first two, which no reader would take for part of them.
std::string escaped(std::u16string_view text, bool plain = false)
{
    std::string utf8 = vq::base::utf16_to_utf8(text);
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        char c = utf8[i];
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\r':
            out += "\\n";
            if (i + 1 < utf8.size() && utf8[i + 1] == '\n')
                ++i;
            break;
        case '\n': out += "\\n"; break;
        case ',':
        case ';':
            if (!plain)
                out += '\\';
            out += c;
            break;
        default: out += c;
        }
    }
    return out;
}

// Folds one logical line: CRLF and a blank before the 76th octet, never inside a UTF-8
// sequence. A line that asks for quoted-printable (a kept line of a 2.1 card) is written whole:
// a reader takes a '=' before a line break in it for a soft line break.
void emit(std::string& out, std::string_view line)
{
    size_t at = 0;
    size_t room = 75;
    bool whole = asks_quoted_printable(line);
    while (line.size() - at > room && !whole) {
        size_t cut = at + room;
        while (cut > at + 1 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        out.append(line, at, cut - at);
        out += "\r\n ";
        at = cut;
        room = 74; // the blank takes one octet
    }
    out.append(line, at, std::string_view::npos);
    out += "\r\n";
}

std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string type_parameter(const char* type, bool v4)
{
    return type ? ";TYPE=" + (v4 ? lower(type) : std::string(type)) : std::string();
}

std::string date_text(double date, bool v4)
{
    int y, m, d;
    civil_of(date, y, m, d);
    char text[16];
    std::snprintf(text, sizeof text, v4 ? "%04d%02d%02d" : "%04d-%02d-%02d", y, m, d);
    return text;
}

struct PictureType {
    const char* type;  // 3.0 TYPE
    const char* media; // 4.0 media type
};

PictureType picture_type(const std::vector<std::uint8_t>& b)
{
    if (b.size() >= 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G')
        return { "PNG", "image/png" };
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
        return { "JPEG", "image/jpeg" };
    if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M')
        return { "BMP", "image/bmp" };
    return { nullptr, "application/octet-stream" };
}

const NumberKind& number_kind(Field f)
{
    for (const auto& kind : k_number_kinds)
        for (int i = 0; i < kind.field_count; ++i)
            if (kind.fields[i] == f)
                return kind;
    return k_number_kinds[std::size(k_number_kinds) - 1];
}

void write_names(std::string& out, const Contact& c)
{
    const std::u16string& formatted = c[Field::formatted_name];
    emit(out, "FN:" + escaped(formatted.empty() ? default_formatted_name(c) : formatted));
    std::string n = "N:" + escaped(c[Field::last_name]);
    for (Field f : { Field::first_name, Field::middle_name, Field::title, Field::suffix })
        n += ";" + escaped(c[f]);
    emit(out, n);
    if (c.file_as_given)
        emit(out, "X-FILE-AS:" + escaped(c[Field::file_as]));
    if (!c[Field::company].empty() || !c[Field::department].empty()) {
        // The department holds the company's units, one ';' between each.
        std::string org = "ORG:" + escaped(c[Field::company]);
        std::u16string_view units = c[Field::department];
        for (size_t at = 0; !units.empty() && at <= units.size();) {
            size_t end = std::min(units.find(u';', at), units.size());
            org += ";" + escaped(units.substr(at, end - at));
            at = end + 1;
        }
        emit(out, org);
    }
}

void write_numbers_and_addresses(std::string& out, const Contact& c, bool v4)
{
    for (Field f : k_numbers_written) {
        if (c[f].empty())
            continue;
        // A reader takes one "tel:" off a number: one that begins so keeps it behind another.
        std::string number = escaped(c[f], true);
        if (number.size() >= 4 && strncasecmp(number.c_str(), "tel:", 4) == 0)
            number = "tel:" + number;
        emit(out, "TEL" + type_parameter(number_kind(f).written, v4) + ":" + number);
    }
    for (const auto& kind : k_address_kinds) {
        std::string parts;
        bool any = false;
        for (int i = 0; i < k_address_parts; ++i) {
            const std::u16string& part = c[address_field(kind.address, i)];
            any = any || !part.empty();
            parts += ";" + escaped(part);
        }
        if (any)
            emit(out, "ADR" + type_parameter(kind.written, v4) + ":;" + parts);
    }
}

void write_texts(std::string& out, const Contact& c, bool v4)
{
    for (const auto& kind : k_text_kinds)
        for (int i = 0; i < kind.field_count; ++i)
            if (const std::u16string& value = c[kind.fields[i]]; !value.empty())
                emit(out, std::string(v4 && kind.written_v4 ? std::string_view(kind.written_v4) : kind.name) + ":" +
                         escaped(value, kind.plain));
    if (!c[Field::categories].empty()) {
        std::string names;
        for (const auto& name : split_categories(c[Field::categories]))
            names += (names.empty() ? "" : ",") + escaped(name);
        emit(out, "CATEGORIES:" + names);
    }
    if (c.birthday)
        emit(out, (v4 ? "BDAY:" : "BDAY;VALUE=date:") + date_text(*c.birthday, v4));
    if (c.anniversary)
        emit(out, (v4 ? "ANNIVERSARY:" : "X-ANNIVERSARY:") + date_text(*c.anniversary, v4));
}

void write_picture(std::string& out, const std::vector<std::uint8_t>& picture, bool v4)
{
    PictureType type = picture_type(picture);
    std::string data = base64_encode(picture);
    if (v4)
        emit(out, std::string("PHOTO:data:") + type.media + ";base64," + data);
    else
        emit(out, std::string("PHOTO;ENCODING=b") + (type.type ? std::string(";TYPE=") + type.type : "") + ":" + data);
}

} // namespace

std::string write(const Card& card, int version)
{
    const Contact& c = card.contact;
    bool v4 = version == 4;
    std::string out;
    emit(out, "BEGIN:VCARD");
    emit(out, v4 ? "VERSION:4.0" : "VERSION:3.0");
    write_names(out, c);
    write_numbers_and_addresses(out, c, v4);
    write_texts(out, c, v4);
    if (card.picture)
        write_picture(out, *card.picture, v4);
    for (const auto& line : c.kept_lines)
        emit(out, line);
    emit(out, "END:VCARD");
    return out;
}

} // namespace vq::pim::vcard
