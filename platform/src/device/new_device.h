// A new device as the phone leaves its maker: the folder, the call log, the message stores "SMS"
// and "ActiveSync", and the phone's state values (no active call, no missed call). A folder
// that holds any of the device's store files is a device already.
#pragma once

#include "store/status.h"

#include <string>

namespace vq::device {

// The first of the device's store files (registry.db ...) that the device folder holds; empty
// when it holds none.
std::string existing_store_file();

// Makes the device in the device folder; fails (Fault::constraint, naming the file) where there
// is one already.
store::Status make_new_device();

} // namespace vq::device
