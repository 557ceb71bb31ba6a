// The desktop's program for a URI scheme (tel:, say): the default application of the type
// "x-scheme-handler/SCHEME" as the freedesktop.org MIME-applications rules find it, from the
// user's and the system's mimeapps.list files and the desktop entries that list the type.
#pragma once

#include "process/desktop_entry.h"

#include <optional>
#include <string>

namespace vq::process {

// Null when no installed application takes the scheme's URIs.
std::optional<DesktopEntry> find_scheme_handler(const std::string& scheme);

} // namespace vq::process
