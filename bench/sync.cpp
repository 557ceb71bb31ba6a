// The contact sync against a real Radicale on loopback: the first sync of 10,000 cards to an
// empty device, one changed card synced from a book of 10,000 against one of 100 (an
// incremental sync must cost what changed, not the size of the book), and how soon the device
// tool's watch mode puts a contact saved by another process on the server. The books are written
// into the server's storage directly and read once through the server before anything is
// measured, so that its one-time cache building is not counted. Times are wall times of the
// whole sync, and the "client" ones leave out what was spent waiting on the server's answers.
#include "fs/device.h"
#include "pim/records.h"
#include "support/http_stub.h"
#include "support/process.h"
#include "support/radicale_server.h"
#include "sync/account.h"
#include "sync/address_book.h"
#include "sync/engine.h"

#include "figures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using vq::test::RadicaleServer;

struct Bench {
    vq::test::TempDir dir;
    std::unique_ptr<RadicaleServer> server;
    int devices = 0;
};
Bench* g;

std::string card(const std::string& uid, int i, const std::string& mobile)
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid + "\r\nN:Person" + std::to_string(i) +
           ";Anna;;;\r\nFN:Anna Person" + std::to_string(i) + "\r\nTEL;TYPE=CELL:" + mobile +
           "\r\nTEL;TYPE=HOME:+49 40 " + std::to_string(5550000 + i) + "\r\nEMAIL:anna" + std::to_string(i) +
           "@example.org\r\nCATEGORIES:Friends\r\nEND:VCARD\r\n";
}

// A book of `n` cards in the server's storage; its URL.
std::string seed_book(const std::string& name, int n)
{
    std::string folder = g->dir.file("radicale") + "/storage/collection-root/" + RadicaleServer::user + "/" + name;
    fs::create_directories(folder);
    vq::test::write_file(folder + "/.Radicale.props",
                         "{\"D:displayname\": \"" + name + "\", \"tag\": \"VADDRESSBOOK\"}");
    for (int i = 0; i < n; ++i) {
        std::string uid = "c";
        uid += std::to_string(i);
        vq::test::write_file(folder + "/" + uid + ".vcf", card(uid, i, "+49 170 " + std::to_string(1000000 + i)));
    }
    return g->server->url() + RadicaleServer::user + "/" + name + "/";
}

vq::sync::Account account_for(const std::string& book)
{
    vq::sync::Account a;
    a.url = a.book = book;
    a.user = RadicaleServer::user;
    a.password_file = g->dir.file("password");
    return a;
}

// The server reads the whole book once (its caches and sync history), as a client did before.
bool warm(const std::string& book)
{
    vq::sync::HttpClient http({ RadicaleServer::user, RadicaleServer::password }, "");
    vq::sync::Dav dav(http);
    vq::sync::AddressBook b(dav, *vq::sync::parse_url(book));
    bool refused = false;
    auto ignore = [](auto&&) { return vq::sync::Status(); };
    return b.list(ignore).ok() && b.changes_since("", refused, ignore, ignore).ok();
}

void new_device()
{
    std::string root = g->dir.file("device" + std::to_string(g->devices++));
    fs::create_directories(root);
    vq::fs::set_device_root(root);
}

struct Timed {
    double wall_s;
    double client_s;
    bool ok;
};

Timed timed_sync(const vq::sync::Account& a, int expected_down)
{
    vq::sync::SyncReport report;
    double network = 0;
    auto start = Clock::now();
    vq::sync::Status s = vq::sync::sync_account(a, {}, report, &network);
    double wall = std::chrono::duration<double>(Clock::now() - start).count();
    if (!s.ok())
        std::fprintf(stderr, "sync failed: %s\n", s.message().c_str());
    return { wall, wall - network, s.ok() && report.downloaded == expected_down };
}

// One card of the book changed on the server by another client.
bool change_on_server(const std::string& book, int round)
{
    vq::sync::HttpClient http({ RadicaleServer::user, RadicaleServer::password }, "");
    vq::sync::Dav dav(http);
    vq::sync::AddressBook b(dav, *vq::sync::parse_url(book));
    std::string href = b.url().path + "c7.vcf";
    auto etag = b.etag_of(href);
    if (!etag.ok() || etag.value().empty())
        return false;
    auto put = b.put(href, card("c7", 7, "+49 170 " + std::to_string(2000000 + round)), etag.value());
    return put.ok() && put->outcome == vq::sync::WriteOutcome::done;
}

std::string g_big, g_small;
std::vector<Timed> g_initial;

void initial_sync(benchmark::State& state)
{
    for (auto _ : state) {
        new_device();
        Timed t = timed_sync(account_for(g_big), 10000);
        if (!t.ok) {
            state.SkipWithError("the sync failed");
            break;
        }
        state.SetIterationTime(t.wall_s);
        state.counters["client_s"] = t.client_s;
        g_initial.push_back(t);
    }
}
BENCHMARK(initial_sync)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);

size_t cards_in(const std::string& book_name)
{
    size_t n = 0;
    std::error_code ignored;
    for (const auto& e : fs::directory_iterator(
             g->dir.file("radicale") + "/storage/collection-root/" + RadicaleServer::user + "/" + book_name, ignored))
        n += e.path().extension() == ".vcf";
    return n;
}

bool wait_until(const std::function<bool()>& done)
{
    auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!done())
        if (Clock::now() > deadline)
            return false;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return true;
}

// Seconds from a save in this process to the card on the server, with `vqdevice sync --watch`
// running on the device; one sample per round.
std::vector<double> watch_upload_seconds(int rounds)
{
    std::string book = seed_book("watch", 0);
    new_device();
    std::string root = vq::fs::device_root();
    if (!vq::sync::save_account(account_for(book)).ok())
        return {};
    std::string out = g->dir.file("watch.out");
    vq::test::Process watcher = vq::test::start_logged(
        { VQ_BENCH_VQDEVICE, "--device", root, "sync", "--watch", "--interval", "3600" }, out);
    std::vector<double> seconds;
    if (watcher.started() &&
        wait_until([&] { return vq::test::read_file(out).find("synced:") != std::string::npos; })) {
        auto db = vq::pim::open_pim();
        for (int r = 0; db.ok() && r < rounds; ++r) {
            // The watch idle again: a save during a run would go up with that run, sooner.
            std::this_thread::sleep_for(std::chrono::seconds(1));
            vq::pim::Contact c;
            c[vq::pim::Field::first_name] = u"Watched";
            c[vq::pim::Field::mobile] = u"+1 555 " + std::u16string(1, char16_t(u'0' + r));
            auto start = Clock::now();
            if (!vq::pim::save_contact(*db.value(), c, nullptr).ok() ||
                !wait_until([&] { return cards_in("watch") == size_t(r + 1); }))
                break;
            seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        }
    }
    watcher.stop(SIGTERM);
    return seconds.size() == size_t(rounds) ? seconds : std::vector<double> {};
}

// The most memory `vqdevice sync --once` holds on a device of its own whose server lists `n`
// cards (a Radicale-like answer of about 170 bytes each) that are gone by the time they are
// fetched: the listing read, the cards to fetch noted, 100 asked for at a time. The server is a
// process of its own, forked without an exec to serve the listing it makes, so that the tool is
// started while this process is small: a child's peak counts the memory of the process it was
// started from until it runs a program of its own.
double listing_peak_mib(int n)
{
    int port_pipe[2];
    if (pipe(port_pipe) != 0)
        return 0;
    vq::test::Process server = vq::test::Process::fork([&] {
        close(port_pipe[0]);
        std::string listing = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<multistatus xmlns=\"DAV:\">";
        listing.reserve(size_t(n) * 180);
        char line[256];
        for (int i = 0; i < n; ++i) {
            std::snprintf(
                line, sizeof line,
                "<response><href>/alice/big/%08x-4a2b-4c3d-8e9f-%012d.vcf</href><propstat><prop><getetag>\"%08x\""
                "</getetag><resourcetype/></prop><status>HTTP/1.1 200 OK</status></propstat></response>\n",
                unsigned(i) * 2654435761u, i, unsigned(i) * 40503u);
            listing += line;
        }
        listing += "</multistatus>";
        const std::string self =
            "<?xml version=\"1.0\"?><multistatus xmlns=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\">"
            "<response><href>/alice/big/</href><propstat><prop><resourcetype><collection/><C:addressbook/>"
            "</resourcetype><displayname>Big</displayname></prop><status>HTTP/1.1 200 OK</status></propstat>"
            "</response></multistatus>";
        vq::test::HttpStub stub([&](const vq::test::HttpExchange& r) -> vq::test::HttpReply {
            using vq::test::HttpStub;
            if (r.method() == "PROPFIND")
                return HttpStub::answer(207, "application/xml",
                                        r.head.find("Depth: 0") != std::string::npos ? self : listing);
            if (r.body.find("sync-collection") != std::string::npos)
                return HttpStub::answer(501, "text/plain", "no such report");
            return HttpStub::answer(207, "application/xml", "<multistatus xmlns=\"DAV:\"/>");
        });
        std::string url = stub.url();
        (void)!write(port_pipe[1], url.data(), url.size());
        close(port_pipe[1]);
        // Until the measuring process is gone or says so.
        pause();
        return 0;
    });
    close(port_pipe[1]);
    char url[128] = "";
    ssize_t got = read(port_pipe[0], url, sizeof url - 1);
    close(port_pipe[0]);
    double peak = 0;
    if (got > 0) {
        new_device();
        std::string root = vq::fs::device_root();
        if (vq::sync::save_account(account_for(std::string(url, size_t(got)) + "alice/big/")).ok()) {
            vq::test::ProgramResult tool = vq::test::start_logged(
                                               { VQ_BENCH_VQDEVICE, "--device", root, "sync", "--once" },
                                               g->dir.file("listing.out"))
                                               .wait();
            if (tool.exit_code == 0)
                peak = tool.peak_mib;
        }
    }
    server.stop(SIGKILL);
    return peak;
}

double median(std::vector<double> v)
{
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    Bench bench;
    g = &bench;
    vq::test::write_file(bench.dir.file("password"), std::string(RadicaleServer::password) + "\n");
    chmod(bench.dir.file("password").c_str(), 0600);
    // First, while this process is small (see listing_peak_mib).
    constexpr int k_listed = 1300000;
    double listing_peak = listing_peak_mib(k_listed);
    if (listing_peak == 0) {
        std::fprintf(stderr, "the sync of a listing of %d cards failed: %s\n", k_listed,
                     vq::test::read_file(bench.dir.file("listing.out")).c_str());
        return 1;
    }
    std::printf("sync --once of a book listing %d cards: %.1f MiB at most\n", k_listed, listing_peak);
    bench.server = std::make_unique<RadicaleServer>(bench.dir.file("radicale"));
    if (!bench.server->running()) {
        std::fprintf(stderr, "radicale did not start: %s\n", bench.server->log().c_str());
        return 1;
    }
    g_big = seed_book("big", 10000);
    g_small = seed_book("small", 100);
    if (!warm(g_big) || !warm(g_small)) {
        std::fprintf(stderr, "the server cannot read the books: %s\n", bench.server->log().c_str());
        return 1;
    }
    auto times = vq::bench::run_benchmarks(argc, argv);
    for (const Timed& t : g_initial)
        std::printf("initial sync of 10,000: %.2f s, %.2f s of it in the client\n", t.wall_s, t.client_s);
    vq::bench::print_figure("sync.initial_10k_s", times["initial_sync/iterations:3/manual_time"] / 1e9, "s");

    // One device per book, synced once; then rounds of one change each, the books in turn. Each
    // device's store stays open between the rounds, as it does in `sync --watch`: opening a store
    // checks every page of it once (about a millisecond per megabyte), which is the store's cost,
    // not the sync's, and a one-shot `sync --once` pays it like every other tool command.
    std::vector<vq::sync::Account> accounts = { account_for(g_big), account_for(g_small) };
    std::vector<std::string> roots;
    std::vector<std::shared_ptr<vq::store::Store>> open_stores;
    for (auto& a : accounts) {
        new_device();
        roots.push_back(vq::fs::device_root());
        auto db = vq::pim::open_pim();
        if (!db.ok())
            return 1;
        open_stores.push_back(db.value());
        if (!timed_sync(a, a.book == g_big ? 10000 : 100).ok)
            return 1;
    }
    std::vector<double> client[2], wall[2];
    for (int round = 0; round < 9; ++round)
        for (int b = 0; b < 2; ++b) {
            if (!change_on_server(accounts[b].book, round))
                return 1;
            vq::fs::set_device_root(roots[b]);
            Timed t = timed_sync(accounts[b], 1);
            if (!t.ok)
                return 1;
            client[b].push_back(t.client_s);
            wall[b].push_back(t.wall_s);
        }
    std::printf(
        "one change, client: 10k %.4f..%.4f s, 100 %.4f..%.4f s; with the server: 10k %.3f..%.3f s, 100 %.3f..%.3f s\n",
        *std::min_element(client[0].begin(), client[0].end()), *std::max_element(client[0].begin(), client[0].end()),
        *std::min_element(client[1].begin(), client[1].end()), *std::max_element(client[1].begin(), client[1].end()),
        *std::min_element(wall[0].begin(), wall[0].end()), *std::max_element(wall[0].begin(), wall[0].end()),
        *std::min_element(wall[1].begin(), wall[1].end()), *std::max_element(wall[1].begin(), wall[1].end()));
    vq::bench::print_figure("sync.one_change_10k_vs_100", median(client[0]) / median(client[1]), "x");
    vq::bench::print_figure("sync.one_change_10k_vs_100_with_server", median(wall[0]) / median(wall[1]), "x");

    std::vector<double> watch = watch_upload_seconds(7);
    if (watch.empty()) {
        std::fprintf(stderr, "the watch did not upload the saved contacts: %s\n",
                     vq::test::read_file(bench.dir.file("watch.out")).c_str());
        return 1;
    }
    std::printf("watch, save to server: %.3f..%.3f s\n", *std::min_element(watch.begin(), watch.end()),
                *std::max_element(watch.begin(), watch.end()));
    vq::bench::print_figure("sync.watch_upload_s", median(watch), "s");
    vq::bench::print_figure("sync.listing_1300k_peak_mib", listing_peak, "MiB");
    return 0;
}
