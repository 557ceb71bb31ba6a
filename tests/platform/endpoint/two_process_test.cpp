// Two real processes: this test program starts a copy of itself as the running instance (a peer
// with the window "MainForm"/"Velquin"), finds that window from here and talks to it.
#include "fakes.h"
#include "support/temp_dir.h"
#include "peer.h"

#include "wm/remote.h"
#include "wm/remote/endpoint.h"
#include "wm/remote/folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace vq::wm::remote;

namespace {

constexpr std::uint64_t k_peer_window = 0x1000;
constexpr std::uint64_t k_own_window = 0x2000;
constexpr UINT MSG_SELECT_TAB = 1025; // the peer answers 100 + lParam
constexpr UINT MSG_PING = 0x404;      // both sides: see ping()
constexpr UINT MSG_DUMP = 0x405;      // the peer writes its call log to $XDG_RUNTIME_DIR/peer.log

// lParam 0 answers 1000; otherwise the window sends MSG_PING with lParam - 1 to the window of
// the other process and answers its answer + 1. Each step waits on the other process.
std::int64_t ping(Endpoint& self, LPCWSTR otherClass, LPCWSTR otherTitle, LPARAM l)
{
    if (l == 0)
        return 1000;
    HWND other = self.find_window(otherClass, otherTitle);
    return other ? self.send(other, MSG_PING, 0, l - 1) + 1 : -1;
}

std::string peer_log_path() { return std::string(std::getenv("XDG_RUNTIME_DIR")) + "/peer.log"; }

// The peer process: its main thread is its UI thread. It runs until killed (or half a minute passes).
int run_peer()
{
    alarm(30);
    const auto ui_thread = std::this_thread::get_id();
    vq::test::FakeUi ui;
    Endpoint* self = nullptr;
    vq::test::FakeOps* ops_ptr = nullptr;
    vq::test::FakeOps ops(
        { { u"MainForm", u"Velquin", k_peer_window } }, [&](UINT msg, WPARAM, LPARAM l) -> std::int64_t {
            switch (msg) {
            case MSG_SELECT_TAB:
                return 100 + l;
            case MSG_PING:
                return ping(*self, u"Parent", u"Test", l);
            case MSG_DUMP: {
                std::ofstream out(peer_log_path());
                auto log = ops_ptr->log();
                auto threads = ops_ptr->threads();
                for (std::size_t i = 0; i < log.size(); ++i)
                    out << log[i] << (threads[i] == ui_thread ? "" : " (not on the UI thread)") << "\n";
                return 1;
            }
            }
            return 0;
        });
    ops_ptr = &ops;
    Endpoint endpoint(ops, ui.dispatch(), [&] { ui.run_pending(); });
    self = &endpoint;
    if (!endpoint.start(default_folder()))
        return 1;
    ui.run_until([] { return false; }, std::chrono::seconds(30));
    return 0;
}

const vq::test::RegisterChildRole peer_role("fake", [](const std::string&) { return run_peer(); });

class TwoProcesses : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        folder = default_folder();
        ASSERT_TRUE(self.start(folder));
        peer = vq::test::start_peer("fake", folder);
        ASSERT_TRUE(peer.started()) << "the peer did not come up";
    }
    void TearDown() override
    {
        end_peer();
        self.stop();
    }
    void end_peer() { peer.stop(SIGKILL); }
    std::vector<std::string> peer_log(HWND proxy)
    {
        EXPECT_EQ(self.send(proxy, MSG_DUMP, 0, 0), 1);
        std::vector<std::string> lines;
        std::ifstream in(peer_log_path());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    vq::test::TempDir runtime;
    std::string folder;
    vq::test::Process peer;
    // This process's own window, run on this (the test's) thread.
    vq::test::FakeOps ops { { { u"Parent", u"Test", k_own_window } }, [this](UINT msg, WPARAM, LPARAM l) {
                               return msg == MSG_PING ? ping(self, u"MainForm", u"Velquin", l) : 0;
                           } };
    vq::test::FakeUi ui;
    Endpoint self { ops, ui.dispatch(), [this] { ui.run_pending(); } };
};

} // namespace

TEST_F(TwoProcesses, SecondInstanceFindsTheRunningCopyAndHandsOver)
{
    HWND running = self.find_window(u"MainForm", u"Velquin");
    ASSERT_NE(running, nullptr);
    EXPECT_TRUE(is_proxy(running));
    EXPECT_EQ(self.find_window(u"MainForm", u"Other"), nullptr); // both must match
    EXPECT_EQ(self.find_window(u"Parent", u"Test"), nullptr);    // our own process is not asked
    EXPECT_TRUE(self.set_foreground(running, 1));
    EXPECT_EQ(self.send(running, MSG_SELECT_TAB, 0, 3), 103);
    EXPECT_TRUE(self.post(running, MSG_SELECT_TAB + 1, 0, 9));
    EXPECT_TRUE(self.is_alive(running));
    // Messages that may carry pointers never leave the process.
    EXPECT_EQ(self.send(running, WM_SETTEXT, 0, 0), 0);
    EXPECT_FALSE(self.post(running, WM_CLOSE, 0, 0));
    // A proxy handle this process never handed out reaches nobody.
    EXPECT_EQ(self.send(reinterpret_cast<HWND>(UINT_PTR(0x7F6)), MSG_SELECT_TAB, 0, 1), 0);

    const std::vector<std::string> expected = {
        "find MainForm Velquin", "find MainForm Other", "find Parent Test", "foreground 4096 owned",
        "send 4096 1025 0 3",    "post 4096 1026 0 9",  "alive 4096",       "send 4096 1029 0 0",
    };
    EXPECT_EQ(peer_log(running), expected);
}

TEST_F(TwoProcesses, ProcessesSendingToEachOtherDoNotDeadlock)
{
    HWND running = self.find_window(u"MainForm", u"Velquin");
    ASSERT_NE(running, nullptr);
    // Depth 2 and more: a request reaches each process while one of its own is still waiting
    // there for its UI thread, which is itself waiting on the other process.
    for (LPARAM depth : { 1, 2, 5 }) {
        EXPECT_EQ(self.send(running, MSG_PING, 0, depth), 1000 + depth) << depth;
    }
    // Our window was reached inside our waits, on this thread: 1, 1 and 3 times for the three
    // depths, each a find and a send.
    EXPECT_EQ(ops.log().size(), 2u * (1 + 1 + 3));
    for (auto id : ops.threads())
        EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(TwoProcesses, DeadPeerAnswersNothingAndItsSocketIsCleanedUp)
{
    HWND running = self.find_window(u"MainForm", u"Velquin");
    ASSERT_NE(running, nullptr);
    std::string socket = socket_path(folder, peer.pid());
    end_peer(); // killed: it leaves its socket behind
    ASSERT_TRUE(std::filesystem::exists(socket));
    EXPECT_EQ(self.send(running, MSG_SELECT_TAB, 0, 3), 0);
    EXPECT_FALSE(self.post(running, MSG_SELECT_TAB, 0, 3));
    EXPECT_FALSE(self.set_foreground(running, 1));
    EXPECT_FALSE(self.is_alive(running));
    EXPECT_FALSE(std::filesystem::exists(socket)); // refused connections remove it
    EXPECT_EQ(self.find_window(u"MainForm", u"Velquin"), nullptr);
}
