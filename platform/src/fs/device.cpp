// Where the device root is.
#include "fs/device.h"

#include "base/text.h"

#include <cstdlib>
#include <mutex>

namespace vq::fs {

namespace {
std::mutex g_lock;
std::string g_root;
} // namespace

std::string device_root()
{
    {
        std::lock_guard guard(g_lock);
        if (!g_root.empty())
            return g_root;
    }
    if (const char* d = std::getenv("VELQUIN_DEVICE"); d && *d)
        return d;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return std::string(x) + "/velquin/device";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.local/share/velquin/device";
}

void set_device_root(std::string host_folder)
{
    std::lock_guard guard(g_lock);
    g_root = std::move(host_folder);
}

HostPath to_host(std::u16string_view device_path)
{
    auto utf8 = text::to_utf8(device_path);
    if (!utf8 || utf8->empty())
        return { {}, ERROR_INVALID_PARAMETER };
    std::string path = device_root();
    size_t start = 0;
    while (start <= utf8->size()) {
        size_t end = utf8->find_first_of("\\/", start);
        if (end == std::string::npos)
            end = utf8->size();
        std::string part = utf8->substr(start, end - start);
        if (part == "..")
            return { {}, ERROR_ACCESS_DENIED };
        if (!part.empty() && part != ".")
            path += "/" + part;
        start = end + 1;
    }
    return { path, 0 };
}

} // namespace vq::fs
