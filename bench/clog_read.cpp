// Reading the call log as the calls list does, from logs of 1,000 and of 100,000 realistic calls:
// the 300 newest calls, and the 300 newest calls of one kind (incoming, the kind both logs hold
// more than 300 of), the two logs taking turns read by read. Prints the ratio of the times. And
// Delete All on a log of 10,000 realistic calls, as the calls list deletes them.
#include "calls/CallLog.h"
#include "figures.h"
#include "fs/device.h"
#include "realistic_calls.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Log {
    std::size_t calls;
    std::string dir;
};
Log g_logs[] = { { 1000, {} }, { 100000, {} } };

bool make(Log& log)
{
    log.dir = (std::filesystem::temp_directory_path() / ("vqbench-clog-" + std::to_string(log.calls))).string();
    std::filesystem::remove_all(log.dir);
    std::filesystem::create_directories(log.dir);
    vq::fs::set_device_root(log.dir);
    return vq::bench::fill_calls(log.calls);
}

// Times `read` on each log in turn, each iteration; the mean times per log in the counters
// "<name>_1k_ms" and "<name>_100k_ms". The read reports how many calls it visited.
void in_turns(benchmark::State& state, const char* name, const std::function<std::size_t()>& read)
{
    double total[2] = { 0, 0 };
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i) {
            vq::fs::set_device_root(g_logs[i].dir);
            auto start = std::chrono::steady_clock::now();
            std::size_t visited = read();
            total[i] += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (visited != 300) {
                state.SkipWithError("the read did not give 300 calls");
                return;
            }
        }
    }
    state.counters[std::string(name) + "_1k_ms"] = benchmark::Counter(total[0], benchmark::Counter::kAvgIterations);
    state.counters[std::string(name) + "_100k_ms"] = benchmark::Counter(total[1], benchmark::Counter::kAvgIterations);
}

void read_newest_300(benchmark::State& state)
{
    in_turns(state, "newest", [] {
        std::size_t n = 0;
        ReadCallLog([&](const CallLogEntry&) { ++n; });
        return n;
    });
}
BENCHMARK(read_newest_300)->Iterations(200)->Unit(benchmark::kMillisecond);

void read_newest_300_incoming(benchmark::State& state)
{
    in_turns(state, "incoming", [] {
        std::size_t n = 0;
        ReadCallsOfFilter(CALLS_INCOMING, [&](const CallLogEntry&) { ++n; });
        return n;
    });
}
BENCHMARK(read_newest_300_incoming)->Iterations(200)->Unit(benchmark::kMillisecond);

// The milliseconds DeleteCallRecords takes for every call of a log of `calls` realistic calls,
// the log made anew for each of `rounds` rounds (and its ids read) beforehand: the median; 0 when
// a log cannot be made or a call is left.
double delete_all_ms(std::size_t calls, int rounds)
{
    std::vector<double> ms;
    for (int r = 0; r < rounds; ++r) {
        Log log { calls, {} };
        std::vector<CEOID> oids;
        if (!make(log) || !ReadCallIdsOfFilter(CALLS_ALL, oids) || oids.size() != calls)
            return 0;
        auto start = std::chrono::steady_clock::now();
        HRESULT hr = DeleteCallRecords(oids);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        std::size_t left = 0;
        ReadCallLog([&](const CallLogEntry&) { ++left; });
        std::filesystem::remove_all(log.dir);
        if (hr != S_OK || left != 0)
            return 0;
    }
    std::nth_element(ms.begin(), ms.begin() + rounds / 2, ms.end());
    return ms[rounds / 2];
}

} // namespace

int main(int argc, char** argv)
{
    for (Log& log : g_logs)
        if (!make(log)) {
            std::fprintf(stderr, "cannot build a call log of %zu calls\n", log.calls);
            return 1;
        }
    auto runs = vq::bench::run_benchmarks(argc, argv);
    auto ratio = [&](const char* name) {
        double small = runs.counters[std::string(name) + "_1k_ms"],
               large = runs.counters[std::string(name) + "_100k_ms"];
        return small > 0 ? large / small : 0.0;
    };
    if (ratio("newest") > 0)
        vq::bench::print_figure("clog.read300_100k_vs_1k", ratio("newest"), "x");
    if (ratio("incoming") > 0)
        vq::bench::print_figure("clog.read300_kind_100k_vs_1k", ratio("incoming"), "x");
    for (const Log& log : g_logs)
        std::filesystem::remove_all(log.dir);
    if (const double ms = delete_all_ms(10000, 3); ms > 0)
        vq::bench::print_figure("clog.delete_all_10k_ms", ms, "ms");
    return 0;
}
