// Importing vCard files: reading cards alone (in this process), and the device tool importing a
// file of 100,000 cards without pictures into a new device, its time per card and the most
// memory it held, and a file of 20,000 realistic cards with photos (bench/support), its time per
// card; measured as the desktop runs it. Taking turns with that import, SQLite alone writes the
// same photos as the import's transactions hold them: the time no import of the file can save.
#include "pim/vcard.h"

#include "figures.h"
#include "pim/base64.h"
#include "realistic_cards.h"
#include "support/process.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

// A card as phones and address books export them: names, a company, numbers, addresses,
// e-mail, a note, a birthday, categories and a line of the exporting program's own.
std::string card(int i)
{
    std::string n = std::to_string(i);
    return "BEGIN:VCARD\r\nVERSION:3.0\r\n"
           "N:Lastname" +
           n +
           ";Firstname;Middle;;\r\n"
           "FN:Firstname Middle Lastname" +
           n +
           "\r\n"
           "ORG:Company " +
           n +
           ";Sales\r\n"
           "TITLE:Account manager\r\n"
           "TEL;TYPE=CELL:+49 170 555" +
           n +
           "\r\n"
           "TEL;TYPE=WORK,VOICE:+49 30 555" +
           n +
           "\r\n"
           "TEL;TYPE=HOME:+49 40 555" +
           n +
           "\r\n"
           "EMAIL;TYPE=INTERNET:person" +
           n +
           "@example.org\r\n"
           "ADR;TYPE=WORK:;;Hauptstra\xC3\x9F"
           "e " +
           n +
           ";Berlin;;10115;Germany\r\n"
           "NOTE:Met at the fair\\, call after 6.\r\n"
           "BDAY:1970-04-01\r\n"
           "CATEGORIES:Business,Customers\r\n"
           "X-EXPORTER-ID:" +
           n +
           "\r\n"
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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Imports `file` of `cards` cards into new devices in `dir`, `rounds` times, running `between`
// after each: the median time per card and, unless `peak_mib` is null, the most memory one import
// held; false when the tool failed.
bool measure_import(const std::filesystem::path& dir, const std::string& file, int cards, int rounds,
                    double& us_per_card, double* peak_mib, const std::function<void()>& between = {})
{
    std::vector<double> times;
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
        std::printf("import of %s, round %d: %.2f s\n", file.c_str(), round + 1, imported.seconds);
        if (peak_mib) {
            *peak_mib = std::max(*peak_mib, imported.peak_mib);
            std::printf("  %.1f MiB at most\n", imported.peak_mib);
        }
        if (between)
            between();
    }
    us_per_card = median(times);
    return true;
}

bool exec(sqlite3* db, const std::string& sql)
{
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// SQLite alone writing `photos`, the pictures of cards [0, 10 * photos.size()), as the import
// writes them (pim/import.cpp): into a new WAL file of SQLite's own page size, as the store's, the
// pictures of 500 cards a transaction that waits for no disk, with an 8 MiB cache that never
// spills, the WAL moved into the file after a commit that leaves it 16,384 frames long or longer,
// then one commit that waits for the disk and the close that moves the rest. Its wall time;
// negative when SQLite refused.
double write_photos_alone(const std::string& path, const std::vector<std::vector<std::uint8_t>>& photos)
{
    constexpr std::size_t k_photos_a_batch = 50; // of the import's 500 cards
    for (const char* end : { "", "-wal", "-shm" })
        std::filesystem::remove(path + end);
    auto start = std::chrono::steady_clock::now();
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
              exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA cache_size = -8192;"
                       " PRAGMA cache_spill = 0; PRAGMA wal_autocheckpoint = 16384;"
                       " CREATE TABLE pictures(oid INTEGER PRIMARY KEY, data BLOB NOT NULL)");
    sqlite3_stmt* insert = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO pictures VALUES(?, ?)", -1, &insert, nullptr) == SQLITE_OK;
    for (std::size_t first = 0; ok && first < photos.size(); first += k_photos_a_batch) {
        ok = exec(db, "BEGIN IMMEDIATE");
        for (std::size_t i = first; ok && i < std::min(photos.size(), first + k_photos_a_batch); ++i) {
            sqlite3_bind_int64(insert, 1, sqlite3_int64(i + 1));
            sqlite3_bind_blob64(insert, 2, photos[i].data(), photos[i].size(), SQLITE_STATIC);
            ok = sqlite3_step(insert) == SQLITE_DONE && sqlite3_reset(insert) == SQLITE_OK;
        }
        ok = ok && exec(db, "COMMIT");
    }
    sqlite3_finalize(insert);
    ok = ok && exec(db, "PRAGMA synchronous = FULL; BEGIN IMMEDIATE; DELETE FROM pictures WHERE oid = 0; COMMIT");
    ok = sqlite3_close(db) == SQLITE_OK && ok;
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const char* end : { "", "-wal", "-shm" })
        std::filesystem::remove(path + end);
    return ok ? seconds : -1;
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
    double us_per_card = 0, peak = 0, photo_us_per_card = 0;
    bool measured = measure_import(dir, file, k_cards, k_rounds, us_per_card, &peak);
    // Made after: making the photos leaves this process larger. (So the photos' import is not
    // measured for memory: it is started from a process that holds them.)
    if (measured && !vq::bench::write_vcard_file(photos, k_photo_cards)) {
        std::fprintf(stderr, "cannot write %s\n", photos.c_str());
        return 1;
    }
    const std::vector<std::vector<std::uint8_t>> photo_bytes = measured ? vq::bench::card_photos(k_photo_cards)
                                                                        : std::vector<std::vector<std::uint8_t>> {};
    std::vector<double> alone;
    measured = measured && measure_import(dir, photos, k_photo_cards, k_rounds, photo_us_per_card, nullptr, [&] {
                   double seconds = write_photos_alone((dir / "photos.db").string(), photo_bytes);
                   std::printf("the photos alone, by SQLite: %.2f s\n", seconds);
                   alone.push_back(seconds * 1e6 / k_photo_cards);
               });
    std::filesystem::remove_all(dir);
    if (!measured || std::any_of(alone.begin(), alone.end(), [](double us) { return us < 0; })) {
        std::fprintf(stderr, "the photos could not be imported or written\n");
        return 1;
    }

    vq::bench::run_benchmarks(argc, argv);
    vq::bench::print_figure("vcard.import_us_per_card", us_per_card, "us");
    vq::bench::print_figure("vcard.import_peak_mib_100k", peak, "MiB");
    vq::bench::print_figure("vcard.import_photos_us_per_card", photo_us_per_card, "us");
    vq::bench::print_figure("vcard.import_photos_sqlite_alone_us_per_card", median(alone), "us");
    return 0;
}
