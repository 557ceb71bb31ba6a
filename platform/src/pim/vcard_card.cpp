// One card's lines made into a contact. The card is read as a whole: its version and the
// character set one of its lines names are known before any line is decoded. Each line is made
// into the store's form and handed to its property's rule, which fills a field when one is free
// and says so in the line's role; what finds no field is kept as its line. Numbers without a
// type wait until the typed ones have their fields. A value that cannot be read costs its
// property, with a warning; a card is refused only when nothing is left that names it or
// reaches its person.
#include "pim/vcard_card.h"

#include "base/utf.h"
#include "pim/base64.h"
#include "pim/charset.h"
#include "pim/vcard_kinds.h"
#include "pim/vcard_normal.h"
#include "pim/vcard_numbers.h"
#include "pim/vcard_property.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace vq::pim::vcard {

namespace {

// Properties whose kept lines still name the contact or reach its person.
constexpr std::string_view k_identifying[] = {
    "N", "FN", "NICKNAME", "ORG", "TEL", "ADR", "LABEL", "EMAIL", "IMPP", "URL", "X-FILE-AS", "X-EVOLUTION-FILE-AS"
};

bool identifying(std::string_view name)
{
    return std::find(std::begin(k_identifying), std::end(k_identifying), name) != std::end(k_identifying) ||
           std::any_of(std::begin(k_messenger_kinds), std::end(k_messenger_kinds),
                       [&](const MessengerKind& k) { return k.name == name; });
}

bool days_fit(int y, int m, int d)
{
    static constexpr int k_days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d >= 1 && d <= k_days[m - 1] + (m == 2 && leap);
}

// A calendar date with a year ("1975-12-24", "19751224", with or without a time), as the store
// keeps dates; nothing else.
std::optional<double> date_value(std::u16string_view s)
{
    std::string digits;
    for (char16_t c : s.substr(0, s.find(u'T'))) {
        if (c >= u'0' && c <= u'9')
            digits += static_cast<char>(c);
        else if (c != u'-')
            return std::nullopt;
    }
    if (digits.size() != 8 || s.substr(0, 2) == u"--")
        return std::nullopt;
    int y = std::stoi(digits.substr(0, 4)), m = std::stoi(digits.substr(4, 2)), d = std::stoi(digits.substr(6, 2));
    if (y < 100 || m < 1 || m > 12 || !days_fit(y, m, d))
        return std::nullopt; // the store's dates begin in the year 100
    return date_of(y, m, d);
}

bool empty_parts(const std::vector<std::u16string>& parts, size_t from = 0)
{
    return std::all_of(parts.begin() + std::ptrdiff_t(std::min(from, parts.size())), parts.end(),
                       [](const std::u16string& s) { return s.empty(); });
}

std::string escaped_utf8(std::u16string_view text)
{
    std::string out;
    for (char c : vq::base::utf16_to_utf8(text)) {
        if (c == '\\' || c == ',' || c == ';')
            out += '\\';
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return out;
}

bool ends_in_escape(std::string_view text)
{
    size_t n = 0;
    while (n < text.size() && text[text.size() - 1 - n] == '\\')
        ++n;
    return n % 2 == 1;
}

// Which rule reads a property, by its name, and how late: a line's rank orders it after the
// lines that fill the same fields first (see Rules::rank).
enum class Rule : std::uint8_t {
    keep,
    name,
    formatted_name,
    organisation,
    telephone,
    address,
    categories,
    birthday,
    anniversary,
    photo,
    related,
    file_as,
    show_as,
    text,
    messenger,
};
struct NameRule {
    Rule rule = Rule::keep;
    int index = 0; // text: in k_text_kinds; messenger: in k_messenger_kinds
    int rank = 0;
    bool v3_form = false; // 3.0's form of what 4.0 writes otherwise: late in a 4.0 card
    bool v4_form = false; // and the other way round
};

const NameRule& rule_of(std::string_view name)
{
    static const std::unordered_map<std::string_view, NameRule> rules = [] {
        std::unordered_map<std::string_view, NameRule> r;
        r["N"] = { Rule::name };
        r["FN"] = { Rule::formatted_name };
        r["ORG"] = { Rule::organisation };
        r["TEL"] = { Rule::telephone };
        r["ADR"] = { Rule::address };
        r["CATEGORIES"] = { Rule::categories };
        r["BDAY"] = { Rule::birthday };
        r["ANNIVERSARY"] = { Rule::anniversary, 0, 0, false, true };
        r["X-ANNIVERSARY"] = { Rule::anniversary, 0, 0, true, false };
        r["PHOTO"] = { Rule::photo };
        r["RELATED"] = { Rule::related, 0, 0, false, true };
        for (size_t i = 0; i < std::size(k_file_as_names); ++i)
            r[k_file_as_names[i]] = { Rule::file_as, 0, int(i) };
        r[k_show_as] = { Rule::show_as };
        for (size_t i = 0; i < std::size(k_text_kinds); ++i)
            r[k_text_kinds[i].name] = { Rule::text, int(i), 0, k_text_kinds[i].written_v4 != nullptr };
        for (size_t i = 0; i < std::size(k_messenger_kinds); ++i)
            r[k_messenger_kinds[i].name] = { Rule::messenger, int(i), 1 + int(i) };
        return r;
    }();
    static const NameRule keep;
    auto it = rules.find(name);
    return it == rules.end() ? keep : it->second;
}

// An address whose value goes on after a backslash at the end of its line, on lines that are no
// property of their own: those lines are its own, each after a line break.
void join_continued_addresses(std::span<LogicalLine> lines)
{
    std::string error;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        LogicalLine& line = lines[i];
        if (line.too_long || !ends_in_escape(line.text))
            continue;
        auto p = parse_property(line.text, error);
        if (!p || p->name != "ADR")
            continue;
        for (size_t next = i + 1; next < lines.size() && ends_in_escape(line.text); ++next) {
            LogicalLine& more = lines[next];
            if (more.too_long || more.text.empty() || parse_property(more.text, error))
                break;
            line.text.back() = '\r';
            line.text += more.text;
            more.text.clear(); // taken
        }
    }
}

} // namespace

class Rules {
public:
    Rules(ReadCard& out, bool own, std::size_t line_limit)
        : m_out(out)
        , m_own(own)
        , m_line_limit(line_limit)
    {
    }

    void run(std::span<LogicalLine> lines)
    {
        join_continued_addresses(lines);
        std::vector<std::optional<Property>> props(lines.size());
        std::vector<std::string> errors(lines.size());
        for (size_t i = 0; i < lines.size(); ++i)
            if (!lines[i].too_long && !lines[i].text.empty())
                props[i] = parse_property(lines[i].text, errors[i]);
        version(lines, props);
        for (const auto& p : props)
            if (p && m_context.card_charset.empty())
                if (std::string charset = param_value(*p, "CHARSET");
                    !charset.empty() && !is_utf8_name(charset) && known_charset(charset))
                    m_context.card_charset = charset;
        // Every line in the store's form, in the card's order (the room is made first: the
        // properties look into the lines as kept).
        contact().card_lines.reserve(lines.size() + 1);
        m_out.roles.reserve(lines.size() + 1);
        m_dropped.reserve(lines.size());
        std::vector<Read> read;
        read.reserve(lines.size());
        for (size_t i = 0; i < lines.size(); ++i)
            normal(lines[i], props[i], errors[i], read);
        // Then each to its rule: the later writers of a field after its first ones, so that the
        // fields are the same whatever order a server keeps the lines in.
        auto earlier = [](const Read& a, const Read& b) { return a.rank < b.rank; };
        if (!std::is_sorted(read.begin(), read.end(), earlier))
            std::stable_sort(read.begin(), read.end(), earlier);
        for (const Read& r : read) {
            m_current = r.index;
            m_line = r.number;
            m_text = r.text;
            m_number_kind = r.number_kind;
            property(r.property, *r.rule);
            if (contact().card_lines[r.index].empty())
                contact().card_lines[r.index] = r.text;
        }
        finish();
    }

private:
    // A line in the store's form, for its rule.
    struct Read {
        size_t index; // in the card's lines
        int number;
        Property property;
        std::string_view text; // the line in the store's form, which the property looks into
        const NameRule* rule;
        const NumberKind* number_kind; // a TEL's
        int rank;
    };

    // The lines whose fields other lines fill first: numbers without a type (after the typed
    // ones), IM addresses of older writers (after IMPP, each writer's after the one before it in
    // the table), the file-as name as another program names it, and an anniversary, spouse and
    // children in the form of another version than the card's (4.0's ANNIVERSARY and RELATED,
    // 3.0's X- properties).
    int rank(const NameRule& rule, const NumberKind* number_kind) const
    {
        if (number_kind)
            return is_untyped(*number_kind);
        return rule.rank + (m_v4 ? rule.v3_form : rule.v4_form);
    }

    Contact& contact() { return m_out.card.contact; }

    void warn(int line, const std::string& what)
    {
        m_out.warnings.push_back({ line, what + "; the property is skipped" });
    }

    // The first VERSION line decides how every line is read; the card's own lines begin with it.
    void version(std::span<LogicalLine> lines, const std::vector<std::optional<Property>>& props)
    {
        std::string_view version = "3.0";
        for (size_t i = 0; i < props.size(); ++i) {
            if (!props[i] || props[i]->name != "VERSION")
                continue;
            version = props[i]->value;
            if (version != "2.1" && version != "3.0" && version != "4.0")
                m_out.warnings.push_back({ lines[i].number, "an unknown vCard version '" + std::string(version) +
                                                                "'; the card is read as 3.0" });
            break;
        }
        m_context.version_21 = version == "2.1";
        m_v4 = version == "4.0";
        contact().card_lines.push_back(m_v4 ? "VERSION:4.0" : "VERSION:3.0");
        m_out.roles.push_back({});
    }

    // The line in the store's form, to be read by its rule; nothing but a warning when it cannot
    // be read. A line that is in that form already is kept once its rule has run (a picture's
    // line then holds a mark of its bytes, not the bytes).
    void normal(const LogicalLine& line, std::optional<Property>& raw, const std::string& error,
                std::vector<Read>& read)
    {
        if (line.text.empty() && !line.too_long)
            return; // taken by the line before
        if (line.too_long)
            return warn(line.number, "a line longer than " + size_text(m_line_limit));
        if (!raw)
            return warn(line.number, error);
        if (raw->name == "VERSION")
            return;
        if (line.text.find('\0') < line.text.size() - raw->value.size())
            return warn(line.number, "a NUL byte in a property's name or parameters");
        // Only the end of the input leaves a soft line break with nothing after it.
        if (line.text.back() == '=' && asks_quoted_printable(line.text))
            return warn(line.number, "a quoted-printable value cut off at the end of the input");
        NormalLine normal = normalised_line(line.text, *raw, m_context);
        if (!normal.same && !normal.text)
            return warn(line.number, normal.problem);
        if (!normal.problem.empty())
            m_out.warnings.push_back({ line.number, normal.problem + "; the rest of the property is kept" });
        Property p = std::move(*raw);
        std::string_view text = line.text;
        if (normal.same) {
            contact().card_lines.emplace_back();
        } else {
            std::string again;
            auto reparsed = parse_property(*normal.text, again);
            if (!reparsed)
                return warn(line.number, again);
            p = std::move(*reparsed);
            contact().card_lines.push_back(std::move(*normal.text));
            text = contact().card_lines.back();
            p.value = text.substr(text.size() - p.value.size());
        }
        m_out.roles.push_back({});
        m_dropped.push_back(false);
        const NameRule& rule = rule_of(p.name);
        const NumberKind* number_kind = rule.rule == Rule::telephone ? &number_kind_of(p) : nullptr;
        int order = rank(rule, number_kind);
        read.push_back({ contact().card_lines.size() - 1, line.number, std::move(p), text, &rule, number_kind, order });
    }

    // The role of the line being read.
    LineRole& role() { return m_out.roles[m_current]; }
    void fills(LineRole::Kind kind, int which = 0) { role() = { kind, which }; }
    void fills(Field f) { fills(LineRole::field, int(f)); }

    void keep(std::string_view name)
    {
        fills(LineRole::kept);
        m_identity_kept = m_identity_kept || identifying(name);
    }

    // The line being read goes, with a warning: it gives nothing.
    void skip(const std::string& what)
    {
        m_dropped[m_current - 1] = true;
        warn(m_line, what);
    }

    static std::u16string text_of(const Property& p) { return vcard::text_of(p.value); }

    static std::vector<std::u16string> parts(const Property& p, char16_t separator)
    {
        return components(text_of(p), separator, false);
    }

    static std::u16string single(const Property& p)
    {
        std::u16string text = text_of(p);
        if (text.find(u'\\') == std::u16string::npos)
            return text; // nothing to undo, the common case
        return std::move(components(text, 0, false).front());
    }

    // The first of `fields` still empty; null when all are taken.
    std::u16string* free_field(const Field* fields, int count)
    {
        for (int i = 0; i < count; ++i)
            if (contact()[fields[i]].empty())
                return &contact()[fields[i]];
        return nullptr;
    }

    void property(const Property& p, const NameRule& rule)
    {
        switch (rule.rule) {
        case Rule::name:
            return name(p);
        case Rule::formatted_name:
            return text_into(p, Field::formatted_name);
        case Rule::organisation:
            return organisation(p);
        case Rule::telephone:
            return telephone(p);
        case Rule::address:
            return address(p);
        case Rule::categories:
            return categories(p);
        case Rule::birthday:
            return date(p, contact().birthday, LineRole::birthday);
        case Rule::anniversary:
            return date(p, contact().anniversary, LineRole::anniversary);
        case Rule::photo:
            return photo(p);
        case Rule::related:
            return related(p);
        case Rule::file_as:
            return file_as(p);
        case Rule::show_as:
            return show_as(p);
        case Rule::text: {
            const TextKind& kind = k_text_kinds[rule.index];
            return text_into(p, kind.fields, kind.field_count);
        }
        case Rule::messenger:
            return messenger(p, k_messenger_kinds[rule.index].scheme);
        case Rule::keep:
            break;
        }
        keep(p.name);
    }

    void text_into(const Property& p, Field field) { text_into(p, &field, 1); }

    void text_into(const Property& p, const Field* fields, int count)
    {
        std::u16string* slot = free_field(fields, count);
        if (!slot)
            return keep(p.name);
        std::u16string text = single(p);
        if (text.empty())
            return;
        *slot = std::move(text);
        for (int i = 0; i < count; ++i)
            if (&contact()[fields[i]] == slot)
                fills(fields[i]);
    }

    void name(const Property& p)
    {
        static constexpr Field k_parts[] = { Field::last_name, Field::first_name, Field::middle_name, Field::title,
                                             Field::suffix };
        auto values = parts(p, u';');
        if (empty_parts(values))
            return;
        bool taken = std::any_of(std::begin(k_parts), std::end(k_parts),
                                 [&](Field f) { return !contact()[f].empty(); });
        if (taken || !empty_parts(values, std::size(k_parts)))
            return keep(p.name);
        for (size_t i = 0; i < std::size(k_parts) && i < values.size(); ++i)
            contact()[k_parts[i]] = std::move(values[i]);
        fills(LineRole::names);
    }

    // The company, then its units as the department, one ';' between each.
    void organisation(const Property& p)
    {
        auto units = parts(p, u';');
        std::u16string department;
        for (size_t i = 1; i < units.size(); ++i)
            department += (i > 1 ? u";" : u"") + units[i];
        // The department keeps its units one ';' apart, so a unit that is a ';' itself is written
        // again as two empty ones: a value of nothing but separators names nothing.
        if (units.front().empty() && department.find_first_not_of(u';') == std::u16string::npos)
            return;
        if (!contact()[Field::company].empty() || !contact()[Field::department].empty())
            return keep(p.name);
        contact()[Field::company] = std::move(units.front());
        contact()[Field::department] = std::move(department);
        fills(LineRole::organisation);
    }

    void telephone(const Property& p)
    {
        const NumberKind* kind = m_number_kind;
        std::u16string number = number_of(p);
        if (number.empty())
            return;
        // An untyped number takes the first field still free in the order the card shows them.
        bool untyped = is_untyped(*kind);
        const Field* fields = untyped ? k_numbers : kind->fields;
        int count = untyped ? int(std::size(k_numbers)) : kind->field_count;
        std::u16string* slot = nullptr;
        if (count == 2 && param_value(p, k_slot_param) == "2" && contact()[fields[1]].empty())
            slot = &contact()[fields[1]];
        else
            slot = free_field(fields, count);
        if (!slot)
            return keep(p.name);
        *slot = std::move(number);
        for (int i = 0; i < count; ++i)
            if (slot == &contact()[fields[i]])
                fills(fields[i]);
    }

    // Post-office box; extended address; street; city; region; postal code; country. The store
    // has one street field, which takes the first three, one per line, as the address books with
    // one street field write them.
    void address(const Property& p)
    {
        auto values = parts(p, u';');
        if (empty_parts(values))
            return;
        values.resize(std::max<size_t>(values.size(), 7));
        const AddressKind* kind = &k_address_kinds[std::size(k_address_kinds) - 1];
        for (const auto& k : k_address_kinds)
            if (!k.type.empty() && has_param(p, "TYPE", k.type)) {
                kind = &k;
                break;
            }
        bool taken = false;
        for (int i = 0; i < k_address_parts; ++i)
            taken = taken || !contact()[address_field(kind->address, i)].empty();
        if (taken || !empty_parts(values, 7))
            return keep(p.name);
        std::u16string street;
        for (int i = 0; i < 3; ++i)
            if (!values[size_t(i)].empty())
                street += (street.empty() ? u"" : u"\n") + values[size_t(i)];
        contact()[address_field(kind->address, 0)] = std::move(street);
        for (int i = 1; i < k_address_parts; ++i)
            contact()[address_field(kind->address, i)] = std::move(values[size_t(2 + i)]);
        fills(LineRole::address, int(kind->address));
    }

    // Names join the contact's categories (normalised with the card); a name with a comma in
    // it, which the store's list of names cannot hold, is kept in a line of its own.
    void categories(const Property& p)
    {
        std::u16string& list = contact()[Field::categories];
        std::string with_commas;
        bool any = false;
        for (const auto& name : parts(p, u',')) {
            any = any || !name.empty();
            if (name.find(u',') == std::u16string::npos)
                list += u"," + name;
            else
                with_commas.append(with_commas.empty() ? "" : ",").append(escaped_utf8(name));
        }
        if (!any)
            return;
        fills(LineRole::categories);
        if (!with_commas.empty())
            m_comma_names.emplace_back(m_current, "CATEGORIES:" + with_commas);
    }

    // A calendar date with its year; any other (a day without a year, a text) is kept as its line.
    // A date has no escapes: its value is read as written, so that a line kept from a 2.1 card,
    // whose backslashes stand for themselves, is not a date when a 3.0 card gives it back.
    void date(const Property& p, std::optional<double>& slot, LineRole::Kind kind)
    {
        if (slot)
            return keep(p.name);
        std::u16string text = text_of(p);
        if (text.empty())
            return;
        if (auto value = date_value(text); value && param_value(p, "VALUE") != "TEXT") {
            slot = value;
            fills(kind);
        } else {
            keep(p.name);
        }
    }

    void related(const Property& p)
    {
        bool text = param_value(p, "VALUE") == "TEXT";
        if (text && has_param(p, "TYPE", "SPOUSE"))
            return text_into(p, Field::spouse);
        if (text && has_param(p, "TYPE", "CHILD"))
            return text_into(p, Field::children);
        keep(p.name);
    }

    void file_as(const Property& p)
    {
        if (contact().file_as_given)
            return keep(p.name);
        std::u16string text = single(p);
        if (text.empty())
            return;
        contact()[Field::file_as] = std::move(text);
        contact().file_as_given = true;
        fills(Field::file_as);
    }

    // X-ABShowAs:COMPANY names the contact by its company, once the card has given it one.
    void show_as(const Property& p)
    {
        if (upper(p.value) != "COMPANY" || m_show_as_company)
            return keep(p.name);
        m_show_as_company = m_current;
        fills(LineRole::kept);
    }

    void messenger(const Property& p, const char16_t* scheme)
    {
        static constexpr Field k_im[] = { Field::im1, Field::im2, Field::im3 };
        std::u16string* slot = free_field(k_im, 3);
        if (!slot)
            return keep(p.name);
        std::u16string address = single(p);
        if (address.empty())
            return;
        *slot = address.find(u':') == std::u16string::npos ? scheme + address : address;
        fills(k_im[slot - &contact()[Field::im1]]);
    }

    // Embedded pictures in base64 (3.0's ENCODING=b or 2.1's BASE64, or 4.0's data: URI); a
    // picture elsewhere (a web address) is not fetched but kept as its line. The store keeps the
    // picture's bytes: the card's line keeps the text before them and a mark of them (see
    // picture_mark), and writing the card puts the bytes back.
    void photo(const Property& p)
    {
        if (m_card_has_picture)
            return keep(p.name);
        std::string encoding = param_value(p, "ENCODING");
        std::string_view data = p.value;
        if (encoding != "B" && encoding != "BASE64") {
            size_t comma = data.find(',');
            bool base64_uri = upper(data.substr(0, 5)) == "DATA:" && comma != std::string_view::npos &&
                              upper(data.substr(0, comma)).ends_with(";BASE64");
            if (!base64_uri)
                return data.empty() ? void() : keep(p.name);
            data.remove_prefix(comma + 1);
        }
        std::string_view before = m_text.substr(0, m_text.size() - data.size());
        if (m_own && data.starts_with(k_picture_mark)) {
            m_card_has_picture = true; // its bytes are the contact's own
            return fills(LineRole::picture);
        }
        auto bytes = base64_decode(data);
        if (!bytes)
            return skip("a picture whose base64 is broken");
        if (bytes->empty())
            return;
        if (!picture_kind(*bytes).type)
            return skip("picture bytes that are no image");
        contact().card_lines[m_current] = std::string(before) + picture_mark(*bytes);
        m_out.card.picture = std::move(*bytes);
        m_card_has_picture = true;
        fills(LineRole::picture);
    }

public:
    bool identified() const
    {
        static constexpr Field k_identifying_fields[] = {
            Field::first_name, Field::last_name,      Field::middle_name, Field::title,      Field::suffix,
            Field::nickname,   Field::formatted_name, Field::company,     Field::department, Field::email1,
            Field::email2,     Field::email3,         Field::im1,         Field::im2,        Field::im3,
            Field::web_page,
        };
        const Contact& c = m_out.card.contact;
        auto filled = [&](Field f) { return !c[f].empty(); };
        bool number = std::any_of(std::begin(k_numbers_written), std::end(k_numbers_written), filled);
        bool postal = false;
        for (int i = int(Field::home_street); i <= int(Field::other_country); ++i)
            postal = postal || !c.text[i].empty();
        return m_identity_kept || c.file_as_given || number || postal ||
               std::any_of(std::begin(k_identifying_fields), std::end(k_identifying_fields), filled);
    }

private:
    void finish()
    {
        Contact& c = contact();
        if (m_show_as_company && !c.file_as_given && !c[Field::company].empty()) {
            c[Field::file_as] = c[Field::company];
            c.file_as_given = true;
            m_out.roles[*m_show_as_company] = { LineRole::field, int(Field::file_as) };
        }
        // A formatted name that says no more than the name parts is no name of its own: a writer
        // makes the same one from them.
        if (!c[Field::formatted_name].empty() && c[Field::formatted_name] == default_formatted_name(c))
            c[Field::formatted_name].clear();
        normalise(c);
        // The kept lines, in the card's order.
        std::sort(m_comma_names.begin(), m_comma_names.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        auto comma = m_comma_names.begin();
        for (size_t i = 0; i < c.card_lines.size(); ++i) {
            if (m_out.roles[i].kind == LineRole::kept)
                c.kept_lines.push_back(c.card_lines[i]);
            if (comma != m_comma_names.end() && comma->first == i)
                c.kept_lines.push_back(std::move((comma++)->second));
        }
        for (size_t i = m_dropped.size(); i-- > 0;)
            if (m_dropped[i]) {
                c.card_lines.erase(c.card_lines.begin() + std::ptrdiff_t(i + 1));
                m_out.roles.erase(m_out.roles.begin() + std::ptrdiff_t(i + 1));
            }
    }

    ReadCard& m_out;
    bool m_own; // reading a contact's own lines: a picture's mark stands for its bytes
    std::size_t m_line_limit;
    LineContext m_context;
    bool m_v4 = false;
    bool m_identity_kept = false;
    bool m_card_has_picture = false;
    int m_line = 0;
    size_t m_current = 0;                                      // the card line being read
    std::string_view m_text;                                   // and its text
    const NumberKind* m_number_kind = nullptr;                 // and its kind, when it is a TEL
    std::vector<bool> m_dropped;                               // of the card's lines after its VERSION
    std::vector<std::pair<size_t, std::string>> m_comma_names; // line and the kept line of its names
    std::optional<size_t> m_show_as_company;
};

void read_card(std::span<LogicalLine> lines, std::size_t bytes, const Limits& limits, ReadCard& out)
{
    if (bytes > limits.card) {
        out.refusal = Problem { out.line, "a card larger than " + size_text(limits.card) + "; the card is refused" };
        return;
    }
    Rules rules(out, false, limits.line);
    rules.run(lines);
    if (!rules.identified()) {
        out.refusal = Problem { out.line, "a card with no name, number or address; the card is refused" };
        out.card = {};
        out.roles.clear();
    }
}

ReadCard read_own_lines(const std::vector<std::string>& lines)
{
    std::vector<LogicalLine> source;
    source.reserve(lines.size());
    for (const auto& line : lines)
        source.push_back({ int(source.size() + 1), line, false });
    ReadCard out;
    Rules rules(out, true, Limits().line);
    rules.run(source);
    return out;
}

std::string picture_mark(const std::vector<std::uint8_t>& bytes)
{
    // FNV-1a over eight bytes at a time, each word mixed down before the next: a picture's tens of
    // kilobytes in a few thousand steps.
    std::uint64_t h = 14695981039346656037ull ^ bytes.size();
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        h = (h ^ word) * 1099511628211ull;
        h ^= h >> 29;
    }
    for (; i < bytes.size(); ++i)
        h = (h ^ bytes[i]) * 1099511628211ull;
    char text[24];
    std::snprintf(text, sizeof text, "%s%016llx", k_picture_mark.data(), static_cast<unsigned long long>(h));
    return text;
}

std::string size_text(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

} // namespace vq::pim::vcard
