// The device root's hold on the stores.
#include "fs/device_store.h"

#include "fs/device.h"

#include <algorithm>
#include <filesystem>

namespace vq::fs {

namespace {

// True when `inner` is `outer` or below it; both are canonical.
bool inside(const std::filesystem::path& inner, const std::filesystem::path& outer)
{
    auto [o, i] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    return o == outer.end();
}

} // namespace

store::Result<std::shared_ptr<store::Store>> open_device_store(const std::string& host_path, store::OpenMode mode)
{
    std::error_code error;
    std::filesystem::path root = std::filesystem::canonical(device_root(), error);
    if (error)
        return store::Status(store::Fault::cannot_open, "cannot open store " + host_path + ": the device folder " +
                                                            device_root() + " cannot be found (" + error.message() +
                                                            ")");
    // Links are followed as far as the path exists; a missing file is placed by its folder.
    std::filesystem::path real = std::filesystem::weakly_canonical(host_path, error);
    if (error || !inside(real.parent_path(), root))
        return store::Status(store::Fault::cannot_open, "cannot open store " + host_path + ": it lies at " +
                                                            real.string() + ", outside the device folder " +
                                                            root.string());
    return store::Store::open(host_path, mode);
}

} // namespace vq::fs
