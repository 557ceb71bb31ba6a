// A desktop entry (a freedesktop.org .desktop file) as a launcher reads it: whether it is an
// application that can be started, the types it opens, and the arguments its Exec key makes for
// one URI.
#pragma once

#include "process/key_file.h"

#include <optional>
#include <string>
#include <vector>

namespace vq::process {

struct DesktopEntry {
    std::string path;
    std::string exec; // the Exec key, its string escapes undone
    std::string name;
    std::string icon;
    std::vector<std::string> mime_types;
};

// Null unless the file's [Desktop Entry] is a shown application (Type=Application, not Hidden)
// with an Exec key whose TryExec program, if it names one, is there.
std::optional<DesktopEntry> read_desktop_entry(const std::string& path);
// The same of a file's keys, read from `path`.
std::optional<DesktopEntry> desktop_entry_of(const KeyFile& file, const std::string& path);

// The program and arguments that Exec makes to open `uri`: %u %U %f %F become the URI, %i the
// icon option, %c the name, %k the entry's path, %% a '%'. Null when Exec does not split (an
// open quote) or takes no URI, so the URI could not reach the program.
std::optional<std::vector<std::string>> command_for_uri(const DesktopEntry& entry, const std::string& uri);

// Starts the entry's program on `uri` without waiting; false when it cannot be started.
bool start_with_uri(const DesktopEntry& entry, const std::string& uri);

} // namespace vq::process
