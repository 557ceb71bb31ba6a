// What a command printed, cut into lines and tab-separated fields.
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

} // namespace vq::test
