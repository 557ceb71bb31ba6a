// Benchmarks end with figures: "figure NAME VALUE UNIT", one line each at the start of a line on
// stdout, with no escape code, which scripts/bench collects and checks against the figures each
// benchmark promises (bench/figures.txt). run_benchmarks runs what is registered with plain output
// whatever the terminal, and hands back each run's time per iteration.
#pragma once

#include <map>
#include <string>

namespace vq::bench {

struct Runs {
    std::map<std::string, double> ns;       // real time per iteration, by benchmark name ("BM_Frame/100000")
    std::map<std::string, double> counters; // the last value of each user counter, by counter name
    // The time of one benchmark; 0 when it did not run.
    double operator[](const std::string& name) const
    {
        auto it = ns.find(name);
        return it == ns.end() ? 0 : it->second;
    }
};

Runs run_benchmarks(int argc, char** argv);

// Prints one figure line after everything the benchmark library has written.
void print_figure(const std::string& name, double value, const char* unit);

} // namespace vq::bench
