// Many processes writing the device's stores at once while the program runs on it: every write
// lands, the missed-call counter counts every call, and every store passes SQLite's integrity
// check afterwards, also after the program was killed.
#include "program_fixture.h"
#include "support/lines.h"

#include <sqlite3.h>

#include <functional>

namespace {

using namespace vq::test;

// Runs SQLite's own check on one store and returns its text, "ok" when the store is sound. The
// file is opened read-only, so a missing store isn't created and reports "cannot open". That text
// also stays when the check yields no row.
std::string integrity(const std::string& path)
{
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        sqlite3_exec(
            db, "PRAGMA integrity_check",
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) = values[0] ? values[0] : "";
                // Zero lets the remaining rows come. Each row overwrites the text, so of several
                // problems the last is returned.
                return 0;
            },
            &result, nullptr);
    // SQLite can hand out a handle even when opening fails, so it is closed on both paths.
    sqlite3_close(db);
    return result;
}

class ManyWriters : public ProgramTest {
protected:
    // velquin idling in a long sleep on the device, once its endpoint listens (it is then past
    // its start, with its stores open and their change feeds watching).
    Process start_idle_program()
    {
        Process program = start("sleep 999999\n");
        // The endpoint is named after the process id, in the test's own folder, which start()
        // passes as XDG_RUNTIME_DIR.
        std::string endpoint = file("velquin/" + std::to_string(program.pid()) + ".sock");
        // Polls for at most 3000 × 10 ms, about 30 seconds.
        for (int i = 0; i < 3000 && !std::filesystem::exists(endpoint); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(std::filesystem::exists(endpoint)) << "the program did not start";
        return program;
    }

    // `writers` threads at once, each calling `write(thread)`.
    static void at_once(int writers, const std::function<void(int)>& write, std::vector<std::thread>& threads)
    {
        // Each thread keeps its own copy of `write`, so the caller's temporary may end with this
        // call. What the lambda captured by reference must live until the caller joins.
        for (int t = 0; t < writers; ++t)
            threads.emplace_back(write, t);
    }
};

TEST_F(ManyWriters, EveryWriteLandsWhileTheProgramRuns)
{
    tool({ "init", "--demo" });
    // The demo data already fills the stores, so later checks compare growth against these counts.
    std::size_t calls_before = lines_of(tool({ "calls", "list" })).size();
    std::size_t sim_before = lines_of(tool({ "sim", "list" })).size();
    std::size_t contacts_before = lines_of(tool({ "contacts", "list" })).size();
    unsigned long missed_before = std::stoul(tool({ "reg", "get", "HKCU\\System\\State\\Phone", "Missed Call Count" }));
    for (int t = 0; t < 2; ++t) {
        std::string cards;
        for (int i = 0; i < 20; ++i)
            cards += vcard("Load" + std::to_string(t), "Card" + std::to_string(i),
                           "+1 555 7" + std::to_string(t * 100 + i));
        write_file(file("cards" + std::to_string(t) + ".vcf"), cards);
    }

    Process program = start_idle_program();
    ASSERT_TRUE(program.started());
    std::vector<std::thread> threads;
    // 8 threads × 20 calls make 160, all raising one counter; an update lost between two processes
    // would leave it short.
    at_once(
        8,
        [&](int t) {
            for (int i = 0; i < 20; ++i)
                tool({ "call", "missed", "0800 " + std::to_string(t * 100 + i) });
        },
        threads);
    // Each thread has its own key: thread 3 writes V0 to V9 with 300 to 309, so every value can be
    // checked by itself.
    at_once(
        4,
        [&](int t) {
            for (int i = 0; i < 10; ++i)
                tool({ "reg", "set", "HKCU\\Software\\Load\\T" + std::to_string(t),
                       std::string("V") + std::to_string(i), std::to_string(t * 100 + i), "--dword" });
        },
        threads);
    at_once(
        2,
        [&](int t) {
            for (int i = 0; i < 5; ++i)
                tool({ "sim", "add", "Load " + std::to_string(t * 10 + i), "0" + std::to_string(t * 10 + i) });
        },
        threads);
    at_once(
        2,
        [&](int t) {
            tool({ "contacts", "import", file("cards" + std::to_string(t) + ".vcf") });
        },
        threads);
    // Joining comes before the kill, so every write has finished and only the program is cut off.
    for (std::thread& t : threads)
        t.join();
    EXPECT_TRUE(program.running()) << "the program ended while the writers wrote";
    // SIGKILL can't be caught, so the stores are checked as they stand without an orderly
    // shutdown.
    program.stop(SIGKILL);

    EXPECT_EQ(lines_of(tool({ "calls", "list" })).size(), calls_before + 160);
    EXPECT_EQ(tool({ "reg", "get", "HKCU\\System\\State\\Phone", "Missed Call Count" }),
              std::to_string(missed_before + 160) + "\n");
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(tool({ "reg", "get", "HKCU\\Software\\Load\\T" + std::to_string(t),
                             std::string("V") + std::to_string(i) }),
                      std::to_string(t * 100 + i) + "\n");
    EXPECT_EQ(lines_of(tool({ "sim", "list" })).size(), sim_before + 10);
    EXPECT_EQ(lines_of(tool({ "contacts", "list" })).size(), contacts_before + 40);
    for (const char* store : { "registry.db", "pim.vol", "sim.db", "messages.db" })
        EXPECT_EQ(integrity(device() + "/" + store), "ok") << store;
}

} // namespace
