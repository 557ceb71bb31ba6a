// Unix-socket helpers of the endpoint: an owned descriptor, the peer-uid check, connecting.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>

namespace vq::wm::remote {

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd)
        : m_fd(fd)
    {
    }
    Fd(Fd&& other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {
    }
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd();
    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Whether the process at the other end of a connected socket runs as our user (SO_PEERCRED);
// false when its credentials cannot be read.
bool peer_is_same_user(int fd);

enum class Connect { ok, refused, missing, failed };
// A non-blocking connection to the socket at `path`, whose listener must be of our user.
std::pair<Connect, Fd> connect_endpoint(const std::string& path);

} // namespace vq::wm::remote
