// The logical lines of a vCard stream. A physical line ends at a line feed; every carriage return
// is dropped (CR LF, CR CR LF and stray CRs alike) and a byte-order mark at a line's start is
// skipped. An input whose first block has carriage returns and no line feed (old Macs wrote so)
// has its lines end at each carriage return instead; an input that starts with a UTF-16
// byte-order mark is read as the UTF-8 of its text. A line that starts with a blank continues the
// one before (folding), and so does any line after a quoted-printable value that ends in '=' (a
// soft line break), and any line of nothing but base64 after a base64 value (2.1 writers end
// such a value at a blank line, indenting its lines or not). No logical line starts with a blank
// or a byte-order mark: those before its first character go. Lines and the whole input are
// bounded, so that no input makes memory grow without end.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>

namespace vq::pim::vcard {

struct LineLimits {
    std::size_t line = std::size_t(16) << 20;     // bytes of one logical line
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
    enum class Encoding { utf8, utf16_le, utf16_be };
    bool read_physical(Physical& out);
    bool next_unfolded(LogicalLine& out); // next() before the blanks and marks at its start go
    bool fill();
    void read_bytes(std::size_t most);
    void read_utf16();
    void start();
    void append(LogicalLine& out, std::string_view more);

    std::istream& m_in;
    LineLimits m_limits;
    std::string m_buffer;
    std::size_t m_at = 0;
    std::uint64_t m_read = 0; // bytes of the input, as it is written
    int m_number = 0;
    bool m_started = false;
    Encoding m_encoding = Encoding::utf8;
    std::string m_raw;      // UTF-16 input as read, before it becomes the buffer's UTF-8
    std::string m_carry;    // UTF-16 bytes of a unit or pair that the next block completes
    char m_line_end = '\n'; // and the other of CR and LF is dropped
    // The physical lines in hand (their buffers are kept from line to line): the one read ahead
    // to see whether it continues the line before, and the next.
    Physical m_ahead, m_next;
    bool m_have_ahead = false;
    int m_ahead_number = 0;
    std::optional<std::string> m_fault;
};

// Whether a logical line's parameters ask for quoted-printable; for base64 (2.1's BASE64, 3.0's b).
bool asks_quoted_printable(std::string_view line);
bool asks_base64(std::string_view line);

} // namespace vq::pim::vcard
