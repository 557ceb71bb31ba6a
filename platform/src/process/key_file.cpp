// Reading freedesktop.org key files.
#include "process/key_file.h"

#include <algorithm>
#include <fstream>

namespace vq::process {

namespace {

// Loads a key file under a size limit and splits it into groups of raw values, which string_value
// and list_value decode on request. Decoding waits because list_value must still see \; as an
// escape when it looks for separators.
constexpr std::size_t k_max_file_bytes = 1 << 20; // a desktop entry or mimeapps.list is a few KB

// Also drops a trailing \r, so files with CRLF line ends parse alike.
std::string trimmed(const std::string& s)
{
    std::size_t b = s.find_first_not_of(" \t");
    std::size_t e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

} // namespace

KeyFile parse_key_file(std::string_view text)
{
    KeyFile file;
    KeyFileGroup* group = nullptr;
    for (std::size_t start = 0; start < text.size();) {
        // Clamping matters on a last line without a newline: npos + 1 would wrap start to 0 and
        // the loop would never end.
        std::size_t end = std::min(text.find('\n', start), text.size());
        std::string line = trimmed(std::string(text.substr(start, end - start)));
        start = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            // A repeated header reopens its group. The pointer stays valid because std::map does
            // not move its elements.
            group = &file[line.substr(1, line.size() - 2)];
            continue;
        }
        std::size_t eq = line.find('=');
        // Splitting at the first '=' lets values hold more: Exec=env A=1 app keeps env A=1 app.
        if (group && eq != std::string::npos)
            group->emplace(trimmed(line.substr(0, eq)), trimmed(line.substr(eq + 1)));
    }
    return file;
}

std::optional<KeyFile> read_key_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // The one extra byte tells a file over the limit from one exactly at it.
    std::string text(k_max_file_bytes + 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    if (in.bad() || std::size_t(in.gcount()) > k_max_file_bytes)
        return std::nullopt;
    text.resize(std::size_t(in.gcount()));
    return parse_key_file(text);
}

// One pass, so \\n becomes a backslash and an n, not a newline; a lone final backslash stays.
std::string string_value(const std::string& raw)
{
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            out += raw[i];
            continue;
        }
        switch (raw[++i]) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            out += raw[i];
            break; // \\ and, in lists, \;
        }
    }
    return out;
}

std::vector<std::string> list_value(const std::string& raw)
{
    std::vector<std::string> items;
    std::string item;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 1 < raw.size()) {
            // Both characters of an escape are kept for string_value: a\;b;c; gives a;b and c.
            item += raw[i];
            item += raw[++i];
        } else if (raw[i] == ';') {
            if (!item.empty())
                items.push_back(string_value(item));
            item.clear();
        } else {
            item += raw[i];
        }
    }
    if (!item.empty())
        items.push_back(string_value(item));
    return items;
}

} // namespace vq::process
