// Opening the contact card: a contact with 18 details rows and a picture, from OpenContactCard to
// the painted card with both lists loaded, over a call log of 1,000 and of 100,000 records; and
// the resident memory that 1,000 opens and closes leave behind compared with 10.
#include "figures.h"
#include "support/bmp_file.h"

#include "card/ContactCardForm.h"
#include "common/Messages.h"
#include "config/AppSettings.h"
#include "contacts/PoomSession.h"
#include "contacts/StoreRefs.h"
#include "display/headless.h"
#include "fs/device.h"
#include "phone/call_log.h"
#include "resources/Resources.h"
#include "shell/MainForm.h"
#include "shell/WinMain.h"
#include "wm/internal.h"
#include "wm/runtime.h"

#include <platform/shell.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uint64_t k_second = 10'000'000;

// A 24-bit bottom-up BMP of a camera-sized picture, which the card scales to 80 x 80.
std::vector<BYTE> picture_bmp(int width, int height)
{
    return vq::test::bmp24_file(width, height, [&](int x, int y) {
        const int row = height - 1 - y; // the file's row, from the bottom
        return vq::test::Rgb { BYTE(x + row), BYTE(row), BYTE(x) };
    });
}

// The contact of every details row: five numbers (five call rows and a text message row), three
// e-mail and three instant-message addresses, web page, categories, notes, birthday, and the two
// fixed rows.
long add_contact()
{
    PoomSession s;
    if (FAILED(s.Open(nullptr, nullptr)))
        return -1;
    Held<IContact> c;
    if (FAILED(s.app->CreateItem(olContactItem, &c.p)))
        return -1;
    c.p->put_FileAs(u"Berg, Anna");
    c.p->put_MobileTelephoneNumber(u"+49 170 1234567");
    c.p->put_BusinessTelephoneNumber(u"+49 30 1234567");
    c.p->put_HomeTelephoneNumber(u"+49 30 7654321");
    c.p->put_Business2TelephoneNumber(u"+49 30 1111111");
    c.p->put_Home2TelephoneNumber(u"+49 30 2222222");
    c.p->put_Email1Address(u"anna@example.org");
    c.p->put_Email2Address(u"a.berg@work.example");
    c.p->put_Email3Address(u"ab@old.example");
    c.p->put_WebPage(u"www.example.org/anna");
    c.p->put_Categories(u"Favorites");
    c.p->put_Body(u"Met at the fair; likes long walks and short meetings.");
    c.p->put_Birthday(27387.0); // 24 December 1974
    Held<IItem> item;
    if (FAILED(c.p->QueryInterface(&item.p)))
        return -1;
    const std::pair<CEPROPID, const char16_t*> addresses[] = { { PIMPR_IM1_ADDRESS, u"anna@im.example" },
                                                               { PIMPR_IM2_ADDRESS, u"anna2@im.example" },
                                                               { PIMPR_IM3_ADDRESS, u"anna3@im.example" } };
    for (const auto& [id, text] : addresses) {
        CEPROPVAL v {};
        v.propid = id;
        v.val.lpwstr = const_cast<LPWSTR>(text);
        item.p->SetProps(0, 1, &v);
    }
    std::vector<BYTE> picture = picture_bmp(320, 240);
    item.p->SetPicture(picture.data(), static_cast<UINT>(picture.size()));
    if (FAILED(c.p->Save()))
        return -1;
    long oid = -1;
    c.p->get_Oid(&oid);
    return oid;
}

// A device of its own: the contact, and a call log of `calls` records of which every tenth of the
// newest 300 is with the contact.
struct Device {
    explicit Device(std::size_t calls)
    {
        char pattern[] = "/tmp/vqbench-card-XXXXXX";
        root = mkdtemp(pattern);
        vq::fs::set_device_root(root);
        vq::fs::set_app_folder(VQ_BENCH_APP_DIR);
        RegistrySetString(HKEY_LOCAL_MACHINE, SETTINGS_KEY, u"CurrentSkin", u"Default");
        RegistrySetString(HKEY_LOCAL_MACHINE, SETTINGS_KEY, u"CurrentLanguage", u"English");
        contact = add_contact();
        std::vector<vq::phone::Call> log;
        const std::uint64_t newest = 134'000'000'000'000'000ull;
        for (std::size_t i = 0; i < calls; ++i) {
            vq::phone::Call c;
            c.start = newest - i * 60 * k_second;
            c.end = c.start + (i % 600) * k_second;
            c.type = static_cast<std::uint16_t>(4 + i % 3);
            c.number = u"+49 170 1234567";
            c.name = i % 10 == 0 ? u"Berg, Anna" : u"Somebody Else";
            log.push_back(std::move(c));
        }
        ok = contact != -1 && vq::phone::create_call_log().ok() && vq::phone::record_calls(log).ok();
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
