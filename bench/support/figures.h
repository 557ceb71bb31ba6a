// Benchmarks end with figures: "figure NAME VALUE UNIT", one line each, which scripts/bench
// collects. run_benchmarks runs what is registered and hands back each run's time per iteration.
#pragma once

#include <map>
#include <string>

namespace vq::bench {

// Real time per iteration in nanoseconds, by benchmark name (e.g. "BM_Frame/100000").
std::map<std::string, double> run_benchmarks(int argc, char** argv);

void print_figure(const std::string& name, double value, const char* unit);

} // namespace vq::bench
