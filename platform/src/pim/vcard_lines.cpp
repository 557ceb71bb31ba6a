// Reading a vCard stream line by line through one buffer, never holding more than one line.
#include "pim/vcard_lines.h"

#include "base/utf.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace vq::pim::vcard {

namespace {

// Turns a byte stream into unfolded lines in three layers: fill() loads up to this many bytes,
// read_physical() cuts them at line feeds, and next() joins continuations. Whether a line is
// finished shows only in the one after it, so next() reads one physical line ahead and keeps it
// for the following call. The two limits act differently: too large an input is a fault that ends
// reading, while too long a line is still returned, without its text.
constexpr std::size_t k_chunk = 64 * 1024;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

constexpr std::string_view k_byte_order_mark = "\xEF\xBB\xBF";

// What can stand before a logical line's first character: blanks (where a line continued an empty
// one, or the start of the input) and byte-order marks (one that folding put together). Either,
// kept, would read differently once the line is written again, as a fold or as a mark to skip.
void drop_leading_blanks_and_marks(std::string& text)
{
    std::size_t at = 0;
    for (;;) {
        if (text.compare(at, k_byte_order_mark.size(), k_byte_order_mark) == 0)
            at += k_byte_order_mark.size();
        else if (at < text.size() && is_blank(text[at]))
            ++at;
        else
            break;
    }
    text.erase(0, at);
}

std::string size_text(std::uint64_t bytes)
{
    return bytes >= (1u << 20) ? std::to_string(bytes >> 20) + " MiB" : std::to_string(bytes) + " bytes";
}

// Where `word` stands in the parameters of `line` (before its first ':'), in any case; npos if not.
std::size_t in_head(std::string_view line, std::string_view word)
{
    std::string_view head = line.substr(0, line.find(':'));
    auto same = [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; };
    auto at = std::search(head.begin(), head.end(), word.begin(), word.end(), same);
    return at == head.end() ? std::string_view::npos : std::size_t(at - head.begin());
}

bool is_base64_char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
           c == '=';
}

// A line of base64 data alone: no property, which always has a ':', is one.
bool is_base64_data(const std::string& line)
{
    if (line.empty() || !is_base64_char(line[0]))
        return false;
    return std::all_of(line.begin(), line.end(), [](char c) { return is_base64_char(c) || is_blank(c); });
}

// The UTF-8 of UTF-16 `units` (with the bytes `carry` holds from the block before) appended to
// `out`; what the block leaves unfinished (half a unit, a high surrogate) stays in `carry`.
void append_utf16(std::string_view units, bool big_endian, std::string& carry, std::string& out)
{
    carry.append(units);
    std::u16string text;
    text.reserve(carry.size() / 2);
    std::size_t at = 0;
    for (; at + 1 < carry.size(); at += 2) {
        auto lo = static_cast<unsigned char>(carry[at + (big_endian ? 1 : 0)]);
        auto hi = static_cast<unsigned char>(carry[at + (big_endian ? 0 : 1)]);
        text.push_back(char16_t(hi << 8 | lo));
    }
    if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) {
        text.pop_back(); // its low surrogate comes with the next block
        at -= 2;
    }
    carry.erase(0, at);
    out += vq::base::utf16_to_utf8(text);
}

} // namespace

bool asks_quoted_printable(std::string_view line)
{
    return in_head(line, "QUOTED-PRINTABLE") != std::string_view::npos;
}

bool asks_base64(std::string_view line)
{
    if (in_head(line, "BASE64") != std::string_view::npos)
        return true;
    std::size_t at = in_head(line, "ENCODING=B");
    constexpr std::size_t k_length = sizeof "ENCODING=B" - 1;
    return at != std::string_view::npos &&
           (at + k_length == line.size() || line[at + k_length] == ';' || line[at + k_length] == ':');
}

LineReader::LineReader(std::istream& in, LineLimits limits)
    : m_in(in)
    , m_limits(limits)
{
}

// The next block of the input into the buffer, as it is written.
void LineReader::read_bytes(std::size_t most)
{
    m_buffer.resize(most);
    m_in.read(m_buffer.data(), std::streamsize(most));
    auto n = static_cast<std::size_t>(m_in.gcount());
    m_read += n;
    m_buffer.resize(n);
}

// The next block of UTF-16 input into the buffer as UTF-8; empty at the end.
void LineReader::read_utf16()
{
    m_buffer.clear();
    while (m_buffer.empty() && m_read < m_limits.input) {
        m_raw.resize(std::size_t(std::min<std::uint64_t>(k_chunk, m_limits.input - m_read)));
        m_in.read(m_raw.data(), std::streamsize(m_raw.size()));
        auto n = static_cast<std::size_t>(m_in.gcount());
        m_read += n;
        if (n == 0) {
            if (!m_carry.empty())
                m_buffer = "\xEF\xBF\xBD"; // a unit cut off by the end of the input
            m_carry.clear();
            return;
        }
        append_utf16(std::string_view(m_raw.data(), n), m_encoding == Encoding::utf16_be, m_carry, m_buffer);
    }
}

// The first block: its encoding, and which line end the input uses.
void LineReader::start()
{
    m_started = true;
    auto starts = [&](char a, char b) { return m_buffer.size() >= 2 && m_buffer[0] == a && m_buffer[1] == b; };
    if (starts('\xFF', '\xFE') || starts('\xFE', '\xFF')) {
        m_encoding = starts('\xFF', '\xFE') ? Encoding::utf16_le : Encoding::utf16_be;
        std::string units = m_buffer.substr(2);
        m_buffer.clear();
        append_utf16(units, m_encoding == Encoding::utf16_be, m_carry, m_buffer);
    }
    std::string_view first(m_buffer);
    if (first.find('\n') == std::string_view::npos && first.find('\r') != std::string_view::npos)
        m_line_end = '\r';
}

bool LineReader::fill()
{
    if (m_fault)
        return false;
    m_at = 0;
    if (m_read >= m_limits.input) {
        // As much as may be read was read: one byte more is a fault, none the end.
        char more = 0;
        if (m_in.read(&more, 1).gcount() == 1)
            m_fault = "the input is larger than " + size_text(m_limits.input);
        else if (m_in.bad())
            m_fault = "the input cannot be read";
        m_buffer.clear();
        return false;
    }
    if (m_encoding == Encoding::utf8)
        read_bytes(std::size_t(std::min<std::uint64_t>(k_chunk, m_limits.input - m_read)));
    else
        read_utf16();
    if (!m_started && !m_buffer.empty())
        start();
    if (m_buffer.empty()) {
        if (m_in.bad())
            m_fault = "the input cannot be read";
        return false;
    }
    return true;
}

bool LineReader::read_physical(Physical& out)
{
    out.text.clear();
    out.too_long = false;
    out.first = 0;
    bool any = false;
    for (;;) {
        if (m_at == m_buffer.size() && !fill()) {
            if (m_fault || !any)
                return false;
            break; // the last line has no line feed
        }
        any = true;
        const char* start = m_buffer.data() + m_at;
        std::size_t left = m_buffer.size() - m_at;
        const void* feed = std::memchr(start, m_line_end, left);
        std::size_t length = feed ? std::size_t(static_cast<const char*>(feed) - start) : left;
        m_at += feed ? length + 1 : length;
        if (!out.too_long) {
            const char dropped = m_line_end == '\n' ? '\r' : '\n';
            for (std::string_view piece(start, length); !piece.empty();) {
                std::size_t cr = piece.find(dropped);
                out.text.append(piece.substr(0, cr));
                piece.remove_prefix(cr == std::string_view::npos ? piece.size() : cr + 1);
            }
            if (out.text.size() > m_limits.line) {
                out.too_long = true;
                out.first = out.text[0];
                out.text = std::string(); // its room goes too
            }
        }
        if (feed)
            break;
    }
    ++m_number;
    if (out.text.compare(0, k_byte_order_mark.size(), k_byte_order_mark) == 0)
        out.text.erase(0, k_byte_order_mark.size());
    if (!out.too_long)
        out.first = out.text.empty() ? 0 : out.text[0];
    return true;
}

void LineReader::append(LogicalLine& out, std::string_view more)
{
    if (out.too_long)
        return;
    // The limit holds for the joined text: with a limit of 10, 6 and 4 bytes fit, 6 and 5 do not.
    if (out.text.size() + more.size() > m_limits.line) {
        out.too_long = true;
        out.text = std::string();
        return;
    }
    out.text.append(more);
}

bool LineReader::next(LogicalLine& out)
{
    do {
        if (!next_unfolded(out))
            return false;
        drop_leading_blanks_and_marks(out.text);
    } while (out.text.empty() && !out.too_long);
    return true;
}

bool LineReader::next_unfolded(LogicalLine& out)
{
    // The first physical line that is not empty: the one read ahead, else a new one.
    for (;;) {
        if (m_have_ahead) {
            std::swap(m_next, m_ahead);
            m_have_ahead = false;
            out.number = m_ahead_number;
        } else {
            if (!read_physical(m_next))
                return false;
            out.number = m_number;
        }
        if (!m_next.text.empty() || m_next.too_long)
            break;
    }
    std::swap(out.text, m_next.text);
    out.too_long = m_next.too_long;
    for (;;) {
        // A soft line break is taken only when a line follows it, so a value never loses its
        // last '=' to the end of the input.
        bool soft_break = !out.too_long && !out.text.empty() && out.text.back() == '=' &&
                          asks_quoted_printable(out.text);
        if (!read_physical(m_ahead))
            break;
        bool base64_data = !soft_break && !is_blank(m_ahead.first) && !m_ahead.too_long && !out.too_long &&
                           is_base64_data(m_ahead.text) && asks_base64(out.text);
        if (!soft_break && !base64_data && !is_blank(m_ahead.first)) {
            m_have_ahead = true;
            m_ahead_number = m_number;
            break;
        }
        if (m_ahead.too_long) {
            out.too_long = true;
            out.text.clear();
        } else if (base64_data) {
            append(out, m_ahead.text);
        } else if (soft_break) {
            out.text.pop_back();
            append(out, m_ahead.text);
        } else {
            append(out, std::string_view(m_ahead.text).substr(1));
        }
    }
    return true;
}

} // namespace vq::pim::vcard
