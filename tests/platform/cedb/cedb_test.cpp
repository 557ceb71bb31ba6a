// Database volumes: sorted reads of the newest records, property round trips, the reused read
// buffer, seeks and deletes by oid, sessions' transactions, and the failures a caller sees.
#include "cedb/volume.h"
#include "fs/device.h"
#include "phone/call_log.h"
#include "support/temp_dir.h"

#include <platform/cedb.h>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

namespace {

// The upper half is the property's number and the lower half its type: number 2, type 0x40, whose
// value is read through val.filetime.
constexpr CEPROPID k_start = 0x00020040;
// Number 6, type 0x1F, whose value is a string read through val.lpwstr.
constexpr CEPROPID k_number = 0x0006001F;

// Gives each test a device folder of its own with an empty call log in pim.vol. Records come in
// through add or the CeDB calls and are read back through handles from open, which the fixture
// closes at the end.
class Volume : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the call log is made, because the root decides in which folder pim.vol
        // is created and later mounted.
        vq::fs::set_device_root(m_device.path());
        ASSERT_TRUE(vq::phone::create_call_log().ok());
    }
    void TearDown() override
    {
        // Runs before the fixture's members are destroyed, so the handles are closed while
        // m_device still exists.
        for (HANDLE h : m_open)
            CloseHandle(h);
    }

    // Does not fail the test by itself: when the mount fails it returns the invalid identifier,
    // and the open or session call that uses it reports the trouble.
    static CEGUID mount()
    {
        CEGUID guid;
        CREATE_INVALIDGUID(&guid);
        std::u16string vol = u"pim.vol";
        if (!CeMountDBVolEx(&guid, vol.data(), nullptr, OPEN_EXISTING))
            CREATE_INVALIDGUID(&guid);
        return guid;
    }

    // The defaults give the newest-first order on the start time. With sorted false no order is
    // passed, and the sort arguments have no effect. Each valid handle is added to m_open, so a
    // test that closes one itself must also take it out of the list.
    HANDLE open(bool sorted, DWORD sort_flags = CEDB_SORT_DESCENDING, LPCWSTR name = u"clog.db",
                CEPROPID sort_prop = k_start, HANDLE session = nullptr)
    {
        CEGUID guid = mount();
        SORTORDERSPECEX sort {};
        sort.wVersion = 2;
        sort.wNumProps = 1;
        sort.rgPropID[0] = sort_prop;
        sort.rgdwFlags[0] = sort_flags;
        CEOID oid = 0;
        std::u16string db = name;
        HANDLE h = CeOpenDatabaseInSession(session, &guid, &oid, db.data(), sorted ? &sort : nullptr,
                                           CEDB_AUTOINCREMENT, nullptr);
        // An invalid handle is returned but not kept, since the failure tests call this expecting
        // one.
        if (h != INVALID_HANDLE_VALUE)
            m_open.push_back(h);
        return h;
    }

    // Returns 0 when the record could not be made, which is not a valid oid. Start times are plain
    // small numbers in many tests, as just their order matters.
    CEOID add(std::uint64_t start, const std::u16string& number)
    {
        vq::phone::Call call;
        call.start = start;
        call.end = start + 10;
        call.type = 5;
        call.number = number;
        auto oid = vq::phone::record_call(call);
        return oid.ok() ? oid.value() : 0;
    }

    // Reads every remaining record of `h`: (oid, start) pairs.
    std::vector<std::pair<CEOID, std::uint64_t>> read_all(HANDLE h, std::size_t limit = 100000)
    {
        std::vector<std::pair<CEOID, std::uint64_t>> out;
        // Starting with a null buffer and size 0 lets the first read allocate. The later reads
        // reuse or grow that memory, so it is freed once, after the loop.
        LPBYTE buffer = nullptr;
        DWORD size = 0;
        // With a limit the handle keeps its place, and a second call goes on with the next record.
        while (out.size() < limit) {
            WORD count = 0;
            CEOID oid = CeReadRecordPropsEx(h, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size, nullptr);
            // An oid of 0 means the end or an error alike, so callers check how many records they
            // got.
            if (!oid)
                break;
            // Stays 0 for a record without a start time.
            std::uint64_t start = 0;
            // The buffer begins with an array of count CEPROPVAL entries; strings and blobs are
            // pointed to from there.
            auto* v = reinterpret_cast<CEPROPVAL*>(buffer);
            for (WORD i = 0; i < count; ++i)
                if (v[i].propid == k_start)
                    start = (std::uint64_t(v[i].val.filetime.dwHighDateTime) << 32) | v[i].val.filetime.dwLowDateTime;
            out.emplace_back(oid, start);
        }
        LocalFree(buffer);
        return out;
    }

    // The oids of the records another connection to the volume file sees, as another process would.
    std::vector<CEOID> seen_from_outside()
    {
        std::vector<CEOID> oids;
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(m_device.file("pim.vol").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* query = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT oid FROM cedb_records ORDER BY oid", -1, &query, nullptr), SQLITE_OK);
        // The query is null when preparing it failed. That was already recorded by an EXPECT, as a
        // function that returns a value cannot use ASSERT.
        while (query && sqlite3_step(query) == SQLITE_ROW)
            oids.push_back(static_cast<CEOID>(sqlite3_column_int64(query, 0)));
        sqlite3_finalize(query);
        sqlite3_close(db);
        return oids;
    }
    // The oids of the records the log holds, as this process reads them.
    std::vector<CEOID> oids_now()
    {
        std::vector<CEOID> oids;
        // Opens a new handle for each call, so the listing starts at the beginning whatever the
        // other handles have done. The handle stays open until TearDown.
        for (const auto& [oid, start] : read_all(open(false)))
            oids.push_back(oid);
        std::sort(oids.begin(), oids.end());
        return oids;
    }

    // Holds pim.vol, which some tests also open, replace or remove directly by its path.
    vq::test::TempDir m_device;
    std::vector<HANDLE> m_open;
};

} // namespace

// Reads a shuffled log in two parts through one handle, to show both the order and that the second
// part takes up where the first stopped.
TEST_F(Volume, ReadsTheNewestFirstAndStopsWhereAsked)
{
    std::vector<std::uint64_t> starts;
    // FILETIME counts units of 100 nanoseconds, so a step of 600000000 is one minute.
    for (std::uint64_t i = 0; i < 500; ++i)
        starts.push_back(130000000000000000ull + i * 600000000ull);
    // A fixed seed gives the same insertion order on each run with the same library.
    std::shuffle(starts.begin(), starts.end(), std::mt19937(7));
    // Makes 501 records. Two equal keys are where a listing that remembers just the last start
    // time would skip or repeat a record.
    starts.push_back(starts.front()); // two calls at the same moment
    for (auto s : starts)
        ASSERT_NE(add(s, u"555"), 0u);

    HANDLE h = open(true);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    auto got = read_all(h, 300);
    ASSERT_EQ(got.size(), 300u);
    // Sorting through reverse iterators puts the largest start first, to match the listing.
    std::sort(starts.rbegin(), starts.rend());
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(got[i].second, starts[i]) << "position " << i;
    // The rest follows on, each record once.
    auto rest = read_all(h);
    // 501 records less the 300 already read leaves 201.
    EXPECT_EQ(rest.size(), starts.size() - 300);
    std::vector<CEOID> oids;
    for (auto& r : got)
        oids.push_back(r.first);
    for (auto& r : rest)
        oids.push_back(r.first);
    std::sort(oids.begin(), oids.end());
    // In a sorted list equal oids stand side by side, so finding no such pair means no record was
    // read twice.
    EXPECT_EQ(std::adjacent_find(oids.begin(), oids.end()), oids.end());
}

TEST_F(Volume, AscendingAndUnsortedOrders)
{
    // The declarators are evaluated from left to right, so the oids rise in the order late, early,
    // middle, which differs from the order by start time.
    CEOID late = add(300, u"c"), early = add(100, u"a"), middle = add(200, u"b");
    vq::phone::Call no_start;
    no_start.number = u"none";
    auto bare = vq::phone::record_call(no_start);
    ASSERT_TRUE(bare.ok());
    // record_call always writes a start; take it away again to make a record without one.
    HANDLE w = open(false);
    CEPROPVAL drop {};
    drop.propid = k_start;
    // The flag removes the property instead of storing a value, so val is left empty. Writing
    // returns the oid of the record that was changed.
    drop.wFlags = CEDB_PROPDELETE;
    ASSERT_EQ(CeWriteRecordProps(w, bare.value(), 1, &drop), bare.value());

    auto oids_of = [](const std::vector<std::pair<CEOID, std::uint64_t>>& rows) {
        std::vector<CEOID> oids;
        for (auto& r : rows)
            oids.push_back(r.first);
        return oids;
    };
    // Records without the sort property come after the sorted ones, unless asked for first.
    EXPECT_EQ(oids_of(read_all(open(true, 0))), (std::vector<CEOID> { early, middle, late, bare.value() }));
    // Descending turns round the dated records alone; the one without a start stays last.
    EXPECT_EQ(oids_of(read_all(open(true, CEDB_SORT_DESCENDING))),
              (std::vector<CEOID> { late, middle, early, bare.value() }));
    // The two flags work independently: one picks the direction, the other the place of the
    // records without the property.
    EXPECT_EQ(oids_of(read_all(open(true, CEDB_SORT_DESCENDING | CEDB_SORT_UNKNOWNFIRST))),
              (std::vector<CEOID> { bare.value(), late, middle, early }));
    EXPECT_EQ(oids_of(read_all(open(true, CEDB_SORT_UNKNOWNFIRST))),
              (std::vector<CEOID> { bare.value(), early, middle, late }));
    // A seek into either phase goes on from there.
    HANDLE h = open(true, CEDB_SORT_UNKNOWNFIRST);
    // A seek returns the oid it found and makes that record the next one read, not the one after
    // it.
    ASSERT_EQ(CeSeekDatabaseEx(h, CEDB_SEEK_CEOID, bare.value(), 1, nullptr), bare.value());
    EXPECT_EQ(oids_of(read_all(h)), (std::vector<CEOID> { bare.value(), early, middle, late }));
    ASSERT_EQ(CeSeekDatabaseEx(h, CEDB_SEEK_CEOID, middle, 1, nullptr), middle);
    EXPECT_EQ(oids_of(read_all(h)), (std::vector<CEOID> { middle, late }));
    // Without a sort order the records come by oid, which here is the order they were added in.
    EXPECT_EQ(oids_of(read_all(open(false))), (std::vector<CEOID> { late, early, middle, bare.value() }));
}

TEST_F(Volume, LongListingsInEveryOrderAcrossBothPhases)
{
    // Enough records in each phase that a listing crosses the places where reading goes on in a
    // new transaction, within a phase and from one phase to the other.
    std::vector<vq::phone::Call> calls;
    for (std::uint64_t i = 0; i < 150; ++i) {
        vq::phone::Call call;
        // 7919 leaves 119 when divided by 150 and shares no factor with 150, so the remainders
        // take each value from 0 to 149 once: i = 0, 1, 2 give 1000, 1119, 1088.
        call.start = 1000 + (i * 7919) % 150; // every start once, not in insertion order
        call.number = u"d";
        calls.push_back(call);
    }
    ASSERT_TRUE(vq::phone::record_calls(calls).ok());
    std::vector<std::pair<std::uint64_t, CEOID>> dated;
    // The start goes first in the pair so that sorting the pairs sorts by time.
    for (auto& r : read_all(open(false)))
        dated.emplace_back(r.second, r.first);
    ASSERT_EQ(dated.size(), 150u);
    std::vector<CEOID> undated;
    HANDLE w = open(false);
    // An oid of 0 asks for a new record. It gets a number but no start time, so it falls in the
    // phase of records without the sort property.
    for (int i = 0; i < 120; ++i) {
        CEPROPVAL number {};
        number.propid = k_number;
        std::u16string text = u"u";
        number.val.lpwstr = text.data();
        CEOID oid = CeWriteRecordProps(w, 0, 1, &number);
        ASSERT_NE(oid, 0u);
        undated.push_back(oid);
    }
    std::sort(dated.begin(), dated.end());
    std::vector<CEOID> ascending, descending;
    for (auto& d : dated)
        ascending.push_back(d.second);
    // Only the dated part is reversed; the undated records are expected in oid order in all four
    // cases.
    descending.assign(ascending.rbegin(), ascending.rend());
    // Takes its first list by value and extends that copy, leaving ascending, descending and
    // undated intact for the next row.
    auto joined = [](std::vector<CEOID> a, const std::vector<CEOID>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* what;
        DWORD flags;
        std::vector<CEOID> oids;
    } cases[] = {
        { "ascending", 0, joined(ascending, undated) },
        { "descending", CEDB_SORT_DESCENDING, joined(descending, undated) },
        { "ascending, unknown first", CEDB_SORT_UNKNOWNFIRST, joined(undated, ascending) },
        { "descending, unknown first", CEDB_SORT_DESCENDING | CEDB_SORT_UNKNOWNFIRST, joined(undated, descending) },
    };
    for (const Case& c : cases) {
        std::vector<CEOID> got;
        for (auto& r : read_all(open(true, c.flags)))
            got.push_back(r.first);
        EXPECT_EQ(got, c.oids) << c.what;
    }
    std::vector<CEOID> unsorted;
    for (auto& r : read_all(open(false)))
        unsorted.push_back(r.first);
    // Both phases together, put in oid order, are what a listing without a sort must give.
    std::vector<CEOID> by_oid = joined(ascending, undated);
    std::sort(by_oid.begin(), by_oid.end());
    EXPECT_EQ(unsorted, by_oid);
}

// Changes records just ahead of a listing's position through the same handle. Records that were
// read ahead and kept would show up here as a deleted record or an old number.
TEST_F(Volume, WhatAListingDoesThroughItsHandleShowsInItsNextReads)
{
    std::vector<CEOID> oids; // newest first
    // Inserting at the front puts the newest first: oids[0] has start 159 and oids[40] has start
    // 119.
    for (std::uint64_t i = 0; i < 60; ++i)
        oids.insert(oids.begin(), add(100 + i, u"old"));
    // Returns a copy of the string, because the buffer it lies in is overwritten by the next read.
    auto number_of = [](LPBYTE buffer, WORD count) {
        auto* v = reinterpret_cast<CEPROPVAL*>(buffer);
        for (WORD i = 0; i < count; ++i)
            if (v[i].propid == k_number)
                return std::u16string(v[i].val.lpwstr);
        return std::u16string();
    };
    HANDLE h = open(true);
    LPBYTE buffer = nullptr;
    DWORD size = 0;
    WORD count = 0;
    // Captures by reference, so each read reuses the same buffer and leaves its property count for
    // number_of.
    auto read_one = [&] { return CeReadRecordPropsEx(h, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size, nullptr); };
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(read_one(), oids[i]);
    // A delete and a change through the handle, of records the listing has not reached yet.
    ASSERT_TRUE(CeDeleteRecord(h, oids[5]));
    EXPECT_EQ(read_one(), oids[6]) << "the deleted record is passed over";
    CEPROPVAL number {};
    number.propid = k_number;
    std::u16string renamed = u"new";
    number.val.lpwstr = renamed.data();
    // A nonzero oid changes that record in place; the start is not among the values, so the record
    // keeps its place in the order.
    ASSERT_EQ(CeWriteRecordProps(h, oids[7], 1, &number), oids[7]);
    EXPECT_EQ(read_one(), oids[7]);
    EXPECT_EQ(number_of(buffer, count), u"new");
    // A read whose record is not taken gives it again.
    BYTE small[8];
    // A separate pointer for the small buffer, so that the allocated one in buffer is not lost
    // before LocalFree.
    LPBYTE tiny = small;
    DWORD tiny_size = sizeof small;
    // Flags of 0 forbid growing the buffer, so the read fails, and the listing must not have moved
    // on.
    EXPECT_EQ(CeReadRecordPropsEx(h, 0, &count, nullptr, &tiny, &tiny_size, nullptr), 0u);
    EXPECT_EQ(read_one(), oids[8]);
    // A seek moves the listing, which goes on from there.
    ASSERT_EQ(CeSeekDatabaseEx(h, CEDB_SEEK_CEOID, oids[40], 1, nullptr), oids[40]);
    EXPECT_EQ(read_one(), oids[40]);
    EXPECT_EQ(read_one(), oids[41]);
    // Seeking to the beginning returns the oid of the first record, which is then read next.
    ASSERT_EQ(CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 0, 0, nullptr), oids[0]);
    EXPECT_EQ(read_one(), oids[0]);
    EXPECT_EQ(read_one(), oids[1]);
    LocalFree(buffer);
}

// The call log's order by type code, then start time newest first: each type's records
// together, those without a type last, a seek to a type's first record or past them all, and the
// keys following every write and delete, whatever the number of records read ahead.
TEST_F(Volume, AnOrderOfTwoPropertiesReadsEachTypeNewestFirst)
{
    // Number 4, type 3, whose value is passed below through val.lVal.
    constexpr CEPROPID k_type = 0x00040003;
    std::vector<vq::phone::Call> calls;
    std::map<int, std::vector<CEOID>> expected; // by type (-1: none), newest first
    for (int i = 0; i < 320; ++i) {
        vq::phone::Call call;
        // 7919 leaves 239 when divided by 320 and shares no factor with it, so the starts are 5000
        // to 5319, each once: i = 1 gives 5239.
        call.start = 5000 + (i * 7919) % 320; // every start once, not in insertion order
        call.number = u"k";
        // Spreads the records over four groups: i = 1 gets type 5, i = 2 type 6, i = 3 type 2052,
        // and i = 9 none. Each multiple of 9, 36 of them, has no type.
        if (i % 9 != 0)
            call.type = static_cast<std::uint16_t>(i % 3 ? 4 + i % 3 : 2052);
        calls.push_back(call);
    }
    ASSERT_TRUE(vq::phone::record_calls(calls).ok());
    // The calls do not hold their oids, so each record is matched to its call by its start, which
    // is unique. Reading newest first leaves each group's list in that order too.
    for (auto& [oid, start] : read_all(open(true))) { // newest first
        const auto& call = *std::find_if(calls.begin(), calls.end(),
                                         [&, s = start](const vq::phone::Call& c) { return c.start == s; });
        expected[call.type ? int(*call.type) : -1].push_back(oid);
    }
    auto open_by_type = [&](DWORD type_flags = 0) {
        CEGUID guid;
        CREATE_INVALIDGUID(&guid);
        std::u16string vol = u"pim.vol", db = u"clog.db";
        EXPECT_TRUE(CeMountDBVolEx(&guid, vol.data(), nullptr, OPEN_EXISTING));
        // Version 2 with two properties: the type first, the start time second and descending. The
        // flags stand in the same order as the properties they belong to.
        SORTORDERSPECEX sort { 2, 2, 0, 0, { k_type, k_start }, { type_flags, CEDB_SORT_DESCENDING } };
        CEOID oid = 0;
        HANDLE h = CeOpenDatabaseInSession(nullptr, &guid, &oid, db.data(), &sort, CEDB_AUTOINCREMENT, nullptr);
        if (h != INVALID_HANDLE_VALUE)
            m_open.push_back(h);
        return h;
    };
    auto oids_of = [](const std::vector<std::pair<CEOID, std::uint64_t>>& rows) {
        std::vector<CEOID> oids;
        for (auto& r : rows)
            oids.push_back(r.first);
        return oids;
    };
    auto joined = [&](std::initializer_list<int> types) {
        std::vector<CEOID> all;
        for (int t : types)
            all.insert(all.end(), expected[t].begin(), expected[t].end());
        return all;
    };
    // The value is handed over as a pointer cast to a number. The count of 1 means that just the
    // first property of the order, the type, is compared.
    auto seek = [](HANDLE h, DWORD how, std::int32_t type) {
        CEPROPVAL value {};
        value.propid = k_type;
        value.val.lVal = type;
        return CeSeekDatabaseEx(h, how, reinterpret_cast<DWORD_PTR>(&value), 1, nullptr);
    };

    HANDLE h = open_by_type();
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(oids_of(read_all(h)), joined({ 5, 6, 2052, -1 }));
    // Lands on the newest record of type 6, the first in that group.
    EXPECT_EQ(seek(h, CEDB_SEEK_VALUEFIRSTEQUAL, 6), expected[6].front());
    // Reads exactly as many records as the group has, which shows that they lie together.
    EXPECT_EQ(oids_of(read_all(h, expected[6].size())), expected[6]);
    EXPECT_EQ(seek(h, CEDB_SEEK_VALUEGREATER, 5), expected[6].front()) << "past every record of type 5";
    EXPECT_EQ(seek(h, CEDB_SEEK_VALUEGREATER, 2052), expected[-1].front()) << "those without a type come last";
    // No record was given type 4, and an exact seek does not fall through to the next type.
    EXPECT_EQ(seek(h, CEDB_SEEK_VALUEFIRSTEQUAL, 4), 0u);
    EXPECT_EQ(seek(h, CEDB_SEEK_VALUEGREATER, 3000), expected[-1].front()) << "after every type";
    // The type is ordered ascending in the database, so asking for it descending is refused and
    // not sorted on the fly.
    EXPECT_EQ(open_by_type(CEDB_SORT_DESCENDING), INVALID_HANDLE_VALUE) << "an order the database was not given";
    // This handle has the order by start time alone, so the same call that worked above must fail.
    EXPECT_EQ(seek(open(true), CEDB_SEEK_VALUEFIRSTEQUAL, 6), 0u) << "a seek by value needs an order of several";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));

    // A record that changes its type moves to its new place; a deleted one is gone.
    HANDLE w = open(false);
    // Takes records from the two ends of their groups, the newest of type 5 and the oldest of type
    // 6, so expected can be updated by dropping one end of each list.
    CEOID moved = expected[5].front(), deleted = expected[6].back();
    CEPROPVAL type {};
    type.propid = k_type;
    type.val.lVal = 2052;
    ASSERT_EQ(CeWriteRecordProps(w, moved, 1, &type), moved);
    ASSERT_TRUE(CeDeleteRecord(w, deleted));
    expected[5].erase(expected[5].begin());
    expected[6].pop_back();
    auto& missed = expected[2052];
    auto start_of = [&](CEOID oid) {
        for (auto& [o, start] : read_all(open(false)))
            if (o == oid)
                return start;
        return std::uint64_t(0);
    };
    // The list runs from newest to oldest, so the moved record belongs before the first one that
    // started earlier. If there is none, it goes at the end.
    missed.insert(std::find_if(missed.begin(), missed.end(), [&](CEOID o) { return start_of(o) < start_of(moved); }),
                  moved);
    // A new handle, so the result comes from the stored keys and not from what an earlier listing
    // had read.
    EXPECT_EQ(oids_of(read_all(open_by_type())), joined({ 5, 6, 2052, -1 }));
}

// A log made before it had the order by type gets it, with every record's key, when the phone
// makes its log again.
TEST_F(Volume, AnOrderGivenLaterHoldsTheRecordsMadeBefore)
{
    // SetUp has already made a log with the current orders; it is removed to start again from a
    // volume that has just one.
    std::filesystem::remove(m_device.file("pim.vol"));
    auto volume = vq::cedb::open_volume(m_device.file("pim.vol"), vq::store::OpenMode::create);
    ASSERT_TRUE(volume.ok());
    // Made with the order by start time only, so the two records below are added while no key by
    // type exists.
    ASSERT_TRUE(vq::cedb::create_database(*volume.value(), u"clog.db", { k_start }).ok());
    CEOID older = add(100, u"a"), newer = add(200, u"b");
    // Called on a log that already exists: it must add the order by type and keep the records.
    ASSERT_TRUE(vq::phone::create_call_log().ok());
    CEGUID guid;
    CREATE_INVALIDGUID(&guid);
    std::u16string vol = u"pim.vol", db = u"clog.db";
    ASSERT_TRUE(CeMountDBVolEx(&guid, vol.data(), nullptr, OPEN_EXISTING));
    SORTORDERSPECEX sort { 2, 2, 0, 0, { 0x00040003, k_start }, { 0, CEDB_SORT_DESCENDING } };
    CEOID oid = 0;
    HANDLE h = CeOpenDatabaseInSession(nullptr, &guid, &oid, db.data(), &sort, CEDB_AUTOINCREMENT, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    m_open.push_back(h);
    auto got = read_all(h);
    ASSERT_EQ(got.size(), 2u);
    // add gives both records type 5, so within that type the start time decides and the newer
    // comes first.
    EXPECT_EQ(got[0].first, newer);
    EXPECT_EQ(got[1].first, older);
}

// Writes one record with a property of each type and reads it back. The values sit where a wrong
// width or sign would show: 65535 would turn negative as a signed 16-bit number, and -70000 does
// not fit into 16 bits.
TEST_F(Volume, EveryPropertyTypeRoundTrips)
{
    HANDLE h = open(false);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    BYTE bytes[] = { 0, 1, 2, 0xFF };
    CEPROPVAL in[9] = {};
    in[0].propid = MAKEPROPID(1, CEVT_I2), in[0].val.iVal = -2;
    in[1].propid = MAKEPROPID(2, CEVT_UI2), in[1].val.uiVal = 65535;
    in[2].propid = MAKEPROPID(3, CEVT_I4), in[2].val.lVal = -70000;
    in[3].propid = MAKEPROPID(4, CEVT_UI4), in[3].val.ulVal = 0xFFFFFFFF;
    in[4].propid = MAKEPROPID(5, CEVT_BOOL), in[4].val.boolVal = TRUE;
    in[5].propid = MAKEPROPID(6, CEVT_R8), in[5].val.dblVal = 2.5;
    in[6].propid = MAKEPROPID(7, CEVT_FILETIME), in[6].val.filetime = FILETIME { 0x89ABCDEF, 0x01234567 };
    // Holds a letter outside ASCII and a surrogate pair, so a lossy change of encoding would be
    // noticed.
    in[7].propid = MAKEPROPID(8, CEVT_LPWSTR), in[7].val.lpwstr = const_cast<LPWSTR>(u"J\u00f6rg \U0001F600");
    // The blob starts with a zero byte, so its length has to come from the count and not from a
    // terminator.
    in[8].propid = MAKEPROPID(9, CEVT_BLOB), in[8].val.blob = CEBLOB { 4, bytes };
    CEOID oid = CeWriteRecordProps(h, 0, 9, in);
    ASSERT_NE(oid, 0u);

    ASSERT_EQ(CeSeekDatabaseEx(h, CEDB_SEEK_CEOID, oid, 1, nullptr), oid);
    LPBYTE buffer = nullptr;
    DWORD size = 0;
    WORD count = 0;
    ASSERT_EQ(CeReadRecordPropsEx(h, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size, nullptr), oid);
    ASSERT_EQ(count, 9);
    auto* out = reinterpret_cast<CEPROPVAL*>(buffer);
    // Looks a property up by its identifier, so the test does not depend on the order in which
    // properties come back. A missing one is reported, and the first entry is returned because a
    // reference needs something to refer to.
    auto find = [&](CEPROPID id) -> const CEPROPVAL& {
        for (WORD i = 0; i < count; ++i)
            if (out[i].propid == id)
                return out[i];
        ADD_FAILURE() << "property " << std::hex << id << " missing";
        return out[0];
    };
    EXPECT_EQ(find(in[0].propid).val.iVal, -2);
    EXPECT_EQ(find(in[1].propid).val.uiVal, 65535);
    EXPECT_EQ(find(in[2].propid).val.lVal, -70000);
    EXPECT_EQ(find(in[3].propid).val.ulVal, 0xFFFFFFFFu);
    EXPECT_EQ(find(in[4].propid).val.boolVal, TRUE);
    EXPECT_EQ(find(in[5].propid).val.dblVal, 2.5);
    EXPECT_EQ(find(in[6].propid).val.filetime.dwHighDateTime, 0x01234567u);
    EXPECT_EQ(find(in[6].propid).val.filetime.dwLowDateTime, 0x89ABCDEFu);
    EXPECT_EQ(std::u16string(find(in[7].propid).val.lpwstr), u"J\u00f6rg \U0001F600");
    const CEBLOB& blob = find(in[8].propid).val.blob;
    ASSERT_EQ(blob.dwCount, 4u);
    EXPECT_TRUE(std::equal(bytes, bytes + 4, blob.lpb));
    // Every pointer points into the caller's buffer.
    EXPECT_GE(reinterpret_cast<LPBYTE>(find(in[7].propid).val.lpwstr), buffer);
    // Adding 1 to the bound allows the blob to end exactly at the end of the buffer.
    EXPECT_LT(blob.lpb + blob.dwCount, buffer + size + 1);
    LocalFree(buffer);
}

TEST_F(Volume, OneBufferServesAllReadsAndGrowsOnlyWhenNeeded)
{
    // Newest first gives the starts 3, 2, 1, so the reads meet a short record, a long one and a
    // short one again.
    add(3, u"1");
    add(2, std::u16string(400, u'x'));
    add(1, u"2");
    HANDLE h = open(true);
    LPBYTE buffer = nullptr;
    DWORD size = 0;
    WORD count = 0;
    std::vector<DWORD> sizes;
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(CeReadRecordPropsEx(h, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size, nullptr), 0u);
        sizes.push_back(size);
    }
    EXPECT_GE(sizes[1], sizes[0] + 800); // 400 characters more
    EXPECT_EQ(sizes[2], sizes[1]);       // a smaller record keeps the grown buffer
    // The fourth read finds nothing left. The last error is what tells the end of the listing from
    // a failure.
    EXPECT_EQ(CeReadRecordPropsEx(h, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size, nullptr), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_ITEMS));
    LocalFree(buffer);
}

// First asks with a buffer that is too small, then reads the same record with the size the failed
// call reported.
TEST_F(Volume, TooSmallABufferWithoutReallocKeepsThePlace)
{
    CEOID first = add(2, u"12345");
    HANDLE h = open(true);
    BYTE small[8];
    LPBYTE buffer = small;
    DWORD size = sizeof small;
    WORD count = 0;
    SetLastError(0);
    EXPECT_EQ(CeReadRecordPropsEx(h, 0, &count, nullptr, &buffer, &size, nullptr), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    // The failed call stores the size it needs, and that value is used to allocate the next
    // buffer.
    EXPECT_GT(size, sizeof small);
    // Without the realloc flag the pointer must stay as it was; here it points to an array on the
    // stack.
    EXPECT_EQ(buffer, small);
    std::vector<BYTE> enough(size);
    buffer = enough.data();
    EXPECT_EQ(CeReadRecordPropsEx(h, 0, &count, nullptr, &buffer, &size, nullptr), first);
}

TEST_F(Volume, SeekAndDeleteByOid)
{
    CEOID a = add(1, u"a"), b = add(2, u"b"), c = add(3, u"c");
    HANDLE h = open(false);
    // The steps build on each other: the second row expects nothing because the first has just
    // deleted the same record.
    struct Step {
        const char* what;
        CEOID seek;
        CEOID found;
        BOOL deleted;
    } steps[] = {
        { "existing record", b, b, TRUE },
        { "the same record again", b, 0, FALSE },
        { "never existed", c + 1000, 0, FALSE },
        { "another record", a, a, TRUE },
    };
    for (const auto& s : steps) {
        EXPECT_EQ(CeSeekDatabaseEx(h, CEDB_SEEK_CEOID, s.seek, 1, nullptr), s.found) << s.what;
        // Runs whether or not the seek found anything, since the delete names its record by oid
        // and not by the handle's position.
        EXPECT_EQ(CeDeleteRecord(h, s.seek), s.deleted) << s.what;
    }
    EXPECT_EQ(CeSeekDatabaseEx(h, CEDB_SEEK_CEOID, 0, 1, nullptr), 0u);
    EXPECT_FALSE(CeDeleteRecord(h, 0));
    auto left = read_all(open(true));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].first, c);
    // Oids are never handed out again.
    EXPECT_GT(add(9, u"d"), c);
}

TEST_F(Volume, SeekToTheBeginningReadsAgainFromTheNewest)
{
    HANDLE h = open(true);
    // On an empty log there is no first record, so the result is 0. The same handle is used again
    // once records exist.
    EXPECT_EQ(CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 0, 0, nullptr), 0u); // empty
    CEOID older = add(1, u"a"), newer = add(2, u"b");
    // Reads to the end first, so the seek has to bring back a listing that was finished.
    EXPECT_EQ(read_all(h).size(), 2u);
    EXPECT_EQ(CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 0, 0, nullptr), newer);
    auto again = read_all(h);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].first, newer);
    EXPECT_EQ(again[1].first, older);
}

TEST_F(Volume, ASeekedRecordDeletedBeforeTheReadIsPassedOver)
{
    CEOID a = add(1, u"a"), b = add(2, u"b");
    // Two handles on purpose: the delete comes through another handle than the one whose position
    // points at the record.
    HANDLE reader = open(true);
    HANDLE writer = open(false);
    ASSERT_EQ(CeSeekDatabaseEx(reader, CEDB_SEEK_CEOID, b, 1, nullptr), b);
    ASSERT_TRUE(CeDeleteRecord(writer, b));
    auto got = read_all(reader);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, a);
}

// A session's transaction holds a delete and a write together: nobody else sees them before its
// end, which keeps both or neither.
TEST_F(Volume, ASessionsTransactionKeepsItsChangesAllOrNothing)
{
    enum class End { commit, roll_back, close_the_session };
    const struct Case {
        const char* what;
        End end;
    } cases[] = { { "committed", End::commit },
                  { "rolled back", End::roll_back },
                  { "closed unended", End::close_the_session } };
    for (const Case& c : cases) {
        // The volume is shared by all three rounds, so each adds its own two records and takes its
        // starting list afterwards, including what earlier rounds left.
        CEOID kept = add(1, u"kept"), deleted = add(2, u"deleted");
        const std::vector<CEOID> before = oids_now();
        CEGUID guid = mount();
        HANDLE session = CeCreateSession(&guid);
        ASSERT_NE(session, INVALID_HANDLE_VALUE) << c.what;
        // Opening the database with the session is what ties the changes made through h to the
        // transaction begun on that session.
        HANDLE h = open(false, 0, u"clog.db", k_start, session);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << c.what;
        ASSERT_TRUE(CeBeginTransaction(session, CEDB_ISOLEVEL_DEFAULT)) << c.what;
        ASSERT_EQ(CeSeekDatabaseEx(h, CEDB_SEEK_CEOID, deleted, 1, nullptr), deleted) << c.what;
        ASSERT_TRUE(CeDeleteRecord(h, deleted)) << c.what;
        CEPROPVAL number {};
        number.propid = k_number;
        number.val.lpwstr = const_cast<LPWSTR>(u"written");
        const CEOID written = CeWriteRecordProps(h, 0, 1, &number);
        ASSERT_NE(written, 0u) << c.what;
        // Inside, the transaction's own changes show; outside, none of them.
        EXPECT_EQ(CeSeekDatabaseEx(h, CEDB_SEEK_CEOID, deleted, 1, nullptr), 0u) << c.what;
        // The new record is found through the handle that wrote it although nothing has been
        // committed.
        EXPECT_EQ(CeSeekDatabaseEx(h, CEDB_SEEK_CEOID, written, 1, nullptr), written) << c.what;
        // The outside connection must still list the deleted record and must not list the written
        // one.
        EXPECT_EQ(seen_from_outside(), before) << c.what;

        std::vector<CEOID> after = before;
        switch (c.end) {
        case End::commit:
            EXPECT_TRUE(CeEndTransaction(session, TRUE));
            std::erase(after, deleted);
            // The new record has the highest oid so far, so adding it at the end keeps the list
            // sorted like the ones it is compared with.
            after.push_back(written);
            break;
        case End::roll_back:
            EXPECT_TRUE(CeEndTransaction(session, FALSE));
            break;
        case End::close_the_session:
            // Nothing is ended here: closing the session below must undo the changes by itself.
            break;
        }
        // Closed before the checks, because in the third case this is the call that ends the
        // transaction.
        EXPECT_TRUE(CloseHandle(session)) << c.what;
        EXPECT_EQ(oids_now(), after) << c.what;
        EXPECT_EQ(seen_from_outside(), after) << c.what;
        EXPECT_NE(std::find(after.begin(), after.end(), kept), after.end()) << c.what;
    }
}

// Another thread of the process waits for a transaction's end instead of writing inside it, so a
// roll-back takes nothing of its.
TEST_F(Volume, AnotherThreadsWriteWaitsForTheTransactionsEnd)
{
    CEGUID guid = mount();
    HANDLE session = CeCreateSession(&guid);
    HANDLE h = open(false, 0, u"clog.db", k_start, session);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(CeBeginTransaction(session, CEDB_ISOLEVEL_SERIALIZABLE));
    CEPROPVAL number {};
    number.propid = k_number;
    number.val.lpwstr = const_cast<LPWSTR>(u"rolled back");
    // Makes a change that the roll-back must remove, so the final list tells the two threads'
    // writes apart.
    ASSERT_NE(CeWriteRecordProps(h, 0, 1, &number), 0u);
    CEOID other = 0;
    // The thread writes other and the test reads it after join, so the two do not race for it.
    std::thread writer([&] { other = add(5, u"the other thread's"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // time for the writer to reach the volume
    // The transaction must end before join: the writer is waiting for it, and joining first would
    // block both for good.
    EXPECT_TRUE(CeEndTransaction(session, FALSE));
    writer.join();
    ASSERT_NE(other, 0u);
    // Exactly one record is left: the session's was rolled back, and the other thread's was
    // written after that.
    EXPECT_EQ(oids_now(), std::vector<CEOID> { other });
    CloseHandle(session);
}

// A write that fails inside a transaction takes back what it had written, and the transaction's
// other changes stand.
TEST_F(Volume, AWriteThatFailsInsideATransactionLeavesNothingOfItself)
{
    CEOID first = add(1, u"first");
    {
        // The volume refuses one property of a record, after the record and its other properties.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(m_device.file("pim.vol").c_str(), &db), SQLITE_OK);
        // The trigger aborts each insert of a start property and lets others through. The first
        // record was added before the trigger existed, and deleting it inserts nothing, so neither
        // is affected.
        const std::string refuse = "CREATE TRIGGER refuse BEFORE INSERT ON cedb_props WHEN new.prop_id = " +
                                   std::to_string(k_start) + " BEGIN SELECT RAISE(ABORT, 'refused'); END";
        EXPECT_EQ(sqlite3_exec(db, refuse.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    CEGUID guid = mount();
    HANDLE session = CeCreateSession(&guid);
    HANDLE h = open(false, 0, u"clog.db", k_start, session);
    ASSERT_TRUE(CeBeginTransaction(session, CEDB_ISOLEVEL_DEFAULT));
    ASSERT_TRUE(CeDeleteRecord(h, first));
    // The number comes before the refused start property, so there is something already written to
    // take back when the call fails.
    CEPROPVAL values[2] = {};
    values[0].propid = k_number;
    values[0].val.lpwstr = const_cast<LPWSTR>(u"half");
    values[1].propid = k_start;
    EXPECT_EQ(CeWriteRecordProps(h, 0, 2, values), 0u);
    // The same transaction must still accept a write after the failure, and the commit keeps that
    // write together with the delete.
    EXPECT_TRUE(CeWriteRecordProps(h, 0, 1, values)); // the number alone
    ASSERT_TRUE(CeEndTransaction(session, TRUE));
    CloseHandle(session);
    auto left = read_all(open(false));
    ASSERT_EQ(left.size(), 1u) << "the deleted record is gone, the written one there, and no half record";
    // The one record left has to be the one written after the failure and not the deleted one,
    // brought back.
    EXPECT_NE(left[0].first, first);
}

TEST_F(Volume, SessionFailures)
{
    // One mounted and one unmounted identifier, as a null pointer and an unknown volume give
    // different errors.
    CEGUID guid = mount(), unmounted;
    CREATE_INVALIDGUID(&unmounted);
    SetLastError(0);
    EXPECT_EQ(CeCreateSession(nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(CeCreateSession(&unmounted), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_FOUND));
    HANDLE session = CeCreateSession(&guid);
    ASSERT_NE(session, INVALID_HANDLE_VALUE);
    HANDLE database = open(false);
    // The rows run in order on one session and depend on it: "begin again" needs the transaction
    // of the row before, and "end again" needs it to be over.
    const struct Case {
        const char* what;
        // Rows that should succeed turn the result into TRUE or -1, so that a nonzero result other
        // than TRUE still counts as success.
        std::function<BOOL()> call;
        DWORD error;
    } cases[] = {
        { "begin no session", [] { return CeBeginTransaction(nullptr, CEDB_ISOLEVEL_DEFAULT); }, ERROR_INVALID_HANDLE },
        { "begin a database", [&] { return CeBeginTransaction(database, CEDB_ISOLEVEL_DEFAULT); },
          ERROR_INVALID_HANDLE },
        { "begin level 0", [&] { return CeBeginTransaction(session, 0); }, ERROR_INVALID_PARAMETER },
        { "begin level 5", [&] { return CeBeginTransaction(session, 5); }, ERROR_INVALID_PARAMETER },
        { "end unbegun", [&] { return CeEndTransaction(session, TRUE); }, ERROR_INVALID_PARAMETER },
        { "begin", [&] { return CeBeginTransaction(session, CEDB_ISOLEVEL_READCOMMITTED) ? TRUE : -1; }, 0 },
        { "begin again", [&] { return CeBeginTransaction(session, CEDB_ISOLEVEL_DEFAULT); }, ERROR_ALREADY_EXISTS },
        { "end", [&] { return CeEndTransaction(session, TRUE) ? TRUE : -1; }, 0 },
        { "end again", [&] { return CeEndTransaction(session, TRUE); }, ERROR_INVALID_PARAMETER },
    };
    for (const Case& c : cases) {
        // Clears the last error, so that a code left by the row before cannot pass for this row's.
        SetLastError(0);
        BOOL result = c.call();
        EXPECT_EQ(result, c.error ? FALSE : TRUE) << c.what;
        if (c.error) {
            EXPECT_EQ(GetLastError(), c.error) << c.what;
        }
    }
    // A database opened in a session of another volume.
    std::u16string other = u"other.vol", clog = u"clog.db";
    CEGUID other_guid;
    CREATE_INVALIDGUID(&other_guid);
    // OPEN_ALWAYS creates the second volume. Both volumes are valid here; what must be refused is
    // opening a database of one in a session of the other.
    ASSERT_TRUE(CeMountDBVolEx(&other_guid, other.data(), nullptr, OPEN_ALWAYS));
    HANDLE other_session = CeCreateSession(&other_guid);
    SetLastError(0);
    EXPECT_EQ(CeOpenDatabaseInSession(other_session, &guid, nullptr, clog.data(), nullptr, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    CloseHandle(other_session);
    CloseHandle(session);
}

TEST_F(Volume, Failures)
{
    add(1, u"a");
    CEGUID guid;
    CREATE_INVALIDGUID(&guid);
    std::u16string missing = u"other.vol", bad_name = u"nosuch.db", clog = u"clog.db";
    SetLastError(0);
    EXPECT_FALSE(CeMountDBVolEx(&guid, missing.data(), nullptr, OPEN_EXISTING));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    // A failed mount with OPEN_EXISTING must not leave a new file behind.
    EXPECT_FALSE(std::filesystem::exists(m_device.file("other.vol")));

    // An unmounted (zero) volume identifier opens nothing.
    EXPECT_EQ(CeOpenDatabaseInSession(nullptr, &guid, nullptr, clog.data(), nullptr, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(open(false, CEDB_SORT_DESCENDING, u"nosuch.db"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    // A sort order the database was not made with.
    EXPECT_EQ(open(true, CEDB_SORT_DESCENDING, u"clog.db", k_number), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));

    HANDLE h = open(false);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CEPROPVAL bad[2] = {};
    // The first value is good and the second bad in both writes, so a write that stored values one
    // by one without undoing them would leave a record behind.
    bad[0].propid = k_number, bad[0].val.lpwstr = const_cast<LPWSTR>(u"ok");
    bad[1].propid = k_number, bad[1].val.lpwstr = nullptr;
    EXPECT_EQ(CeWriteRecordProps(h, 0, 2, bad), 0u);
    bad[1].propid = MAKEPROPID(12, 99); // no such type
    EXPECT_EQ(CeWriteRecordProps(h, 0, 2, bad), 0u);
    // Just the good value is passed here, so it is the oid, which no record has, that makes the
    // write fail.
    EXPECT_EQ(CeWriteRecordProps(h, 123456, 1, bad), 0u);
    EXPECT_EQ(read_all(open(true)).size(), 1u); // nothing half-written

    ASSERT_TRUE(CloseHandle(h));
    // The handle has been closed by hand and must leave the list, or TearDown would close it a
    // second time.
    m_open.erase(std::find(m_open.begin(), m_open.end(), h));
    LPBYTE buffer = nullptr;
    DWORD size = 0;
    WORD count = 0;
    // The read through a closed handle must fail with an error of its own, so it is not mistaken
    // for the end of a listing.
    EXPECT_EQ(CeReadRecordPropsEx(h, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size, nullptr), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(CloseHandle(h));
}

// Uses no fixture, because Volume would put a valid call log where the junk file has to be.
TEST(VolumeFile, NotADatabaseFailsToMountAndIsLeftAlone)
{
    vq::test::TempDir device;
    vq::fs::set_device_root(device.path());
    std::string junk(4096, 'j');
    vq::test::write_file(device.file("pim.vol"), junk);
    CEGUID guid;
    CREATE_INVALIDGUID(&guid);
    std::u16string vol = u"pim.vol";
    SetLastError(0);
    EXPECT_FALSE(CeMountDBVolEx(&guid, vol.data(), nullptr, OPEN_EXISTING));
    // The file exists, so the error must differ from the one given for a missing volume.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BADDB));
    // The mount must neither repair nor overwrite a file that it does not recognise.
    EXPECT_EQ(vq::test::read_file(device.file("pim.vol")), junk);
}
