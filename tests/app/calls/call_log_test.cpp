// Call log access on a real call log in a device of the test's own: the 300 newest records, the
// kinds and filters, and deletes by record identifier, a set all or nothing.
#include "calls/CallLog.h"
#include "phone/call_log.h"
#include "support/device_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace {

// Writes records through vq::phone, reads them back through ReadCallLog and deletes them by
// identifier. The CallLog fixture creates the log before each test, while NoCallLog leaves it out
// to show that the same operations then fail. read_all copies each visited entry into a Seen, and
// the delete tests read the log again after a delete instead of relying on the returned code
// alone. The kind and filter checks are plain functions of their arguments and use no records.
std::uint64_t ticks(const FILETIME& t) { return (std::uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

// What a test keeps of a visited entry.
struct Seen {
    // The texts are owned copies, so they outlast the visit. An empty optional means the record
    // lacks the property, which is not the same as an empty text.
    CEOID oid;
    std::uint64_t start, end;
    std::uint16_t code;
    std::optional<std::u16string> number, name, note;
};

std::optional<std::u16string> copy(LPCWSTR text) { return text ? std::optional<std::u16string>(text) : std::nullopt; }

std::vector<Seen> read_all()
{
    // The read itself is checked here, so an empty result means a log without records and not a
    // failed read.
    std::vector<Seen> out;
    EXPECT_TRUE(ReadCallLog([&](const CallLogEntry& e) {
        out.push_back({ e.oid, ticks(e.startTime), ticks(e.endTime), e.typeCode, copy(e.number), copy(e.name),
                        copy(e.notePath) });
    }));
    return out;
}

class CallLog : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // Records can be added only once the log exists. A fatal failure in SetUp also keeps the
        // test body from running.
        ASSERT_TRUE(vq::phone::create_call_log().ok());
    }

    // Tests pass rising start times so that they know the order. Type 5 is an outgoing call. A
    // failed write returns 0, which the delete functions do not accept as a record.
    CEOID add(std::uint64_t start, std::optional<std::uint16_t> type = 5)
    {
        vq::phone::Call call;
        call.start = start;
        call.end = start + 100;
        call.type = type;
        call.number = u"555";
        auto oid = vq::phone::record_call(call);
        EXPECT_TRUE(oid.ok());
        return oid.ok() ? oid.value() : 0;
    }
};

TEST_F(CallLog, ReadsThe300NewestOf500)
{
    std::vector<vq::phone::Call> calls;
    for (std::uint64_t i = 0; i < 500; ++i) {
        vq::phone::Call c;
        // 7919 shares no factor with 500, so the 500 starts are all different and cover 1000..1499
        // in mixed order: 1000, 1419, 1338 and so on.
        c.start = 1000 + (i * 7919) % 500; // not in record order
        c.end = c.start + 1;
        c.type = 4;
        calls.push_back(c);
    }
    ASSERT_TRUE(vq::phone::record_calls(calls).ok());
    std::vector<Seen> seen = read_all();
    // Newest goes by start time, not by order of writing: the entries run from 1499 down to 1200.
    ASSERT_EQ(seen.size(), 300u);
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i].start, 1000 + 499 - i);
}

TEST_F(CallLog, EntriesCarryOnlyTheirOwnProperties)
{
    vq::phone::Call full;
    full.start = 20;
    full.end = 80;
    // 0x10806 is cut to 0x0806, which still counts as an incoming call.
    full.type = 0x10806; // only the low 16 bits count
    full.number = u"+1 555 0100";
    full.name = u"";
    full.note = u"\\My Documents\\note.pwi";
    ASSERT_TRUE(vq::phone::record_call(full).ok());
    vq::phone::Call bare;
    // Only the start is set. It is earlier than the other record's 20, so this one is read second,
    // with end and code as 0 and the three texts absent.
    bare.start = 10;
    ASSERT_TRUE(vq::phone::record_call(bare).ok());

    std::vector<Seen> seen = read_all();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0].oid, 0u);
    EXPECT_EQ(seen[0].end, 80u);
    EXPECT_EQ(seen[0].code, 0x0806);
    EXPECT_EQ(seen[0].number, std::optional<std::u16string>(u"+1 555 0100"));
    EXPECT_EQ(seen[0].name, std::optional<std::u16string>(u""));
    EXPECT_EQ(seen[0].note, std::optional<std::u16string>(u"\\My Documents\\note.pwi"));
    EXPECT_EQ(seen[1].start, 10u);
    EXPECT_EQ(seen[1].end, 0u);
    EXPECT_EQ(seen[1].code, 0);
    EXPECT_FALSE(seen[1].number || seen[1].name || seen[1].note);
}

TEST_F(CallLog, KindsAndFilters)
{
    // The high byte cannot simply be masked off: 7 is Other but 0x0807 is Outgoing, and 0x0406 is
    // Incoming while 0x0404 is Other.
    struct Case {
        std::uint16_t code;
        CallKind kind;
    } cases[] = {
        { 0, CallKind::Other },         { 4, CallKind::Missed },        { 5, CallKind::Outgoing },
        { 6, CallKind::Incoming },      { 7, CallKind::Other },         { 0x0406, CallKind::Incoming },
        { 0x0404, CallKind::Other },    { 0x0804, CallKind::Missed },   { 0x0805, CallKind::Outgoing },
        { 0x0806, CallKind::Incoming }, { 0x0807, CallKind::Outgoing }, { 0xFFFF, CallKind::Other },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(CallKindFromCode(c.code), c.kind);
    }
    // Rows: kind; columns: filter 0..3 and an unknown filter 9.
    struct Row {
        CallKind kind;
        bool passes[5];
    } rows[] = {
        { CallKind::Other, { true, true, true, true, true } },
        { CallKind::Missed, { true, true, false, false, false } },
        { CallKind::Outgoing, { true, false, true, false, false } },
        { CallKind::Incoming, { true, false, false, true, false } },
    };
    // `passes` is indexed by the position in this list, not by the filter's value, so passes[4]
    // belongs to filter 9. An unknown filter lets only Other through, a kind that no filter hides.
    const int filters[] = { 0, 1, 2, 3, 9 };
    for (const Row& r : rows)
        for (int f = 0; f < 5; ++f) {
            SCOPED_TRACE(::testing::Message() << "kind " << int(r.kind) << " filter " << filters[f]);
            EXPECT_EQ(CallPassesFilter(r.kind, filters[f]), r.passes[f]);
        }
}

TEST_F(CallLog, DeleteOneRecord)
{
    CEOID keep = add(1);
    CEOID gone = add(2);
    EXPECT_EQ(DeleteCallRecord(0), E_FAIL);
    EXPECT_EQ(read_all().size(), 2u);
    EXPECT_EQ(DeleteCallRecord(gone), S_OK);
    // Deleting a single record that is already gone is an error, unlike a missing record within a
    // set.
    EXPECT_EQ(DeleteCallRecord(gone), E_FAIL);
    std::vector<Seen> seen = read_all();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].oid, keep);
}

TEST_F(CallLog, DeleteSetSkipsMissingRecords)
{
    CEOID a = add(1), b = add(2), c = add(3), d = add(4);
    ASSERT_EQ(DeleteCallRecord(b), S_OK);
    // b is already deleted and 0 names no record; both are skipped, and a and c still go.
    const CEOID set[] = { a, b, 0, c };
    EXPECT_EQ(DeleteCallRecords(set), S_OK);
    std::vector<Seen> seen = read_all();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].oid, d);
    // An empty set counts as a failure, not as a success with nothing to do.
    EXPECT_EQ(DeleteCallRecords({}), E_FAIL);
    EXPECT_EQ(read_all().size(), 1u);
}

// A set whose deletes fail at one record (here the volume refuses it) deletes none of them.
TEST_F(CallLog, ADeleteSetThatFailsAtOneRecordDeletesNone)
{
    CEOID a = add(1), b = add(2), c = add(3);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((root() + "/pim.vol").c_str(), &db), SQLITE_OK);
    // The trigger is stored in the volume's database, so it also acts on deletes made through
    // other connections. It refuses b, the middle record, so the delete of a has already run when
    // the set fails.
    const std::string refuse = "CREATE TRIGGER refuse BEFORE DELETE ON cedb_records WHEN old.oid = " +
                               std::to_string(b) + " BEGIN SELECT RAISE(ABORT, 'refused'); END";
    ASSERT_EQ(sqlite3_exec(db, refuse.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    const CEOID set[] = { a, b, c };
    int missing = 0;
    EXPECT_EQ(DeleteCallRecords(set, &missing), E_FAIL);
    // ABORT undoes just the statement that failed. That a is still there shows the whole set runs
    // in one transaction that is rolled back.
    EXPECT_EQ(read_all().size(), 3u);
    EXPECT_EQ(DeleteCallRecord(b), E_FAIL);
    ASSERT_EQ(sqlite3_exec(db, "DROP TRIGGER refuse", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    // With the trigger gone the same set succeeds, so the failed attempt left nothing behind that
    // blocks a retry. `missing` stays 0 because all three records were found.
    EXPECT_EQ(DeleteCallRecords(set, &missing), S_OK);
    EXPECT_TRUE(read_all().empty());
    EXPECT_EQ(missing, 0);
}

class NoCallLog : public DeviceTest {};

TEST_F(NoCallLog, EveryOperationFails)
{
    bool visited = false;
    // Without a log the read reports failure and the visitor is not called, so a caller can tell
    // this from an empty log.
    EXPECT_FALSE(ReadCallLog([&](const CallLogEntry&) { visited = true; }));
    EXPECT_FALSE(visited);
    const CEOID set[] = { 1, 2 };
    EXPECT_EQ(DeleteCallRecord(1), E_FAIL);
    EXPECT_EQ(DeleteCallRecords(set), E_FAIL);
}

} // namespace
