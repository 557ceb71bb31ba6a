// Device paths from outside (registry values, language and skin names) never resolve outside
// their mount: any accepted path lands in the device root or the executable's folder, with no
// `..` left in it.
#include "fs/device.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool inside(const std::string& path, const std::string& folder)
{
    return path == folder || path.rfind(folder + "/", 0) == 0;
}

void check(const vq::fs::HostPath& host)
{
    if (!host.ok())
        return;
    bool in_mount = inside(host.path, "/device") || inside(host.path, "/app");
    if (!in_mount || host.path.find("/../") != std::string::npos || host.path.ends_with("/.."))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static bool mounted = [] {
        vq::fs::set_device_root("/device");
        vq::fs::set_app_folder("/app");
        return true;
    }();
    (void)mounted;
    std::u16string path(size / 2, u'\0');
    std::memcpy(path.data(), data, path.size() * 2);
    check(vq::fs::to_host(path));
    std::u16string pattern;
    check(vq::fs::to_host_search(path, pattern));
    return 0;
}
