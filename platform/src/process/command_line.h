// Splitting and joining command lines as the platform does: blanks separate items, double quotes group,
// \" is a quote, 2n backslashes before a quote are n backslashes, "" inside quotes is a quote.
#pragma once

#include <string>
#include <vector>

namespace vq::process {

std::vector<std::u16string> split_command_line(const std::u16string& line);

// The items as one line that splits back into exactly them: an item that is empty or holds a
// blank or a quote is quoted, its quotes and the backslashes before them escaped.
std::u16string join_command_line(const std::vector<std::u16string>& items);

// The program (first item) and the argument text after it, blanks before it dropped.
struct ProgramAndArguments {
    std::u16string program;
    std::u16string arguments;
};
ProgramAndArguments split_program(const std::u16string& line);

} // namespace vq::process
