// The device's file system: the device root folder, the mount table and the mapping of device
// paths (`\` separators) to host paths. A path never leaves its mount.
#pragma once

#include <platform/win.h>

#include <string>
#include <string_view>
#include <vector>

namespace vq::fs {

// VELQUIN_DEVICE, else $XDG_DATA_HOME/velquin/device, else ~/.local/share/velquin/device.
std::string device_root();
// Creates the device root when it is missing; false when it cannot be made.
bool make_device_root();
// The folder of the running executable, mounted at `\Program Files\Velquin\`.
std::string app_folder();
std::string executable_name();
// The user's own folder of the program, $XDG_DATA_HOME/velquin (else ~/.local/share/velquin),
// mounted at `\Application Data\Velquin\`: skins and languages of the user's own.
std::string user_folder();

// For the device tool's --device and for tests.
void set_device_root(std::string host_folder);
void set_app_folder(std::string host_folder);
void set_user_folder(std::string host_folder);

extern const char16_t app_mount[];  // u"\\Program Files\\Velquin\\"
extern const char16_t user_mount[]; // u"\\Application Data\\Velquin\\"

struct HostPath {
    std::string path; // empty when refused
    DWORD error = 0;  // why it was refused
    bool ok() const { return error == 0; }
};

HostPath to_host(std::u16string_view device_path);
// For searches: the last component is a pattern (`*` and `?` allowed), handed back in `pattern`;
// the host path is its folder's.
HostPath to_host_search(std::u16string_view device_pattern, std::u16string& pattern);

} // namespace vq::fs
