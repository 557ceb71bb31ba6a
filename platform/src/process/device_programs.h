// The device's own programs, run inside the platform: "tmail.exe" (messaging) and
// "\Windows\notes.exe" (notes), found by name alone or in \Windows, in any letter case.
#pragma once

#include <platform/win.h>

#include <string>

namespace vq::process {

using DeviceProgram = BOOL (*)(const std::u16string& arguments);

// Null when `program` is not one of them.
DeviceProgram find_device_program(const std::u16string& program);

// The handlers; each sets the last error when it fails.
BOOL run_tmail(const std::u16string& arguments);
BOOL run_notes(const std::u16string& arguments);

} // namespace vq::process
