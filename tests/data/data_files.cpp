// Shared readers of the data tests.
#include "data_files.h"

#include <algorithm>
#include <filesystem>

namespace vq::datatest {

// Turns files of the app folder into strings, bitmaps, lines and folder names for the data tests.
// Callers build a path with app_path and pass it to a reader; the text from read_text then goes to
// program_value or lines_of. A file that cannot be read gives an empty optional.
std::string app_path(const std::string& relative) { return std::string(VQ_TEST_APP_DIR) + "/" + relative; }

std::optional<std::string> read_text(const std::string& path)
{
    auto bytes = skinbmp::read_file(path);
    if (!bytes)
        return std::nullopt;
    return std::string(bytes.value->begin(), bytes.value->end());
}

std::optional<skinbmp::DecodedBmp> read_bmp(const std::string& path)
{
    auto bytes = skinbmp::read_file(path);
    if (!bytes)
        return std::nullopt;
    auto bmp = skinbmp::decode_bmp(*bytes.value);
    // A missing file and one that does not decode look the same to the caller.
    if (!bmp)
        return std::nullopt;
    return std::move(*bmp.value);
}

std::optional<std::string> program_value(const std::string& text, const std::string& key)
{
    std::size_t at = text.find(key + "=");
    if (at == std::string::npos)
        return std::nullopt;
    std::size_t begin = at + key.size() + 1;
    // In "k=ab=c" the key k gives begin 2 and end 4, so the value is "ab".
    std::size_t end = text.find_first_of("\r\n=", begin);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find_first_of("\r\n", begin);
        if (end == std::string::npos) {
            lines.push_back(text.substr(begin));
            break;
        }
        lines.push_back(text.substr(begin, end - begin));
        // In "a\r\nb" the break at 1 is two bytes long, so the next line begins at 3. Blank lines
        // are kept as empty strings, but a break at the very end adds no line.
        begin = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

std::vector<std::string> subfolders(const std::string& path)
{
    std::vector<std::string> names;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(path, ec))
        if (entry.is_directory())
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace vq::datatest
