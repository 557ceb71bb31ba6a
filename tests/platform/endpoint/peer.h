// Starting a copy of this test program as a peer process. The copy sees VQ_ENDPOINT_PEER=<role>
// and, instead of its tests, runs the body registered for that role.
#pragma once

#include <sys/types.h>

#include <string>

namespace vq::test {

// Makes `run` the body of `role`, from a static initialiser. It runs once the program has started
// (so every static object of the platform exists) and the process exits with its result.
bool register_peer_role(const char* role, int (*run)());

// Starts the peer and waits until its endpoint appears in `folder`; 0 when it did not come up.
pid_t start_peer(const char* role, const std::string& folder);
// Kills the peer (without giving it a chance to clean up) and reaps it.
void kill_peer(pid_t& pid);

} // namespace vq::test
