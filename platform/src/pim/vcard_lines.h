// The logical lines of a vCard stream. A physical line ends at a line feed; every carriage return
// is dropped (CR LF, CR CR LF and stray CRs alike) and a byte-order mark at a line's start is
// skipped. A line that starts with a blank continues the one before (folding), and so does any
// line after a quoted-printable value that ends in '=' (a soft line break). No logical line
// starts with a blank or a byte-order mark: those before its first character go. Lines and the
// whole input are bounded, so that no input makes memory grow without end.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>

namespace vq::pim::vcard {

struct LineLimits {
    std::size_t line = std::size_t(16) << 20;   // bytes of one logical line
    std::uint64_t input = std::uint64_t(2) << 30; // bytes of the whole input
};

struct LogicalLine {
    int number = 0;        // of its first physical line, from 1
    std::string text;      // empty when too long
    bool too_long = false; // longer than the limit: its text is not kept
};

class LineReader {
public:
    LineReader(std::istream& in, LineLimits limits);

    // The next line that is not empty; false at the end of the input or at a fault.
    bool next(LogicalLine& out);
    // Why reading stopped before the end, if it did (the stream failed, the input is over its
    // limit, or it is UTF-16 text); the line it stopped at.
    const std::optional<std::string>& fault() const { return m_fault; }
    int line() const { return m_number; }

private:
    struct Physical {
        std::string text;
        bool too_long = false;
        char first = 0; // its first byte, known even when the text is too long to keep
    };
    bool read_physical(Physical& out);
    bool next_unfolded(LogicalLine& out); // next() before the blanks and marks at its start go
    bool fill();
    void append(LogicalLine& out, std::string_view more);

    std::istream& m_in;
    LineLimits m_limits;
    std::string m_buffer;
    std::size_t m_at = 0;
    std::uint64_t m_read = 0;
    int m_number = 0;
    bool m_started = false;
    // The physical lines in hand (their buffers are kept from line to line): the one read ahead
    // to see whether it continues the line before, and the next.
    Physical m_ahead, m_next;
    bool m_have_ahead = false;
    int m_ahead_number = 0;
    std::optional<std::string> m_fault;
};

// Whether a logical line's parameters ask for quoted-printable.
bool asks_quoted_printable(std::string_view line);

} // namespace vq::pim::vcard
