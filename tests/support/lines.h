// What a command printed, cut into lines and tab-separated fields; a vCard's logical lines.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace vq::test {

inline std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        parts.push_back(part);
    return parts;
}

inline std::vector<std::string> lines_of(const std::string& text) { return split(text, '\n'); }
inline std::vector<std::string> fields_of(const std::string& line) { return split(line, '\t'); }

// The logical lines of vCard text: unfolded, without their line ends, empty ones left out.
inline std::vector<std::string> vcard_lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::string line : lines_of(text)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !lines.empty())
            lines.back() += line.substr(1);
        else if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

} // namespace vq::test
