// The endpoint: one cross-process SendMessageW round trip (connect, request, hand-over to the
// receiving UI thread, reply), against a server in this process whose UI thread is a worker.
#include "figures.h"

#include "wm/remote/client.h"
#include "wm/remote/server.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

using namespace vq::wm::remote;

class EchoOps final : public LocalOps {
public:
    std::uint64_t find(LPCWSTR, LPCWSTR) override { return 0x1000; }
    // The sum depends on the request's own values, which lets the caller check each reply: with w
    // 0 and l 5 the answer is 5.
    std::int64_t send(std::uint64_t, UINT, WPARAM w, LPARAM l) override { return l + LPARAM(w); }
    bool post(std::uint64_t, UINT, WPARAM, LPARAM) override { return true; }
    bool foreground(std::uint64_t, bool) override { return true; }
    bool alive(std::uint64_t) override { return true; }
    std::int64_t copy_data(std::uint64_t, std::uint64_t, std::span<const std::uint8_t> data) override
    {
        return std::int64_t(data.size());
    }
};

// A UI thread that runs the tasks it is handed, in order.
class Worker {
public:
    Worker()
        : m_thread([this] { loop(); })
    {
    }
    // The flag is set under the mutex, so the worker cannot miss it between testing its condition
    // and going to sleep. The join then waits for a task already running.
    ~Worker()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    void post(std::function<void()> task)
    {
        {
            std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        m_wake.notify_one();
    }

private:
    void loop()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || !m_tasks.empty(); });
            // Stop is tested before the queue, so tasks still waiting at shutdown are dropped, not
            // run.
            if (m_stop)
                return;
            auto task = std::move(m_tasks.front());
            m_tasks.pop_front();
            // The task runs without the lock, so other threads, or the task itself, can post
            // meanwhile without blocking or deadlock.
            lock.unlock();
            task();
            lock.lock();
        }
    }
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_stop = false;
    // Declared last, because the thread starts in the constructor and loop() uses all the members
    // above at once.
    std::thread m_thread;
};

void BM_RemoteSend(benchmark::State& state)
{
    // A writable array, since mkdtemp replaces the X's in place with a unique suffix.
    char folder[] = "/tmp/vq-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::string path = std::string(folder) + "/1.sock";
    EchoOps ops;
    Worker ui;
    // Declared after ops and ui, so it is destroyed before both; the hand-over lambda holds a
    // reference to ui.
    Server server(ops, [&ui](std::function<void()> task) { ui.post(std::move(task)); });
    if (!server.start(path)) {
        state.SkipWithError("cannot listen");
        rmdir(folder);
        return;
    }
    Request request;
    request.op = Op::send;
    request.hwnd = 0x1000;
    request.msg = WM_USER + 1;
    std::int64_t i = 0;
    for (auto _ : state) {
        // A new value each pass, so a reply left over from an earlier request would fail the
        // comparison below.
        request.lparam = ++i;
        auto result = call_endpoint(path, request, nullptr);
        if (result.value != i) {
            state.SkipWithError("wrong reply");
            break;
        }
    }
    server.stop();
    // rmdir removes only an empty folder, so the socket must be gone by now.
    rmdir(folder);
}
BENCHMARK(BM_RemoteSend);

} // namespace

int main(int argc, char** argv)
{
    auto times = vq::bench::run_benchmarks(argc, argv);
    // Nanoseconds to microseconds: 25,000 becomes 25.
    vq::bench::print_figure("wm.remote_send_us", times["BM_RemoteSend"] / 1000.0, "us");
    return 0;
}
