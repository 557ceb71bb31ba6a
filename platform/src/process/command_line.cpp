// Command-line splitting and joining.
#include "process/command_line.h"

namespace vq::process {

namespace {

// Splits a line into items, joins items into a line, and parts the program from its argument text.
// read_item() undoes the quoting and backslash doubling that append_quoted() applies, so a change
// to one needs a matching change to the other. split_program() reads the first item by a simpler
// rule and returns the rest unsplit.
bool blank(char16_t c) { return c == u' ' || c == u'\t'; }

// Reads one item starting at `i` (not a blank); leaves `i` after it.
std::u16string read_item(const std::u16string& line, size_t& i)
{
    std::u16string item;
    bool quoted = false;
    // A quote that is never closed makes the item run to the end of the line, blanks included.
    while (i < line.size() && (quoted || !blank(line[i]))) {
        char16_t c = line[i];
        if (c == u'\\') {
            size_t run = 0;
            while (i < line.size() && line[i] == u'\\') {
                ++run;
                ++i;
            }
            bool quote_follows = i < line.size() && line[i] == u'"';
            // Three backslashes and a quote give one backslash and a literal quote. Two give one
            // backslash and leave the quote for the next pass, where it opens or closes quoting.
            item.append(quote_follows ? run / 2 : run, u'\\');
            if (quote_follows && run % 2 == 1) {
                item += u'"';
                ++i;
            }
            continue;
        }
        if (c == u'"') {
            // The pair adds one quote and quoting stays on: "a""b" is read as a"b.
            if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
                item += u'"';
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        item += c;
        ++i;
    }
    return item;
}

bool needs_quotes(const std::u16string& item)
{
    // Unquoted, an empty item would vanish between the blanks when the line is split.
    if (item.empty())
        return true;
    for (char16_t c : item)
        if (blank(c) || c == u'"')
            return true;
    return false;
}

// A run of backslashes is literal unless a quote follows it, and the closing quote follows the
// item's last run: only those runs are doubled.
void append_quoted(std::u16string& line, const std::u16string& item)
{
    line += u'"';
    size_t backslashes = 0;
    for (char16_t c : item) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        // One backslash before a quote becomes three: two stand for the backslash, the third
        // escapes the quote.
        line.append(c == u'"' ? 2 * backslashes + 1 : backslashes, u'\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, u'\\');
    line += u'"';
}

size_t skip_blanks(const std::u16string& line, size_t i)
{
    while (i < line.size() && blank(line[i]))
        ++i;
    return i;
}

} // namespace

std::vector<std::u16string> split_command_line(const std::u16string& line)
{
    std::vector<std::u16string> items;
    // read_item() starts on a non-blank and so moves i forward each time, which ends the loop.
    for (size_t i = skip_blanks(line, 0); i < line.size(); i = skip_blanks(line, i))
        items.push_back(read_item(line, i));
    return items;
}

std::u16string join_command_line(const std::vector<std::u16string>& items)
{
    std::u16string line;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            line += u' ';
        if (needs_quotes(items[i]))
            append_quoted(line, items[i]);
        else
            line += items[i];
    }
    return line;
}

ProgramAndArguments split_program(const std::u16string& line)
{
    size_t i = skip_blanks(line, 0);
    // The program item follows the simple rule: quotes group, nothing is escaped.
    std::u16string program;
    bool quoted = false;
    for (; i < line.size() && (quoted || !blank(line[i])); ++i) {
        if (line[i] == u'"')
            quoted = !quoted;
        else
            program += line[i];
    }
    return { program, line.substr(skip_blanks(line, i)) };
}

} // namespace vq::process
