// The program's start screen: a full repaint of the main form (background, header band with title
// and buttons, tab strip) with the default skin, and the load of that skin (79 bitmaps, fonts, pens).
#include "figures.h"

#include "config/AppSettings.h"
#include "config/SkinResources.h"
#include "display/headless.h"
#include "fs/device.h"
#include "resources/Resources.h"
#include "shell/MainForm.h"
#include "shell/WinMain.h"
#include "wm/internal.h"
#include "wm/runtime.h"

#include <platform/shell.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A device of its own with the default skin and English chosen, the program folder the build's.
struct Device {
    Device()
    {
        char pattern[] = "/tmp/vqbench-XXXXXX";
        root = mkdtemp(pattern);
        vq::fs::set_device_root(root);
        vq::fs::set_app_folder(VQ_BENCH_APP_DIR);
        RegistrySetString(HKEY_LOCAL_MACHINE, SETTINGS_KEY, u"CurrentSkin", u"Default");
        RegistrySetString(HKEY_LOCAL_MACHINE, SETTINGS_KEY, u"CurrentLanguage", u"English");
        RegisterAppResources();
    }
    ~Device() { std::filesystem::remove_all(root); }
    std::string root;
};

void BM_MainFormRepaint(benchmark::State& state)
{
    Device device;
    vq::wm::start(
        std::make_unique<vq::display::HeadlessDisplay>(480, 640, std::vector<vq::display::ScriptCommand> {}, true));
    RegisterMainFormClass(GetModuleHandleW(nullptr));
    HWND main = CreateMainForm(u"-calls", SW_SHOW);
    vq::wm::pump_until_idle();
    for (auto _ : state) {
        InvalidateRect(main, nullptr, FALSE);
        vq::wm::pump_until_idle();
    }
    DestroyWindow(main);
    vq::wm::stop();
}
BENCHMARK(BM_MainFormRepaint)->Unit(benchmark::kMicrosecond);

void BM_SkinLoad(benchmark::State& state)
{
    Device device;
    AppSettings settings;
    for (auto _ : state) {
        SkinResources skin;
        benchmark::DoNotOptimize(skin.Load(settings));
    }
}
BENCHMARK(BM_SkinLoad)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    auto times = vq::bench::run_benchmarks(argc, argv);
    vq::bench::print_figure("app.main_form_repaint_us", times["BM_MainFormRepaint"] / 1000, "us");
    vq::bench::print_figure("app.skin_load_ms", times["BM_SkinLoad"] / 1e6, "ms");
    return 0;
}
