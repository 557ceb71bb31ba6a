// The change feed: every committed change reaches the subscribers once and in order, whether
// this process or another one wrote it; rolled-back changes never do.
#include "store/change_feed.h"

#include "support/child_process.h"
#include "support/task_queue.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <atomic>
#include <unistd.h>

using vq::store::Change;
using vq::store::ChangeFeed;
using vq::store::Fault;
using vq::store::Result;
using vq::store::Status;
using vq::store::Store;

namespace {

// Null means that either the open or enabling changes failed, so each caller checks the pointer
// before using it.
std::shared_ptr<Store> open_store(const std::string& path)
{
    Result<std::shared_ptr<Store>> store = Store::open(path);
    if (!store.ok() || !vq::store::enable_changes(*store.value()).ok())
        return nullptr;
    return store.value();
}

// Topic and item are fixed, so the tests tell changes apart by value alone. The status of
// record_change becomes the result of the transaction body, so a failed record also fails the
// write.
Status set_value(Store& store, std::int64_t value)
{
    return store.write([&] { return vq::store::record_change(store, "lamp", "state", value, std::nullopt); });
}

// The handler captures this, so a Feed has to stay where it was constructed: a copy's handler
// would still append to the first object's seen.
struct Feed {
    vq::test::TaskQueue queue;
    std::shared_ptr<ChangeFeed> feed;
    std::vector<Change> seen;

    explicit Feed(std::shared_ptr<Store> store)
    {
        // A failed start leaves feed null, which is why each test asserts f.feed before going on.
        Result<std::shared_ptr<ChangeFeed>> started = ChangeFeed::start(store, queue.dispatcher());
        EXPECT_TRUE(started.ok()) << started.status().message();
        if (started.ok()) {
            feed = started.value();
            feed->subscribe([this](const Change& c) { seen.push_back(c); });
        }
    }

    // Returns true at n or more changes, so a surplus goes unnoticed here; the tests compare the
    // whole list afterwards to catch one.
    bool wait_for(std::size_t n)
    {
        return queue.run_until([&] { return seen.size() >= n; });
    }
};

// A change without a value shows as -1, a number no test here records, so it cannot pass for a
// real one.
std::vector<std::int64_t> values(const std::vector<Change>& changes)
{
    std::vector<std::int64_t> v;
    for (const Change& c : changes)
        v.push_back(c.value.value_or(-1));
    return v;
}

// Each value is its own transaction, and 1 comes back after 0 so that merged changes would show.
// Exit code 2 means the store did not open, 3 that a write failed.
vq::test::RegisterChildRole pulse_role("feed.pulse", [](const std::string& path) {
    auto store = open_store(path);
    if (!store)
        return 2;
    for (std::int64_t v : { 1, 0, 1 })
        if (!set_value(*store, v).ok())
            return 3;
    return 0;
});

} // namespace

TEST(ChangeFeed, OwnCommitsArriveOncePerChangeInOrder)
{
    vq::test::TempDir dir;
    auto store = open_store(dir.file("feed.db"));
    ASSERT_TRUE(store);
    ASSERT_TRUE(set_value(*store, 7).ok()); // before the start: not delivered
    Feed f(store);
    ASSERT_TRUE(f.feed);

    ASSERT_TRUE(set_value(*store, 0).ok());
    ASSERT_TRUE(set_value(*store, 1).ok());
    ASSERT_TRUE(set_value(*store, 0).ok());
    ASSERT_TRUE(f.wait_for(3));
    // Runs what is still queued, so that a change delivered twice would show in the comparison
    // below.
    f.queue.run_pending();
    // A leading 7 would mean that the feed replayed rows from before its start.
    EXPECT_EQ(values(f.seen), (std::vector<std::int64_t> { 0, 1, 0 }));
    EXPECT_EQ(f.seen[0].topic, "lamp");
    EXPECT_EQ(f.seen[0].item, "state");
    EXPECT_EQ(f.seen[0].pid, getpid());
    EXPECT_LT(f.seen[0].seq, f.seen[1].seq);
}

TEST(ChangeFeed, RolledBackChangeIsNeverDelivered)
{
    vq::test::TempDir dir;
    auto store = open_store(dir.file("feed.db"));
    ASSERT_TRUE(store);
    Feed f(store);
    ASSERT_TRUE(f.feed);
    // The change is recorded successfully first; only the error returned after it makes the
    // transaction roll back.
    Status failed = store->write([&]() -> Status {
        if (Status s = vq::store::record_change(*store, "lamp", "state", 5, std::nullopt); !s.ok())
            return s;
        return Status(Fault::other, "abandoned");
    });
    EXPECT_FALSE(failed.ok());
    // An absence cannot be waited for, so a later commit marks the point by which a leaked 5 would
    // have arrived, ahead of the 6.
    ASSERT_TRUE(set_value(*store, 6).ok());
    ASSERT_TRUE(f.wait_for(1));
    f.queue.run_pending();
    EXPECT_EQ(values(f.seen), (std::vector<std::int64_t> { 6 }));
}

TEST(ChangeFeed, AnotherProcessesCommitsWakeTheFeed)
{
    vq::test::TempDir dir;
    std::string path = dir.file("feed.db");
    auto store = open_store(path);
    ASSERT_TRUE(store);
    Feed f(store);
    ASSERT_TRUE(f.feed);

    // Spawned only once the feed runs, since commits made before the start are not delivered.
    vq::test::Process child = vq::test::spawn_child("feed.pulse", path);
    ASSERT_TRUE(child.started());
    // Nothing but the watcher's wake-up can deliver these: this process writes nothing.
    EXPECT_TRUE(f.wait_for(3));
    // Reached even when the wait above fails, so the exit code can still tell whether the child
    // was at fault.
    EXPECT_EQ(child.wait().exit_code, 0);
    EXPECT_EQ(values(f.seen), (std::vector<std::int64_t> { 1, 0, 1 }));
    for (const Change& c : f.seen)
        EXPECT_EQ(c.pid, child.pid());
}

TEST(ChangeFeed, HandlerMayUnsubscribeDuringDelivery)
{
    vq::test::TempDir dir;
    auto store = open_store(dir.file("feed.db"));
    ASSERT_TRUE(store);
    Feed f(store);
    ASSERT_TRUE(f.feed);
    int once_calls = 0;
    int once = 0;
    // The handler needs its own id, which exists only once subscribe returns, hence the capture by
    // reference.
    once = f.feed->subscribe([&](const Change&) {
        ++once_calls;
        f.feed->unsubscribe(once);
    });
    ASSERT_TRUE(set_value(*store, 1).ok());
    ASSERT_TRUE(set_value(*store, 2).ok());
    // The fixture's own subscriber must still get both changes after the other handler has removed
    // itself.
    ASSERT_TRUE(f.wait_for(2));
    EXPECT_EQ(once_calls, 1);
}

TEST(ChangeFeed, OldRowsArePrunedWhileSequenceKeepsRising)
{
    vq::test::TempDir dir;
    auto store = open_store(dir.file("feed.db"));
    ASSERT_TRUE(store);
    ASSERT_TRUE(store
                    ->write([&]() -> Status {
                        for (int i = 0; i < 3000; ++i)
                            if (Status s = vq::store::record_change(*store, "t", "i", i, std::nullopt); !s.ok())
                                return s;
                        return {};
                    })
                    .ok());
    Result<std::vector<Change>> rows = vq::store::changes_after(*store, 0);
    ASSERT_TRUE(rows.ok());
    ASSERT_FALSE(rows.value().empty());
    // Of 3000 recorded rows at least 1976 must be gone.
    EXPECT_LE(rows.value().size(), 1024u);
    // The loop's last value, 2999, is the 3000th record, so its number shows that pruning neither
    // restarts nor reuses the sequence.
    EXPECT_EQ(rows.value().back().seq, 3000);
    EXPECT_EQ(rows.value().back().value, 2999);
}

TEST(ChangeFeed, LostPollTaskDoesNotStopLaterDeliveries)
{
    vq::test::TempDir dir;
    auto store = open_store(dir.file("feed.db"));
    ASSERT_TRUE(store);
    // A queue that drops everything it is handed until told otherwise, as a stopping UI does.
    vq::test::TaskQueue queue;
    // Atomic because the feed may call the dispatcher from another thread while the test changes
    // the flag.
    std::atomic<bool> dropping { true };
    Result<std::shared_ptr<ChangeFeed>> feed = ChangeFeed::start(store, [&](std::function<void()> task) {
        if (!dropping)
            queue.push(std::move(task));
    });
    ASSERT_TRUE(feed.ok());
    std::vector<Change> seen;
    feed.value()->subscribe([&](const Change& c) { seen.push_back(c); });
    ASSERT_TRUE(set_value(*store, 1).ok());
    dropping = false;
    ASSERT_TRUE(set_value(*store, 2).ok());
    // The second commit has to bring both changes: a feed still counting on a dropped task would
    // queue no other, and this wait would fail.
    ASSERT_TRUE(queue.run_until([&] { return seen.size() >= 2; }));
    EXPECT_EQ(values(seen), (std::vector<std::int64_t> { 1, 2 }));
}
