// The calling side: one request to one endpoint, waiting for its reply while the caller's UI
// tasks keep running.
#pragma once

#include "wm/remote/protocol.h"
#include "wm/remote/socket.h"

#include <functional>
#include <string>

namespace vq::wm::remote {

// Runs the caller's pending UI tasks; called again and again while a call waits.
using Pump = std::function<void()>;

struct CallResult {
    Connect status = Connect::failed;
    std::optional<std::int64_t> value; // set only when a well-formed reply arrived
};

CallResult call_endpoint(const std::string& path, const Request& request, const Pump& pump);

} // namespace vq::wm::remote
