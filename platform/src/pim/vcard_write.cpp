// Writing vCards 3.0 and 4.0 as this store makes them: every field of the contact through the
// tables the reader reads them with, the picture embedded, then the kept lines as they were read;
// lines folded at 75 octets. A contact that keeps the card it came from is written from that.
#include "pim/vcard.h"
#include "pim/vcard_units.h"

#include "base/utf.h"
#include "pim/base64.h"
#include "pim/vcard_kinds.h"
#include "pim/vcard_normal.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <strings.h>

namespace vq::pim::vcard {

namespace {

std::string lower(std::string s)
{
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A kind with no type to write (null) gets no parameter at all. Version 4.0 gets the type in lower
// case, 3.0 as the table has it.
std::string type_parameter(const char* type, bool v4)
{
    return type ? ";TYPE=" + (v4 ? lower(type) : std::string(type)) : std::string();
}

// A field that no kind lists falls to the table's last kind, the one for any TEL.
const NumberKind& number_kind(Field f)
{
    for (const auto& kind : k_number_kinds)
        for (int i = 0; i < kind.field_count; ++i)
            if (kind.fields[i] == f)
                return kind;
    return k_number_kinds[std::size(k_number_kinds) - 1];
}

// The line is made even when all five names are empty, as "N:;;;;". write_own therefore checks for
// empty names itself before it adds this line to a card that had none.
std::string name_line(const Contact& c)
{
    // Each part is a list: its commas part its items.
    std::string n = "N:" + escaped(c[Field::last_name], false, true);
    for (Field f : { Field::first_name, Field::middle_name, Field::title, Field::suffix })
        n.append(";").append(escaped(c[f], false, true));
    return n;
}

// An empty company still takes its place before the first ';', so a department alone gives
// "ORG:;Sales" and does not read as the company.
std::string organisation_line(const Contact& c)
{
    if (c[Field::company].empty() && c[Field::department].empty())
        return {};
    // The department holds the company's units, one ';' between each.
    std::string org = "ORG:" + escaped(c[Field::company]);
    std::u16string_view units = c[Field::department];
    // Each unit is escaped alone so that the ';' between units stays a separator: "Sales;North"
    // adds ";Sales;North". The test is `<=` so that a ';' at the end still gives its empty last
    // unit.
    for (size_t at = 0; !units.empty() && at <= units.size();) {
        size_t end = std::min(units.find(u';', at), units.size());
        org.append(";").append(escaped(units.substr(at, end - at)));
        at = end + 1;
    }
    return org;
}

// The mark for the second field is needed when the first is empty, since nothing else in the line
// tells the two apart. `mark_second` forces it, which settle_numbers relies on through retyped.
std::string number_line(const Contact& c, Field f, bool v4, bool mark_second)
{
    if (c[f].empty())
        return {};
    // A reader takes one "tel:" off a number: one that begins so keeps it behind another.
    std::string number = escaped(c[f], true);
    // The number "tel:123" is written as "tel:tel:123" and reads back as "tel:123".
    if (number.size() >= 4 && strncasecmp(number.c_str(), "tel:", 4) == 0)
        number = "tel:" + number;
    const NumberKind& kind = number_kind(f);
    bool second = kind.field_count == 2 && kind.fields[1] == f && (mark_second || c[kind.fields[0]].empty());
    std::string line = "TEL" + type_parameter(kind.written, v4);
    if (second)
        line.append(";").append(k_slot_param).append("=2");
    return line.append(":").append(number);
}

// `k_address_kinds` is indexed by the Address value, so the table must keep the order of that
// enumeration.
std::string address_line(const Contact& c, Address a, bool v4)
{
    const AddressKind& kind = k_address_kinds[int(a)];
    std::string parts;
    bool any = false;
    for (int i = 0; i < k_address_parts; ++i) {
        const std::u16string& part = c[address_field(a, i)];
        any = any || !part.empty();
        parts.append(";").append(escaped(part));
    }
    // The value opens with two empty components, the post-office box and the extended part, which
    // have no fields of their own: the ';' here and the one that starts `parts` stand before the
    // street. An address with all parts empty gives no line.
    return any ? "ADR" + type_parameter(kind.written, v4) + ":;" + parts : std::string();
}

// The first table entry that lists the field decides the property name and how commas and
// semicolons are escaped. An empty field, or one in no entry, gives no line.
std::string text_line(const Contact& c, Field f, bool v4)
{
    for (const auto& kind : k_text_kinds)
        for (int i = 0; i < kind.field_count; ++i)
            if (kind.fields[i] == f && !c[f].empty())
                return std::string(v4 && kind.written_v4 ? std::string_view(kind.written_v4) : kind.name) + ":" +
                       escaped(c[f], kind.plain, kind.list);
    return {};
}

std::string categories_line(const Contact& c)
{
    if (c[Field::categories].empty())
        return {};
    // Names are escaped one by one, so the bare commas in the value are only those that part the
    // names.
    std::string names;
    for (const auto& name : split_categories(c[Field::categories]))
        names.append(names.empty() ? "" : ",").append(escaped(name));
    return "CATEGORIES:" + names;
}

// The base64 data must stay last, after the final ',' in 4.0 or ':' in 3.0: marked_picture_line
// cuts there to put the picture's mark in its place.
std::string picture_line(const std::optional<std::vector<std::uint8_t>>& picture, bool v4)
{
    if (!picture)
        return {};
    PictureKind kind = picture_kind(*picture);
    std::string data = base64_encode(*picture);
    if (v4)
        return std::string("PHOTO:data:") + kind.media + ";base64," + data;
    return std::string("PHOTO;ENCODING=b") + (kind.type ? std::string(";TYPE=") + kind.type : "") + ":" + data;
}

// A kept line as UTF-8 with no character set: a store made before kept lines were kept so holds
// them as their card wrote them. One that cannot be read so is written as it is.
std::string kept_line(const std::string& line)
{
    std::string error;
    auto p = parse_property(line, error);
    if (!p)
        return line;
    // When no normal form can be made, the text is null and the line goes out unchanged.
    NormalLine normal = normalised_line(line, *p, {});
    return normal.text ? *normal.text : line;
}

} // namespace

// Works on UTF-8 bytes, which is sound because each character looked for is ASCII and no byte of a
// longer sequence can equal one. "a,b;c" becomes "a\,b\;c", "a,b\;c" as a list, and is unchanged
// when plain; backslashes and line breaks are escaped in all three.
std::string escaped(std::u16string_view text, bool plain, bool list)
{
    std::string utf8 = vq::base::utf16_to_utf8(text);
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        char c = utf8[i];
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\r':
            out += "\\n";
            // A CR LF pair is one line break, so its second half is skipped.
            if (i + 1 < utf8.size() && utf8[i + 1] == '\n')
                ++i;
            break;
        case '\n':
            out += "\\n";
            break;
        case ',':
            if (!plain && !list)
                out += '\\';
            out += c;
            break;
        case ';':
            if (!plain)
                out += '\\';
            out += c;
            break;
        default:
            out += c;
        }
    }
    return out;
}

void emit(std::string& out, std::string_view line)
{
    size_t at = 0;
    size_t room = 75;
    bool whole = asks_quoted_printable(line);
    // The first line holds the name and parameters whole, up to the value's ':': a line of
    // nothing but letters and digits there would be taken for more of a 2.1 base64 value before it.
    bool quoted = false;
    size_t colon = 0;
    for (; colon < line.size() && (quoted || line[colon] != ':'); ++colon)
        quoted = quoted != (line[colon] == '"');
    // A head longer than 75 octets widens the first line to end just after its ':'. With no ':'
    // outside quotes the room exceeds the line, which is then written unfolded.
    room = std::max(room, colon + 1);
    while (line.size() - at > room && !whole) {
        size_t cut = at + room;
        // Bytes of the form 10xxxxxx continue a character, so the cut moves back to where that
        // character starts. Stopping at `at + 1` leaves at least one octet for each piece, so the
        // loop ends even on malformed text.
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

// Day 0 gives "18991230" in 4.0 and "1899-12-30" in 3.0. A time of day in the value is dropped.
std::string date_text(double date, bool v4)
{
    int y, m, d;
    civil_of(date, y, m, d);
    char text[16];
    std::snprintf(text, sizeof text, v4 ? "%04d%02d%02d" : "%04d-%02d-%02d", y, m, d);
    return text;
}

std::u16string written_formatted_name(const Contact& c)
{
    const std::u16string& formatted = c[Field::formatted_name];
    return formatted.empty() ? default_formatted_name(c) : formatted;
}

// Both write and write_own walk this list, so a field missing from it is neither written into a
// new card nor followed when it changes. The order is also that of the lines in a new card. Kept
// lines have no unit and are handled apart by both.
std::vector<LineRole> every_unit()
{
    std::vector<LineRole> units = { { LineRole::field, int(Field::formatted_name) },
                                    { LineRole::names },
                                    { LineRole::field, int(Field::file_as) },
                                    { LineRole::organisation } };
    for (Field f : k_numbers_written)
        units.push_back({ LineRole::field, int(f) });
    for (const auto& kind : k_address_kinds)
        units.push_back({ LineRole::address, int(kind.address) });
    for (const auto& kind : k_text_kinds)
        for (int i = 0; i < kind.field_count; ++i)
            units.push_back({ LineRole::field, int(kind.fields[i]) });
    for (auto kind : { LineRole::categories, LineRole::birthday, LineRole::anniversary, LineRole::picture })
        units.push_back({ kind });
    return units;
}

// Roles that stand for no unit of fields, such as kept lines, give an empty line. `mark_second`
// matters to numbers only.
std::string unit_line(const Card& card, LineRole unit, bool v4, bool mark_second)
{
    const Contact& c = card.contact;
    switch (unit.kind) {
    case LineRole::names:
        return name_line(c);
    case LineRole::organisation:
        return organisation_line(c);
    case LineRole::address:
        return address_line(c, Address(unit.which), v4);
    case LineRole::categories:
        return categories_line(c);
    case LineRole::birthday:
        return c.birthday ? (v4 ? "BDAY:" : "BDAY;VALUE=date:") + date_text(*c.birthday, v4) : "";
    case LineRole::anniversary:
        return c.anniversary ? (v4 ? "ANNIVERSARY:" : "X-ANNIVERSARY:") + date_text(*c.anniversary, v4) : "";
    case LineRole::picture:
        return picture_line(card.picture, v4);
    case LineRole::field:
        break;
    default:
        return {};
    }
    Field f = Field(unit.which);
    if (f == Field::formatted_name)
        return "FN:" + escaped(written_formatted_name(c));
    // The name to file under is written only when it was given, so one that was merely derived
    // does not come back as a given one.
    if (f == Field::file_as)
        return c.file_as_given ? "X-FILE-AS:" + escaped(c[Field::file_as]) : std::string();
    // Numbers are tested before the text table because their lines need a type and, at times, the
    // slot mark.
    if (std::find(std::begin(k_numbers_written), std::end(k_numbers_written), f) != std::end(k_numbers_written))
        return number_line(c, f, v4, mark_second);
    return text_line(c, f, v4);
}

// Version 0 asks for the card's own version, or 3.0 when the contact keeps no card lines.
std::string write(const Card& card, int version)
{
    const auto& own = card.contact.card_lines;
    // The first of the card's lines must be its VERSION. Anything but 4.0 counts as 3 here, so a
    // kept 3.0 card asked for as 4 is not patched but written anew from its fields.
    if (!own.empty() && (version == 0 || version == (own.front() == "VERSION:4.0" ? 4 : 3)))
        return write_own(card);
    bool v4 = version == 4;
    std::string out;
    emit(out, "BEGIN:VCARD");
    emit(out, v4 ? "VERSION:4.0" : "VERSION:3.0");
    for (LineRole unit : every_unit())
        if (std::string line = unit_line(card, unit, v4); !line.empty())
            emit(out, kept_line(line));
    for (const auto& line : card.contact.kept_lines)
        emit(out, kept_line(line));
    emit(out, "END:VCARD");
    return out;
}

} // namespace vq::pim::vcard
