// Collecting benchmark times and printing figures.
#include "figures.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <iostream>

namespace vq::bench {

namespace {

class CollectingReporter : public benchmark::ConsoleReporter {
public:
    // Tabular without OO_Color: the library's colours end each line with a reset code that would
    // start the next line, a figure's included.
    explicit CollectingReporter(Runs& runs)
        : ConsoleReporter(OO_Tabular)
        , m_runs(runs)
    {
    }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations <= 0)
                continue;
            m_runs.ns[run.benchmark_name()] = run.real_accumulated_time * 1e9 / double(run.iterations);
            for (const auto& [name, counter] : run.counters)
                m_runs.counters[name] = counter.value;
        }
    }

private:
    Runs& m_runs;
};

// Three significant digits without an exponent, so a reader need not parse one.
int decimals_for(double value)
{
    if (value == 0 || !std::isfinite(value))
        return 0;
    return std::max(0, 2 - static_cast<int>(std::floor(std::log10(std::fabs(value)))));
}

} // namespace

Runs run_benchmarks(int argc, char** argv)
{
    Runs runs;
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter(runs);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return runs;
}

void print_figure(const std::string& name, double value, const char* unit)
{
    std::cout.flush(); // the library writes through std::cout; the figure comes after all of it
    std::printf("figure %s %.*f %s\n", name.c_str(), decimals_for(value), value, unit);
    std::fflush(stdout);
}

} // namespace vq::bench
