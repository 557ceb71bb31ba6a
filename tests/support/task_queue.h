// A stand-in for the UI thread's task queue: helper threads push, the test thread runs them.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace vq::test {

class TaskQueue {
public:
    void push(std::function<void()> task)
    {
        {
            std::lock_guard guard(m_lock);
            m_tasks.push_back(std::move(task));
        }
        m_ready.notify_one();
    }

    // Runs queued tasks until `done()` holds or `limit` passes without it; returns done().
    bool run_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            std::function<void()> task;
            {
                std::unique_lock guard(m_lock);
                if (!m_ready.wait_until(guard, deadline, [&] { return !m_tasks.empty(); }))
                    return done();
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
        }
        return true;
    }

    // Runs what is queued now.
    void run_pending()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::lock_guard guard(m_lock);
                if (m_tasks.empty())
                    return;
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
        }
    }

    std::function<void(std::function<void()>)> dispatcher()
    {
        return [this](std::function<void()> task) { push(std::move(task)); };
    }

private:
    std::mutex m_lock;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_tasks;
};

} // namespace vq::test
