// Desktop entries: which ones can be started, and how their Exec line is split and filled in.
// Exec is split as the Desktop Entry Specification says: blanks separate arguments, an argument
// in double quotes may hold blanks, and inside quotes a backslash takes the next character as it
// is. Field codes count only outside quotes; nothing of the line goes through a shell.
#include "process/desktop_entry.h"

#include "process/key_file.h"
#include "process/spawn.h"

#include <unistd.h>

namespace vq::process {

namespace {

struct Word {
    std::string text;
    bool quoted = false; // some of it was in quotes: field codes are not read in it
};

std::optional<std::vector<Word>> split_exec(const std::string& exec)
{
    std::vector<Word> words;
    Word word;
    bool in_word = false, in_quotes = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        char c = exec[i];
        if (in_quotes) {
            if (c == '"')
                in_quotes = false;
            else if (c == '\\' && i + 1 < exec.size())
                word.text += exec[++i];
            else
                word.text += c;
        } else if (c == ' ' || c == '\t' || c == '\n') {
            if (in_word)
                words.push_back(word);
            word = Word {};
            in_word = false;
        } else {
            in_word = true;
            if (c == '"')
                in_quotes = word.quoted = true;
            else
                word.text += c;
        }
    }
    if (in_quotes)
        return std::nullopt;
    if (in_word)
        words.push_back(word);
    return words;
}

bool program_exists(const std::string& program)
{
    if (program.find('/') != std::string::npos)
        return access(program.c_str(), X_OK) == 0;
    return !find_in_path(program).empty();
}

} // namespace

std::optional<DesktopEntry> read_desktop_entry(const std::string& path)
{
    auto file = read_key_file(path);
    return file ? desktop_entry_of(*file, path) : std::nullopt;
}

std::optional<DesktopEntry> desktop_entry_of(const KeyFile& file, const std::string& path)
{
    auto group = file.find("Desktop Entry");
    if (group == file.end())
        return std::nullopt;
    auto value = [&](const char* key) {
        auto it = group->second.find(key);
        return it == group->second.end() ? std::string() : it->second;
    };
    if (value("Type") != "Application" || value("Hidden") == "true" || value("Exec").empty())
        return std::nullopt;
    if (std::string try_exec = string_value(value("TryExec")); !try_exec.empty() && !program_exists(try_exec))
        return std::nullopt;
    return DesktopEntry { path, string_value(value("Exec")), string_value(value("Name")), string_value(value("Icon")),
                          list_value(value("MimeType")) };
}

std::optional<std::vector<std::string>> command_for_uri(const DesktopEntry& entry, const std::string& uri)
{
    auto words = split_exec(entry.exec);
    if (!words || words->empty())
        return std::nullopt;
    std::vector<std::string> argv;
    bool took_uri = false;
    for (const Word& word : *words) {
        if (word.quoted) {
            argv.push_back(word.text);
            continue;
        }
        if (word.text == "%i") { // a code that stands alone and makes two arguments, or none
            if (!entry.icon.empty())
                argv.insert(argv.end(), { "--icon", entry.icon });
            continue;
        }
        std::string out;
        bool has_text = false;
        for (std::size_t i = 0; i < word.text.size(); ++i) {
            if (word.text[i] != '%' || i + 1 == word.text.size()) {
                out += word.text[i];
                has_text = true;
                continue;
            }
            switch (word.text[++i]) {
            case 'u':
            case 'U':
            case 'f':
            case 'F':
                out += uri;
                took_uri = has_text = true;
                break;
            case 'c':
                out += entry.name;
                has_text = true;
                break;
            case 'k':
                out += entry.path;
                has_text = true;
                break;
            case '%':
                out += '%';
                has_text = true;
                break;
            default:
                break; // deprecated and unknown codes are dropped
            }
        }
        if (has_text)
            argv.push_back(out);
    }
    if (!took_uri || argv.empty())
        return std::nullopt;
    return argv;
}

bool start_with_uri(const DesktopEntry& entry, const std::string& uri)
{
    auto argv = command_for_uri(entry, uri);
    DWORD error = 0;
    return argv && spawn(*argv, &error) != nullptr;
}

} // namespace vq::process
