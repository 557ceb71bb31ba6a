// Starting a copy of this test program as a peer process: the copy runs the child role it is
// given (support/child_process.h) instead of its tests.
#pragma once

#include "support/child_process.h"
#include "support/process.h"

#include <string>

namespace vq::test {

// Starts the peer and waits until its endpoint appears in `folder`; one that did not start when
// it did not come up.
Process start_peer(const char* role, const std::string& folder);

} // namespace vq::test
