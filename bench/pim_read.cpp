// Reading every contact's oid, file-as name and five numbers through the items collection, as
// the contacts list does on a reload, for 1,000, 10,000 and 100,000 realistic contacts; that
// read against SQLite's own scan of the same columns; and finding a contact by its file-as name,
// as a call row's tap does, at 1,000 and at 100,000.
#include "fs/device.h"
#include "pim/records.h"

#include "figures.h"
#include "realistic_cards.h"

#include <platform/pim.h>

#include <sqlite3.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

std::map<std::int64_t, std::string> g_devices;

std::string make_device(std::size_t contacts)
{
    std::string dir = (std::filesystem::temp_directory_path() / ("vqbench-pim-" + std::to_string(contacts))).string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    vq::fs::set_device_root(dir);
    return vq::bench::fill_contacts(contacts) ? dir : std::string();
}

// One reload's reading: every contact of the folder's items, its oid, file-as name and five
// numbers. False when the store cannot be read.
bool read_all(IFolder* folder, int expected)
{
    using Get = HRESULT (IContact::*)(BSTR*);
    constexpr Get numbers[] = { &IContact::get_MobileTelephoneNumber, &IContact::get_BusinessTelephoneNumber,
                                &IContact::get_HomeTelephoneNumber, &IContact::get_Business2TelephoneNumber,
                                &IContact::get_Home2TelephoneNumber };
    IPOutlookItemCollection* items = nullptr;
    int count = 0;
    if (folder->get_Items(&items) != S_OK || items->get_Count(&count) != S_OK || count != expected) {
        if (items)
            items->Release();
        return false;
    }
    std::size_t total = 0;
    for (int i = 1; i <= count; ++i) {
        IContact* c = nullptr;
        if (items->Item(i, &c) != S_OK)
            continue;
        long oid = 0;
        c->get_Oid(&oid);
        BSTR text = nullptr;
        c->get_FileAs(&text);
        total += SysStringLen(text) + std::size_t(oid);
        SysFreeString(text);
        for (Get get : numbers) {
            (c->*get)(&text);
            total += SysStringLen(text);
            SysFreeString(text);
        }
        c->Release();
    }
    benchmark::DoNotOptimize(total);
    items->Release();
    return true;
}

// A logged-on application and its contacts folder on one of the benchmark's devices.
struct Opened {
    explicit Opened(std::int64_t size)
    {
        vq::fs::set_device_root(g_devices[size]);
        if (CreatePimApplication(&app) == S_OK && app->Logon(nullptr) == S_OK)
            app->GetDefaultFolder(olFolderContacts, &folder);
    }
    ~Opened()
    {
        if (folder)
            folder->Release();
        app->Logoff();
        app->Release();
    }
    IPOutlookApp2* app = nullptr;
    IFolder* folder = nullptr;
};

void read_every_contact(benchmark::State& state)
{
    Opened opened(state.range(0));
    if (!opened.folder) {
        state.SkipWithError("cannot log on");
        return;
    }
    for (auto _ : state)
        if (!read_all(opened.folder, int(state.range(0)))) {
            state.SkipWithError("cannot read the items");
            break;
        }
}
BENCHMARK(read_every_contact)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Microseconds per contact for each size: the sizes are read in turn, round after round, so that
// the machine's load falls on all alike; the median round of each.
std::vector<double> interleaved_us_per_contact(int rounds)
{
    std::vector<std::vector<double>> samples(g_devices.size());
    for (int r = 0; r < rounds; ++r) {
        size_t i = 0;
        for (const auto& [size, dir] : g_devices) {
            Opened opened(size);
            auto start = std::chrono::steady_clock::now();
            if (!opened.folder || !read_all(opened.folder, int(size)))
                return {};
            double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            samples[i++].push_back(us / double(size));
        }
    }
    std::vector<double> medians;
    for (auto& s : samples) {
        std::nth_element(s.begin(), s.begin() + rounds / 2, s.end());
        medians.push_back(s[rounds / 2]);
    }
    return medians;
}

// The columns and rows the collection's query reads (the names the lists show under each name
// format, the numbers, the categories they are narrowed by, the rows no import under way hides),
// read by SQLite alone on a connection of its own, in the same order: what the read would cost with
// nothing of the store's own around it. False when the file cannot be read.
bool raw_scan(sqlite3* db, int expected)
{
    sqlite3_stmt* scan = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT oid, file_as_given, birthday, file_as, first_name, last_name, company, mobile,"
                           " business, home, business2, home2, categories FROM pim_contacts WHERE import_id IS NULL"
                           " OR import_id NOT IN (SELECT id FROM pim_imports) ORDER BY sort_key, oid",
                           -1, &scan, nullptr) != SQLITE_OK)
        return false;
    std::size_t total = 0;
    int rows = 0;
    while (sqlite3_step(scan) == SQLITE_ROW) {
        total += std::size_t(sqlite3_column_int64(scan, 0) + sqlite3_column_int64(scan, 1));
        total += sqlite3_column_type(scan, 2) == SQLITE_NULL ? 0 : std::size_t(sqlite3_column_double(scan, 2));
        for (int i = 3; i < 13; ++i) {
            sqlite3_column_text(scan, i);
            total += std::size_t(sqlite3_column_bytes(scan, i));
        }
        ++rows;
    }
    sqlite3_finalize(scan);
    benchmark::DoNotOptimize(total);
    return rows == expected;
}

// The program's read of 100,000 contacts against the bare scan, the two taking turns: the median
// of each over `rounds` rounds.
double read_vs_raw_scan(int rounds)
{
    const std::int64_t size = 100000;
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2((g_devices[size] + "/pim.vol").c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(raw);
        return 0;
    }
    std::vector<double> program, bare;
    auto time = [](auto&& read) {
        auto start = std::chrono::steady_clock::now();
        bool ok = read();
        return ok ? std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() : -1;
    };
    for (int r = 0; r < rounds; ++r) {
        Opened opened(size);
        program.push_back(time([&] { return opened.folder && read_all(opened.folder, int(size)); }));
        bare.push_back(time([&] { return raw_scan(raw, int(size)); }));
    }
    sqlite3_close(raw);
    if (std::count(program.begin(), program.end(), -1) || std::count(bare.begin(), bare.end(), -1))
        return 0;
    std::nth_element(program.begin(), program.begin() + rounds / 2, program.end());
    std::nth_element(bare.begin(), bare.begin() + rounds / 2, bare.end());
    return program[rounds / 2] / bare[rounds / 2];
}

// The file-as names a call row's tap asks about on a device of `size` contacts: those of cards
// spread over the book, one of them in lower case, and a name that is nobody's.
std::vector<std::u16string> names_to_find(std::size_t size)
{
    std::vector<std::u16string> names;
    for (std::size_t i = 1; i < size; i += size / 8)
        names.push_back(vq::bench::realistic_card(i).contact[vq::pim::Field::file_as]);
    for (char16_t& c : names.back())
        c = c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
    names.push_back(u"Nobody, Not Here");
    return names;
}

// Finds each name but the last, which is nobody's, by its file-as name. False when a lookup fails
// or finds another contact.
bool find_each(IPOutlookApp2* app, const std::vector<std::u16string>& names)
{
    for (std::size_t i = 0; i < names.size(); ++i) {
        IItem* item = nullptr;
        CEPROPID matched = 0;
        HRESULT hr = FindMatchingContact(app, names[i].c_str(), FMCF_FINDFILEAS, &item, &matched);
        bool nobody = i + 1 == names.size();
        bool right = nobody ? hr == HRESULT_FROM_WIN32(ERROR_NOT_FOUND) : hr == S_OK && item;
        if (item) {
            // The store's items are contacts too.
            auto* contact = dynamic_cast<IContact*>(item);
            BSTR found = nullptr;
            right = right && contact && contact->get_FileAs(&found) == S_OK &&
                    CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, found, -1, names[i].c_str(), -1) == CSTR_EQUAL;
            SysFreeString(found);
            item->Release();
        }
        if (!right)
            return false;
    }
    return true;
}

void find_by_file_as(benchmark::State& state)
{
    Opened opened(state.range(0));
    const std::vector<std::u16string> names = names_to_find(std::size_t(state.range(0)));
    if (!opened.folder) {
        state.SkipWithError("cannot log on");
        return;
    }
    for (auto _ : state)
        if (!find_each(opened.app, names)) {
            state.SkipWithError("a lookup failed or found another contact");
            break;
        }
    state.counters["lookups"] = double(names.size());
}
BENCHMARK(find_by_file_as)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The lookups at 100,000 contacts against those at 1,000, the two devices taking turns: the
// median of each over `rounds` rounds; 0 when a lookup went wrong.
double find_100k_vs_1k(int rounds)
{
    std::vector<double> samples[2];
    const std::int64_t sizes[2] = { 1000, 100000 };
    std::vector<std::u16string> names[2] = { names_to_find(1000), names_to_find(100000) };
    for (int r = 0; r < rounds; ++r)
        for (int i = 0; i < 2; ++i) {
            Opened opened(sizes[i]);
            auto start = std::chrono::steady_clock::now();
            if (!opened.folder || !find_each(opened.app, names[i]))
                return 0;
            samples[i].push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
    for (auto& s : samples)
        std::nth_element(s.begin(), s.begin() + rounds / 2, s.end());
    return samples[1][rounds / 2] / samples[0][rounds / 2];
}

} // namespace

int main(int argc, char** argv)
{
    for (std::int64_t n : { 1000, 10000, 100000 }) {
        g_devices[n] = make_device(std::size_t(n));
        if (g_devices[n].empty()) {
            std::fprintf(stderr, "cannot build a contact store of %lld contacts\n", static_cast<long long>(n));
            return 1;
        }
    }
    vq::bench::run_benchmarks(argc, argv);
    std::vector<double> us = interleaved_us_per_contact(9); // 1,000, 10,000 and 100,000
    if (us.size() == 3) {
        vq::bench::print_figure("pim.read_us_per_contact", *std::max_element(us.begin(), us.end()), "us");
        // The time of a whole read of 100,000 against one of 1,000.
        vq::bench::print_figure("pim.read_100k_vs_1k", us[2] * 100000.0 / (us[0] * 1000.0), "x");
    }
    if (const double ratio = read_vs_raw_scan(9); ratio > 0)
        vq::bench::print_figure("pim.read_vs_raw_scan", ratio, "x");
    if (const double ratio = find_100k_vs_1k(9); ratio > 0)
        vq::bench::print_figure("pim.find_contact_100k_vs_1k", ratio, "x");
    for (const auto& [n, dir] : g_devices)
        std::filesystem::remove_all(dir);
    return 0;
}
