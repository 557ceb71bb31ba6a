// The contacts list inside the running program, with pictures: one fling frame from the fling
// timer's tick to the presented screen, on the headless display's virtual clock; and a reload of
// the list from stores of 1,000 and 100,000 realistic contacts, every tenth with a camera photo,
// per contact.
#include "figures.h"
#include "realistic_cards.h"

#include "common/Messages.h"
#include "config/AppSettings.h"
#include "contacts/ListContactsCtrl.h"
#include "display/headless.h"
#include "fs/device.h"
#include "resources/Resources.h"
#include "shell/MainForm.h"
#include "shell/WinMain.h"
#include "wm/internal.h"
#include "wm/runtime.h"

#include <platform/shell.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int k_sizes[] = { 1000, 100000 };

// A device folder per store size, made once per run: the default skin and English, pictures on in
// the contacts list, and `contacts` realistic cards.
std::map<int, std::string> g_devices;

const std::string& device(int contacts)
{
    std::string& root = g_devices[contacts];
    if (!root.empty())
        return root;
    char pattern[] = "/tmp/vqbench-contacts-XXXXXX";
    root = mkdtemp(pattern);
    vq::fs::set_device_root(root);
    RegistrySetString(HKEY_LOCAL_MACHINE, SETTINGS_KEY, u"CurrentSkin", u"Default");
    RegistrySetString(HKEY_LOCAL_MACHINE, SETTINGS_KEY, u"CurrentLanguage", u"English");
    RegistrySetDWORD(HKEY_LOCAL_MACHINE, SETTINGS_KEY, u"ShowContactsImages", 1);
    if (!vq::bench::fill_contacts(static_cast<std::size_t>(contacts)))
        root.clear();
    return root;
}

// The program on the headless display over one device: the real main form on its contacts tab,
// the contacts list in it with its rows loaded.
struct Program {
    explicit Program(int contacts)
    {
        const std::string& root = device(contacts);
        if (root.empty())
            return;
        vq::fs::set_device_root(root);
        vq::fs::set_app_folder(VQ_BENCH_APP_DIR);
        RegisterAppResources();
        auto owned = std::make_unique<vq::display::HeadlessDisplay>(480, 640,
                                                                    std::vector<vq::display::ScriptCommand> {}, true);
        display = owned.get();
        vq::wm::start(std::move(owned));
        RegisterMainFormClass(GetModuleHandleW(nullptr));
        main = CreateMainForm(u"", SW_SHOW);
        vq::wm::pump_until_idle();
        // The form opens on the contacts tab and loads its lists.
        list = GetListContacts();
    }
    ~Program()
    {
        if (!display)
            return;
        if (main)
            DestroyWindow(main);
        vq::wm::stop();
    }
    bool ready() const { return list && IsWindowVisible(list) && ListContacts::GetCount() > 0; }

    [[gnu::noinline]] void reload() // out of line, so that a profiler can count it
    {
        SendMessageW(list, WM_COMMAND, CMD_RELOAD, 0);
        vq::wm::pump_until_idle();
    }

    // A finger's 100-pixel flick in 200 ms on the screen, toward the far end of the list.
    void start_fling()
    {
        RECT r;
        GetWindowRect(list, &r);
        TouchList& rows = *g_listContacts.List();
        const bool up = rows.GetScrollOffset() <= (rows.GetContentHeight() - rows.GetViewHeight()) / 2;
        const int x = r.left + 240, from = up ? r.top + 300 : r.top + 100, to = r.top + 200;
        using vq::display::InputKind;
        advance(20);
        display->push_input({ InputKind::PointerDown, x, from });
        vq::wm::pump_until_idle();
        advance(200);
        display->push_input({ InputKind::PointerMove, x, to });
        display->push_input({ InputKind::PointerUp, x, to });
        vq::wm::pump_until_idle();
    }
    bool flinging() const { return g_listContacts.touch.IsFlinging(); }
    // One frame: the clock moves a fling period, the fling timer falls due, the list steps and
    // paints, and the screen is presented.
    [[gnu::noinline]] void frame() // out of line, so that a profiler can count it
    {
        advance(FLING_PERIOD_MS);
        vq::wm::pump_until_idle();
    }
    void advance(std::uint32_t ms) { display->set_now(display->now_ms() + ms); }

    vq::display::HeadlessDisplay* display = nullptr;
    HWND main = nullptr;
    HWND list = nullptr;
};

void BM_FlingFrameInProgram(benchmark::State& state)
{
    Program program(k_sizes[0]);
    if (!program.ready()) {
        state.SkipWithError("the contacts list has no rows");
        return;
    }
    for (auto _ : state) {
        if (!program.flinging()) {
            state.PauseTiming();
            program.start_fling();
            state.ResumeTiming();
        }
        program.frame();
    }
}
BENCHMARK(BM_FlingFrameInProgram)->Unit(benchmark::kMicrosecond);

void BM_ContactsReload(benchmark::State& state)
{
    Program program(static_cast<int>(state.range(0)));
    if (!program.ready()) {
        state.SkipWithError("the contacts list has no rows");
        return;
    }
    for (auto _ : state)
        program.reload();
    if (ListContacts::GetCount() != state.range(0))
        state.SkipWithError("the reload lost rows");
}
BENCHMARK(BM_ContactsReload)->Arg(k_sizes[0])->Arg(k_sizes[1])->Unit(benchmark::kMillisecond);

// Median fling frame in microseconds over `frames` frames, each timed alone, so a burst of the
// machine's other work does not set the figure.
double median_frame_us(int frames)
{
    Program program(k_sizes[0]);
    if (!program.ready())
        return 0;
    std::vector<double> samples;
    for (int i = 0; i < frames; ++i) {
        if (!program.flinging())
            program.start_fling();
        const auto start = std::chrono::steady_clock::now();
        program.frame();
        samples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(samples.begin(), samples.begin() + frames / 2, samples.end());
    return samples[frames / 2];
}

} // namespace

int main(int argc, char** argv)
{
    auto times = vq::bench::run_benchmarks(argc, argv);
    if (times["BM_FlingFrameInProgram"] > 0)
        vq::bench::print_figure("list.fling_frame_in_program_us", median_frame_us(2000), "us");
    for (int size : k_sizes)
        if (const double ns = times["BM_ContactsReload/" + std::to_string(size)]; ns > 0)
            vq::bench::print_figure("list.contacts_reload_us_per_contact_" + std::to_string(size / 1000) + "k",
                                    ns / 1000 / size, "us");
    for (const auto& [size, root] : g_devices)
        if (!root.empty())
            std::filesystem::remove_all(root);
    return 0;
}
