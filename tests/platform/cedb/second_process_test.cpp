// A second process (the phone) adds calls while this one lists the newest: every listing is in
// order, without repeats, and shows only whole records.
#include "fs/device.h"
#include "phone/call_log.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// One process fills a call log with 400 calls, then starts a child that adds k_added more under
// the same device directory while the parent keeps listing the newest 300. Each number is computed
// from the call's start time, so the reader can check that a record is whole without sharing data
// with the writer. The log has to be created and filled before the child starts, so that even the
// first listing can be full.
constexpr int k_added = 150;

// The first batch begins at 100000000000000000, which leaves 300000007; the next start gives
// 300000008, so neighbouring calls differ in their numbers.
std::u16string number_for(std::uint64_t start)
{
    std::string digits = std::to_string(start % 1000000007ull);
    return std::u16string(digits.begin(), digits.end());
}

// Adds calls one transaction each, every start later than the one before.
vq::test::RegisterChildRole writer_role("cedb.writer", [](const std::string& device) {
    vq::fs::set_device_root(device);
    for (int i = 0; i < k_added; ++i) {
        vq::phone::Call call;
        // Begins above the parent's last start, 100000000000000399, so new calls land at the head
        // of the listing being read.
        call.start = 200000000000000000ull + std::uint64_t(i) * 10000000ull;
        call.end = call.start + 1;
        call.type = 6;
        call.number = number_for(call.start);
        if (!vq::phone::record_call(call).ok())
            return 2;
    }
    return 0;
});

} // namespace

TEST(SecondProcess, ListingsStayWholeAndOrderedWhileThePhoneWrites)
{
    vq::test::TempDir device;
    vq::fs::set_device_root(device.path());
    ASSERT_TRUE(vq::phone::create_call_log().ok());
    std::vector<vq::phone::Call> first;
    for (std::uint64_t i = 0; i < 400; ++i) {
        vq::phone::Call call;
        call.start = 100000000000000000ull + i;
        call.number = number_for(call.start);
        first.push_back(call);
    }
    ASSERT_TRUE(vq::phone::record_calls(first).ok());

    vq::test::Process child = vq::test::spawn_child("cedb.writer", device.path());
    ASSERT_TRUE(child.started());
    int listings = 0;
    bool child_done = false;
    while (!child_done) {
        child_done = !child.running();
        auto calls = vq::phone::newest_calls(300);
        ASSERT_TRUE(calls.ok()) << calls.status().message();
        ASSERT_EQ(calls.value().size(), 300u);
        std::set<CEOID> seen;
        for (size_t i = 0; i < calls.value().size(); ++i) {
            const auto& c = calls.value()[i];
            ASSERT_TRUE(seen.insert(c.oid).second) << "record listed twice";
            ASSERT_EQ(c.number, number_for(c.start)) << "a record without its number";
            if (i) {
                ASSERT_LE(c.start, calls.value()[i - 1].start) << "out of order";
            }
        }
        ++listings;
    }
    vq::test::ProgramResult ended = child.wait();
    ASSERT_EQ(ended.signal, 0);
    EXPECT_EQ(ended.exit_code, 0);
    EXPECT_GT(listings, 1);
    auto all = vq::phone::newest_calls(10000);
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(all.value().size(), 400u + k_added);
    vq::fs::set_device_root("");
}
