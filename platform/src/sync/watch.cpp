// The watch loop: one thread, woken by the change feed's tasks, the clock or stop().
#include "sync/watch.h"

#include "pim/records.h"
#include "store/change_feed.h"

#include <algorithm>
#include <unistd.h>

namespace vq::sync {

namespace {

using Clock = std::chrono::steady_clock;
// Changes come in bursts (an import, an edit saved field by field): they go up together.
constexpr auto k_settle = std::chrono::milliseconds(300);
// The wait after the first passing failure. It doubles with each further one: with an interval of
// one minute the waits are 5, 10, 20, 40 and then 60 seconds.
constexpr auto k_first_retry = std::chrono::seconds(5);

} // namespace

Watcher::Watcher(Account account, SyncOptions options, std::chrono::milliseconds interval, OnRun on_run)
    : m_account(std::move(account))
    , m_options(options)
    , m_interval(interval)
    , m_on_run(std::move(on_run))
{
    // The options point into this object, so the engine sees stop() through the flag while a run
    // is under way.
    m_options.stop = &m_stop_run;
}

void Watcher::post(std::function<void()> task)
{
    std::lock_guard guard(m_lock);
    m_tasks.push_back(std::move(task));
    m_wake.notify_one();
}

void Watcher::stop()
{
    // Two flags: this one reaches into a run under way, which does not hold m_lock; m_stopping,
    // set under the lock, ends the wait in run() without a missed wake-up.
    m_stop_run = true;
    std::lock_guard guard(m_lock);
    m_stopping = true;
    m_wake.notify_one();
}

Status Watcher::run()
{
    auto db = pim::open_pim();
    if (!db.ok())
        return Status(Trouble::store, "cannot open the contact store: " + db.status().message());
    auto feed = store::ChangeFeed::start(db.value(), [this](std::function<void()> task) { post(std::move(task)); });
    if (!feed.ok())
        return Status(Trouble::store, "cannot follow the contact store: " + feed.status().message());
    bool changed_here = false;
    const std::int64_t self = getpid();
    feed.value()->subscribe([&](const store::Change& c) {
        // The sync's own writes come back through the feed too.
        if (c.topic == pim::k_change_topic && c.pid != self)
            changed_here = true;
    });

    // Already due, so the first pass through the loop syncs at once.
    auto next_run = Clock::now();
    auto retry = std::chrono::duration_cast<std::chrono::milliseconds>(k_first_retry);
    for (;;) {
        std::deque<std::function<void()>> tasks;
        {
            std::unique_lock guard(m_lock);
            m_wake.wait_until(guard, next_run, [&] { return m_stopping || !m_tasks.empty(); });
            if (m_stopping)
                return {};
            // Tasks are taken out under the lock and run without it, so post() and stop() are not
            // held up by them and a task may itself post.
            tasks.swap(m_tasks);
        }
        for (auto& task : tasks)
            task();
        if (changed_here) {
            changed_here = false;
            // min only ever brings the run forward. Later changes in a burst do not push it back,
            // and a change also cuts short a retry's wait.
            next_run = std::min(next_run, Clock::now() + k_settle);
        }
        // Woken by a task before the time was due: wait again for what is left.
        if (Clock::now() < next_run)
            continue;
        SyncReport report;
        Status outcome = sync_account(m_account, m_options, report);
        m_on_run(outcome, report);
        if (outcome.trouble() == Trouble::stopped)
            return {};
        if (!outcome.ok() && passing(outcome.trouble())) {
            // An interval shorter than the first retry caps it. Failures that are not passing take
            // the other branch and wait the whole interval.
            next_run = Clock::now() + std::min(retry, m_interval);
            retry = std::min(retry * 2, m_interval);
        } else {
            next_run = Clock::now() + m_interval;
            retry = std::chrono::duration_cast<std::chrono::milliseconds>(k_first_retry);
        }
    }
}

} // namespace vq::sync
