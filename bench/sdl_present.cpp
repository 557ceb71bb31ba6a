// Cost of showing one full frame on the SDL display (upload and scaled copy), at zoom 1 and 2,
// on SDL's window-less driver with the software renderer, so the figure does not depend on a desktop.
#include "display/display.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

void present_frame(benchmark::State& state)
{
    vq::display::Options options;
    options.kind = "sdl";
    options.zoom = static_cast<int>(state.range(0));
    std::string error;
    auto display = vq::display::create_sdl(options, error);
    if (!display) {
        state.SkipWithError(error.c_str());
        return;
    }
    vq::gdi::Surface& s = display->screen();
    std::uint32_t shade = 0;
    for (auto _ : state) {
        // A changing frame, so nothing can be skipped as unchanged.
        s.row(s.height / 2)[s.width / 2] = ++shade;
        display->present();
    }
}
BENCHMARK(present_frame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Prints "figure NAME VALUE UNIT" for each run after the usual console report.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred)
                m_figures[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    void print_figures() const
    {
        for (const auto& [name, us] : m_figures) {
            std::string zoom = name.substr(name.find('/') + 1);
            std::printf("figure display.sdl_present_zoom%s_us %.1f us\n", zoom.c_str(), us);
        }
    }

private:
    std::map<std::string, double> m_figures;
};

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_figures();
    benchmark::Shutdown();
    return 0;
}
