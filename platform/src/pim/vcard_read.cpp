// Reading vCards: a stream's logical lines taken apart one by one, BEGIN:VCARD and END:VCARD
// marking each card, whose lines go to the card's reader; text between cards is reported once a
// run, and a card left open ends at the next BEGIN or the end of the input.
#include "pim/vcard.h"

#include "pim/vcard_card.h"
#include "pim/vcard_property.h"

#include <algorithm>

namespace vq::pim::vcard {

namespace {

bool same_letters(std::string_view upper, std::string_view s)
{
    return s.size() == upper.size() && std::equal(upper.begin(), upper.end(), s.begin(), [](char a, char b) {
               return a == (b >= 'a' && b <= 'z' ? char(b - 'a' + 'A') : b);
           });
}

// Whether the line is the property `name` (BEGIN or END) of value VCARD, as parse_property would
// take it apart, without taking it apart: every line of a card is looked at for its END.
bool is_marker(const LogicalLine& line, std::string_view name)
{
    constexpr std::string_view k_value = "VCARD";
    std::string_view text = line.text;
    if (line.too_long || text.size() <= k_value.size() ||
        !same_letters(k_value, text.substr(text.size() - k_value.size())))
        return false; // most lines end otherwise

    bool quoted = false;
    size_t colon = 0;
    for (; colon < text.size() && (quoted || text[colon] != ':'); ++colon)
        quoted = quoted != (text[colon] == '"');
    if (colon == text.size())
        return false;
    std::string_view head = text.substr(0, std::min(text.find(';'), colon));
    if (size_t dot = head.rfind('.'); dot != std::string_view::npos)
        head.remove_prefix(dot + 1);
    return same_letters(name, head) && same_letters(k_value, text.substr(colon + 1));
}

// Reads a string in place.
class ViewBuffer : public std::streambuf {
public:
    explicit ViewBuffer(std::string_view bytes)
    {
        // setg() takes char*, but only a get area is set up, so the bytes are not written. They
        // are not copied either and must outlive the buffer.
        char* begin = const_cast<char*>(bytes.data());
        setg(begin, begin, begin + bytes.size());
    }
};

} // namespace

Reader::Reader(std::istream& in, Limits limits)
    : m_lines(in, limits)
    , m_limits(limits)
{
}

bool Reader::next_line()
{
    // A line handed back by next() is still in m_line, so it is given out again without reading.
    if (m_have_line) {
        m_have_line = false;
        return true;
    }
    return m_lines.next(m_line);
}

std::optional<ReadCard> Reader::next()
{
    bool stray = false;
    for (;;) {
        if (!next_line())
            return std::nullopt;
        if (is_marker(m_line, "BEGIN"))
            break;
        if (!stray)
            m_stray.push_back({ m_line.number, "text outside BEGIN:VCARD ... END:VCARD; it is skipped" });
        stray = true;
    }
    ReadCard out;
    out.line = m_line.number;
    // The card's lines, in buffers kept from card to card; past the card's limit only counted.
    std::size_t count = 0, bytes = 0;
    std::optional<Problem> unended;
    for (;;) {
        if (!next_line()) {
            unended = Problem { out.line, "the card that begins here has no END:VCARD" };
            break;
        }
        if (is_marker(m_line, "END"))
            break;
        if (is_marker(m_line, "BEGIN")) {
            m_have_line = true; // the next card's
            unended = Problem { m_line.number, "the card before this line has no END:VCARD" };
            break;
        }
        bytes += m_line.text.size();
        if (bytes > m_limits.card)
            continue;
        if (count == m_card_lines.size())
            m_card_lines.emplace_back();
        LogicalLine& line = m_card_lines[count++];
        line.number = m_line.number;
        line.too_long = m_line.too_long;
        std::swap(line.text, m_line.text);
    }
    read_card(std::span(m_card_lines.data(), count), bytes, m_limits, out);
    if (unended)
        out.warnings.push_back(std::move(*unended));
    return out;
}

std::vector<Problem> Reader::take_stray() { return std::exchange(m_stray, {}); }

std::optional<Problem> Reader::fault() const
{
    if (!m_lines.fault())
        return std::nullopt;
    return Problem { m_lines.line(), *m_lines.fault() };
}

ReadResult read(std::string_view bytes)
{
    ViewBuffer buffer(bytes);
    std::istream in(&buffer);
    Reader reader(in);
    ReadResult result;
    // Called before a card's own problems are added, so text skipped ahead of the card is listed
    // first.
    auto take_stray = [&] {
        for (auto& p : reader.take_stray())
            result.problems.push_back(std::move(p));
    };
    while (auto card = reader.next()) {
        take_stray();
        for (auto& w : card->warnings)
            result.problems.push_back(std::move(w));
        if (card->refusal) {
            result.problems.push_back(std::move(*card->refusal));
            ++result.refused;
        } else {
            result.cards.push_back(std::move(card->card));
        }
    }
    // Text after the last card was gathered by the call that returned no card.
    take_stray();
    if (auto fault = reader.fault())
        result.problems.push_back(*fault);
    return result;
}

double date_of(int year, int month, int day)
{
    // Days from the civil date (proleptic Gregorian), counted from 30 December 1899.
    int y = month <= 2 ? year - 1 : year;
    // Division truncates toward zero, so negative years are shifted to round down: year -1 gives
    // era -1 and yoe 399.
    int era = (y >= 0 ? y : y - 399) / 400;
    int yoe = y - era * 400;
    // Years are counted from March, which puts the leap day last: 1 March gives 0, 1 January gives
    // 306.
    int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    long days_since_1970 = long(era) * 146097 + doe - 719468;
    // For 1 January 1970, y is 1969, era 4, yoe 369 and doe 135080, so days_since_1970 is 0 and
    // the result 25569.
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
