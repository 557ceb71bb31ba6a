// Value watches: every change of the watched value, by this process or another one, calls back
// once with the new DWORD; other values, rewrites of the same data and closed watches do not.
#include "registry/watch.h"

#include "support/child_process.h"
#include "support/device_fixture.h"
#include "support/task_queue.h"

#include <platform/shell.h>

namespace {

// Registers watches whose callbacks go through a task queue owned by the test, writes values with
// the public registry calls, then runs the queue until enough callbacks have arrived. Each
// callback appends to a vector, so its content shows both the number and the order of
// notifications. Where silence is expected, a write or a second watch that does notify marks the
// point at which the unwanted call would have come, and `run_pending` drains whatever is left
// before the check. The fixture keeps the ids it was given and closes them at teardown.
const char16_t phone[] = u"System\\State\\Phone";
const char16_t active[] = u"Active Call Count";

class WatchTest : public DeviceTest {
protected:
    void TearDown() override
    {
        // A test may have closed an id already. Closing it again only returns an error, which is
        // ignored here.
        for (int id : m_ids)
            vq::registry::unwatch(id);
    }

    // Watches a value; its callback values land in `seen`.
    int watch(HKEY root, const char16_t* key, const char16_t* value, std::vector<DWORD>& seen,
              const NOTIFICATIONCONDITION* condition = nullptr)
    {
        int id = 0;
        // The callback holds `seen` by reference, so the vector must stay in place and outlive
        // every run of the queue.
        HRESULT hr = vq::registry::watch(
            root, key, value, condition, [&seen](DWORD v) { seen.push_back(v); }, m_queue.dispatcher(), id);
        EXPECT_EQ(hr, S_OK);
        m_ids.push_back(id);
        return id;
    }

    bool wait_for(const std::vector<DWORD>& seen, std::size_t n)
    {
        // The test is for at least `n`, since more than one callback may have run by the time it
        // is checked. Tests that need an exact number compare the whole vector afterwards.
        return m_queue.run_until([&] { return seen.size() >= n; });
    }

    vq::test::TaskQueue m_queue;
    std::vector<int> m_ids;
};


} // namespace

TEST_F(WatchTest, PulseInThisProcessNotifiesTwiceInOrder)
{
    std::vector<DWORD> seen, other;
    watch(HKEY_LOCAL_MACHINE, phone, active, seen);
    watch(HKEY_LOCAL_MACHINE, phone, u"Other Value", other);
    // The value starts at 0, so 1 and then 0 brings it back to where it was. Both steps must still
    // be reported; a watch that compared only the state before and after would miss them.
    ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, phone, active, 1), S_OK);
    ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, phone, active, 0), S_OK);
    // Same hive and names in other case: the same value. Another hive: another value.
    ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"system\\STATE\\phone", u"ACTIVE CALL COUNT", 2), S_OK);
    ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, phone, active, 5), S_OK);
    ASSERT_TRUE(wait_for(seen, 3));
    // Runs anything still queued, so that a wrongly delivered 5 from the other hive would be in
    // `seen` before the comparison.
    m_queue.run_pending();
    EXPECT_EQ(seen, (std::vector<DWORD> { 1, 0, 2 }));
    EXPECT_TRUE(other.empty());
}

TEST_F(WatchTest, RewritingTheSameValueIsNoChange)
{
    std::vector<DWORD> seen;
    watch(HKEY_LOCAL_MACHINE, phone, active, seen);
    ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, phone, active, 0), S_OK); // already 0
    ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, phone, active, 4), S_OK);
    // The 4 serves as a marker: notifications come in order, so one for the rewrite of 0 would
    // stand before it in `seen`.
    ASSERT_TRUE(wait_for(seen, 1));
    m_queue.run_pending();
    EXPECT_EQ(seen, (std::vector<DWORD> { 4 }));
}

TEST_F(WatchTest, ChangeByAnotherProcessArrives)
{
    std::vector<DWORD> seen;
    watch(HKEY_LOCAL_MACHINE, phone, active, seen);
    // The child gets the same device folder and so writes to the same store. It sets the count to
    // 1 and then to 0.
    vq::test::Process child = vq::test::spawn_child("registry.call", root());
    ASSERT_TRUE(child.started());
    // This check does not end the test on failure, so the child is still waited for on the next
    // line.
    EXPECT_TRUE(wait_for(seen, 2));
    EXPECT_EQ(child.wait().exit_code, 0);
    EXPECT_EQ(seen, (std::vector<DWORD> { 1, 0 }));
}

TEST_F(WatchTest, ValueThatDoesNotExistYetCanBeWatched)
{
    std::vector<DWORD> seen;
    watch(HKEY_CURRENT_USER, u"Software\\New", u"Flag", seen);
    // Neither the key nor the value exists when the watch is made. Creating the value as a string
    // counts as a change even though there is no DWORD to report.
    ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, u"Software\\New", u"Flag", u"text"), S_OK);
    ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, u"Software\\New", u"Flag", 8), S_OK);
    ASSERT_TRUE(wait_for(seen, 2));
    EXPECT_EQ(seen, (std::vector<DWORD> { 0, 8 })); // a string reports 0
}

TEST_F(WatchTest, ClosedWatchIsQuiet)
{
    std::vector<DWORD> closed, open;
    // Two watches on one value are independent. Closing the first must not silence the second,
    // whose callback shows that the write was noticed.
    int id = watch(HKEY_LOCAL_MACHINE, phone, active, closed);
    watch(HKEY_LOCAL_MACHINE, phone, active, open);
    EXPECT_EQ(vq::registry::unwatch(id), S_OK);
    EXPECT_EQ(vq::registry::unwatch(id), E_INVALIDARG);
    ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, phone, active, 1), S_OK);
    ASSERT_TRUE(wait_for(open, 1));
    m_queue.run_pending();
    EXPECT_TRUE(closed.empty());
}

TEST_F(WatchTest, WatchMayCloseItselfFromItsCallback)
{
    // The callback reads `id` by reference. It runs only when the queue does, which is after
    // `watch` has stored the id.
    int id = 0;
    int calls = 0;
    ASSERT_EQ(vq::registry::watch(
                  HKEY_LOCAL_MACHINE, phone, active, nullptr,
                  [&](DWORD) {
                      ++calls;
                      vq::registry::unwatch(id);
                  },
                  m_queue.dispatcher(), id),
              S_OK);
    std::vector<DWORD> seen;
    watch(HKEY_LOCAL_MACHINE, phone, active, seen);
    // Both writes are made before the queue runs, so a second notification may already be waiting
    // when the first callback closes the watch. It must be dropped, which is why `calls` ends at
    // 1.
    ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, phone, active, 1), S_OK);
    ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, phone, active, 2), S_OK);
    ASSERT_TRUE(wait_for(seen, 2));
    EXPECT_EQ(calls, 1);
}

TEST_F(WatchTest, ConditionsChooseTheChangesThatNotify)
{
    // The second member of a condition is a mask applied to the value before comparing. With mask
    // 0x1 and target 1, the values 1, 5 and 3 leave 1 and notify, while 8 leaves 0 and does not.
    struct Case {
        const char* what;
        NOTIFICATIONCONDITION condition;
        std::vector<DWORD> expected; // of the writes 1, 5, 3, 8
    } cases[] = {
        { "any change", { REG_CT_ANYCHANGE, 0, { .dw = 0 } }, { 1, 5, 3, 8 } },
        { "equal 5", { REG_CT_EQUAL, 0xFFFFFFFF, { .dw = 5 } }, { 5 } },
        { "not equal 5", { REG_CT_NOT_EQUAL, 0xFFFFFFFF, { .dw = 5 } }, { 1, 3, 8 } },
        { "greater than 3", { REG_CT_GREATER, 0xFFFFFFFF, { .dw = 3 } }, { 5, 8 } },
        { "at least 3", { REG_CT_GREATER_OR_EQUAL, 0xFFFFFFFF, { .dw = 3 } }, { 5, 3, 8 } },
        { "less than 5", { REG_CT_LESS, 0xFFFFFFFF, { .dw = 5 } }, { 1, 3 } },
        { "at most 5", { REG_CT_LESS_OR_EQUAL, 0xFFFFFFFF, { .dw = 5 } }, { 1, 5, 3 } },
        { "low bit set", { REG_CT_EQUAL, 0x1, { .dw = 1 } }, { 1, 5, 3 } },
    };
    // Sized in full before any watch is made, because the callbacks keep references to its
    // elements and growth would move them.
    std::vector<std::vector<DWORD>> seen(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        watch(HKEY_LOCAL_MACHINE, phone, active, seen[i], &cases[i].condition);
    // An unconditional watch tells when all four writes have been handled; the conditional ones
    // cannot, as some stay silent.
    std::vector<DWORD> all;
    watch(HKEY_LOCAL_MACHINE, phone, active, all);
    for (DWORD v : { 1u, 5u, 3u, 8u })
        ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, phone, active, v), S_OK);
    ASSERT_TRUE(wait_for(all, 4));
    m_queue.run_pending();
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(seen[i], cases[i].expected) << cases[i].what;
}

TEST_F(WatchTest, StringConditionsIgnoreCase)
{
    ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, u"K", u"Name", u"start"), S_OK);
    struct Case {
        REG_COMPARISONTYPE type;
        const char16_t* target;
        // "abc mid end" matches all four conditions, "x mid" only the first and "the end" only the
        // third, which gives 2, 1, 2 and 1.
        std::size_t expected; // how many of the three writes notify
    } cases[] = {
        { REG_CT_CONTAINS, u"MID", 2 },
        { REG_CT_STARTS_WITH, u"abc", 1 },
        { REG_CT_ENDS_WITH, u"END", 2 },
        { REG_CT_EQUAL, u"ABC MID END", 1 },
    };
    std::vector<std::vector<DWORD>> seen(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // `c` lasts for one pass of the loop while the watch goes on, so `watch` has to take what
        // it needs from the condition before it returns.
        NOTIFICATIONCONDITION c { cases[i].type, 0, { .psz = cases[i].target } };
        watch(HKEY_CURRENT_USER, u"K", u"Name", seen[i], &c);
    }
    std::vector<DWORD> all;
    watch(HKEY_CURRENT_USER, u"K", u"Name", all);
    for (const char16_t* v : { u"abc mid end", u"x mid", u"the end" })
        ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, u"K", u"Name", v), S_OK);
    ASSERT_TRUE(wait_for(all, 3));
    m_queue.run_pending();
    // Only the counts are compared, since a string change is reported as 0 whatever the text.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(seen[i].size(), cases[i].expected) << i;
}

TEST_F(WatchTest, BadWatchArguments)
{
    int id = 0;
    auto ignore = [](DWORD) {};
    NOTIFICATIONCONDITION bad_type { REG_COMPARISONTYPE(12), 0, { .dw = 0 } }; // no such comparison
    NOTIFICATIONCONDITION no_text { REG_CT_CONTAINS, 0, { .psz = nullptr } };
    // Each call has one wrong argument and the rest valid, so the refusal can only come from that
    // one.
    EXPECT_EQ(vq::registry::watch(nullptr, phone, active, nullptr, ignore, m_queue.dispatcher(), id), E_INVALIDARG);
    EXPECT_EQ(vq::registry::watch(HKEY_LOCAL_MACHINE, u"a\\\\b", active, nullptr, ignore, m_queue.dispatcher(), id),
              E_INVALIDARG);
    EXPECT_EQ(vq::registry::watch(HKEY_LOCAL_MACHINE, phone, active, &bad_type, ignore, m_queue.dispatcher(), id),
              E_INVALIDARG);
    EXPECT_EQ(vq::registry::watch(HKEY_LOCAL_MACHINE, phone, active, &no_text, ignore, m_queue.dispatcher(), id),
              E_INVALIDARG);
}
