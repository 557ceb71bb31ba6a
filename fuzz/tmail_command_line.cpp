// Fuzz target: command lines handed to the device programs (split as the platform splits them,
// and read back as the messaging program's -service / -to options). Input bytes are UTF-16 units.
#include "process/command_line.h"
#include "process/tmail.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::u16string line;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        line += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    std::size_t total = 0;
    for (const auto& item : vq::process::split_command_line(line))
        total += item.size();
    // Splitting only ever drops characters.
    if (total > line.size())
        std::abort();
    auto parts = vq::process::split_program(line);
    if (parts.program.size() + parts.arguments.size() > line.size())
        std::abort();
    if (auto request = vq::process::parse_tmail_command_line(line)) {
        if (request->service.empty() || request->address.empty())
            std::abort();
        (void)vq::process::message_uri(*request);
    }
    return 0;
}
