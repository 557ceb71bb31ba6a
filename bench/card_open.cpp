// Opening the contact card: a realistic contact with a camera photo and three or four numbers, in
// a book of 1,000 realistic cards (bench/support), from OpenContactCard to the painted card with
// both lists loaded, over a realistic call log of 1,000 and of 100,000 records; and the resident
// memory that 1,000 opens and closes leave behind compared with 10.
#include "figures.h"
#include "realistic_calls.h"
#include "realistic_cards.h"

#include "card/ContactCardForm.h"
#include "common/Messages.h"
#include "config/AppSettings.h"
#include "display/headless.h"
#include "fs/device.h"
#include "phone/call_log.h"
#include "pim/records.h"
#include "resources/Resources.h"
#include "shell/MainForm.h"
#include "shell/WinMain.h"
#include "wm/internal.h"
#include "wm/runtime.h"

#include <platform/shell.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <malloc.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t k_book = 1000;

// The card to open: the first of the realistic cards after the book's with a photo and at least
// three numbers, as a well-kept card is.
std::size_t card_to_open()
{
    for (std::size_t index = k_book;; ++index) {
        const vq::pim::NewRecord card = vq::bench::realistic_card(index);
        const auto numbers = std::count_if(std::begin(vq::pim::k_numbers), std::end(vq::pim::k_numbers),
                                           [&](vq::pim::Field f) { return !card.contact[f].empty(); });
        if (card.picture && numbers >= 3)
            return index;
    }
}

// A device of its own: a book of realistic cards, the card to open, and a realistic call log of
// `calls` records of which every tenth is with that card's first number, under its name.
struct Device {
    explicit Device(std::size_t calls)
    {
        char pattern[] = "/tmp/vqbench-card-XXXXXX";
        root = mkdtemp(pattern);
        vq::fs::set_device_root(root);
        vq::fs::set_app_folder(VQ_BENCH_APP_DIR);
        RegistrySetString(HKEY_LOCAL_MACHINE, SETTINGS_KEY, u"CurrentSkin", u"Default");
        RegistrySetString(HKEY_LOCAL_MACHINE, SETTINGS_KEY, u"CurrentLanguage", u"English");
        std::vector<vq::pim::NewRecord> card { vq::bench::realistic_card(card_to_open()) };
        auto db = vq::pim::open_pim();
        if (!vq::bench::fill_contacts(k_book) || !db.ok() || !vq::pim::save_contacts(*db.value(), card).ok())
            return;
        contact = static_cast<long>(card[0].contact.oid);
        const vq::pim::Contact& person = card[0].contact;
        const auto number = std::find_if(std::begin(vq::pim::k_numbers), std::end(vq::pim::k_numbers),
                                         [&](vq::pim::Field f) { return !person[f].empty(); });
        std::vector<vq::phone::Call> log;
        const std::uint64_t newest = 134'000'000'000'000'000ull;
        for (std::size_t i = 0; i < calls; ++i) {
            vq::phone::Call c = vq::bench::realistic_call(i, newest);
            if (i % 10 == 0) {
                c.number = person[*number];
                c.name = person[vq::pim::Field::file_as];
            }
            log.push_back(std::move(c));
        }
        ok = vq::phone::create_call_log().ok() && vq::phone::record_calls(log).ok();
    }
    ~Device() { std::filesystem::remove_all(root); }
    std::string root;
    long contact = -1;
    bool ok = false;
};

struct Program {
    Program()
    {
        vq::wm::start(
            std::make_unique<vq::display::HeadlessDisplay>(480, 640, std::vector<vq::display::ScriptCommand> {}, true));
        RegisterMainFormClass(GetModuleHandleW(nullptr));
        main = CreateMainForm(u"-contacts", SW_SHOW);
        vq::wm::pump_until_idle();
    }
    ~Program()
    {
        DestroyWindow(main);
        vq::wm::stop();
    }
    // Opens the card, lets it load and paint, and closes it with Back.
    void open_and_close(long contact)
    {
        HWND card = OpenContactCard(main, u"-card", SW_SHOW, contact);
        vq::wm::pump_until_idle();
        PostMessageW(card, WM_COMMAND, IDM_SOFTKEY_LEFT, 0);
        vq::wm::pump_until_idle();
    }
    HWND main = nullptr;
};

std::map<std::int64_t, Device*> g_devices;

void BM_OpenCard(benchmark::State& state)
{
    Device& device = *g_devices[state.range(0)];
    vq::fs::set_device_root(device.root);
    Program program;
    for (auto _ : state) {
        HWND card = OpenContactCard(program.main, u"-card", SW_SHOW, device.contact);
        vq::wm::pump_until_idle();
        benchmark::DoNotOptimize(card);
        // As a user would, Back before the next card: the main form is in front again when it opens.
        state.PauseTiming();
        PostMessageW(card, WM_COMMAND, IDOK, 0);
        vq::wm::pump_until_idle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenCard)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Bytes the heap has handed out and not had back: stricter than the resident size, which pages
// already touched hide.
long heap_bytes() { return static_cast<long>(mallinfo2().uordblks); }

long resident_bytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

} // namespace

int main(int argc, char** argv)
{
    RegisterAppResources();
    Device small(1000), large(100000);
    if (!small.ok || !large.ok) {
        std::fprintf(stderr, "cannot build the benchmark's devices\n");
        return 1;
    }
    g_devices = { { 1000, &small }, { 100000, &large } };
    auto times = vq::bench::run_benchmarks(argc, argv);

    vq::fs::set_device_root(small.root);
    long growth = 0, heap_growth = 0;
    {
        Program program;
        for (int i = 0; i < 10; ++i)
            program.open_and_close(small.contact);
        long resident10 = resident_bytes(), heap10 = heap_bytes();
        for (int i = 10; i < 1000; ++i)
            program.open_and_close(small.contact);
        growth = resident_bytes() - resident10;
        heap_growth = heap_bytes() - heap10;
    }

    double small_us = times["BM_OpenCard/1000"] / 1000, large_us = times["BM_OpenCard/100000"] / 1000;
    vq::bench::print_figure("card.open_us", small_us, "us");
    vq::bench::print_figure("card.open_100k_vs_1k", small_us > 0 ? large_us / small_us : 0, "ratio");
    vq::bench::print_figure("card.open_close_growth_bytes", double(growth), "bytes");
    vq::bench::print_figure("card.open_close_heap_growth_bytes", double(heap_growth), "bytes");
    return 0;
}
