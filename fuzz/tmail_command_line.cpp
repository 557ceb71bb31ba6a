// Fuzz target: command lines handed to the device programs (split as the platform splits them,
// joined back, and read back as the messaging program's -service / -to options). Input bytes are
// UTF-16 units.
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
    std::vector<std::u16string> items = vq::process::split_command_line(line);
    for (const auto& item : items)
        total += item.size();
    // Splitting only ever drops characters.
    if (total > line.size())
        std::abort();
    // Joining is its inverse: the joined items split back into the same items.
    if (vq::process::split_command_line(vq::process::join_command_line(items)) != items)
        std::abort();
    auto parts = vq::process::split_program(line);
    if (parts.program.size() + parts.arguments.size() > line.size())
        std::abort();
    if (auto request = vq::process::parse_tmail_command_line(line)) {
        // Every request has an address; one without a service (a line that names none) is an
        // e-mail from the account the messaging program chooses.
        if (request->address.empty())
            std::abort();
        (void)vq::process::message_uri(*request);
    }
    return 0;
}
