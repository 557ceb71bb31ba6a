// Store files of the device: opened only inside the device root the platform was given, so
// that a link at a store's name (or a volume in the program's own folder) cannot have the
// platform read and write some other device's stores, such as the user's own.
#pragma once

#include "store/store.h"

#include <memory>
#include <string>

namespace vq::fs {

// Store::open of `host_path` once its real place (links followed) is inside the real device
// root; Fault::cannot_open naming both otherwise.
store::Result<std::shared_ptr<store::Store>> open_device_store(const std::string& host_path, store::OpenMode mode);

} // namespace vq::fs
