// Sends one request and waits for the reply, polling the socket with a short timeout and running
// the caller's UI tasks in between: the peer may be waiting on us for the same reason.
#include "wm/remote/client.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace vq::wm::remote {

namespace {

constexpr int k_poll_ms = 5;

// Waits until `fd` has news for `events` (readiness, a hang-up or an error, which the next
// send or recv reports), pumping meanwhile; false when poll itself fails.
bool wait_for(int fd, short events, const Pump& pump)
{
    for (;;) {
        pollfd p { fd, events, 0 };
        int n = poll(&p, 1, k_poll_ms);
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
        if (pump)
            pump();
    }
}

} // namespace

CallResult call_endpoint(const std::string& path, const Request& request, const Pump& pump)
{
    auto [status, fd] = connect_endpoint(path);
    CallResult result { status, std::nullopt };
    if (status != Connect::ok)
        return result;

    std::vector<std::uint8_t> out = encode_request(request);
    for (std::size_t sent = 0; sent < out.size();) {
        ssize_t n = ::send(fd.get(), out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n > 0)
            sent += std::size_t(n);
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            return result;
        else if (!wait_for(fd.get(), POLLOUT, pump))
            return result;
    }

    // The server closes after its reply; anything but exactly one reply is a failure.
    std::vector<std::uint8_t> in;
    std::uint8_t buf[k_reply_size + 1];
    for (;;) {
        ssize_t n = ::recv(fd.get(), buf, sizeof buf, 0);
        if (n == 0)
            break;
        if (n > 0) {
            in.insert(in.end(), buf, buf + n);
            if (in.size() > k_reply_size)
                return result;
        } else if (errno != EAGAIN && errno != EINTR) {
            return result;
        } else if (!wait_for(fd.get(), POLLIN, pump)) {
            break;
        }
    }
    result.value = parse_reply(in, request.op);
    return result;
}

} // namespace vq::wm::remote
