// Peer processes for the endpoint tests.
#include "peer.h"

#include "wm/remote/folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

// Runs a second copy of this program as a peer. The parent sets VQ_ENDPOINT_PEER just for the
// spawn, then waits for the socket named after the child's pid. In the child, registration finds
// its role in that variable and adds a test environment whose set-up runs the body and leaves the
// process before a test starts.
extern char** environ;

namespace vq::test {

namespace {

class PeerRole final : public ::testing::Environment {
public:
    explicit PeerRole(int (*run)()) : m_run(run) { }
    // Returning instead would let the test runner go on to the tests in the peer.
    void SetUp() override { _exit(m_run()); }

private:
    int (*m_run)();
};

} // namespace

bool register_peer_role(const char* role, int (*run)())
{
    const char* wanted = std::getenv("VQ_ENDPOINT_PEER");
    if (!wanted || std::string(wanted) != role)
        return false;
    ::testing::AddGlobalTestEnvironment(new PeerRole(run));
    return true;
}

pid_t start_peer(const char* role, const std::string& folder)
{
    setenv("VQ_ENDPOINT_PEER", role, 1);
    char exe[] = "/proc/self/exe";
    char* argv[] = { exe, nullptr };
    pid_t pid = 0;
    // The peer's test-runner banner would only clutter this test's output.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    int rc = posix_spawn(&pid, exe, &quiet, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&quiet);
    unsetenv("VQ_ENDPOINT_PEER");
    if (rc != 0)
        return 0;
    std::string socket = wm::remote::socket_path(folder, pid);
    // Polls for about ten seconds at most: 1000 rounds of 10 ms.
    for (int i = 0; i < 1000 && !std::filesystem::exists(socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!std::filesystem::exists(socket)) {
        kill_peer(pid);
        return 0;
    }
    return pid;
}

void kill_peer(pid_t& pid)
{
    // A pid of 0 would make kill signal the caller's whole process group. Zeroing the pid below
    // makes a repeated call harmless.
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    pid = 0;
}

} // namespace vq::test
