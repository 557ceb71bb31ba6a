// The device tool's command line: positional words and --options, checked against what a
// command accepts, and the checks of the values people type.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vqdevice {

struct OptionSpec {
    const char* name; // "--seconds"
    bool takes_value;
};

struct Args {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options; // a flag maps to ""

    bool has(const std::string& name) const { return options.count(name) != 0; }
    std::optional<std::string> value(const std::string& name) const;
};

// Splits `words` by `specs`; an unknown option or a missing value gives the message in `error`.
std::optional<Args> parse_args(const std::vector<std::string>& words, const std::vector<OptionSpec>& specs,
                               std::string& error);

// A decimal (or 0x hexadecimal) number of at most `max`.
std::optional<unsigned long long> parse_number(const std::string& text, unsigned long long max);
// Digits with the signs a dial pad has (+ * # and blanks, dashes, brackets); at least one digit.
bool is_phone_number(const std::u16string& text);
// UTF-8 from the command line to the platform's text.
std::optional<std::u16string> text_of(const std::string& utf8);
std::string utf8_of(const std::u16string& text);
// A file time as local "YYYY-MM-DD HH:MM:SS", "-" for none.
std::string local_time_text(std::uint64_t ticks);

// Both print "vqdevice: MESSAGE" on stderr. Bad input exits 2, a failed operation 1.
int bad_input(const std::string& message);
int failed(const std::string& message);

} // namespace vqdevice
