// One call as the phone records it, measured from outside: the real `vqdevice call` process, from
// its spawn to its exit, on devices of realistic contacts and call logs of several sizes. The
// devices take turns call by call, so that the machine's load falls alike on each; the figures
// are the ratios of the mean times.
#include "figures.h"
#include "fs/device.h"
#include "realistic_calls.h"
#include "realistic_cards.h"
#include "support/process.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Device {
    const char* counter; // the benchmark's counter of its mean time, in ms
    std::size_t contacts;
    std::size_t calls;
    std::string dir;
};

Device g_devices[] = {
    { "empty_ms", 0, 0, {} },
    { "contacts_100k_ms", 100000, 0, {} },
    { "calls_1k_ms", 1000, 1000, {} },
    { "calls_1m_ms", 1000, 1000000, {} },
};

bool run_vqdevice(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = { VQ_BENCH_VQDEVICE_EXE };
    argv.insert(argv.end(), args.begin(), args.end());
    return vq::test::Process({ .argv = argv }).wait().exit_code == 0;
}

bool make(Device& d, const std::string& name)
{
    d.dir = (std::filesystem::temp_directory_path() / ("vqbench-phone-" + name)).string();
    std::filesystem::remove_all(d.dir);
    if (!run_vqdevice({ "--device", d.dir, "init" }))
        return false;
    vq::fs::set_device_root(d.dir);
    return (d.contacts == 0 || vq::bench::fill_contacts(d.contacts)) &&
           (d.calls == 0 || vq::bench::fill_calls(d.calls));
}

// The number of a contact every device with contacts holds, so the phone finds its caller there.
std::string caller_number()
{
    for (std::size_t i = 0;; ++i) {
        auto number = vq::bench::realistic_card(i * 10 + 1).contact[vq::pim::Field::mobile];
        if (!number.empty())
            return std::string(number.begin(), number.end());
    }
}

void record_call_turns(benchmark::State& state)
{
    const std::string number = caller_number();
    std::vector<double> total(std::size(g_devices), 0);
    for (auto _ : state) {
        for (std::size_t i = 0; i < std::size(g_devices); ++i) {
            auto start = std::chrono::steady_clock::now();
            if (!run_vqdevice({ "--device", g_devices[i].dir, "call", "incoming", number, "--seconds", "30" })) {
                state.SkipWithError("vqdevice call failed");
                return;
            }
            total[i] += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
    }
    for (std::size_t i = 0; i < std::size(g_devices); ++i)
        state.counters[g_devices[i].counter] = benchmark::Counter(total[i], benchmark::Counter::kAvgIterations);
}
BENCHMARK(record_call_turns)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    const char* names[] = { "empty", "contacts-100k", "calls-1k", "calls-1m" };
    for (std::size_t i = 0; i < std::size(g_devices); ++i)
        if (!make(g_devices[i], names[i])) {
            std::fprintf(stderr, "cannot make the device %s\n", names[i]);
            return 1;
        }
    auto runs = vq::bench::run_benchmarks(argc, argv);
    auto mean = [&](const char* counter) {
        auto it = runs.counters.find(counter);
        return it == runs.counters.end() ? 0.0 : it->second;
    };
    if (mean("empty_ms") > 0 && mean("calls_1k_ms") > 0) {
        vq::bench::print_figure("phone.record_call_100k_contacts_vs_empty", mean("contacts_100k_ms") / mean("empty_ms"),
                                "x");
        vq::bench::print_figure("phone.record_call_1m_vs_1k", mean("calls_1m_ms") / mean("calls_1k_ms"), "x");
    }
    for (const Device& d : g_devices)
        std::filesystem::remove_all(d.dir);
    return 0;
}
