// Splitting a command line as the platform does: blanks separate items, double quotes group,
// \" is a quote, 2n backslashes before a quote are n backslashes, "" inside quotes is a quote.
#pragma once

#include <string>
#include <vector>

namespace vq::process {

std::vector<std::u16string> split_command_line(const std::u16string& line);

// The program (first item) and the argument text after it, blanks before it dropped.
struct ProgramAndArguments {
    std::u16string program;
    std::u16string arguments;
};
ProgramAndArguments split_program(const std::u16string& line);

} // namespace vq::process
