// Peer processes for the endpoint tests.
#include "peer.h"

#include "wm/remote/folder.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace vq::test {

Process start_peer(const char* role, const std::string& folder)
{
    Process peer = spawn_child(role, "");
    if (!peer.started())
        return {};
    // The socket's path depends on the peer's pid, so it can only be worked out after the spawn.
    std::string socket = wm::remote::socket_path(folder, peer.pid());
    // At most 1000 sleeps of 10 ms: roughly ten seconds before giving up.
    for (int i = 0; i < 1000 && !std::filesystem::exists(socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::filesystem::exists(socket) ? std::move(peer) : Process {};
}

} // namespace vq::test
