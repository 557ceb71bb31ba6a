// The listening side of an endpoint: accepts connections of our own user, reads one request each,
// has the UI thread carry it out through LocalOps and writes the reply.
#pragma once

#include "wm/remote/protocol.h"
#include "wm/remote/socket.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace vq::wm::remote {

// What a request may do to this process, called on the UI thread only. Window handles are the
// values this process's window system hands out; the implementation must treat an unknown one
// as a dead window.
class LocalOps {
public:
    virtual ~LocalOps() = default;
    virtual std::uint64_t find(LPCWSTR className, LPCWSTR windowName) = 0;
    virtual std::int64_t send(std::uint64_t hwnd, UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    virtual bool post(std::uint64_t hwnd, UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    virtual bool foreground(std::uint64_t hwnd, bool withOwned) = 0;
    virtual bool alive(std::uint64_t hwnd) = 0;
    // WM_COPYDATA with these bytes, valid during the call.
    virtual std::int64_t copy_data(std::uint64_t hwnd, std::uint64_t tag, std::span<const std::uint8_t> data) = 0;
};

class Server {
public:
    // Hands a task to the UI thread (thread-safe).
    using Dispatch = std::function<void(std::function<void()>)>;

    Server(LocalOps& ops, Dispatch dispatch);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Listens on `path`, which appears only once it accepts connections.
    bool start(const std::string& path);
    // Call on the UI thread (or once it runs no more tasks): tasks still queued then do nothing.
    void stop();

private:
    struct Shared;
    void loop();

    LocalOps& m_ops;
    Dispatch m_dispatch;
    std::shared_ptr<Shared> m_shared; // one per run, shared with the tasks it handed out
    Fd m_listener;
    std::string m_path;
    std::thread m_thread;
};

} // namespace vq::wm::remote
