// The endpoint server over real sockets: requests answered on the UI thread, bad peers
// disconnected without effect, other users turned away, shutdown with requests in flight.
#include "fakes.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "frames.h"

#include "wm/remote/client.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <future>

using namespace vq::wm::remote;
using vq::test::Bytes;

namespace {

// The pretend window 0x1000 answers a message with 2 * lParam + wParam.
vq::test::FakeOps make_ops()
{
    // For example, wParam 1 and lParam 3 give 2 * 3 + 1 = 7. The cast keeps the sum signed, so 0
    // and -4 give -8.
    return vq::test::FakeOps({ { u"MainForm", u"Velquin", 0x1000 } },
                             [](UINT, WPARAM w, LPARAM l) { return std::int64_t(2 * l + LPARAM(w)); });
}

// A blocking connection with a receive time-out, for speaking raw bytes to the server.
vq::wm::remote::Fd raw_connect(const std::string& path)
{
    Fd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    // The address was zeroed and the copy stops one byte early, so the path stays NUL-terminated.
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    // Ten seconds without data make recv fail, so a server that neither answers nor closes fails a
    // test instead of hanging it.
    timeval tv { 10, 0 };
    setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    if (connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        return Fd();
    return fd;
}

void write_all(int fd, const Bytes& bytes)
{
    // The server may close while bytes are still being written. MSG_NOSIGNAL turns that into a
    // failed send, where SIGPIPE would end the whole test program.
    ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
}

// Everything the server sends until it closes; nullopt when it keeps the connection open.
std::optional<Bytes> read_to_close(int fd)
{
    // Left empty when the server closes without sending anything, which callers tell apart from
    // nullopt.
    Bytes all;
    std::uint8_t buf[64];
    for (;;) {
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n == 0)
            return all;
        // Reached on the receive time-out and on other receive errors.
        if (n < 0)
            return std::nullopt;
        all.insert(all.end(), buf, buf + n);
    }
}

// Runs one server with a pretend window and a UI thread of its own for each test. The order of the
// members matters: the path needs the folder, and the server is built from the operations and the
// dispatcher, so it comes last and is destroyed first.
class EndpointServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The UI thread runs before the server accepts requests, so a request has somewhere to be
        // carried out.
        ui.start();
        ASSERT_TRUE(server.start(path));
    }
    void TearDown() override
    {
        // A test may already have stopped both, so each stop has to tolerate a second call.
        ui.stop();
        server.stop();
    }

    vq::test::TempDir folder;
    std::string path = folder.path() + "/1.sock";
    vq::test::FakeOps ops = make_ops();
    vq::test::FakeUi ui;
    Server server { ops, ui.dispatch() };
};

} // namespace

TEST_F(EndpointServer, RequestsAreCarriedOutOnTheUiThread)
{
    using vq::test::find_request;
    using vq::test::handle_request;
    using vq::test::message_request;
    // Each row gives the expected answer and the expected log line, where handles are decimal:
    // 0x1000 is 4096 and 0x2000 is 8192. No window has handle 0x2000, yet those requests still
    // reach the operations and are logged, with answer 0. A copy answers its tag plus the sum of
    // its bytes: 7 + 1 + 2 + 3 = 13.
    struct Case {
        Request request;
        std::int64_t reply;
        const char* call;
    } cases[] = {
        { find_request(u"MainForm", u"Velquin"), 0x1000, "find MainForm Velquin" },
        { find_request(u"MainForm", u"Other"), 0, "find MainForm Other" },
        { find_request(std::nullopt, u"Velquin"), 0x1000, "find <any> Velquin" },
        { message_request(Op::send, 0x1000, 1025, 1, 3), 7, "send 4096 1025 1 3" },
        { message_request(Op::send, 0x1000, 0xBFFF, 0, -4), -8, "send 4096 49151 0 -4" },
        { message_request(Op::send, 0x2000, 1025, 1, 3), 0, "send 8192 1025 1 3" },
        { message_request(Op::post, 0x1000, 1026, 0, 1), 1, "post 4096 1026 0 1" },
        { message_request(Op::post, 0x2000, 1026, 0, 1), 0, "post 8192 1026 0 1" },
        { handle_request(Op::foreground, 0x1000, 1), 1, "foreground 4096 owned" },
        { handle_request(Op::foreground, 0x1000, 0), 1, "foreground 4096" },
        { handle_request(Op::alive, 0x1000), 1, "alive 4096" },
        { handle_request(Op::alive, 0x2000), 0, "alive 8192" },
        { vq::test::copy_request(0x1000, 7, { 1, 2, 3 }), 13, "copy 4096 7 3" },
        { vq::test::copy_request(0x1000, 5, Bytes(VQ_COPYDATA_MAX, 1)), 5 + VQ_COPYDATA_MAX, "copy 4096 5 32768" },
        { vq::test::copy_request(0x2000, 7, { 1 }), 0, "copy 8192 7 1" },
    };
    // Calls are made one after another, each waiting for its answer, so the log must match in
    // order and hold no extra entries.
    std::vector<std::string> expected_log;
    for (const auto& c : cases) {
        CallResult result = call_endpoint(path, c.request, nullptr);
        EXPECT_EQ(result.status, Connect::ok) << c.call;
        EXPECT_EQ(result.value, std::optional<std::int64_t>(c.reply)) << c.call;
        expected_log.push_back(c.call);
    }
    EXPECT_EQ(ops.log(), expected_log);
    for (auto id : ops.threads())
        EXPECT_EQ(id, ui.thread());
}

TEST_F(EndpointServer, MalformedRequestsAreDisconnectedWithoutEffect)
{
    std::vector<vq::test::Malformed> frames = vq::test::malformed_frames();
    Bytes good = encode_request(vq::test::message_request(Op::send, 0x1000, 1025, 0, 0));
    // Peers that stop part-way are closed when their time is up.
    frames.push_back({ "says nothing", {} });
    frames.push_back({ "half a header", Bytes(good.begin(), good.begin() + 6) });
    frames.push_back({ "header only", Bytes(good.begin(), good.begin() + k_header_size) });
    frames.push_back({ "one byte short", Bytes(good.begin(), good.end() - 1) });
    std::vector<Fd> conns;
    for (const auto& f : frames) {
        conns.push_back(raw_connect(path));
        ASSERT_TRUE(conns.back()) << f.what;
        if (!f.bytes.empty())
            write_all(conns.back().get(), f.bytes);
    }
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(read_to_close(conns[i].get()), std::optional<Bytes>(Bytes())) << frames[i].what;
    EXPECT_TRUE(ops.log().empty());
    // The server still answers afterwards.
    EXPECT_EQ(call_endpoint(path, vq::test::handle_request(Op::alive, 0x1000), nullptr).value,
              std::optional<std::int64_t>(1));
}

TEST_F(EndpointServer, SilentPeerDoesNotHoldUpOthers)
{
    // Connects first and sends nothing, so a server that served one peer at a time would be stuck
    // on it.
    Fd silent = raw_connect(path);
    ASSERT_TRUE(silent);
    // Runs on another thread so that the wait below can be bounded.
    auto answer = std::async(std::launch::async, [&] {
        return call_endpoint(path, vq::test::message_request(Op::send, 0x1000, 1025, 0, 5), nullptr).value;
    });
    // Well inside the silent peer's read time-out.
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(1)), std::future_status::ready);
    // 2 * 5 + 0.
    EXPECT_EQ(answer.get(), std::optional<std::int64_t>(10));
}

TEST_F(EndpointServer, StopRemovesTheSocket)
{
    ASSERT_TRUE(std::filesystem::exists(path));
    // Repeated by TearDown afterwards.
    ui.stop();
    server.stop();
    EXPECT_FALSE(std::filesystem::exists(path));
    // With the socket file gone the status is missing, which is distinct from failed.
    EXPECT_EQ(call_endpoint(path, vq::test::handle_request(Op::alive, 0x1000), nullptr).status, Connect::missing);
}

// A peer whose process runs as another user: the connection is closed before its request is read.
TEST(EndpointPeer, OtherUserIsTurnedAway)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    vq::test::TempDir folder;
    // Open to all, so that only the peer check stands in the other user's way.
    ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
    std::string path = folder.path() + "/1.sock";
    vq::test::FakeOps ops = make_ops();
    vq::test::FakeUi ui;
    ui.start();
    Server server(ops, ui.dispatch());
    ASSERT_TRUE(server.start(path));
    ASSERT_EQ(chmod(path.c_str(), 0777), 0);
    Bytes request = encode_request(vq::test::message_request(Op::send, 0x1000, 1025, 0, 1));

    // Exit code of a child that sends the request as `uid`: 0 closed without a reply,
    // 1 answered, 2 could not connect. Forked without an exec: the request is this process's.
    auto run_as = [&](uid_t uid) {
        return vq::test::Process::fork([&] {
                   if (setgid(uid) != 0 || setuid(uid) != 0)
                       return 3;
                   Fd fd = raw_connect(path);
                   if (!fd)
                       return 2;
                   send(fd.get(), request.data(), request.size(), MSG_NOSIGNAL);
                   std::uint8_t buf[32];
                   return recv(fd.get(), buf, sizeof buf, 0) > 0 ? 1 : 0;
               })
            .wait()
            .exit_code;
    };
    EXPECT_EQ(run_as(65534), 0);
    EXPECT_TRUE(ops.log().empty());
    EXPECT_EQ(run_as(0), 1);
    EXPECT_EQ(ops.log(), std::vector<std::string> { "send 4096 1025 0 1" });
    ui.stop();
    server.stop();
}

// The other way round: a listener of another user in our place is not talked to.
TEST(EndpointPeer, ListenerOfAnotherUserIsNotTrusted)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to listen as another user";
    Bytes reply = encode_reply(Op::alive, 1);
    struct Case {
        uid_t uid;
        Connect status;
        std::optional<std::int64_t> value;
    } cases[] = { { 65534, Connect::failed, std::nullopt }, { 0, Connect::ok, 1 } };
    for (const auto& [uid, status, value] : cases) {
        vq::test::TempDir folder;
        ASSERT_EQ(chmod(folder.path().c_str(), 0777), 0);
        std::string path = folder.path() + "/1.sock";
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        // Listens as `uid`, reads one request and answers it with a well-formed reply; forked
        // without an exec, so that the reply is this process's.
        vq::test::Process child = vq::test::Process::fork([&] {
            if (setgid(uid) != 0 || setuid(uid) != 0)
                return 3;
            int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr {};
            addr.sun_family = AF_UNIX;
            std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
            if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 1) != 0)
                return 2;
            chmod(path.c_str(), 0777);
            [[maybe_unused]] auto w = write(ready[1], "r", 1);
            int conn = accept(fd, nullptr, nullptr);
            std::uint8_t request[k_header_size + 8];
            recv(conn, request, sizeof request, MSG_WAITALL);
            send(conn, reply.data(), reply.size(), MSG_NOSIGNAL);
            close(conn);
            return 0;
        });
        close(ready[1]);
        char c = 0;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        close(ready[0]);
        CallResult result = call_endpoint(path, vq::test::handle_request(Op::alive, 0x1000), nullptr);
        EXPECT_EQ(result.status, status) << uid;
        EXPECT_EQ(result.value, value) << uid;
        child.stop(SIGKILL);
    }
}

TEST(EndpointPeer, SameUserPassesThePeerCheck)
{
    int pair[2];
    // Both ends are created by this process, so the credentials the kernel reports are our own.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    Fd a(pair[0]), b(pair[1]);
    EXPECT_TRUE(peer_is_same_user(a.get()));
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    Fd r(pipefd[0]), w(pipefd[1]);
    EXPECT_FALSE(peer_is_same_user(r.get())); // no peer credentials on a pipe
}

// Stopping while a request waits for the UI thread: the caller sees the connection close, and
// the task, should the UI thread still run it, touches nothing, even once the server runs again.
TEST(EndpointShutdown, QueuedRequestIsDroppedOnStop)
{
    vq::test::TempDir folder;
    std::string path = folder.path() + "/1.sock";
    vq::test::FakeOps ops = make_ops();
    std::mutex mutex;
    std::vector<std::function<void()>> queued;
    // Stands in for a UI thread that is busy: tasks are kept and run when the test chooses. The
    // mutex is needed because the server hands them over while the test's thread looks at the
    // list.
    Server server(ops, [&](std::function<void()> task) {
        std::lock_guard lock(mutex);
        queued.push_back(std::move(task));
    });
    auto send_async = [&](LPARAM l) {
        // The value is copied because the lambda's parameter is gone once send_async returns,
        // while the path outlives the call.
        return std::async(std::launch::async, [&path, l] {
            return call_endpoint(path, vq::test::message_request(Op::send, 0x1000, 1025, 0, l), nullptr);
        });
    };
    // Waits up to about five seconds, 1000 rounds of 5 ms. The inner block releases the mutex
    // before sleeping, so that a task can be added meanwhile. Tasks are never removed, so n counts
    // from the start of the test.
    auto wait_queued = [&](std::size_t n) {
        for (int i = 0; i < 1000; ++i) {
            {
                std::lock_guard lock(mutex);
                if (queued.size() >= n)
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    };

    ASSERT_TRUE(server.start(path));
    auto first = send_async(5);
    ASSERT_TRUE(wait_queued(1));
    server.stop();
    CallResult result = first.get();
    // The connection itself succeeded. The missing value is what shows that no answer came.
    EXPECT_EQ(result.status, Connect::ok);
    EXPECT_EQ(result.value, std::nullopt);

    ASSERT_TRUE(server.start(path));
    // Runs the task left from the first run while the server is up again, so a mere check that the
    // server is running would let it through. It must still leave the log empty.
    queued[0]();
    EXPECT_TRUE(ops.log().empty());
    auto second = send_async(6);
    ASSERT_TRUE(wait_queued(2));
    // Here the test's thread plays the UI thread, and the waiting caller gets 2 * 6 + 0 = 12.
    queued[1]();
    EXPECT_EQ(second.get().value, std::optional<std::int64_t>(12));
    // The message with lParam 5 is absent, so the dropped request had no late effect either.
    EXPECT_EQ(ops.log(), std::vector<std::string> { "send 4096 1025 0 6" });
    server.stop();
}
