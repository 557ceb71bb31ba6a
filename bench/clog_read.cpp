// Reading the 300 newest calls as the calls list does, from a log of 1,000 and of 100,000
// records; prints the ratio of the two times.
#include "figures.h"
#include "fs/device.h"
#include "phone/call_log.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>

namespace {

// Builds a device folder holding a log of `calls` records and returns its path, or an empty string
// on failure, which main tests for. The device root stays set to the new folder.
std::string make_device(std::size_t calls)
{
    std::string dir = (std::filesystem::temp_directory_path() / ("vqbench-clog-" + std::to_string(calls))).string();
    // The folder name is the same on each run, so one left by an earlier run must go, or its
    // records would add to the count.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    vq::fs::set_device_root(dir);
    if (!vq::phone::create_call_log().ok())
        return {};
    std::mt19937 random(1);
    std::vector<vq::phone::Call> batch;
    for (std::size_t i = 0; i < calls; ++i) {
        vq::phone::Call c;
        c.start = 130000000000000000ull + random() % 100000000000000ull;
        // The call lasts 60 seconds: times count in 100-nanosecond units, so 600,000,000 of them
        // make a minute.
        c.end = c.start + 600000000ull;
        c.type = static_cast<std::uint16_t>(4 + i % 3);
        c.number = u"+49 170 " + std::u16string(1, char16_t(u'0' + i % 10)) + u"23456";
        c.name = u"Somebody";
        batch.push_back(std::move(c));
    }
    if (!vq::phone::record_calls(batch).ok())
        return {};
    return dir;
}

std::map<std::size_t, std::string> g_devices;

void read_newest_300(benchmark::State& state)
{
    auto size = static_cast<std::size_t>(state.range(0));
    // main builds both devices before the benchmarks run, so the root has to be switched to the
    // log of this size.
    vq::fs::set_device_root(g_devices[size]);
    for (auto _ : state) {
        auto calls = vq::phone::newest_calls(300);
        // A shorter result would make the time meaningless, so it counts as an error.
        // SkipWithError does not leave the function by itself, hence the return.
        if (!calls.ok() || calls.value().size() != 300) {
            state.SkipWithError("reading the call log failed");
            return;
        }
        benchmark::DoNotOptimize(calls.value().data());
    }
}
BENCHMARK(read_newest_300)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    for (std::size_t n : { std::size_t(1000), std::size_t(100000) }) {
        g_devices[n] = make_device(n);
        if (g_devices[n].empty()) {
            std::fprintf(stderr, "cannot build a call log of %zu records\n", n);
            return 1;
        }
    }
    auto times = vq::bench::run_benchmarks(argc, argv);
    double small = times["read_newest_300/1000"], large = times["read_newest_300/100000"];
    if (small > 0 && large > 0)
        vq::bench::print_figure("clog.read300_100k_vs_1k", large / small, "x");
    for (const auto& [n, dir] : g_devices)
        std::filesystem::remove_all(dir);
    return 0;
}
