// Many processes writing the device's stores at once while the program runs on it: every write
// lands, the missed-call counter counts every call, and every store passes SQLite's integrity
// check afterwards, also after the program was killed.
#include "support/run_program.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

std::size_t line_count(const std::string& text)
{
    std::size_t n = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        ++n;
    return n;
}

std::string integrity(const std::string& path)
{
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        sqlite3_exec(db, "PRAGMA integrity_check", [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] ? values[0] : "";
            return 0;
        }, &result, nullptr);
    sqlite3_close(db);
    return result;
}

class ManyWriters : public ::testing::Test {
protected:
    std::string device() const { return m_dir.file("device"); }

    vq::test::ProgramResult tool(std::vector<std::string> args)
    {
        args.insert(args.begin(), { "--device", device() });
        return vq::test::run_program(VQ_VQDEVICE_EXE, args, {});
    }

    // velquin headless on the device, idling in a long sleep; its pid once its endpoint listens
    // (it is then past its start and has its stores open).
    pid_t start_program()
    {
        vq::test::write_file(m_dir.file("script"), "sleep 999999\n");
        std::filesystem::create_directories(m_dir.file("run"));
        std::vector<std::string> env_text = { "VELQUIN_DISPLAY=headless", "VELQUIN_DEVICE=" + device(),
                                              "VELQUIN_SCRIPT=" + m_dir.file("script"),
                                              "XDG_RUNTIME_DIR=" + m_dir.file("run"), "HOME=" + m_dir.path(),
                                              "XDG_DATA_HOME=" + m_dir.file("data") };
        for (const char* name : { "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS" })
            if (const char* value = std::getenv(name))
                env_text.push_back(std::string(name) + "=" + value);
        std::vector<char*> env;
        for (std::string& e : env_text)
            env.push_back(e.data());
        env.push_back(nullptr);
        std::string exe = VQ_VELQUIN_EXE;
        char* argv[] = { exe.data(), nullptr };
        pid_t pid = 0;
        if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, env.data()) != 0)
            return -1;
        std::string endpoint = m_dir.file("run/velquin/" + std::to_string(pid) + ".sock");
        for (int i = 0; i < 3000 && !std::filesystem::exists(endpoint); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(std::filesystem::exists(endpoint)) << "the program did not start";
        return pid;
    }

    // Runs `writers` threads at once, each calling `write(thread)`.
    static void at_once(int writers, const std::function<void(int)>& write, std::vector<std::thread>& threads)
    {
        for (int t = 0; t < writers; ++t)
            threads.emplace_back(write, t);
    }

    vq::test::TempDir m_dir;
};

TEST_F(ManyWriters, EveryWriteLandsWhileTheProgramRuns)
{
    ASSERT_EQ(tool({ "init", "--demo" }).exit_code, 0);
    std::size_t calls_before = line_count(tool({ "calls", "list" }).out);
    std::size_t sim_before = line_count(tool({ "sim", "list" }).out);
    std::size_t contacts_before = line_count(tool({ "contacts", "list" }).out);
    unsigned missed_before = std::stoul(tool({ "reg", "get", "HKCU\\System\\State\\Phone", "Missed Call Count" }).out);
    for (int t = 0; t < 2; ++t) {
        std::string cards;
        for (int i = 0; i < 20; ++i)
            cards += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Load" + std::to_string(t) + ";Card" + std::to_string(i) +
                     "\r\nTEL;TYPE=CELL:+1 555 7" + std::to_string(t * 100 + i) + "\r\nEND:VCARD\r\n";
        vq::test::write_file(m_dir.file("cards" + std::to_string(t) + ".vcf"), cards);
    }

    pid_t program = start_program();
    ASSERT_GT(program, 0);
    std::atomic<int> failures = 0;
    auto expect_ok = [&](const vq::test::ProgramResult& r) {
        if (r.exit_code != 0) {
            ++failures;
            ADD_FAILURE() << r.err;
        }
    };
    std::vector<std::thread> threads;
    at_once(8, [&](int t) {
        for (int i = 0; i < 20; ++i)
            expect_ok(tool({ "call", "missed", "0800 " + std::to_string(t * 100 + i) }));
    }, threads);
    at_once(4, [&](int t) {
        for (int i = 0; i < 10; ++i)
            expect_ok(tool({ "reg", "set", "HKCU\\Software\\Load\\T" + std::to_string(t), "V" + std::to_string(i),
                             std::to_string(t * 100 + i), "--dword" }));
    }, threads);
    at_once(2, [&](int t) {
        for (int i = 0; i < 5; ++i)
            expect_ok(tool({ "sim", "add", "Load " + std::to_string(t * 10 + i), "0" + std::to_string(t * 10 + i) }));
    }, threads);
    at_once(2, [&](int t) { expect_ok(tool({ "contacts", "import", m_dir.file("cards" + std::to_string(t) + ".vcf") })); },
            threads);
    for (std::thread& t : threads)
        t.join();
    int status = 0;
    EXPECT_EQ(waitpid(program, &status, WNOHANG), 0) << "the program ended while the writers wrote";
    kill(program, SIGKILL);
    waitpid(program, &status, 0);
    ASSERT_EQ(failures, 0);

    EXPECT_EQ(line_count(tool({ "calls", "list" }).out), calls_before + 160);
    EXPECT_EQ(tool({ "reg", "get", "HKCU\\System\\State\\Phone", "Missed Call Count" }).out,
              std::to_string(missed_before + 160) + "\n");
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(tool({ "reg", "get", "HKCU\\Software\\Load\\T" + std::to_string(t), "V" + std::to_string(i) }).out,
                      std::to_string(t * 100 + i) + "\n");
    EXPECT_EQ(line_count(tool({ "sim", "list" }).out), sim_before + 10);
    EXPECT_EQ(line_count(tool({ "contacts", "list" }).out), contacts_before + 40);
    for (const char* store : { "registry.db", "pim.vol", "sim.db", "messages.db" })
        EXPECT_EQ(integrity(device() + "/" + store), "ok") << store;
}

} // namespace
