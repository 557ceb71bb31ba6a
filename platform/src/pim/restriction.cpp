// The restriction grammar, read by hand: a handful of tokens, no backtracking.
#include "pim/restriction.h"
#include "pim/records.h"

namespace vq::pim {

namespace {

class Parser {
public:
    explicit Parser(std::u16string_view text)
        : m_text(text)
    {
    }

    std::optional<Restriction> parse()
    {
        Restriction r;
        do {
            std::vector<Comparison> term;
            // Comparisons join the same term for as long as AND follows, so a AND b OR c gives the
            // terms {a, b} and {c}. An empty text fails at its first comparison, so no parsed
            // restriction has an empty term.
            do {
                auto c = comparison();
                if (!c)
                    return std::nullopt;
                term.push_back(std::move(*c));
            } while (keyword(u"AND"));
            r.any_of.push_back(std::move(term));
        } while (keyword(u"OR"));
        skip_blanks();
        if (m_at != m_text.size())
            return std::nullopt;
        return r;
    }

private:
    void skip_blanks()
    {
        while (m_at < m_text.size() && (m_text[m_at] == u' ' || m_text[m_at] == u'\t'))
            ++m_at;
    }

    bool take(char16_t c)
    {
        skip_blanks();
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }

    // A keyword, in any case, standing alone between blanks.
    bool keyword(std::u16string_view word)
    {
        size_t start = m_at;
        skip_blanks();
        // A blank must come before the word and at least one character after it, which keeps the
        // read of the following character inside the text. A failed match puts the cursor back
        // before the blanks, so that trying AND first leaves OR the blank it needs.
        if (m_at == start || m_text.size() - m_at < word.size() + 1) {
            m_at = start;
            return false;
        }
        for (size_t i = 0; i < word.size(); ++i) {
            char16_t c = m_text[m_at + i];
            if (c >= u'a' && c <= u'z')
                c = char16_t(c - u'a' + u'A');
            if (c != word[i]) {
                m_at = start;
                return false;
            }
        }
        char16_t after = m_text[m_at + word.size()];
        if (after != u' ' && after != u'\t') {
            m_at = start;
            return false;
        }
        m_at += word.size();
        return true;
    }

    std::optional<Comparison> comparison()
    {
        if (!take(u'['))
            return std::nullopt;
        size_t close = m_text.find(u']', m_at);
        if (close == std::u16string_view::npos)
            return std::nullopt;
        // Restrictions compare the fields a collection reads, which the contacts table holds.
        auto field = field_named(m_text.substr(m_at, close - m_at));
        if (!field || static_cast<int>(*field) >= k_listed_count)
            return std::nullopt;
        m_at = close + 1;
        bool equal;
        if (take(u'='))
            equal = true;
        else if (take(u'<') && m_at < m_text.size() && m_text[m_at] == u'>') {
            // No blanks are skipped between the two signs, so "< >" is rejected.
            ++m_at;
            equal = false;
        } else
            return std::nullopt;
        if (!take(u'"'))
            return std::nullopt;
        std::u16string value;
        for (;;) {
            if (m_at >= m_text.size())
                return std::nullopt; // no closing quote
            char16_t c = m_text[m_at++];
            if (c != u'"') {
                value += c;
                continue;
            }
            // A doubled quote adds one quote and the value goes on, a single one ends it: "a""b"
            // is read as a"b.
            if (m_at < m_text.size() && m_text[m_at] == u'"') {
                value += u'"';
                ++m_at;
                continue;
            }
            break;
        }
        // Contacts keep their category list in one form; the value is compared in that form.
        if (*field == Field::categories)
            value = normal_categories(value);
        return Comparison { *field, equal, std::move(value) };
    }

    std::u16string_view m_text;
    size_t m_at = 0;
};

} // namespace

std::optional<Restriction> parse_restriction(std::u16string_view text) { return Parser(text).parse(); }

namespace {

// A contact belongs to each category of its list ("A, B", as the store keeps it): "= X" holds
// when the list names X, "= A, B" when it names both, "= \"\"" when it names none. Names hold
// no comma, so ", X, " is found in ", A, B, " only where X is a whole name.
std::string categories_condition(const Comparison& c, std::vector<std::u16string>& values)
{
    if (c.value.empty()) {
        values.push_back(c.value);
        return std::string(info(c.field).column) + (c.equal ? " = ?" : " <> ?");
    }
    std::string all;
    for (const auto& name : split_categories(c.value)) {
        all += std::string(all.empty() ? "" : " AND ") + "instr(', ' || " + info(c.field).column +
               " || ', ', ', ' || ? || ', ') > 0";
        values.push_back(name);
    }
    return c.equal ? "(" + all + ")" : "NOT (" + all + ")";
}

} // namespace

std::string sql_condition(const Restriction& r, std::vector<std::u16string>& values)
{
    std::string sql;
    for (const auto& term : r.any_of) {
        sql += sql.empty() ? "(" : " OR (";
        for (size_t i = 0; i < term.size(); ++i) {
            if (i)
                sql += " AND ";
            if (term[i].field == Field::categories) {
                sql += categories_condition(term[i], values);
                continue;
            }
            sql += info(term[i].field).column;
            sql += term[i].equal ? " = ?" : " <> ?";
            values.push_back(term[i].value);
        }
        sql += ")";
    }
    return sql;
}

} // namespace vq::pim
