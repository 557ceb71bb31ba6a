// The main form on devices of 1,000, 10,000 and 100,000 contacts, one in twenty with a picture
// and pictures shown: the whole program's start to its first idle screen, the contacts reload
// (categories, contacts and favourites lists, to the repainted screen) and a tab switch to the
// repainted screen.
#include "figures.h"
#include "random_person.h"

#include "display/headless.h"
#include "fs/device.h"
#include "pim/records.h"
#include "resources/Resources.h"
#include "shell/MainForm.h"
#include "shell/Messages.h"
#include "shell/WinMain.h"
#include "wm/internal.h"
#include "wm/runtime.h"

#include <platform/shell.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <map>
#include <random>
#include <string>

namespace {

// A 48 x 48 24-bit BMP of one colour, the kind of picture a phone keeps for a contact.
std::vector<std::uint8_t> picture(std::uint8_t shade)
{
    const int side = 48, row = side * 3, size = 54 + row * side;
    std::vector<std::uint8_t> bmp(size, 0);
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = std::uint8_t(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, side);
    put32(22, side);
    bmp[26] = 1;
    bmp[28] = 24;
    for (int i = 54; i < size; i += 3) {
        bmp[i] = shade;
        bmp[i + 1] = std::uint8_t(255 - shade);
        bmp[i + 2] = 128;
    }
    return bmp;
}

// A device folder per size, filled once: contacts with names, a number, some categories (a few
// of them favourites) and every twentieth with a picture.
std::map<std::size_t, std::string> g_devices;

std::string device_with(std::size_t contacts)
{
    if (auto it = g_devices.find(contacts); it != g_devices.end())
        return it->second;
    std::string dir = (std::filesystem::temp_directory_path() / ("vqbench-app-" + std::to_string(contacts))).string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    vq::fs::set_device_root(dir);
    RegistrySetString(HKEY_LOCAL_MACHINE, SETTINGS_KEY, u"CurrentSkin", u"Default");
    RegistrySetString(HKEY_LOCAL_MACHINE, SETTINGS_KEY, u"CurrentLanguage", u"English");
    RegistrySetDWORD(HKEY_LOCAL_MACHINE, SETTINGS_KEY, u"ShowContactsImages", 1);
    RegistrySetDWORD(HKEY_LOCAL_MACHINE, SETTINGS_KEY, u"ShowFavoritesImages", 1);
    auto db = vq::pim::open_pim();
    if (!db.ok())
        return {};
    std::mt19937 random(11);
    const char16_t* categories[] = { u"", u"", u"Business", u"Family", u"Favorites", u"", u"Personal" };
    std::vector<vq::pim::NewRecord> records(contacts);
    for (std::size_t i = 0; i < contacts; ++i) {
        vq::pim::Contact& c = records[i].contact;
        c[vq::pim::Field::mobile] = vq::bench::random_person(random, c);
        c[vq::pim::Field::categories] = categories[random() % std::size(categories)];
        if (i % 20 == 0)
            records[i].picture = picture(std::uint8_t(i));
    }
    if (!vq::pim::save_contacts(*db.value(), records).ok())
        return {};
    g_devices[contacts] = dir;
    return dir;
}

// The program on a headless screen, its main form made as WinMain makes it.
struct RunningProgram {
    explicit RunningProgram(const std::string& device)
    {
        vq::fs::set_device_root(device);
        vq::fs::set_app_folder(VQ_BENCH_APP_DIR);
        RegisterAppResources();
        vq::wm::start(std::make_unique<vq::display::HeadlessDisplay>(480, 640, std::vector<vq::display::ScriptCommand> {}, true));
        RegisterMainFormClass(GetModuleHandleW(nullptr));
        main = CreateMainForm(u"-contacts", SW_SHOW);
        vq::wm::pump_until_idle();
    }
    ~RunningProgram()
    {
        DestroyWindow(main);
        vq::wm::pump_until_idle();
        vq::wm::stop();
    }
    HWND main = nullptr;
};

void BM_ReloadContacts(benchmark::State& state)
{
    std::string device = device_with(static_cast<std::size_t>(state.range(0)));
    if (device.empty()) {
        state.SkipWithError("the device could not be made");
        return;
    }
    RunningProgram program(device);
    for (auto _ : state) {
        ReloadContacts();
        vq::wm::pump_until_idle();
    }
}
BENCHMARK(BM_ReloadContacts)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_TabSwitch(benchmark::State& state)
{
    RunningProgram program(device_with(1000));
    int tab = 0;
    for (auto _ : state) {
        tab = (tab + 1) % 4;
        SelectTab(tab);
        vq::wm::pump_until_idle();
    }
}
BENCHMARK(BM_TabSwitch)->Unit(benchmark::kMicrosecond);

// The real program started on the device with a script that waits until the first loads and
// paints are done and quits: start-up to the first painted frame, with the exit on top.
void BM_StartUp(benchmark::State& state)
{
    std::string device = device_with(static_cast<std::size_t>(state.range(0)));
    std::string runtime = device + "-run", script = device + "-script.txt";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    std::ofstream(script) << "idle\n";
    std::vector<std::string> env_text = { "VELQUIN_DISPLAY=headless", "VELQUIN_DEVICE=" + device,
                                          "VELQUIN_SCRIPT=" + script, "XDG_RUNTIME_DIR=" + runtime, "HOME=" + runtime };
    std::vector<char*> env;
    for (std::string& e : env_text)
        env.push_back(e.data());
    env.push_back(nullptr);
    std::string program = VQ_VELQUIN_EXE;
    char* argv[] = { program.data(), nullptr };
    for (auto _ : state) {
        pid_t pid = 0;
        int status = 0;
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, env.data()) != 0 || waitpid(pid, &status, 0) != pid ||
            !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("velquin did not start and end cleanly");
            break;
        }
    }
    std::filesystem::remove_all(runtime);
    std::filesystem::remove(script);
}
BENCHMARK(BM_StartUp)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    auto times = vq::bench::run_benchmarks(argc, argv);
    double small = times["BM_ReloadContacts/1000"], large = times["BM_ReloadContacts/100000"];
    vq::bench::print_figure("app.reload_contacts_us_per_contact", small / 1000 / 1000, "us");
    vq::bench::print_figure("app.reload_contacts_100k_vs_1k", large / small, "x");
    vq::bench::print_figure("app.tab_switch_us", times["BM_TabSwitch"] / 1000, "us");
    vq::bench::print_figure("app.startup_10k_ms", times["BM_StartUp/10000/real_time"] / 1e6, "ms");
    for (const auto& [size, dir] : g_devices)
        std::filesystem::remove_all(dir);
    return 0;
}
