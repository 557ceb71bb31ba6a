// The main form on devices of 1,000, 10,000 and 100,000 realistic contacts, one in ten with a
// photo, pictures shown: the whole program's start to its first idle screen (with pictures and
// without, and its resident memory), the contacts reload (categories, contacts and favourites
// lists, to the repainted screen) and a tab switch to the repainted screen.
#include "figures.h"
#include "realistic_cards.h"

#include "common/Messages.h"
#include "display/headless.h"
#include "fs/device.h"
#include "pim/records.h"
#include "resources/Resources.h"
#include "shell/MainForm.h"
#include "shell/WinMain.h"
#include "support/process.h"
#include "wm/internal.h"
#include "wm/runtime.h"

#include <platform/shell.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <cstring>
#include <map>
#include <algorithm>
#include <chrono>
#include <string>

namespace {

// A device folder per size, filled once with realistic cards (every tenth with a photo), the
// default skin and language and pictures shown in the contacts and favourites lists.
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
    if (!vq::bench::fill_contacts(contacts))
        return {};
    g_devices[contacts] = dir;
    return dir;
}

// A headless screen that notes when the loop looks for input: the loop looks whenever nothing it
// must handle first waits, so the longest time between two looks is the longest a user's touch
// would wait, and no frame can be shown meanwhile.
class InputWatch final : public vq::display::Display {
public:
    InputWatch()
        : m_screen(480, 640, std::vector<vq::display::ScriptCommand> {}, true)
    {
    }
    vq::gdi::Surface& screen() override { return m_screen.screen(); }
    void present() override { m_screen.present(); }
    bool next_input(vq::display::InputEvent& event) override
    {
        const auto now = std::chrono::steady_clock::now();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
        return m_screen.next_input(event);
    }
    void wait(int timeout_ms) override { m_screen.wait(timeout_ms); }
    void wake() override { m_screen.wake(); }
    std::uint32_t now_ms() override { return m_screen.now_ms(); }
    vq::display::IdleDecision on_idle(const vq::display::IdleState& state) override { return m_screen.on_idle(state); }

    // From now on, the longest time between two looks for input.
    void restart()
    {
        m_last = std::chrono::steady_clock::now();
        m_longest = {};
    }
    // Up to now: the time since the last look counts too.
    double longest_ms() const
    {
        const auto since = std::chrono::steady_clock::now() - m_last;
        return std::chrono::duration<double, std::milli>(std::max(m_longest, since)).count();
    }

private:
    vq::display::HeadlessDisplay m_screen;
    std::chrono::steady_clock::time_point m_last = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration m_longest {};
};

// The program on a headless screen, its main form made as WinMain makes it.
struct RunningProgram {
    explicit RunningProgram(const std::string& device)
    {
        vq::fs::set_device_root(device);
        vq::fs::set_app_folder(VQ_BENCH_APP_DIR);
        RegisterAppResources();
        auto display = std::make_unique<InputWatch>();
        screen = display.get();
        vq::wm::start(std::move(display));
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
    InputWatch* screen = nullptr;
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

// The real program started on a device with a script that waits until the first loads and paints
// are done and quits: start-up to the first painted frame, with the exit on top.
struct Spawn {
    double ms = 0;       // 0: it did not start and end cleanly
    double peak_mib = 0; // its largest resident size
};

// A small process forked before the benchmark grows, which starts the program on request and
// answers its time and peak resident size: a child's peak counts the memory of whoever spawned it,
// so the benchmark's own address book must not be in its parent. Forked without an exec, as a copy
// of this process while it is small.
struct Launcher {
    int request = -1, answer = -1;
    vq::test::Process process;
};
Launcher g_launcher;

void start_launcher()
{
    int to[2], from[2];
    if (pipe(to) != 0 || pipe(from) != 0)
        return;
    vq::test::Process launcher = vq::test::Process::fork([&] {
        close(to[1]);
        close(from[0]);
        std::vector<char> env_block(64 * 1024);
        std::uint32_t size = 0;
        while (read(to[0], &size, sizeof size) == sizeof size && size < env_block.size() &&
               read(to[0], env_block.data(), size) == ssize_t(size)) {
            vq::test::Command command { .argv = { VQ_VELQUIN_EXE }, .passed_on = std::vector<std::string> {} };
            for (std::size_t at = 0; at < size; at += std::strlen(&env_block[at]) + 1)
                command.environment.emplace_back(&env_block[at]);
            vq::test::ProgramResult ran = vq::test::Process(command).wait();
            double answer[2] = { 0, 0 };
            if (ran.exit_code == 0) {
                answer[0] = ran.seconds * 1e3;
                answer[1] = ran.peak_mib;
            }
            if (write(from[1], answer, sizeof answer) != sizeof answer)
                break;
        }
        return 0;
    });
    close(to[0]);
    close(from[1]);
    g_launcher = { to[1], from[0], std::move(launcher) };
}

Spawn start_program(const std::string& device, bool pictures)
{
    vq::fs::set_device_root(device);
    RegistrySetDWORD(HKEY_LOCAL_MACHINE, SETTINGS_KEY, u"ShowContactsImages", pictures ? 1 : 0);
    RegistrySetDWORD(HKEY_LOCAL_MACHINE, SETTINGS_KEY, u"ShowFavoritesImages", pictures ? 1 : 0);
    std::string runtime = device + "-run", script = device + "-script.txt";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    std::ofstream(script) << "idle\n";
    std::vector<std::string> env_text = { "VELQUIN_DISPLAY=headless", "VELQUIN_DEVICE=" + device,
                                          "VELQUIN_SCRIPT=" + script, "XDG_RUNTIME_DIR=" + runtime, "HOME=" + runtime };
    std::string block;
    for (const std::string& e : env_text)
        block += e + '\0';
    const auto size = std::uint32_t(block.size());
    double answer[2] = { 0, 0 };
    if (write(g_launcher.request, &size, sizeof size) != sizeof size ||
        write(g_launcher.request, block.data(), size) != ssize_t(size) ||
        read(g_launcher.answer, answer, sizeof answer) != sizeof answer)
        answer[0] = answer[1] = 0;
    Spawn spawn { answer[0], answer[1] };
    std::filesystem::remove_all(runtime);
    std::filesystem::remove(script);
    return spawn;
}

void BM_StartUp(benchmark::State& state)
{
    std::string device = device_with(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        if (start_program(device, true).ms == 0) {
            state.SkipWithError("velquin did not start and end cleanly");
            break;
        }
}
BENCHMARK(BM_StartUp)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Start-ups taking turns, so the machine's load falls on all alike: 10,000 contacts with pictures
// and without, 100,000 with; the median of each, and the median peak resident size at 100,000.
struct StartUps {
    double pictures_10k = 0, none_10k = 0, pictures_100k = 0, peak_mib_100k = 0;
};

StartUps start_ups_in_turn(int rounds)
{
    std::vector<double> on, off, large, peak;
    const std::string small = device_with(10000), big = device_with(100000);
    for (int r = 0; r < rounds; ++r) {
        on.push_back(start_program(small, true).ms);
        off.push_back(start_program(small, false).ms);
        const Spawn s = start_program(big, true);
        large.push_back(s.ms);
        peak.push_back(s.peak_mib);
    }
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return std::count(v.begin(), v.end(), 0.0) ? 0.0 : v[v.size() / 2];
    };
    return StartUps { median(on), median(off), median(large), median(peak) };
}

// The longest the program holds its one thread during a reload of 100,000 contacts with pictures,
// as any import, sync or `contacts set` makes it: from ReloadContacts until the queue is idle, the
// longest time in which the loop did not look for input (a touch would have waited that long, and
// no frame could be shown). The median round's.
double reload_frozen_ms(int rounds)
{
    RunningProgram program(device_with(100000));
    std::vector<double> samples;
    for (int r = 0; r < rounds; ++r) {
        program.screen->restart();
        ReloadContacts();
        vq::wm::pump_until_idle();
        samples.push_back(program.screen->longest_ms());
    }
    std::nth_element(samples.begin(), samples.begin() + rounds / 2, samples.end());
    return samples[rounds / 2];
}

} // namespace

int main(int argc, char** argv)
{
    start_launcher();
    auto times = vq::bench::run_benchmarks(argc, argv);
    double small = times["BM_ReloadContacts/1000"], large = times["BM_ReloadContacts/100000"];
    vq::bench::print_figure("app.reload_contacts_us_per_contact", small / 1000 / 1000, "us");
    vq::bench::print_figure("app.reload_contacts_100k_vs_1k", large / small, "x");
    vq::bench::print_figure("app.tab_switch_us", times["BM_TabSwitch"] / 1000, "us");
    vq::bench::print_figure("app.startup_10k_ms", times["BM_StartUp/10000/real_time"] / 1e6, "ms");
    const StartUps turns = start_ups_in_turn(5);
    if (turns.none_10k > 0 && turns.pictures_10k > 0) {
        vq::bench::print_figure("app.startup_pictures_vs_none_10k", turns.pictures_10k / turns.none_10k, "x");
        vq::bench::print_figure("app.startup_100k_vs_10k", turns.pictures_100k / turns.pictures_10k, "x");
        vq::bench::print_figure("app.rss_100k_mib", turns.peak_mib_100k, "MiB");
    }
    vq::bench::print_figure("app.reload_worst_frame_ms_100k", reload_frozen_ms(5), "ms");
    for (const auto& [size, dir] : g_devices)
        std::filesystem::remove_all(dir);
    return 0;
}
