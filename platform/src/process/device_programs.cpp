// The table of device programs.
#include "process/device_programs.h"

namespace vq::process {

namespace {

// Maps a program name to the handler that runs it by searching a fixed table.
// find_device_program() lowers the name before comparing, so the names in k_programs must be lower
// case too.
struct Entry {
    const char16_t* name;
    DeviceProgram run;
};
constexpr Entry k_programs[] = {
    { u"tmail.exe", run_tmail },
    { u"notes.exe", run_notes },
};

std::u16string lower_ascii(std::u16string s)
{
    for (auto& c : s)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return s;
}

} // namespace

DeviceProgram find_device_program(const std::u16string& program)
{
    std::u16string name = lower_ascii(program);
    for (auto& c : name)
        if (c == u'/')
            return nullptr; // a host path
    for (const std::u16string folder : { u"", u"\\windows\\" }) {
        if (name.compare(0, folder.size(), folder) != 0)
            continue;
        // The rest must equal a table name: "\Windows\Notes.exe" leaves "notes.exe", while a file
        // in a subfolder finds nothing.
        std::u16string rest = name.substr(folder.size());
        for (const auto& p : k_programs)
            if (rest == p.name)
                return p.run;
    }
    return nullptr;
}

} // namespace vq::process
