// Importing vCard files: reading cards alone (in this process), and the device tool importing a
// file of 100,000 cards without pictures into a new device, its time per card and the most
// memory it held, measured as the desktop runs it.
#include "pim/vcard.h"

#include "figures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

// A card as phones and address books export them: names, a company, numbers, addresses,
// e-mail, a note, a birthday, categories and a line of the exporting program's own.
std::string card(int i)
{
    std::string n = std::to_string(i);
    return "BEGIN:VCARD\r\nVERSION:3.0\r\n"
           "N:Lastname" + n + ";Firstname;Middle;;\r\n"
           "FN:Firstname Middle Lastname" + n + "\r\n"
           "ORG:Company " + n + ";Sales\r\n"
           "TITLE:Account manager\r\n"
           "TEL;TYPE=CELL:+49 170 555" + n + "\r\n"
           "TEL;TYPE=WORK,VOICE:+49 30 555" + n + "\r\n"
           "TEL;TYPE=HOME:+49 40 555" + n + "\r\n"
           "EMAIL;TYPE=INTERNET:person" + n + "@example.org\r\n"
           "ADR;TYPE=WORK:;;Hauptstra\xC3\x9F" "e " + n + ";Berlin;;10115;Germany\r\n"
           "NOTE:Met at the fair\\, call after 6.\r\n"
           "BDAY:1970-04-01\r\n"
           "CATEGORIES:Business,Customers\r\n"
           "X-EXPORTER-ID:" + n + "\r\n"
           "END:VCARD\r\n";
}

std::string cards(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += card(i);
    return text;
}

void read_cards(benchmark::State& state)
{
    const std::string text = cards(int(state.range(0)));
    for (auto _ : state) {
        std::istringstream in(text);
        vq::pim::vcard::Reader reader(in);
        int kept = 0;
        while (auto c = reader.next())
            kept += !c->refusal;
        if (kept != state.range(0))
            state.SkipWithError("a card was not read");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(read_cards)->Arg(1000)->Unit(benchmark::kMillisecond);

void write_cards(benchmark::State& state)
{
    const std::string text = cards(int(state.range(0)));
    auto read = vq::pim::vcard::read(text);
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const auto& c : read.cards)
            bytes += vq::pim::vcard::write(c, 3).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(write_cards)->Arg(1000)->Unit(benchmark::kMillisecond);

struct ToolRun {
    bool ok = false;
    double seconds = 0;
    double peak_mib = 0;
};

// Runs the device tool to its end; its wall time and the most memory it held.
ToolRun run_tool(std::vector<std::string> args)
{
    args.insert(args.begin(), VQ_BENCH_VQDEVICE_EXE);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ToolRun run;
    if (rc != 0)
        return run;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peak_mib = double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    constexpr int k_cards = 100000;
    constexpr int k_rounds = 3;
    // The tool is measured first, while this process is small: a child's peak memory counts the
    // memory of the process it was started from until it runs a program of its own.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "vqbench-vcard-import";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string file = (dir / "cards.vcf").string();
    {
        std::ofstream out(file, std::ios::binary);
        for (int i = 0; i < k_cards; ++i)
            out << card(i);
    }
    std::vector<double> us_per_card;
    double peak = 0;
    for (int round = 0; round < k_rounds; ++round) {
        std::string device = (dir / ("device" + std::to_string(round))).string();
        ToolRun made = run_tool({ "--device", device, "init" });
        ToolRun imported = run_tool({ "--device", device, "contacts", "import", file });
        if (!made.ok || !imported.ok) {
            std::fprintf(stderr, "the device tool could not import the cards\n");
            return 1;
        }
        us_per_card.push_back(imported.seconds * 1e6 / k_cards);
        peak = std::max(peak, imported.peak_mib);
        std::printf("import round %d: %.2f s, %.1f MiB at most\n", round + 1, imported.seconds, imported.peak_mib);
    }
    std::filesystem::remove_all(dir);

    vq::bench::run_benchmarks(argc, argv);
    std::sort(us_per_card.begin(), us_per_card.end());
    vq::bench::print_figure("vcard.import_us_per_card", us_per_card[k_rounds / 2], "us");
    vq::bench::print_figure("vcard.import_peak_mib_100k", peak, "MiB");
    return 0;
}
