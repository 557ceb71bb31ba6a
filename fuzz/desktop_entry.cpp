// Fuzz target: desktop entries and mimeapps.list files as the desktop's programs install them,
// read as key files, and the command line an entry's Exec makes for a URI.
#include "process/desktop_entry.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    vq::process::KeyFile file = vq::process::parse_key_file(text);
    for (const auto& [name, group] : file)
        for (const auto& [key, value] : group) {
            (void)vq::process::string_value(value);
            for (const std::string& item : vq::process::list_value(value))
                if (item.empty())
                    std::abort(); // empty items are dropped
        }
    auto entry = vq::process::desktop_entry_of(file, "/fuzz.desktop");
    if (!entry)
        return 0;
    const std::string uri = "tel:+491705550101";
    if (auto argv = vq::process::command_for_uri(*entry, uri)) {
        // A command that takes the URI has a program and passes the URI whole in some argument.
        if (argv->empty() || std::none_of(argv->begin(), argv->end(),
                                          [&](const std::string& a) { return a.find(uri) != std::string::npos; }))
            std::abort();
    }
    return 0;
}
