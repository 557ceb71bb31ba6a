// The platform error code for a failed host file call.
#pragma once

#include <platform/win.h>

#include <string>

namespace vq::fs {

// `host_path` tells a missing file (ERROR_FILE_NOT_FOUND) from a missing folder on the way
// (ERROR_PATH_NOT_FOUND).
DWORD error_from_errno(int error, const std::string& host_path);

} // namespace vq::fs
