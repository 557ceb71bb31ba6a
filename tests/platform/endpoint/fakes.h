// Test doubles for the endpoint: a task queue standing in for the UI thread, and local
// operations on a few pretend windows that log every call.
#pragma once

#include "wm/remote/server.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vq::test {

// Tasks run on whichever thread pumps: the test thread, or a thread of its own after start().
class FakeUi {
public:
    ~FakeUi();
    void post(std::function<void()> task);
    void run_pending();
    // Pumps until `done` or `limit` passes; false on the time limit.
    bool run_until(const std::function<bool()>& done, std::chrono::milliseconds limit);
    void start();
    void stop();
    std::thread::id thread() const { return m_thread.get_id(); }
    wm::remote::Server::Dispatch dispatch()
    {
        return [this](std::function<void()> task) { post(std::move(task)); };
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_stopping = false;
    std::thread m_thread;
};

struct FakeWindow {
    std::u16string className;
    std::u16string title;
    std::uint64_t value;
};

class FakeOps final : public wm::remote::LocalOps {
public:
    using Proc = std::function<std::int64_t(UINT msg, WPARAM, LPARAM)>;
    FakeOps(std::vector<FakeWindow> windows, Proc proc)
        : m_windows(std::move(windows))
        , m_proc(std::move(proc))
    {
    }

    std::uint64_t find(LPCWSTR className, LPCWSTR windowName) override;
    std::int64_t send(std::uint64_t hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    bool post(std::uint64_t hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    bool foreground(std::uint64_t hwnd, bool withOwned) override;
    bool alive(std::uint64_t hwnd) override;
    // A known window answers with the tag plus the sum of the bytes.
    std::int64_t copy_data(std::uint64_t hwnd, std::uint64_t tag, std::span<const std::uint8_t> data) override;

    // One line per call, e.g. "send 4096 1025 0 3" or "copy 4096 7 3" (tag, byte count); and the threads the calls ran on.
    std::vector<std::string> log() const;
    std::vector<std::thread::id> threads() const;

private:
    bool known(std::uint64_t hwnd) const;
    void note(std::string line);

    std::vector<FakeWindow> m_windows;
    Proc m_proc;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_log;
    std::vector<std::thread::id> m_threads;
};

} // namespace vq::test
