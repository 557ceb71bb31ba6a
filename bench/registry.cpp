// Registry values: one read, one committed write, and the time from another process's write
// to this process's watch callback (the notification path: commit, inotify wake, feed read).
#include "figures.h"

#include "fs/device.h"
#include "registry/watch.h"
#include "support/process.h"

#include <platform/shell.h>

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace {

const char16_t phone[] = u"System\\State\\Phone";
const char16_t active[] = u"Active Call Count";

// Tasks the watcher hands to "the UI thread", here the benchmark's thread.
std::mutex g_lock;
std::condition_variable g_ready;
std::deque<std::function<void()>> g_tasks;

void dispatch(std::function<void()> task)
{
    {
        std::lock_guard guard(g_lock);
        g_tasks.push_back(std::move(task));
    }
    g_ready.notify_one();
}

void run_one_task()
{
    std::unique_lock guard(g_lock);
    g_ready.wait(guard, [] { return !g_tasks.empty(); });
    auto task = std::move(g_tasks.front());
    g_tasks.pop_front();
    guard.unlock();
    task();
}

void BM_GetDWORD(benchmark::State& state)
{
    DWORD v = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(RegistryGetDWORD(HKEY_LOCAL_MACHINE, phone, active, &v));
}
BENCHMARK(BM_GetDWORD);

void BM_SetDWORD(benchmark::State& state)
{
    DWORD v = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(RegistrySetDWORD(HKEY_CURRENT_USER, u"Bench", u"Counter", ++v));
}
BENCHMARK(BM_SetDWORD)->UseRealTime();

// The other process: this program again (a store is never used across a bare fork), raising
// the value for each byte it reads.
int run_writer(const char* device)
{
    vq::fs::set_device_root(device);
    char byte;
    DWORD v = 0;
    // Each write must change the value: writing the same data again is no change.
    while (read(0, &byte, 1) == 1 && RegistryGetDWORD(HKEY_LOCAL_MACHINE, phone, active, &v) == S_OK)
        RegistrySetDWORD(HKEY_LOCAL_MACHINE, phone, active, v + 1);
    return 0;
}

void BM_NotifyFromAnotherProcess(benchmark::State& state)
{
    int to_child[2];
    if (pipe2(to_child, O_CLOEXEC) != 0) {
        state.SkipWithError("pipe");
        return;
    }
    vq::test::Process child({ .argv = { "/proc/self/exe", "--writer", vq::fs::device_root() },
                              .in = vq::test::Stream::descriptor(to_child[0]) });
    close(to_child[0]);
    int id = 0;
    bool arrived = false;
    if (FAILED(vq::registry::watch(
            HKEY_LOCAL_MACHINE, phone, active, nullptr, [&](DWORD) { arrived = true; }, dispatch, id))) {
        state.SkipWithError("watch");
        return;
    }
    for (auto _ : state) {
        arrived = false;
        char byte = 1;
        if (write(to_child[1], &byte, 1) != 1)
            break;
        while (!arrived)
            run_one_task();
    }
    vq::registry::unwatch(id);
    close(to_child[1]);
    child.wait();
}
BENCHMARK(BM_NotifyFromAnotherProcess)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--writer")
        return run_writer(argv[2]);
    std::string pattern = (std::filesystem::temp_directory_path() / "vqbench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return 1;
    vq::fs::set_device_root(pattern);
    auto times = vq::bench::run_benchmarks(argc, argv);
    vq::bench::print_figure("registry.get_dword_us", times["BM_GetDWORD"] / 1e3, "us");
    vq::bench::print_figure("registry.set_dword_us", times["BM_SetDWORD/real_time"] / 1e3, "us");
    vq::bench::print_figure("registry.notify_other_process_ms", times["BM_NotifyFromAnotherProcess/real_time"] / 1e6,
                            "ms");
    std::filesystem::remove_all(pattern);
    return 0;
}
