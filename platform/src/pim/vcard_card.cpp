// One card's properties made into a contact. Each property is handed to its rule; a rule decodes
// the value only when a field is free for it, and what finds no field is kept as its line. A
// value that cannot be decoded costs its property, with a warning; a card is refused only when
// nothing is left that names it or reaches its person.
#include "pim/vcard_card.h"

#include "base/utf.h"
#include "pim/base64.h"
#include "pim/charset.h"
#include "pim/vcard_kinds.h"

#include <algorithm>
#include <cctype>

namespace vq::pim::vcard {

namespace {

// Properties whose kept lines still name the contact or reach its person.
constexpr std::string_view k_identifying[] = { "N",   "FN",    "NICKNAME", "ORG", "TEL", "ADR",
                                                "LABEL", "EMAIL", "IMPP",     "URL", "X-FILE-AS" };

std::string upper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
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

} // namespace

class CardReader::Rules {
public:
    explicit Rules(std::size_t max_bytes) : m_max_bytes(max_bytes) {}

    bool oversized() const { return m_bytes > m_max_bytes; }
    std::vector<Problem>& warnings() { return m_warnings; }

    void warn(int line, const std::string& what) { m_warnings.push_back({ line, what + "; the property is skipped" }); }

    // One logical line of the card (not BEGIN or END).
    void add(int line, const std::string& text, const std::optional<Property>& p, const std::string& error)
    {
        m_bytes += text.size();
        if (oversized())
            return;
        if (text.find('\0') != std::string::npos)
            return warn(line, "a NUL byte, which no text holds");
        if (!p)
            return warn(line, error);
        // Only the end of the input leaves a soft line break with nothing after it.
        if (text.back() == '=' && asks_quoted_printable(text))
            return warn(line, "a quoted-printable value cut off at the end of the input");
        m_line = line;
        m_text = &text;
        property(*p);
    }

    // The card read so far; a refusal when nothing of it is left to keep.
    void finish(ReadCard& out)
    {
        Contact& c = m_card.contact;
        // A formatted name that says no more than the name parts is no name of its own: a writer
        // makes the same one from them.
        if (!c[Field::formatted_name].empty() && c[Field::formatted_name] == default_formatted_name(c))
            c[Field::formatted_name].clear();
        normalise(c);
        out.warnings = std::move(m_warnings);
        if (oversized())
            out.refusal = Problem { out.line, "a card larger than " + size_text(m_max_bytes) +
                                                  "; the card is refused" };
        else if (!identified())
            out.refusal = Problem { out.line, "a card with no name, number or address; the card is refused" };
        else
            out.card = std::move(m_card);
    }

private:
    Contact& contact() { return m_card.contact; }

    void keep(std::string_view name)
    {
        contact().kept_lines.push_back(*m_text);
        m_identity_kept = m_identity_kept || std::find(std::begin(k_identifying), std::end(k_identifying), name) !=
                                                 std::end(k_identifying);
    }

    bool identified() const
    {
        static constexpr Field k_identifying_fields[] = {
            Field::first_name, Field::last_name, Field::middle_name, Field::title, Field::suffix, Field::nickname,
            Field::formatted_name, Field::company, Field::department, Field::email1, Field::email2, Field::email3,
            Field::im1, Field::im2, Field::im3, Field::web_page,
        };
        const Contact& c = m_card.contact;
        auto filled = [&](Field f) { return !c[f].empty(); };
        bool number = std::any_of(std::begin(k_numbers_written), std::end(k_numbers_written), filled);
        bool postal = false;
        for (int i = int(Field::home_street); i <= int(Field::other_country); ++i)
            postal = postal || !c.text[i].empty();
        return m_identity_kept || c.file_as_given || number || postal ||
            std::any_of(std::begin(k_identifying_fields), std::end(k_identifying_fields), filled);
    }

    // The value as text; null (with a warning) when it cannot be decoded.
    std::optional<std::u16string> decoded(const Property& p)
    {
        std::string_view bytes = p.value;
        std::optional<std::string> transferred;
        std::string encoding = param_value(p, "ENCODING");
        if (!encoding.empty() && encoding != "8BIT" && encoding != "7BIT") {
            transferred = transfer_decoded(p);
            if (!transferred) {
                warn(m_line, encoding == "QUOTED-PRINTABLE" ? "a broken quoted-printable value"
                                                            : "a broken base64 value");
                return std::nullopt;
            }
            bytes = *transferred;
        }
        std::string charset = param_value(p, "CHARSET");
        Decoded text = decode_text(bytes, charset);
        if (!text.known)
            warn(m_line, "an unknown character set '" + charset + "'");
        else if (!text.text && bytes.find('\0') != std::string_view::npos)
            warn(m_line, "a NUL byte, which no text holds");
        else if (!text.text)
            warn(m_line, charset.empty() ? "text that is neither UTF-8 nor in the device's code page"
                                         : "text that is not in its character set " + charset);
        return std::move(text.text);
    }

    std::optional<std::vector<std::u16string>> parts(const Property& p, char16_t separator)
    {
        auto text = decoded(p);
        if (!text)
            return std::nullopt;
        return components(*text, separator, m_version_21);
    }

    std::optional<std::u16string> single(const Property& p)
    {
        auto text = decoded(p);
        if (!text || std::none_of(text->begin(), text->end(), [](char16_t c) { return c == u'\\' || c == u'\r'; }))
            return text; // nothing to undo, the common case
        return std::move(components(*text, 0, m_version_21).front());
    }

    // The first of `fields` still empty; null when all are taken.
    std::u16string* free_field(const Field* fields, int count)
    {
        for (int i = 0; i < count; ++i)
            if (contact()[fields[i]].empty())
                return &contact()[fields[i]];
        return nullptr;
    }

    void property(const Property& p)
    {
        const std::string& n = p.name;
        if (n == "VERSION")
            return version(p);
        if (n == "N")
            return name(p);
        if (n == "FN")
            return text_into(p, Field::formatted_name);
        if (n == "ORG")
            return organisation(p);
        if (n == "TEL")
            return telephone(p);
        if (n == "ADR")
            return address(p);
        if (n == "CATEGORIES")
            return categories(p);
        if (n == "BDAY")
            return date(p, contact().birthday);
        if (n == "ANNIVERSARY" || n == "X-ANNIVERSARY")
            return date(p, contact().anniversary);
        if (n == "PHOTO")
            return photo(p);
        if (n == "RELATED")
            return related(p);
        if (n == "X-FILE-AS")
            return file_as(p);
        for (const auto& kind : k_text_kinds)
            if (n == kind.name)
                return text_into(p, kind.fields, kind.field_count);
        for (const auto& kind : k_messenger_kinds)
            if (n == kind.name)
                return messenger(p, kind.scheme);
        keep(n);
    }

    void version(const Property& p)
    {
        m_version_21 = p.value == "2.1";
        if (p.value != "2.1" && p.value != "3.0" && p.value != "4.0")
            m_warnings.push_back(
                { m_line, "an unknown vCard version '" + std::string(p.value) + "'; the card is read as 3.0" });
    }

    void text_into(const Property& p, Field field) { text_into(p, &field, 1); }

    void text_into(const Property& p, const Field* fields, int count)
    {
        std::u16string* slot = free_field(fields, count);
        if (!slot)
            return keep(p.name);
        if (auto text = single(p))
            *slot = std::move(*text);
    }

    void name(const Property& p)
    {
        static constexpr Field k_parts[] = { Field::last_name, Field::first_name, Field::middle_name, Field::title,
                                             Field::suffix };
        auto values = parts(p, u';');
        if (!values || empty_parts(*values))
            return;
        bool taken =
            std::any_of(std::begin(k_parts), std::end(k_parts), [&](Field f) { return !contact()[f].empty(); });
        if (taken || !empty_parts(*values, std::size(k_parts)))
            return keep(p.name);
        for (size_t i = 0; i < std::size(k_parts) && i < values->size(); ++i)
            contact()[k_parts[i]] = std::move((*values)[i]);
    }

    // The company, then its units as the department, one ';' between each.
    void organisation(const Property& p)
    {
        auto units = parts(p, u';');
        if (!units)
            return;
        std::u16string department;
        for (size_t i = 1; i < units->size(); ++i)
            department += (i > 1 ? u";" : u"") + (*units)[i];
        // The department keeps its units one ';' apart, so a unit that is a ';' itself is written
        // again as two empty ones: a value of nothing but separators names nothing.
        if (units->front().empty() && department.find_first_not_of(u';') == std::u16string::npos)
            return;
        if (!contact()[Field::company].empty() || !contact()[Field::department].empty())
            return keep(p.name);
        contact()[Field::company] = std::move(units->front());
        contact()[Field::department] = std::move(department);
    }

    void telephone(const Property& p)
    {
        const NumberKind* kind = nullptr;
        for (const auto& k : k_number_kinds) {
            bool all = std::all_of(std::begin(k.types), std::end(k.types),
                                   [&](std::string_view t) { return t.empty() || has_param(p, "TYPE", t); });
            if (all) {
                kind = &k;
                break;
            }
        }
        std::u16string* slot = free_field(kind->fields, kind->field_count);
        if (!slot)
            return keep(p.name);
        auto number = single(p);
        if (!number)
            return;
        auto is = [&](size_t i, char16_t c) { return (*number)[i] == c || (*number)[i] == c - 32; };
        if (number->size() >= 4 && is(0, u't') && is(1, u'e') && is(2, u'l') && (*number)[3] == u':')
            number->erase(0, 4);
        *slot = std::move(*number);
    }

    // Post-office box; extended address; street; city; region; postal code; country. The store
    // has fields for the last five: an address with either of the first two is kept as its line.
    void address(const Property& p)
    {
        auto values = parts(p, u';');
        if (!values || empty_parts(*values))
            return;
        values->resize(std::max<size_t>(values->size(), 7));
        const AddressKind* kind = &k_address_kinds[std::size(k_address_kinds) - 1];
        for (const auto& k : k_address_kinds)
            if (!k.type.empty() && has_param(p, "TYPE", k.type)) {
                kind = &k;
                break;
            }
        bool taken = false;
        for (int i = 0; i < k_address_parts; ++i)
            taken = taken || !contact()[address_field(kind->address, i)].empty();
        if (taken || !(*values)[0].empty() || !(*values)[1].empty() || !empty_parts(*values, 7))
            return keep(p.name);
        for (int i = 0; i < k_address_parts; ++i)
            contact()[address_field(kind->address, i)] = std::move((*values)[2 + i]);
    }

    // Names join the contact's categories (normalised with the card); a name with a comma in
    // it, which the store's list of names cannot hold, is kept in a line of its own.
    void categories(const Property& p)
    {
        auto names = parts(p, u',');
        if (!names)
            return;
        std::u16string& list = contact()[Field::categories];
        std::string with_commas;
        for (const auto& name : *names) {
            if (name.find(u',') == std::u16string::npos)
                list += u"," + name;
            else
                with_commas += (with_commas.empty() ? "" : ",") + escaped_utf8(name);
        }
        if (!with_commas.empty())
            contact().kept_lines.push_back("CATEGORIES:" + with_commas);
    }

    // A calendar date with its year; any other (a day without a year, a text) is kept as its line.
    // A date has no escapes: its value is read as written, so that a line kept from a 2.1 card,
    // whose backslashes stand for themselves, is not a date when a 3.0 card gives it back.
    void date(const Property& p, std::optional<double>& slot)
    {
        if (slot)
            return keep(p.name);
        auto text = decoded(p);
        if (!text || text->empty())
            return;
        if (auto value = date_value(*text); value && param_value(p, "VALUE") != "TEXT")
            slot = value;
        else
            keep(p.name);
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
        auto text = single(p);
        if (!text || text->empty())
            return;
        contact()[Field::file_as] = std::move(*text);
        contact().file_as_given = true;
    }

    void messenger(const Property& p, const char16_t* scheme)
    {
        static constexpr Field k_im[] = { Field::im1, Field::im2, Field::im3 };
        std::u16string* slot = free_field(k_im, 3);
        if (!slot)
            return keep(p.name);
        auto address = single(p);
        if (!address || address->empty())
            return;
        *slot = address->find(u':') == std::u16string::npos ? scheme + *address : *address;
    }

    // Embedded pictures in base64 (3.0's ENCODING=b or 2.1's BASE64, or 4.0's data: URI); a
    // picture elsewhere (a web address) is not fetched but kept as its line.
    void photo(const Property& p)
    {
        if (m_card.picture)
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
        auto bytes = base64_decode(data);
        if (!bytes)
            return warn(m_line, "a picture whose base64 is broken");
        m_card.picture = std::move(*bytes);
    }

    Card m_card;
    std::vector<Problem> m_warnings;
    bool m_version_21 = false;
    bool m_identity_kept = false;
    std::size_t m_max_bytes;
    std::size_t m_bytes = 0;
    int m_line = 0;
    const std::string* m_text = nullptr; // the line being read
};

CardReader::CardReader(std::size_t max_bytes) : m_rules(std::make_unique<Rules>(max_bytes)) {}

CardReader::~CardReader() = default;

void CardReader::add(int line, const std::string& text, const std::optional<Property>& p, const std::string& error)
{
    m_rules->add(line, text, p, error);
}

void CardReader::warn(int line, const std::string& what) { m_rules->warn(line, what); }

void CardReader::note(Problem problem) { m_rules->warnings().push_back(std::move(problem)); }

void CardReader::finish(ReadCard& out) { m_rules->finish(out); }

std::string size_text(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

} // namespace vq::pim::vcard
