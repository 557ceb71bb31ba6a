// Descriptor ownership, peer credentials and connecting to an endpoint socket.
#include "wm/remote/socket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vq::wm::remote {

Fd& Fd::operator=(Fd&& other) noexcept
{
    // A self-move would close m_fd and then store that same number again, leaving this object to
    // close a descriptor that may by then belong to something else.
    if (this != &other) {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

Fd::~Fd()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool peer_is_same_user(int fd)
{
    ucred cred {};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred)
        return false;
    return cred.uid == getuid();
}

std::pair<Connect, Fd> connect_endpoint(const std::string& path)
{
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    // The terminating zero must fit too, so a path exactly as long as sun_path is already refused.
    if (path.size() >= sizeof addr.sun_path)
        return { Connect::failed, Fd() };
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    Fd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd)
        return { Connect::failed, Fd() };
    if (connect(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        // Refused means a socket file is there but nobody listens on it; missing means there is no
        // file at all.
        if (errno == ECONNREFUSED)
            return { Connect::refused, Fd() };
        if (errno == ENOENT)
            return { Connect::missing, Fd() };
        return { Connect::failed, Fd() };
    }
    // The credentials exist only once connected; on a mismatch fd closes the connection before the
    // caller can send anything.
    if (!peer_is_same_user(fd.get()))
        return { Connect::failed, Fd() };
    return { Connect::ok, std::move(fd) };
}

} // namespace vq::wm::remote
