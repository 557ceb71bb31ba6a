// Command-line checks of the device tool.
#include "args.h"

#include "base/text.h"

#include <platform/locale.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace vqdevice {

// Splits the command line into options and positional words, and checks or converts the values the
// tool takes and prints. parse_args() stores options under their full name, dashes included, so
// lookups here must use the same spelling; a flag without a value yields an empty string, an
// absent option nullopt. The parsers report bad input through their return value, and bad_input()
// and failed() print a message and hand back distinct codes.
std::optional<std::string> Args::value(const std::string& name) const
{
    auto it = options.find(name);
    return it == options.end() ? std::nullopt : std::optional<std::string>(it->second);
}

std::optional<Args> parse_args(const std::vector<std::string>& words, const std::vector<OptionSpec>& specs,
                               std::string& error)
{
    Args args;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        // A lone "--" or a short form such as "-x" is kept as a positional word.
        if (w.size() < 3 || w.compare(0, 2, "--") != 0) {
            args.positional.push_back(w);
            continue;
        }
        const OptionSpec* option = nullptr;
        for (const auto& s : specs)
            if (w == s.name)
                option = &s;
        if (!option) {
            error = "unknown option " + w;
            return std::nullopt;
        }
        if (args.has(w)) {
            error = "option " + w + " given twice";
            return std::nullopt;
        }
        if (!option->takes_value) {
            args.options[w] = "";
            continue;
        }
        if (i + 1 >= words.size()) {
            error = "option " + w + " needs a value";
            return std::nullopt;
        }
        // Takes the next word whatever it looks like, even one starting with "--", and the
        // increment keeps the loop from reading it again.
        args.options[w] = words[++i];
    }
    return args;
}

std::optional<unsigned long long> parse_number(const std::string& text, unsigned long long max)
{
    // strtoull would skip leading spaces and accept a sign; this character set rules out both.
    if (text.empty() || text.find_first_not_of("0123456789abcdefABCDEFxX") != std::string::npos || text[0] == '-')
        return std::nullopt;
    errno = 0;
    char* end = nullptr;
    bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    // The base is explicit, so "010" is ten and not octal. "ff" without 0x passes the character
    // test but stops at its first letter and is rejected below.
    unsigned long long v = std::strtoull(text.c_str(), &end, hex ? 16 : 10);
    if (errno != 0 || *end != '\0' || v > max)
        return std::nullopt;
    return v;
}

bool is_phone_number(const std::u16string& text)
{
    bool digit = false;
    for (char16_t c : text) {
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if (std::u16string_view(u"+*# -()/").find(c) == std::u16string_view::npos)
            return false;
    }
    // At least one digit is required, so an empty text or bare punctuation fails.
    return digit && text.size() <= 64;
}

std::optional<std::u16string> text_of(const std::string& utf8) { return vq::text::to_utf16(utf8); }

std::string utf8_of(const std::u16string& text) { return vq::text::to_utf8(text).value_or("?"); }

std::string local_time_text(std::uint64_t ticks)
{
    // FILETIME holds the 64-bit tick count as two halves, low one first.
    FILETIME utc { DWORD(ticks), DWORD(ticks >> 32) }, local;
    SYSTEMTIME st;
    if (!ticks || !FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &st))
        return "-";
    char text[48];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", st.wYear, st.wMonth, st.wDay, st.wHour,
                  st.wMinute, st.wSecond);
    return text;
}

// Returns 2 for wrong input, where failed() returns 1, so callers can pass either on as the exit
// status.
int bad_input(const std::string& message)
{
    std::fprintf(stderr, "vqdevice: %s\n", message.c_str());
    return 2;
}

int failed(const std::string& message)
{
    std::fprintf(stderr, "vqdevice: %s\n", message.c_str());
    return 1;
}

} // namespace vqdevice
