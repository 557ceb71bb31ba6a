// Requests against a server that answers a byte now and then: each ends by its deadline, or at
// once when a stop is asked for, however slowly the answer comes; a listing's entries are handed
// over as they arrive.
#include "sync/address_book.h"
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
    EXPECT_NE(answer.status().message().find("was not answered within 1 s"), std::string::npos)
        << answer.status().message();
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

// Each listed card reaches the sync as soon as its response has arrived, long before the answer
// ends: nothing holds the whole answer.
TEST(SyncHttp, AListingIsReadAsItArrives)
{
    std::string listing = "<?xml version=\"1.0\"?><multistatus xmlns=\"DAV:\">";
    for (int i = 0; i < 20; ++i)
        listing += "<response><href>/book/" + std::to_string(i) + ".vcf</href><propstat><prop><getetag>\"e" +
                   std::to_string(i) + "\"</getetag></prop><status>HTTP/1.1 200 OK</status></propstat></response>";
    listing += "</multistatus>";
    std::string answer = HttpStub::answer(207, "application/xml", listing);
    HttpStub slow([&](const vq::test::HttpExchange&) { return vq::test::HttpReply(answer, 1ms); });
    vq::sync::HttpClient http({ "alice", "secret" }, "");
    vq::sync::Dav dav(http);
    vq::sync::AddressBook book(dav, *vq::sync::parse_url(slow.url() + "book/"));
    std::vector<std::string> hrefs;
    size_t sent_at_first = 0;
    ASSERT_TRUE(book.list([&](vq::sync::RemoteEtag&& e) {
                        if (hrefs.empty())
                            sent_at_first = slow.dripped();
                        hrefs.push_back(e.href);
                        return vq::sync::Status();
                    })
                    .ok());
    ASSERT_EQ(hrefs.size(), 20u);
    EXPECT_EQ(hrefs[19], "/book/19.vcf");
    EXPECT_LT(sent_at_first, answer.size() / 2) << "the first card was handed over only after half the answer";
}

} // namespace
