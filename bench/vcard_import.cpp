// Importing vCard files: reading cards alone (in this process), and the device tool importing a
// file of 100,000 cards without pictures into a new device, its time per card and the most
// memory it held, and a file of 20,000 realistic cards with photos (bench/support), its time per
// card; measured as the desktop runs it.
#include "pim/vcard.h"

#include "figures.h"
#include "pim/base64.h"
#include "realistic_cards.h"
#include "support/process.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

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

// Runs the device tool to its end; its wall time and the most memory it held come with its exit code.
vq::test::ProgramResult run_tool(std::vector<std::string> args)
{
    args.insert(args.begin(), VQ_BENCH_VQDEVICE_EXE);
    return vq::test::Process({ .argv = args, .out = vq::test::Stream::discarded() }).wait();
}

// Imports `file` of `cards` cards into new devices in `dir`, `rounds` times: the median time per
// card and the most memory one import held; false when the tool failed.
bool measure_import(const std::filesystem::path& dir, const std::string& file, int cards, int rounds, double& us_per_card,
                    double& peak_mib)
{
    std::vector<double> times;
    peak_mib = 0;
    for (int round = 0; round < rounds; ++round) {
        std::string device = (dir / ("device" + std::to_string(round))).string();
        vq::test::ProgramResult made = run_tool({ "--device", device, "init" });
        vq::test::ProgramResult imported = run_tool({ "--device", device, "contacts", "import", file });
        std::filesystem::remove_all(device);
        if (made.exit_code != 0 || imported.exit_code != 0) {
            std::fprintf(stderr, "the device tool could not import %s\n", file.c_str());
            return false;
        }
        times.push_back(imported.seconds * 1e6 / cards);
        peak_mib = std::max(peak_mib, imported.peak_mib);
        std::printf("import of %s, round %d: %.2f s, %.1f MiB at most\n", file.c_str(), round + 1, imported.seconds,
                    imported.peak_mib);
    }
    std::sort(times.begin(), times.end());
    us_per_card = times[times.size() / 2];
    return true;
}

void decode_base64(benchmark::State& state)
{
    const std::string text = vq::pim::base64_encode(vq::bench::camera_photo(0));
    for (auto _ : state) {
        auto bytes = vq::pim::base64_decode(text);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(decode_base64)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    constexpr int k_cards = 100000;
    constexpr int k_photo_cards = 20000; // every tenth with a camera-like JPEG of its own
    constexpr int k_rounds = 3;
    // The tool is measured first, while this process is small: a child's peak memory counts the
    // memory of the process it was started from until it runs a program of its own.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "vqbench-vcard-import";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string file = (dir / "cards.vcf").string(), photos = (dir / "photos.vcf").string();
    {
        std::ofstream out(file, std::ios::binary);
        for (int i = 0; i < k_cards; ++i)
            out << card(i);
    }
    double us_per_card = 0, peak = 0, photo_us_per_card = 0, photo_peak = 0;
    bool measured = measure_import(dir, file, k_cards, k_rounds, us_per_card, peak);
    // Made after: making the photos leaves this process larger.
    if (measured && !vq::bench::write_vcard_file(photos, k_photo_cards)) {
        std::fprintf(stderr, "cannot write %s\n", photos.c_str());
        return 1;
    }
    measured = measured && measure_import(dir, photos, k_photo_cards, k_rounds, photo_us_per_card, photo_peak);
    std::filesystem::remove_all(dir);
    if (!measured)
        return 1;

    vq::bench::run_benchmarks(argc, argv);
    vq::bench::print_figure("vcard.import_us_per_card", us_per_card, "us");
    vq::bench::print_figure("vcard.import_peak_mib_100k", peak, "MiB");
    vq::bench::print_figure("vcard.import_photos_us_per_card", photo_us_per_card, "us");
    return 0;
}
