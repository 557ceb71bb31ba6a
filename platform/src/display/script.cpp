// Parsing of headless input scripts.
#include "display/script.h"

#include <platform/win.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <sstream>

namespace vq::display {

namespace {

using Kind = ScriptCommand::Kind;

// A command takes either numbers or text, not both. The count must stay within the five slots of
// ScriptCommand::args, which drag already fills.
struct Syntax {
    Kind kind;
    int numbers; // integer arguments
    bool text;   // then the rest of the line
};

const std::map<std::string, Syntax>& syntax()
{
    // clang-format off
    static const std::map<std::string, Syntax> table {
        { "tap", { Kind::Tap, 2, false } },         { "press", { Kind::Press, 2, false } },
        { "move", { Kind::Move, 2, false } },       { "release", { Kind::Release, 2, false } },
        { "drag", { Kind::Drag, 5, false } },       { "key", { Kind::Key, 0, true } },
        { "text", { Kind::Text, 0, true } },        { "softkey", { Kind::Softkey, 0, true } },
        { "wait", { Kind::Wait, 1, false } },       { "sleep", { Kind::Sleep, 1, false } },
        { "idle", { Kind::Idle, 0, false } },       { "shot", { Kind::Shot, 0, true } },
        { "quit", { Kind::Quit, 0, false } },
    };
    // clang-format on
    return table;
}

constexpr int k_limit = 1000000; // coordinates and times beyond this are typing mistakes
constexpr std::size_t k_max_line = 4096;

// The whole word must be a number: "12px" fails because from_chars stops early, and "+5" fails
// because it takes no plus sign. What passes lies between -999999 and 999999.
bool parse_int(const std::string& word, int& value)
{
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    return ec == std::errc() && end == word.data() + word.size() && value > -k_limit && value < k_limit;
}

std::string trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Refuses at parse time what the syntax table cannot express, because HeadlessDisplay::step uses
// the arguments without testing them again. The failing returns use the comma operator: they set
// `why`, then yield false.
bool check(const ScriptCommand& c, std::string& why)
{
    switch (c.kind) {
    case Kind::Drag:
        if (c.args[4] < 0)
            return why = "drag time must not be negative", false;
        return true;
    case Kind::Wait:
    case Kind::Sleep:
        if (c.args[0] < 0)
            return why = "time must not be negative", false;
        return true;
    case Kind::Key: {
        char16_t ch;
        if (!key_from_name(c.text, ch))
            return why = "unknown key \"" + c.text + "\"", false;
        return true;
    }
    case Kind::Softkey:
        if (c.text != "left" && c.text != "right")
            return why = "softkey takes left or right", false;
        return true;
    case Kind::Shot:
        if (c.text.empty())
            return why = "shot needs a file name", false;
        return true;
    case Kind::Text:
        if (c.text.empty())
            return why = "text needs a string", false;
        return true;
    default:
        return true;
    }
}

} // namespace

unsigned key_from_name(const std::string& name, char16_t& ch)
{
    static const std::map<std::string, unsigned> names {
        { "Left", VK_LEFT },      { "Right", VK_RIGHT },   { "Up", VK_UP },         { "Down", VK_DOWN },
        { "Enter", VK_RETURN },   { "Return", VK_RETURN }, { "Escape", VK_ESCAPE }, { "Esc", VK_ESCAPE },
        { "Back", VK_ESCAPE },    { "F1", VK_F1 },         { "F2", VK_F2 },         { "Space", VK_SPACE },
        { "Backspace", VK_BACK }, { "Delete", VK_DELETE }, { "Home", VK_HOME },     { "End", VK_END },
        { "Tab", VK_TAB },
    };
    // Cleared before the lookups, so that an unknown name or a key that types nothing, such as
    // Enter, leaves no old character behind.
    ch = 0;
    if (auto it = names.find(name); it != names.end()) {
        if (it->second == VK_SPACE)
            ch = u' ';
        return it->second;
    }
    if (name.size() == 1) {
        char c = name[0];
        // The virtual-key code of a letter is its capital: "a" gives code 'A' and types 'a', while
        // "A" gives the same code and types 'A'. No Shift key is reported.
        if (c >= 'a' && c <= 'z')
            return ch = char16_t(c), unsigned(c - 'a' + 'A');
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            return ch = char16_t(c), unsigned(c);
    }
    return 0;
}

// Good lines are appended to `commands` as they are read and stay there after a failure, so a
// caller must not run the list when this returns false.
bool parse_script(const std::string& source, std::vector<ScriptCommand>& commands, std::string& error)
{
    std::istringstream in(source);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        // Blank lines and comments are counted too, so the number in a message matches the file.
        ++line;
        if (raw.size() > k_max_line) {
            error = "line " + std::to_string(line) + ": longer than " + std::to_string(k_max_line) + " bytes";
            return false;
        }
        // getline leaves the \r of a CRLF file in place; a text command is cut from `raw`, so it
        // would otherwise end up in the typed string.
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        std::string content = trim(raw);
        // A # marks a comment only at the start of a line; "text #1" types #1.
        if (content.empty() || content[0] == '#')
            continue;
        size_t space = content.find_first_of(" \t");
        std::string word = content.substr(0, space);
        auto it = syntax().find(word);
        if (it == syntax().end()) {
            error = "line " + std::to_string(line) + ": unknown command \"" + word + "\"";
            return false;
        }
        ScriptCommand c;
        c.kind = it->second.kind;
        c.line = line;
        // The rest after the command word and one blank; text keeps its inner and trailing blanks.
        std::string rest = space == std::string::npos ? std::string() : content.substr(space + 1);
        if (it->second.text && c.kind == Kind::Text) {
            // Text keeps every blank after the one that ends the command word.
            size_t start = raw.find_first_not_of(" \t");
            // For "  text  hi " the word starts at 2, so the text starts at 2 + 4 + 1 = 7 and is "
            // hi ". A bare "text" would start at 5, past its end, where substr throws; min makes
            // it empty and check() refuses it.
            c.text = raw.substr(std::min(raw.size(), start + word.size() + 1));
        } else if (it->second.text) {
            // Blanks inside are kept, so the file name of a shot may contain spaces.
            c.text = trim(rest);
        } else {
            std::istringstream words(rest);
            std::string w;
            int n = 0;
            while (words >> w) {
                // The count is tested first, since it keeps n inside args: a sixth word after drag
                // fails here before args[5] is touched. Too few numbers are caught after the loop.
                if (n == it->second.numbers || !parse_int(w, c.args[n])) {
                    error = "line " + std::to_string(line) + ": " + word + " takes " +
                            std::to_string(it->second.numbers) + " whole numbers";
                    return false;
                }
                ++n;
            }
            if (n != it->second.numbers) {
                error = "line " + std::to_string(line) + ": " + word + " takes " + std::to_string(it->second.numbers) +
                        " whole numbers";
                return false;
            }
        }
        std::string why;
        if (!check(c, why)) {
            error = "line " + std::to_string(line) + ": " + why;
            return false;
        }
        commands.push_back(std::move(c));
    }
    return true;
}

} // namespace vq::display
