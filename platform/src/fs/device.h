// The device root folder, where every store file lives, and device paths (`\` separators) as
// host paths. A path never leaves the device root.
#pragma once

#include <platform/win.h>

#include <string>
#include <string_view>

namespace vq::fs {

// VELQUIN_DEVICE, else $XDG_DATA_HOME/velquin/device, else ~/.local/share/velquin/device.
std::string device_root();
// For the device tool's --device and for tests.
void set_device_root(std::string host_folder);

struct HostPath {
    std::string path; // empty when refused
    DWORD error = 0;  // why it was refused
    bool ok() const { return error == 0; }
};

HostPath to_host(std::u16string_view device_path);

} // namespace vq::fs
