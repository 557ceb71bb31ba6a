// The endpoint's test doubles.
#include "fakes.h"

#include <cstdlib>
#include <stdexcept>

namespace vq::test {

// Destroying a std::thread that is still joinable ends the program, so the pump is stopped and
// joined before the members go. Without a start() there is nothing to join.
FakeUi::~FakeUi() { stop(); }

void FakeUi::post(std::function<void()> task)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    // The lock is already released here, so the woken thread can take the mutex at once.
    m_wake.notify_all();
}

// Tasks are taken one at a time and run without the lock, so a task may call post() itself. What
// it posts runs in this same loop before the return.
void FakeUi::run_pending()
{
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(m_mutex);
            if (m_tasks.empty())
                return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
    }
}

// The deadline is fixed once, so wake-ups do not extend it. `done` is looked at again only after a
// wake-up or at the deadline; a condition that changes without a post() is noticed late.
bool FakeUi::run_until(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        run_pending();
        if (done())
            return true;
        std::unique_lock lock(m_mutex);
        bool woken = m_wake.wait_until(lock, end, [this] { return !m_tasks.empty() || m_stopping; });
        if (!woken || m_stopping) {
            // `done` may lock the mutex itself, as the one in start() does, so calling it with the
            // lock held would deadlock.
            lock.unlock();
            return done();
        }
    }
}

void FakeUi::start()
{
    m_thread = std::thread([this] {
        run_until(
            [this] {
                std::lock_guard lock(m_mutex);
                return m_stopping;
            },
            std::chrono::hours(1));
    });
}

// The flag is never cleared, so a later start() would end after one pass. A task on the pump
// thread must not call this, since a thread cannot join itself.
void FakeUi::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

// A null name matches any window, the first match in list order wins, and 0 means none.
std::uint64_t FakeOps::find(LPCWSTR className, LPCWSTR windowName)
{
    std::u16string cls = className ? className : u"<any>";
    std::u16string title = windowName ? windowName : u"<any>";
    note("find " + std::string(cls.begin(), cls.end()) + " " + std::string(title.begin(), title.end()));
    for (const auto& w : m_windows)
        if ((!className || w.className == className) && (!windowName || w.title == windowName))
            return w.value;
    return 0;
}

std::int64_t FakeOps::send(std::uint64_t hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    note("send " + std::to_string(hwnd) + " " + std::to_string(msg) + " " + std::to_string(wParam) + " " +
         std::to_string(lParam));
    // The call is logged even for an unknown window. note() has released its lock by now, so the
    // procedure may use this object.
    return known(hwnd) ? m_proc(msg, wParam, lParam) : 0;
}

bool FakeOps::post(std::uint64_t hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    note("post " + std::to_string(hwnd) + " " + std::to_string(msg) + " " + std::to_string(wParam) + " " +
         std::to_string(lParam));
    if (!known(hwnd))
        return false;
    // The procedure runs at once on the calling thread, and its result is dropped.
    m_proc(msg, wParam, lParam);
    return true;
}

bool FakeOps::foreground(std::uint64_t hwnd, bool withOwned)
{
    note("foreground " + std::to_string(hwnd) + (withOwned ? " owned" : ""));
    return known(hwnd);
}

bool FakeOps::alive(std::uint64_t hwnd)
{
    note("alive " + std::to_string(hwnd));
    return known(hwnd);
}

std::int64_t FakeOps::copy_data(std::uint64_t hwnd, std::uint64_t tag, std::span<const std::uint8_t> data)
{
    note("copy " + std::to_string(hwnd) + " " + std::to_string(tag) + " " + std::to_string(data.size()));
    if (!known(hwnd))
        return 0;
    // Tag 7 with bytes 1, 2, 3 answers 13.
    std::int64_t sum = std::int64_t(tag);
    for (std::uint8_t b : data)
        sum += b;
    return sum;
}

std::vector<std::string> FakeOps::log() const
{
    std::lock_guard lock(m_mutex);
    return m_log;
}

std::vector<std::thread::id> FakeOps::threads() const
{
    std::lock_guard lock(m_mutex);
    return m_threads;
}

bool FakeOps::known(std::uint64_t hwnd) const
{
    for (const auto& w : m_windows)
        if (w.value == hwnd)
            return true;
    return false;
}

// Both lists grow under one lock, so entry i of threads() belongs to line i of log().
void FakeOps::note(std::string line)
{
    std::lock_guard lock(m_mutex);
    m_log.push_back(std::move(line));
    m_threads.push_back(std::this_thread::get_id());
}

} // namespace vq::test
