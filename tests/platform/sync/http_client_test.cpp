// Requests against a server that answers a byte now and then: each ends by its deadline, or at
// once when a stop is asked for, however slowly the answer comes.
#include "sync/http_client.h"

#include "support/http_stub.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;
using vq::test::HttpStub;

// Two bytes a second for 40 s: an answer that never stalls, and never ends in time.
HttpStub slow_server()
{
    return HttpStub([](const vq::test::HttpExchange&) {
        return vq::test::HttpReply(HttpStub::answer(200, "text/plain", std::string(80, 'x')), 500ms);
    });
}

TEST(SyncHttp, ARequestEndsByItsDeadline)
{
    HttpStub slow = slow_server();
    vq::sync::HttpClient http({ "alice", "secret" }, "");
    http.set_deadline(1s);
    auto answer = http.send({ "GET", slow.url(), {}, {} });
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.status().trouble(), vq::sync::Trouble::network);
    EXPECT_NE(answer.status().message().find("was not answered within 1 s"), std::string::npos) << answer.status().message();
}

TEST(SyncHttp, ARequestEndsWhenAStopIsAskedFor)
{
    HttpStub slow = slow_server();
    vq::sync::HttpClient http({ "alice", "secret" }, "");
    std::atomic<bool> stop = false;
    http.set_stop(&stop);
    std::thread asker([&] {
        std::this_thread::sleep_for(1s);
        stop = true;
    });
    auto answer = http.send({ "GET", slow.url(), {}, {} });
    asker.join();
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.status().trouble(), vq::sync::Trouble::stopped) << answer.status().message();
}

} // namespace
