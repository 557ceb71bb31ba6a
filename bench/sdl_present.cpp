// Cost of showing one full frame on the SDL display (upload and scaled copy), at zoom 1 and 2,
// on SDL's window-less driver with the software renderer, so the figure does not depend on a desktop.
#include "display/display.h"

#include "figures.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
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

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    for (const auto& [name, ns] : vq::bench::run_benchmarks(argc, argv).ns) {
        std::string zoom = name.substr(name.find('/') + 1);
        vq::bench::print_figure("display.sdl_present_zoom" + zoom + "_us", ns / 1000.0, "us");
    }
    return 0;
}
