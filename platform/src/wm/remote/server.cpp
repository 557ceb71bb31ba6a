// The endpoint's server thread: one poll loop over the listener, the connections being read and
// a wake-up descriptor. It never waits for the UI thread: a complete request becomes a UI task
// whose result comes back through the wake-up descriptor, so a UI thread that is itself waiting
// on another process (and running tasks meanwhile) still gets requests, however they nest.
#include "wm/remote/server.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

namespace vq::wm::remote {

namespace {

using Clock = std::chrono::steady_clock;

// A peer gets this long to deliver its whole request.
constexpr auto k_read_timeout = std::chrono::seconds(2);
constexpr std::size_t k_max_connections = 16;

std::int64_t execute(LocalOps& ops, const Request& r)
{
    switch (r.op) {
    case Op::find:
        return std::int64_t(
            ops.find(r.class_name ? r.class_name->c_str() : nullptr, r.window_name ? r.window_name->c_str() : nullptr));
    case Op::send:
        return ops.send(r.hwnd, r.msg, WPARAM(r.wparam), LPARAM(r.lparam));
    case Op::post:
        return ops.post(r.hwnd, r.msg, WPARAM(r.wparam), LPARAM(r.lparam));
    case Op::foreground:
        return ops.foreground(r.hwnd, r.flags & 1);
    case Op::alive:
        return ops.alive(r.hwnd);
    case Op::copy_data:
        return ops.copy_data(r.hwnd, r.data_tag, r.data);
    }
    return 0;
}

struct Connection {
    Fd fd;
    std::uint64_t id = 0;
    Op op = Op::alive;
    std::vector<std::uint8_t> bytes;
    Clock::time_point deadline;
    bool waiting = false; // request handed to the UI thread
};

Fd listen_at(const std::string& path)
{
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path)
        return Fd();
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    Fd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    unlink(path.c_str());
    if (!fd || bind(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0)
        return Fd();
    if (listen(fd.get(), SOMAXCONN) != 0) {
        unlink(path.c_str());
        return Fd();
    }
    return fd;
}

} // namespace

struct Server::Shared {
    std::atomic<LocalOps*> ops { nullptr };
    Fd wake;
    std::atomic<bool> stopping { false };
    std::mutex mutex;
    std::vector<std::pair<std::uint64_t, std::int64_t>> done; // connection id, result

    void signal()
    {
        std::uint64_t one = 1;
        [[maybe_unused]] auto n = write(wake.get(), &one, sizeof one);
    }
};

Server::Server(LocalOps& ops, Dispatch dispatch)
    : m_ops(ops)
    , m_dispatch(std::move(dispatch))
{
}

Server::~Server() { stop(); }

bool Server::start(const std::string& path)
{
    if (m_thread.joinable())
        return false;
    // Tasks of an earlier run, still queued, keep the state of that run.
    m_shared = std::make_shared<Shared>();
    m_shared->ops = &m_ops;
    m_shared->wake = Fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    // Bound under a name nobody lists, then renamed: a client never sees the socket before it
    // listens, which it would take for a stale one and remove.
    std::string pending = path + ".new";
    m_listener = listen_at(pending);
    if (!m_shared->wake || !m_listener || rename(pending.c_str(), path.c_str()) != 0) {
        if (m_listener)
            unlink(pending.c_str());
        m_listener = Fd();
        return false;
    }
    m_path = path;
    m_thread = std::thread([this] { loop(); });
    return true;
}

void Server::stop()
{
    if (m_shared)
        m_shared->ops = nullptr;
    if (!m_thread.joinable())
        return;
    m_shared->stopping = true;
    m_shared->signal();
    m_thread.join();
    m_listener = Fd();
    unlink(m_path.c_str());
}

void Server::loop()
{
    std::vector<Connection> conns;
    std::uint64_t next_id = 1;
    std::vector<pollfd> fds;
    std::vector<std::uint8_t> buf(max_request_size() + 1);
    while (!m_shared->stopping) {
        fds.clear();
        fds.push_back({ m_shared->wake.get(), POLLIN, 0 });
        fds.push_back({ conns.size() < k_max_connections ? m_listener.get() : -1, POLLIN, 0 });
        auto now = Clock::now();
        int wait_ms = -1;
        for (const auto& c : conns) {
            fds.push_back({ c.waiting ? -1 : c.fd.get(), POLLIN, 0 });
            if (!c.waiting) {
                auto left = std::chrono::ceil<std::chrono::milliseconds>(
                    std::max(c.deadline - now, Clock::duration::zero()));
                wait_ms = wait_ms < 0 ? int(left.count()) : std::min(wait_ms, int(left.count()));
            }
        }
        if (poll(fds.data(), fds.size(), wait_ms) < 0 && errno != EINTR)
            break;

        // Reading: a complete request goes to the UI thread; a bad one is closed without effect.
        std::vector<std::uint64_t> closed;
        for (std::size_t i = 0; i < conns.size(); ++i) {
            auto& c = conns[i];
            if (c.waiting || !(fds[2 + i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            ssize_t n = ::recv(c.fd.get(), buf.data(), buf.size() - c.bytes.size(), 0);
            if (n <= 0) {
                if (n == 0 || (errno != EAGAIN && errno != EINTR))
                    closed.push_back(c.id);
                continue;
            }
            c.bytes.insert(c.bytes.end(), buf.begin(), buf.begin() + n);
            Parsed parsed = parse_request(c.bytes);
            if (parsed.state == Parsed::invalid) {
                closed.push_back(c.id);
            } else if (parsed.state == Parsed::complete) {
                c.waiting = true;
                c.op = parsed.request.op;
                m_dispatch([shared = m_shared, id = c.id, request = std::move(parsed.request)] {
                    LocalOps* ops = shared->ops;
                    if (!ops)
                        return;
                    std::int64_t value = execute(*ops, request);
                    {
                        std::lock_guard lock(shared->mutex);
                        shared->done.emplace_back(id, value);
                    }
                    shared->signal();
                });
            }
        }

        if (fds[0].revents & POLLIN) {
            std::uint64_t count;
            [[maybe_unused]] auto n = read(m_shared->wake.get(), &count, sizeof count);
            std::vector<std::pair<std::uint64_t, std::int64_t>> done;
            {
                std::lock_guard lock(m_shared->mutex);
                done.swap(m_shared->done);
            }
            for (const auto& [done_id, value] : done) {
                std::uint64_t id = done_id; // clang 14 (the fuzz build) cannot capture a structured binding
                auto it = std::find_if(conns.begin(), conns.end(), [id](const Connection& c) { return c.id == id; });
                if (it == conns.end())
                    continue;
                auto reply = encode_reply(it->op, value);
                [[maybe_unused]] auto sent = ::send(it->fd.get(), reply.data(), reply.size(),
                                                    MSG_NOSIGNAL | MSG_DONTWAIT);
                closed.push_back(id);
            }
        }

        now = Clock::now();
        std::erase_if(conns, [&](const Connection& c) {
            return std::find(closed.begin(), closed.end(), c.id) != closed.end() || (!c.waiting && now >= c.deadline);
        });

        if (fds[1].revents & POLLIN) {
            Fd fd(accept4(m_listener.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
            // Another user's process is turned away before it can say anything.
            if (fd && peer_is_same_user(fd.get()))
                conns.push_back({ std::move(fd), next_id++, Op::alive, {}, Clock::now() + k_read_timeout, false });
        }
    }
}

} // namespace vq::wm::remote
