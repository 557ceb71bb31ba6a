// Reading vCards. Physical lines are joined into logical ones first (folding, and the soft line
// breaks of quoted-printable values); each logical line is then taken apart into its name,
// parameters and value, decoded, and handed to the property's rule. A fault ends its card: the
// card is reported and dropped, and reading goes on at the next BEGIN:VCARD.
#include "pim/vcard.h"

#include "pim/base64.h"

#include <platform/locale.h>

#include <algorithm>
#include <cctype>

namespace vq::pim::vcard {

namespace {

struct Param {
    std::string name;                // upper case; bare 2.1 types are TYPE, bare encodings ENCODING
    std::vector<std::string> values; // upper case
};

struct Property {
    int line;
    std::string name; // upper case, without its group
    std::vector<Param> params;
    std::string raw; // the value as written
};

struct Fault {
    int line;
    std::string message;
};

std::string upper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool starts_with_nocase(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && upper(s.substr(0, prefix.size())) == prefix;
}

struct LogicalLine {
    int number;
    std::string text;
};

// A line whose parameters ask for quoted-printable continues after a final '='.
bool quoted_printable(std::string_view line)
{
    size_t colon = line.find(':');
    return upper(line.substr(0, colon)).find("QUOTED-PRINTABLE") != std::string::npos;
}

std::vector<LogicalLine> logical_lines(std::string_view bytes)
{
    std::vector<LogicalLine> lines;
    size_t at = 0;
    int number = 0;
    bool soft_break = false;
    while (at < bytes.size()) {
        size_t end = bytes.find('\n', at);
        std::string_view line = bytes.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        at = end == std::string_view::npos ? bytes.size() : end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (soft_break) {
            lines.back().text += line;
        } else if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !lines.empty()) {
            lines.back().text += line.substr(1);
        } else if (line.empty()) {
            continue;
        } else {
            lines.push_back({ number, std::string(line) });
        }
        std::string& last = lines.back().text;
        soft_break = !last.empty() && last.back() == '=' && quoted_printable(last);
        if (soft_break)
            last.pop_back();
    }
    return lines;
}

bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; }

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

std::optional<Property> parse_line(const LogicalLine& line, std::string& error)
{
    const std::string& t = line.text;
    bool quoted = false;
    size_t colon = std::string::npos;
    for (size_t i = 0; i < t.size() && colon == std::string::npos; ++i) {
        if (t[i] == '"')
            quoted = !quoted;
        else if (t[i] == ':' && !quoted)
            colon = i;
    }
    if (colon == std::string::npos) {
        error = "a line without ':'";
        return std::nullopt;
    }
    auto head = split_outside_quotes(std::string_view(t).substr(0, colon), ';');
    Property p { line.number, upper(head[0]), {}, t.substr(colon + 1) };
    if (size_t dot = p.name.rfind('.'); dot != std::string::npos)
        p.name.erase(0, dot + 1); // a group: item1.TEL
    if (p.name.empty() || !std::all_of(p.name.begin(), p.name.end(), is_name_char)) {
        error = "a property without a proper name";
        return std::nullopt;
    }
    for (size_t i = 1; i < head.size(); ++i) {
        std::string_view param = head[i];
        size_t eq = param.find('=');
        Param out;
        std::string_view values;
        if (eq == std::string_view::npos) {
            std::string bare = upper(param);
            bool encoding = bare == "QUOTED-PRINTABLE" || bare == "BASE64" || bare == "8BIT" || bare == "7BIT";
            out.name = encoding ? "ENCODING" : "TYPE";
            values = param;
        } else {
            out.name = upper(param.substr(0, eq));
            values = param.substr(eq + 1);
        }
        for (auto v : split_outside_quotes(values, ',')) {
            std::string value = upper(v);
            std::erase(value, '"');
            out.values.push_back(std::move(value));
        }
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

std::optional<std::string> quoted_printable_decode(std::string_view s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '=') {
            out += s[i];
            continue;
        }
        if (i + 2 >= s.size())
            return std::nullopt;
        auto hex = [](char c) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        };
        int hi = hex(s[i + 1]), lo = hex(s[i + 2]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

// The bytes of a value as text, in the card's character set.
std::optional<std::u16string> text_of(std::string_view bytes, const std::string& charset)
{
    if (charset == "ISO-8859-1" || charset == "US-ASCII" || charset == "LATIN1") {
        std::u16string out;
        for (unsigned char c : bytes)
            out += static_cast<char16_t>(c);
        return out;
    }
    UINT code_page = CP_UTF8;
    if (!charset.empty() && charset != "UTF-8") {
        std::string digits = starts_with_nocase(charset, "WINDOWS-") ? charset.substr(8)
                             : starts_with_nocase(charset, "CP")     ? charset.substr(2)
                                                                     : std::string();
        if (digits.empty() || digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), ::isdigit))
            return std::nullopt;
        code_page = static_cast<UINT>(std::stoul(digits));
    }
    if (bytes.empty())
        return std::u16string();
    if (bytes.size() > 0x7FFFFFFF)
        return std::nullopt;
    int n = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()), nullptr, 0);
    if (n <= 0)
        return std::nullopt;
    std::u16string out(static_cast<size_t>(n), u'\0');
    MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()), out.data(), n);
    return out;
}

// Splits at unescaped `separator` and undoes the escapes of each part.
std::vector<std::u16string> components(std::u16string_view s, char16_t separator)
{
    std::vector<std::u16string> parts(1);
    for (size_t i = 0; i < s.size(); ++i) {
        char16_t c = s[i];
        if (c == u'\\' && i + 1 < s.size()) {
            char16_t next = s[++i];
            parts.back() += (next == u'n' || next == u'N') ? u'\n' : next;
        } else if (c == separator) {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

std::u16string unescaped(std::u16string_view s) { return components(s, u'\0').front(); }

// The first of `slots` still empty; null when all are taken.
std::u16string* free_slot(Contact& c, std::initializer_list<Field> slots)
{
    for (Field f : slots)
        if (c[f].empty())
            return &c[f];
    return nullptr;
}

void put(std::u16string* slot, std::u16string value)
{
    if (slot)
        *slot = std::move(value);
}

bool parse_date(std::u16string_view s, double& out)
{
    std::string digits;
    for (char16_t c : s.substr(0, s.find(u'T'))) {
        if (c >= u'0' && c <= u'9')
            digits += static_cast<char>(c);
        else if (c != u'-')
            return false;
    }
    if (digits.size() != 8 || s.substr(0, 2) == u"--")
        return false;
    int y = std::stoi(digits.substr(0, 4)), m = std::stoi(digits.substr(4, 2)), d = std::stoi(digits.substr(6, 2));
    if (y < 100 || m < 1 || m > 12 || d < 1 || d > 31)
        return false; // the store's dates begin in the year 100
    out = date_of(y, m, d);
    return true;
}

class CardReader {
public:
    // Adds one property to the card; a fault message when the card cannot be read.
    std::optional<std::string> add(const Property& p)
    {
        std::string encoding = param_value(p, "ENCODING");
        if (p.name == "PHOTO")
            return photo(p, encoding);
        std::string bytes = p.raw;
        if (encoding == "QUOTED-PRINTABLE") {
            auto decoded = quoted_printable_decode(bytes);
            if (!decoded)
                return "a broken quoted-printable value";
            bytes = std::move(*decoded);
        } else if (encoding == "B" || encoding == "BASE64") {
            auto decoded = base64_decode(bytes);
            if (!decoded)
                return "a broken base64 value";
            bytes.assign(decoded->begin(), decoded->end());
        }
        auto text = text_of(bytes, param_value(p, "CHARSET"));
        if (!text)
            return "text that is not in its character set";
        return property(p, *text);
    }

    std::optional<std::string> version(const Property& p)
    {
        if (p.raw != "2.1" && p.raw != "3.0" && p.raw != "4.0")
            return "an unknown vCard version '" + p.raw + "'";
        return std::nullopt;
    }

    Card finish()
    {
        Contact& c = m_card.contact;
        if (!m_formatted.empty() && m_formatted != derived_file_as(c)) {
            c[Field::file_as] = m_formatted;
            c.file_as_given = true;
        }
        return std::move(m_card);
    }

private:
    std::optional<std::string> property(const Property& p, const std::u16string& text)
    {
        Contact& c = m_card.contact;
        if (p.name == "N") {
            auto parts = components(text, u';');
            c[Field::last_name] = parts[0];
            c[Field::first_name] = parts.size() > 1 ? parts[1] : u"";
        } else if (p.name == "FN") {
            m_formatted = unescaped(text);
        } else if (p.name == "ORG") {
            c[Field::company] = components(text, u';')[0];
        } else if (p.name == "TEL") {
            telephone(p, unescaped(text));
        } else if (p.name == "EMAIL") {
            put(free_slot(c, { Field::email1, Field::email2, Field::email3 }), unescaped(text));
        } else if (p.name == "URL") {
            c[Field::web_page] = unescaped(text);
        } else if (p.name == "NOTE") {
            c[Field::body] = unescaped(text);
        } else if (p.name == "CATEGORIES") {
            std::u16string joined;
            for (const auto& name : components(text, u','))
                joined += (joined.empty() ? u"" : u",") + name;
            c[Field::categories] = normal_categories(joined);
        } else if (p.name == "BDAY") {
            double date;
            if (parse_date(unescaped(text), date))
                c.birthday = date;
            else if (text.substr(0, 2) != u"--") // a day without a year is no birthday the store keeps
                return "a birthday that is not a date";
        } else if (p.name == "IMPP" || p.name == "X-JABBER" || p.name == "X-AIM" || p.name == "X-MSN"
                   || p.name == "X-ICQ" || p.name == "X-YAHOO" || p.name == "X-SKYPE" || p.name == "X-GTALK") {
            put(free_slot(c, { Field::im1, Field::im2, Field::im3 }), unescaped(text));
        }
        return std::nullopt; // anything else is skipped
    }

    void telephone(const Property& p, std::u16string number)
    {
        if (number.rfind(u"tel:", 0) == 0)
            number.erase(0, 4);
        Contact& c = m_card.contact;
        if (has_param(p, "TYPE", "FAX") || has_param(p, "TYPE", "PAGER"))
            return;
        if (has_param(p, "TYPE", "CELL"))
            put(free_slot(c, { Field::mobile, Field::business2, Field::home2 }), number);
        else if (has_param(p, "TYPE", "WORK"))
            put(free_slot(c, { Field::business, Field::business2 }), number);
        else if (has_param(p, "TYPE", "HOME"))
            put(free_slot(c, { Field::home, Field::home2 }), number);
        else
            put(free_slot(c, { Field::mobile, Field::business, Field::home, Field::business2, Field::home2 }), number);
    }

    std::optional<std::string> photo(const Property& p, const std::string& encoding)
    {
        std::string_view data = p.raw;
        if (encoding == "B" || encoding == "BASE64") {
            auto bytes = base64_decode(data);
            if (!bytes)
                return "a picture whose base64 is broken";
            m_card.picture = std::move(*bytes);
        } else if (starts_with_nocase(data, "DATA:")) {
            size_t comma = data.find(',');
            if (comma == std::string_view::npos || upper(data.substr(0, comma)).find(";BASE64") == std::string::npos)
                return "a picture URI that is not base64 data";
            auto bytes = base64_decode(data.substr(comma + 1));
            if (!bytes)
                return "a picture whose base64 is broken";
            m_card.picture = std::move(*bytes);
        }
        return std::nullopt; // a picture elsewhere (a web address) is not fetched
    }

    Card m_card;
    std::u16string m_formatted;
};

} // namespace

ReadResult read(std::string_view bytes)
{
    ReadResult result;
    std::optional<CardReader> card;
    bool skipping = false;        // inside a card already reported
    bool outside_reported = false; // stray text between cards is reported once per run
    auto fail = [&](int line, std::string message) {
        result.problems.push_back({ line, std::move(message) });
        card.reset();
        skipping = true;
    };
    for (const auto& line : logical_lines(bytes)) {
        std::string error;
        auto p = parse_line(line, error);
        bool begin = p && p->name == "BEGIN" && upper(p->raw) == "VCARD";
        bool end = p && p->name == "END" && upper(p->raw) == "VCARD";
        if (begin) {
            if (card)
                fail(line.number, "a card inside a card");
            card.emplace();
            skipping = false;
            outside_reported = false;
            continue;
        }
        if (skipping) {
            skipping = !end;
            continue;
        }
        if (!card) {
            if (!outside_reported)
                result.problems.push_back({ line.number, "text outside BEGIN:VCARD ... END:VCARD" });
            outside_reported = true;
            continue;
        }
        if (!p) {
            fail(line.number, error);
            continue;
        }
        if (end) {
            result.cards.push_back(card->finish());
            card.reset();
            continue;
        }
        auto fault = p->name == "VERSION" ? card->version(*p) : card->add(*p);
        if (fault)
            fail(line.number, *fault);
    }
    if (card)
        result.problems.push_back({ bytes.empty() ? 0 : int(std::count(bytes.begin(), bytes.end(), '\n')) + 1,
                                    "the last card has no END:VCARD" });
    return result;
}

double date_of(int year, int month, int day)
{
    // Days from the civil date (proleptic Gregorian), counted from 30 December 1899.
    int y = month <= 2 ? year - 1 : year;
    int era = (y >= 0 ? y : y - 399) / 400;
    int yoe = y - era * 400;
    int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    long days_since_1970 = long(era) * 146097 + doe - 719468;
    return double(days_since_1970 + 25569);
}

void civil_of(double date, int& year, int& month, int& day)
{
    SYSTEMTIME t {};
    VariantTimeToSystemTime(date, &t);
    year = t.wYear;
    month = t.wMonth;
    day = t.wDay;
}

} // namespace vq::pim::vcard
