// Reading every contact's oid, file-as name and five numbers through the items collection, as
// the contacts list does on a reload, for 1,000, 10,000 and 100,000 contacts.
#include "fs/device.h"
#include "pim/records.h"

#include "figures.h"

#include <platform/pim.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <random>

namespace {

std::map<std::int64_t, std::string> g_devices;

std::string make_device(std::size_t contacts)
{
    std::string dir = (std::filesystem::temp_directory_path() / ("vqbench-pim-" + std::to_string(contacts))).string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    vq::fs::set_device_root(dir);
    auto db = vq::pim::open_pim();
    if (!db.ok())
        return {};
    std::mt19937 random(7);
    const char16_t* firsts[] = { u"Anna", u"Bruno", u"Élodie", u"Иван", u"美咲", u"Zoë", u"Li", u"Søren" };
    std::vector<vq::pim::NewRecord> records(contacts);
    for (std::size_t i = 0; i < contacts; ++i) {
        vq::pim::Contact& c = records[i].contact;
        c[vq::pim::Field::first_name] = firsts[random() % std::size(firsts)];
        c[vq::pim::Field::last_name] = u"Name" + std::u16string(1, char16_t(u'A' + random() % 26)) +
            std::u16string(1, char16_t(u'a' + random() % 26)) + std::u16string(1, char16_t(u'a' + random() % 26));
        std::u16string number = u"+49 170 ";
        for (int d = 0; d < 7; ++d)
            number += char16_t(u'0' + random() % 10);
        c[vq::pim::k_numbers[i % 5]] = number;
        if (i % 3 == 0)
            c[vq::pim::Field::home] = u"040 5550" + number.substr(number.size() - 3);
        c[vq::pim::Field::email1] = u"someone@example.org";
    }
    if (!vq::pim::save_contacts(*db.value(), records).ok())
        return {};
    return dir;
}

void read_every_contact(benchmark::State& state)
{
    vq::fs::set_device_root(g_devices[state.range(0)]);
    IPOutlookApp2* app = nullptr;
    if (CreatePimApplication(&app) != S_OK || app->Logon(nullptr) != S_OK) {
        state.SkipWithError("cannot log on");
        return;
    }
    IFolder* folder = nullptr;
    app->GetDefaultFolder(olFolderContacts, &folder);
    using Get = HRESULT (IContact::*)(BSTR*);
    constexpr Get numbers[] = { &IContact::get_MobileTelephoneNumber, &IContact::get_BusinessTelephoneNumber,
                                &IContact::get_HomeTelephoneNumber, &IContact::get_Business2TelephoneNumber,
                                &IContact::get_Home2TelephoneNumber };
    for (auto _ : state) {
        IPOutlookItemCollection* items = nullptr;
        int count = 0;
        if (folder->get_Items(&items) != S_OK || items->get_Count(&count) != S_OK || count != state.range(0)) {
            state.SkipWithError("cannot read the items");
            break;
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
    }
    folder->Release();
    app->Logoff();
    app->Release();
}
BENCHMARK(read_every_contact)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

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
    auto times = vq::bench::run_benchmarks(argc, argv);
    double small = times["read_every_contact/1000"], large = times["read_every_contact/100000"];
    if (small > 0 && large > 0) {
        vq::bench::print_figure("pim.read_us_per_contact", large / 1000.0 / 100000.0, "us");
        vq::bench::print_figure("pim.read_100k_vs_1k", large / small, "x");
    }
    for (const auto& [n, dir] : g_devices)
        std::filesystem::remove_all(dir);
    return 0;
}
