// The sync left running: a run at the start, another soon after each change another process
// makes to the contact store (the store's change feed wakes it, no polling of the store), and
// one every `interval` to fetch the server's changes. A run that fails for a passing reason is
// tried again sooner, backing off up to the interval.
#pragma once

#include "sync/account.h"
#include "sync/engine.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace vq::sync {

class Watcher {
public:
    using OnRun = std::function<void(const Status&, const SyncReport&)>;

    Watcher(Account account, SyncOptions options, std::chrono::milliseconds interval, OnRun on_run);

    // Until stop(); fails only when the contact store cannot be followed.
    Status run();
    // From any thread (a signal handler's thread): a run under way ends within a second or two,
    // keeping what it did.
    void stop();

private:
    void post(std::function<void()> task);

    Account m_account;
    SyncOptions m_options;
    std::chrono::milliseconds m_interval;
    OnRun m_on_run;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_stopping = false;
    std::atomic<bool> m_stop_run = false; // also ends a run under way, at its next batch boundary
};

} // namespace vq::sync
