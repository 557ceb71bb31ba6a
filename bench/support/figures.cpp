// Collecting benchmark times and printing figures.
#include "figures.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace vq::bench {

namespace {

class CollectingReporter : public benchmark::ConsoleReporter {
public:
    // Plain text whatever --benchmark_color says: the output is read by scripts, line by line.
    explicit CollectingReporter(std::map<std::string, double>& times) : ConsoleReporter(OO_Tabular), m_times(times) { }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                m_times[run.benchmark_name()] = run.real_accumulated_time * 1e9 / double(run.iterations);
    }

private:
    std::map<std::string, double>& m_times;
};

} // namespace

std::map<std::string, double> run_benchmarks(int argc, char** argv)
{
    std::map<std::string, double> times;
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter(times);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return times;
}

void print_figure(const std::string& name, double value, const char* unit)
{
    std::printf("figure %s %.3g %s\n", name.c_str(), value, unit);
}

} // namespace vq::bench
