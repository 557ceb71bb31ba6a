// Writing a contact as the card it came from. The card's own lines are read again, which gives
// the contact as the card has it and, for every line, the unit of fields it filled. A unit that
// holds the same in the contact keeps its lines as they are; one that changed has its first line
// made again with the line's own name and parameters (the others of the unit go), or gets a line
// of the writer's where the card had none; one that is empty now loses its lines. Numbers then
// read back as they are in the contact, or their lines are given the type of their field.
#include "pim/vcard_units.h"

#include "base/utf.h"
#include "pim/base64.h"
#include "pim/vcard_card.h"
#include "pim/vcard_kinds.h"
#include "pim/vcard_property.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

namespace vq::pim::vcard {

namespace {

struct OutLine {
    std::string text; // empty: left out
    LineRole role;    // the unit of the contact it stands for (idle, kept: none)
};

// The line's group, name and parameters, without its ':'; the line whole when it is no property.
std::string_view head_of(std::string_view line)
{
    std::string error;
    auto p = parse_property(line, error);
    return p ? line.substr(0, line.size() - p->value.size() - 1) : line;
}

std::string_view value_of(std::string_view line)
{
    return line.substr(std::min(line.size(), head_of(line).size() + 1));
}

std::string name_of(std::string_view line)
{
    std::string error;
    auto p = parse_property(line, error);
    return p ? p->name : std::string();
}

// The head without the parameters named (upper case; TYPE also drops 2.1's bare types).
std::string without_params(std::string_view head, std::initializer_list<std::string_view> names)
{
    std::string out;
    bool first = true;
    for_each_part(head, ';', [&](std::string_view part) {
        if (first) {
            out.append(part);
            first = false;
            return;
        }
        size_t eq = part.find('=');
        std::string name = eq == std::string_view::npos ? "TYPE" : upper(part.substr(0, eq));
        if (std::find(names.begin(), names.end(), name) == names.end())
            out.append(";").append(part);
    });
    return out;
}

bool same_unit(const Contact& a, const Contact& b, LineRole unit)
{
    auto same = [&](std::initializer_list<Field> fields) {
        return std::all_of(fields.begin(), fields.end(), [&](Field f) { return a[f] == b[f]; });
    };
    switch (unit.kind) {
    case LineRole::names:
        return same({ Field::last_name, Field::first_name, Field::middle_name, Field::title, Field::suffix });
    case LineRole::organisation:
        return same({ Field::company, Field::department });
    case LineRole::address:
        for (int i = 0; i < k_address_parts; ++i)
            if (a[address_field(Address(unit.which), i)] != b[address_field(Address(unit.which), i)])
                return false;
        return true;
    case LineRole::categories:
        return same({ Field::categories });
    case LineRole::birthday:
        return a.birthday == b.birthday;
    case LineRole::anniversary:
        return a.anniversary == b.anniversary;
    case LineRole::field:
        break;
    default:
        return true;
    }
    Field f = Field(unit.which);
    if (f == Field::formatted_name)
        return written_formatted_name(a) == written_formatted_name(b);
    if (f == Field::file_as)
        return a.file_as_given == b.file_as_given && (!a.file_as_given || a[f] == b[f]);
    return a[f] == b[f];
}

bool is_number(LineRole unit)
{
    return unit.kind == LineRole::field && std::find(std::begin(k_numbers_written), std::end(k_numbers_written),
                                                     Field(unit.which)) != std::end(k_numbers_written);
}

const MessengerKind* messenger_named(std::string_view name)
{
    for (const auto& kind : k_messenger_kinds)
        if (kind.name == name)
            return &kind;
    return nullptr;
}

// The value of an address of `c` with the parts before the street where the card's line had
// them: a post-office box or extended part the street field still begins with goes back there.
std::string address_value(const Contact& c, Address a, std::string_view old_line)
{
    std::vector<std::u16string> old = components(vq::base::utf8_to_utf16(value_of(old_line)), u';', false);
    old.resize(std::max<size_t>(old.size(), 3));
    std::u16string_view street = c[address_field(a, 0)];
    std::u16string parts[2];
    for (int i = 0; i < 2; ++i) {
        const std::u16string& part = old[size_t(i)];
        if (!part.empty() && street.starts_with(part) &&
            (street.size() == part.size() || street[part.size()] == u'\n')) {
            parts[i] = part;
            street.remove_prefix(std::min(street.size(), part.size() + 1));
        }
    }
    std::string value = escaped(parts[0]) + ";" + escaped(parts[1]) + ";" + escaped(street);
    for (int i = 1; i < k_address_parts; ++i)
        value.append(";").append(escaped(c[address_field(a, i)]));
    return value;
}

// The names of a card's categories lines that have a comma in them, which the contact's list of
// names cannot hold, escaped as a value writes them.
std::string comma_names(const std::vector<OutLine>& lines, LineRole unit)
{
    std::string names;
    for (const auto& line : lines)
        if (line.role == unit)
            for (const auto& name : components(vq::base::utf8_to_utf16(value_of(line.text)), u',', false))
                if (name.find(u',') != std::u16string::npos)
                    names.append(",").append(escaped(name));
    return names;
}

// A card's line of a unit that changed, made again from `c`: its name and parameters as they
// were (but for those the new value makes wrong), the value the writer gives. Empty: the line
// goes.
std::string remade(const Card& card, const std::string& old, LineRole unit, bool v4, const std::vector<OutLine>& lines)
{
    const Contact& c = card.contact;
    std::string made = unit_line(card, unit, v4);
    if (made.empty())
        return {};
    std::string head(head_of(old));
    std::string name = name_of(old);
    std::string value(value_of(made));
    switch (unit.kind) {
    case LineRole::address:
        return without_params(head, { "LABEL" }) + ":" + address_value(c, Address(unit.which), old);
    case LineRole::categories: {
        std::string names = comma_names(lines, unit);
        return head + ":" + value + names;
    }
    case LineRole::field:
        break;
    default:
        return head + ":" + value;
    }
    Field f = Field(unit.which);
    if (name == k_show_as)
        return c[Field::file_as] == c[Field::company] ? old : made; // still the company's name, or named anew
    if (is_number(unit)) {
        // A number written as a tel: URI stays one.
        bool uri = strncasecmp(std::string(value_of(old)).c_str(), "tel:", 4) == 0;
        return without_params(head, { "X-SLOT" }) + ":" + (uri ? "tel:" + escaped(c[f], true) : value);
    }
    if (const MessengerKind* kind = messenger_named(name)) {
        std::u16string_view address = c[f];
        if (!address.starts_with(kind->scheme))
            return made; // another service's address: an IMPP line
        return head + ":" + escaped(address.substr(std::char_traits<char16_t>::length(kind->scheme)), true);
    }
    return head + ":" + value;
}

// A number's line with the type of its field (and marked as the second of its kind): so it reads
// back into that field whatever the other numbers of the card.
std::string retyped(const std::string& line, const Card& card, Field f, bool v4)
{
    std::string typed = unit_line(card, { LineRole::field, int(f) }, v4, true);
    return without_params(head_of(line), { "TYPE", std::string_view(k_slot_param) }) +
           std::string(head_of(typed).substr(3)) + ":" + std::string(value_of(line));
}

std::vector<std::string> texts_of(const std::vector<OutLine>& lines)
{
    std::vector<std::string> texts;
    for (const auto& line : lines)
        if (!line.text.empty())
            texts.push_back(line.text);
    return texts;
}

// Numbers whose lines no longer read back into their fields (another was taken away, a line
// added before them) get lines typed for their fields, until all read back or none can change.
void settle_numbers(std::vector<OutLine>& out, const Card& card, bool v4)
{
    const Contact& c = card.contact;
    for (size_t round = 0; round < std::size(k_numbers_written); ++round) {
        ReadCard back = read_own_lines(texts_of(out));
        bool changed = false;
        for (Field f : k_numbers_written) {
            if (c[f].empty() || back.card.contact[f] == c[f])
                continue;
            for (auto& line : out)
                if (!line.text.empty() && line.role == LineRole { LineRole::field, int(f) }) {
                    std::string typed = retyped(line.text, card, f, v4);
                    changed = changed || typed != line.text;
                    line.text = std::move(typed);
                }
        }
        if (!changed)
            return;
    }
}

// Kept lines the contact gained since it was read are added at the card's end; those it lost go.
// The UID line is the card's identity, not the contact's: the sync, which keeps it apart, writes
// it in its place.
void follow_kept_lines(std::vector<OutLine>& out, const std::vector<std::string>& read, std::vector<std::string> now)
{
    for (const auto& line : read) {
        if (auto same = std::find(now.begin(), now.end(), line); same != now.end()) {
            now.erase(same);
            continue;
        }
        if (name_of(line) == "UID")
            continue;
        for (auto& o : out)
            if (o.role.kind == LineRole::kept && o.text == line) {
                o.text.clear();
                break;
            }
    }
    for (auto& line : now)
        out.push_back({ std::move(line), { LineRole::kept } });
}

// The picture line as the card's own lines hold it: its bytes as their mark.
std::string marked_picture_line(const Card& card, bool v4)
{
    std::string line = unit_line(card, { LineRole::picture }, v4);
    std::string_view data = line;
    data.remove_prefix(line.rfind(v4 ? ',' : ':') + 1);
    return line.substr(0, line.size() - data.size()) + picture_mark(*card.picture);
}

} // namespace

std::string write_own(const Card& card)
{
    const Contact& c = card.contact;
    const bool v4 = c.card_lines.front() == "VERSION:4.0";
    ReadCard own = read_own_lines(c.card_lines);
    std::vector<OutLine> out;
    out.reserve(own.card.contact.card_lines.size() + 4);
    for (size_t i = 0; i < own.card.contact.card_lines.size(); ++i)
        out.push_back({ own.card.contact.card_lines[i], own.roles[i] });
    std::string mark = card.picture ? picture_mark(*card.picture) : std::string();

    for (LineRole unit : every_unit()) {
        std::vector<size_t> lines;
        for (size_t i = 0; i < out.size(); ++i)
            if (out[i].role == unit)
                lines.push_back(i);
        bool same = unit.kind == LineRole::picture
                      ? (lines.empty() ? !card.picture : card.picture && out[lines.front()].text.ends_with(mark))
                      : same_unit(own.card.contact, c, unit);
        if (same)
            continue;
        if (lines.empty()) {
            std::string made = unit.kind == LineRole::picture ? marked_picture_line(card, v4)
                                                              : unit_line(card, unit, v4);
            bool empty_name = unit == LineRole { LineRole::names }
                                ? same_unit(c, Contact(), unit)
                                : unit == LineRole { LineRole::field, int(Field::formatted_name) } &&
                                      written_formatted_name(c).empty();
            if (made.empty() || empty_name)
                continue;
            // After the card's last line of the same property, else at its end.
            std::string name = name_of(made);
            size_t at = out.size();
            for (size_t i = out.size(); i-- > 0;)
                if (!out[i].text.empty() && name_of(out[i].text) == name) {
                    at = i + 1;
                    break;
                }
            out.insert(out.begin() + std::ptrdiff_t(at), OutLine { std::move(made), unit });
            continue;
        }
        std::string first = unit.kind == LineRole::picture
                              ? (card.picture ? marked_picture_line(card, v4) : std::string())
                              : remade(card, out[lines.front()].text, unit, v4, out);
        for (size_t i : lines)
            out[i].text.clear();
        out[lines.front()].text = std::move(first);
    }
    follow_kept_lines(out, own.card.contact.kept_lines, c.kept_lines);
    settle_numbers(out, card, v4);

    std::string text;
    emit(text, "BEGIN:VCARD");
    for (const auto& line : out) {
        if (line.text.empty())
            continue;
        if (line.role.kind == LineRole::picture)
            emit(text, line.text.substr(0, line.text.size() - mark.size()) + base64_encode(*card.picture));
        else
            emit(text, line.text);
    }
    emit(text, "END:VCARD");
    return text;
}

} // namespace vq::pim::vcard
