// A sync cut short (the server failing, the connection breaking, the process killed) leaves the
// store with whole batches only, and the next run finishes the job without doubling a card or
// making a conflict out of its own upload. The faults come from a proxy between the sync and a
// real server; the killed process is a child running the sync, killed by the proxy at the
// request the test picks.
#include "sync_fixture.h"

#include "support/child_process.h"
#include "support/http_stub.h"

#include <mutex>

namespace {

using vq::test::HttpExchange;
using vq::test::HttpStub;
using vq::test::SyncTest;

constexpr size_t k_batch = 10;

// The child: "DEVICE\nBOOK\nPASSWORD-FILE" in, a sync of that device, exit 0 when it succeeded.
vq::test::RegisterChildRole sync_role("sync", [](const std::string& arg) {
    std::vector<std::string> parts;
    for (size_t at = 0; at <= arg.size();) {
        size_t end = std::min(arg.find('\n', at), arg.size());
        parts.push_back(arg.substr(at, end - at));
        at = end + 1;
    }
    if (parts.size() != 3)
        return 98;
    vq::fs::set_device_root(parts[0]);
    vq::sync::Account a;
    a.url = a.book = parts[1];
    a.user = vq::test::RadicaleServer::user;
    a.password_file = parts[2];
    vq::sync::SyncOptions options;
    options.batch = k_batch;
    vq::sync::SyncReport report;
    return vq::sync::sync_account(a, options, report).ok() ? 0 : 1;
});

bool is_multiget(const HttpExchange& r) { return r.body.find("addressbook-multiget") != std::string::npos; }
bool is_put(const HttpExchange& r) { return r.method() == "PUT"; }

// A proxy to the server that lets `fault` decide, per request, what happens instead.
class FaultyProxy {
public:
    enum class Fault { none, answer_503, close, kill_before, kill_after };
    using Pick = std::function<Fault(const HttpExchange&, int nth_of_kind)>;

    FaultyProxy(int upstream, std::function<bool(const HttpExchange&)> kind, Pick pick)
        : m_stub([=, this](const HttpExchange& r) {
            int nth = 0;
            {
                std::lock_guard guard(m_lock);
                if (kind(r))
                    nth = ++m_count;
            }
            Fault f = m_enabled && nth ? pick(r, nth) : Fault::none;
            if (f == Fault::answer_503)
                return HttpStub::answer(503, "text/plain", "busy");
            if (f == Fault::close)
                return std::string();
            if (f == Fault::kill_before) {
                kill_child(); // the request never reaches the server
                return std::string();
            }
            std::string answer = HttpStub::forward(upstream, r);
            if (f == Fault::kill_after)
                kill_child();
            return f == Fault::kill_after ? std::string() : answer;
        })
    {
    }

    std::string url() const { return m_stub.url(); }
    void enable(bool on) { m_enabled = on; }
    std::atomic<pid_t> child = -1;

private:
    void kill_child()
    {
        if (child > 0)
            ::kill(child, SIGKILL);
    }

    std::mutex m_lock;
    int m_count = 0;
    std::atomic<bool> m_enabled = false;
    HttpStub m_stub;
};

class Interrupted : public SyncTest {
protected:
    // Device A puts `n` contacts on the server.
    void fill_server(int n)
    {
        auto a = account();
        for (int i = 0; i < n; ++i)
            add("A", u"Person",
                u"N" + std::u16string(1, char16_t(u'A' + i / 26)) + std::u16string(1, char16_t(u'a' + i % 26)),
                u"+1 555 " + std::u16string(1, char16_t(u'0' + i % 10)));
        ASSERT_TRUE(sync("A", a).ok());
        ASSERT_EQ(m_server.stored_cards().size(), size_t(n));
    }

    // The sync of `device` run in a child process through `proxy`; its exit code (-1: killed).
    int sync_in_child(FaultyProxy& proxy, const std::string& device, const std::string& book)
    {
        on(device);
        vq::test::Process child = vq::test::spawn_child("sync", m_dir.file("device-" + device) + "\n" + book + "\n" +
                                                                    password_file());
        proxy.child = child.pid(); // the proxy's thread kills it by its number
        int code = child.wait().exit_code;
        proxy.child = -1;
        return code;
    }

    size_t synced_items(const std::string& device)
    {
        on(device);
        auto db = pim();
        vq::sync::SyncState state(*db);
        size_t n = 0;
        EXPECT_TRUE(db->read([&] {
                          auto items = state.items();
                          n = items.ok() ? items->size() : 0;
                          return items.status();
                      }).ok());
        return n;
    }

    static std::vector<std::string> uids(const std::vector<std::string>& cards)
    {
        std::vector<std::string> out;
        for (const auto& c : cards)
            out.push_back(vq::sync::uid_in(c));
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(Interrupted, DownloadCutShortKeepsWholeBatchesAndFinishesNextTime)
{
    fill_server(25);
    struct Case {
        const char* name;
        FaultyProxy::Fault fault;
        bool in_child;
    };
    const Case cases[] = {
        { "server fails", FaultyProxy::Fault::answer_503, false },
        { "connection breaks", FaultyProxy::Fault::close, false },
        { "process killed", FaultyProxy::Fault::kill_before, true },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::string device = std::string("B-") + k.name;
        FaultyProxy proxy(m_server.port(), is_multiget,
                          [&](const HttpExchange&, int nth) { return nth == 2 ? k.fault : FaultyProxy::Fault::none; });
        auto b = account(proxy.url());
        proxy.enable(true);
        if (k.in_child) {
            EXPECT_EQ(sync_in_child(proxy, device, b.book), -1);
        } else {
            auto failed = sync(device, b, nullptr, vq::sync::SyncOptions { true, k_batch });
            EXPECT_FALSE(failed.ok());
            EXPECT_TRUE(vq::sync::passing(failed.trouble())) << failed.message();
        }
        EXPECT_EQ(contacts(device).size(), k_batch);
        EXPECT_EQ(synced_items(device), k_batch);
        ASSERT_TRUE(sync(device, b, nullptr, vq::sync::SyncOptions { true, k_batch }).ok());
        EXPECT_EQ(contacts(device), contacts("A"));
        EXPECT_EQ(synced_items(device), 25u);
    }
}

TEST_F(Interrupted, UploadCutShortNeitherLosesNorDoublesACard)
{
    struct Case {
        const char* name;
        FaultyProxy::Fault fault;
        bool in_child;
        size_t on_server; // cards the server holds after the cut
    };
    const Case cases[] = {
        { "server fails", FaultyProxy::Fault::answer_503, false, 4 },
        { "killed before the PUT", FaultyProxy::Fault::kill_before, true, 4 },
        { "killed after the PUT landed", FaultyProxy::Fault::kill_after, true, 5 },
    };
    int round = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::string device = "U" + std::to_string(++round);
        FaultyProxy proxy(m_server.port(), is_put,
                          [&](const HttpExchange&, int nth) { return nth == 5 ? k.fault : FaultyProxy::Fault::none; });
        // Names of this case's own: cards equal to another case's would be linked to those.
        for (int i = 0; i < 12; ++i)
            add(device, u"Up" + std::u16string(1, char16_t(u'0' + round)),
                u"Load" + std::u16string(1, char16_t(u'a' + i)), u"+1 " + std::u16string(1, char16_t(u'0' + i % 10)));
        auto through = account(proxy.url());
        proxy.enable(true);
        size_t before = m_server.stored_cards().size();
        if (k.in_child) {
            EXPECT_EQ(sync_in_child(proxy, device, through.book), -1);
        } else {
            EXPECT_FALSE(sync(device, through).ok());
        }
        EXPECT_EQ(m_server.stored_cards().size() - before, k.on_server);
        vq::sync::SyncReport report;
        ASSERT_TRUE(sync(device, through, &report).ok());
        EXPECT_EQ(report.conflicts, 0);
        auto cards = m_server.stored_cards();
        EXPECT_EQ(cards.size() - before, 12u);
        auto all = uids(cards);
        EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "a UID twice";
        // The cases share the book: each device holds every case's cards.
        EXPECT_EQ(contacts(device).size(), cards.size());
        EXPECT_EQ(synced_items(device), cards.size());
    }
}

// The server stores a card's lines in an order of its own and writes their names in upper case:
// the version it gives back of an edit whose PUT landed before the process was killed is still
// this device's own, no conflict.
TEST_F(Interrupted, AnEditThatLandedBeforeTheKillIsNoConflict)
{
    vq::pim::Contact c;
    c[vq::pim::Field::first_name] = u"Kira";
    c[vq::pim::Field::last_name] = u"Kept";
    c.kept_lines = { "X-ZULU:last", "x-alpha;x-b=1;X-A=2:first", "item1.X-ABLabel:label" };
    CEOID kira = add("E", c);
    FaultyProxy proxy(m_server.port(), is_put, [](const HttpExchange&, int) { return FaultyProxy::Fault::kill_after; });
    auto through = account(proxy.url());
    ASSERT_TRUE(sync("E", through).ok());
    change("E", kira, vq::pim::Field::mobile, u"+1 555 7");
    proxy.enable(true);
    EXPECT_EQ(sync_in_child(proxy, "E", through.book), -1);
    proxy.enable(false);
    auto cards = m_server.stored_cards();
    ASSERT_EQ(cards.size(), 1u);
    ASSERT_NE(cards[0].find("+1 555 7"), std::string::npos) << "the edit landed";
    vq::sync::SyncReport report;
    ASSERT_TRUE(sync("E", through, &report).ok());
    EXPECT_EQ(report.conflicts, 0);
    EXPECT_EQ(contacts("E"), (std::vector<std::string> { "Kept, Kira | +1 555 7 | " }));
}

} // namespace
