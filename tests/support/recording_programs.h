// Stand-ins for host programs: each writes one line, its label and the one argument it was given,
// to a log the test shares with it, so a test sees which programs ran and with what.
#pragma once

#include "support/temp_dir.h"

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace vq::test {

class RecordingPrograms {
public:
    explicit RecordingPrograms(std::string log)
        : m_log(std::move(log))
    {
    }

    // Makes an executable at `path` that logs "label argument" on each start.
    void add(const std::string& path, const std::string& label) const
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        write_file(path, "#!/bin/sh\nprintf '%s %s\\n' '" + label + "' \"$1\" >> '" + m_log + "'\n");
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }

    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        std::istringstream in(read_file(m_log));
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }

    // The log once it holds `count` lines (the programs run on their own), or as it is after 5 s.
    std::vector<std::string> wait_for(std::size_t count) const
    {
        for (int i = 0; i < 500 && lines().size() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return lines();
    }

private:
    std::string m_log;
};

} // namespace vq::test
