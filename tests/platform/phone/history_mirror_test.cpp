// The desktop phone program's call history in the device's call log: its times read, its calls
// mirrored once with their kinds, and every history that cannot be read refused whole.
#include "phone/call_log.h"
#include "phone/history_mirror.h"
#include "support/device_fixture.h"
#include "support/phone_history_store.h"

#include <platform/shell.h>

namespace {

using vq::test::PhoneHistoryStore;

constexpr std::uint64_t k_unix_epoch = 116444736000000000ull; // 1970-01-01 as a FILETIME
constexpr std::uint64_t k_second = 10'000'000ull;

TEST(PhoneHistoryTimes, Iso8601TextsAsFileTimes)
{
    struct Case {
        const char* text;
        std::optional<std::uint64_t> seconds_since_1970; // in 100 ns past them for fractions
        std::uint64_t extra = 0;
    } cases[] = {
        { "1970-01-01T00:00:00Z", 0 },
        { "2024-02-29T12:30:05Z", 1709209805 },
        { "2024-02-29T12:30:05.25Z", 1709209805, 2'500'000 },
        { "2024-02-29T14:30:05+02:00", 1709209805 },
        { "2024-02-29T07:00:05-0530", 1709209805 },
        { "2024-02-29T12:30:05", 1709209805 }, // no zone: UTC
        { "2024-02-29 12:30:05Z", std::nullopt },
        { "2024-13-01T00:00:00Z", std::nullopt },
        { "2024-02-29T12:30:05Zjunk", std::nullopt },
        { "1709209805", std::nullopt },
        { "", std::nullopt },
    };
    for (const Case& c : cases) {
        auto expected = c.seconds_since_1970 ? std::optional(k_unix_epoch + *c.seconds_since_1970 * k_second + c.extra)
                                             : std::nullopt;
        EXPECT_EQ(vq::phone::filetime_from_iso8601(c.text), expected) << c.text;
    }
}

class HistoryMirror : public DeviceTest {
protected:
    std::string history() const { return m_dir.file("records.db"); }
    std::vector<vq::phone::Call> calls()
    {
        auto got = vq::phone::newest_calls(10000);
        return got.ok() ? got.value() : std::vector<vq::phone::Call>();
    }
    DWORD missed_count()
    {
        DWORD missed = 0;
        RegistryGetDWORD(HKEY_CURRENT_USER, u"System\\State\\Phone", u"Missed Call Count", &missed);
        return missed;
    }
};

TEST_F(HistoryMirror, EachEndedCallOnceWithItsKindAndTimes)
{
    PhoneHistoryStore store(history());
    store.add("+49 170 5550101", true, 1'700'000'000);                  // taken
    store.add("+49 170 5550102", true, 1'700'000'100, false, 20);       // rang, not taken
    store.add("+49 170 5550103", false, 1'700'000'200, false, 30);      // placed, not taken: still outgoing
    store.add("+49 170 5550104", true, 1'700'000'300, true, 60, false); // still going on
    store.exec("INSERT INTO calls (target, inbound, start, answered, \"end\") VALUES"
               " ('+1 5', 1, '2023-11-14T22:25:00Z', '1970-01-01T00:00:00Z', '2023-11-14T22:25:30Z')," // unset = epoch
               " ('+1 6', 0, 'yesterday', NULL, '2023-11-14T22:25:30Z')");
    auto first = vq::phone::mirror_phone_history(history());
    ASSERT_TRUE(first.ok()) << first.status().message();
    EXPECT_EQ(first.value().mirrored, 4);
    EXPECT_EQ(first.value().missed, 2);
    ASSERT_EQ(first.value().skipped.size(), 1u);
    EXPECT_NE(first.value().skipped[0].find("yesterday"), std::string::npos);
    auto log = calls(); // newest first
    ASSERT_EQ(log.size(), 4u);
    const std::uint16_t kinds[] = { vq::phone::k_type_missed, vq::phone::k_type_outgoing, vq::phone::k_type_missed,
                                    vq::phone::k_type_incoming };
    for (std::size_t i = 0; i < log.size(); ++i)
        EXPECT_EQ(log[i].type, kinds[i]) << i;
    EXPECT_EQ(log[3].number, u"+49 170 5550101");
    EXPECT_EQ(log[3].start, k_unix_epoch + 1'700'000'000 * k_second);
    EXPECT_EQ(log[3].end, log[3].start + 60 * k_second);
    EXPECT_EQ(missed_count(), 2u);

    // Again, with one more call ended since and one call deleted in the log: only the new one.
    store.exec("UPDATE calls SET \"end\" = '2023-11-14T22:35:00Z' WHERE id = 4");
    ASSERT_TRUE(vq::phone::clear_calls().ok());
    auto second = vq::phone::mirror_phone_history(history());
    ASSERT_TRUE(second.ok()) << second.status().message();
    EXPECT_EQ(second.value().mirrored, 1);
    EXPECT_EQ(calls().size(), 1u);
    EXPECT_EQ(missed_count(), 2u);
}

TEST_F(HistoryMirror, ARecordOfAHistoryMadeAgainIsANewCall)
{
    {
        PhoneHistoryStore store(history());
        store.add("+1 1", true, 1'700'000'000);
    }
    ASSERT_TRUE(vq::phone::mirror_phone_history(history()).ok());
    std::filesystem::remove(history());
    std::filesystem::remove(history() + "-wal");
    std::filesystem::remove(history() + "-shm");
    PhoneHistoryStore store(history());
    store.add("+1 2", true, 1'700'000'500); // id 1 again, another call
    auto again = vq::phone::mirror_phone_history(history());
    ASSERT_TRUE(again.ok()) << again.status().message();
    EXPECT_EQ(again.value().mirrored, 1);
    EXPECT_EQ(calls().size(), 2u);
}

TEST_F(HistoryMirror, AHistoryThatCannotBeReadIsRefusedWhole)
{
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        vq::store::Fault fault;
        const char* said;
    } cases[] = {
        { "missing", [](const std::string&) {}, vq::store::Fault::not_found, "does not exist" },
        { "no database", [](const std::string& p) { vq::test::write_file(p, "call log\nAnna 10:00\n"); },
          vq::store::Fault::corrupt, "damaged or no database" },
        { "another program's store",
          [](const std::string& p) {
              sqlite3* db = nullptr;
              sqlite3_open(p.c_str(), &db);
              sqlite3_exec(db, "CREATE TABLE calls (id INTEGER, who TEXT)", nullptr, nullptr, nullptr);
              sqlite3_close(db);
          },
          vq::store::Fault::constraint, "is not the phone program's call history" },
        { "a version to come",
          [](const std::string& p) {
              PhoneHistoryStore store(p, 3);
              store.add("+1 1", true, 1'700'000'000);
          },
          vq::store::Fault::version, "version 3" },
        { "damaged",
          [](const std::string& p) {
              {
                  PhoneHistoryStore store(p, 2, false);
                  store.exec("BEGIN");
                  for (int i = 0; i < 400; ++i)
                      store.add("+1 " + std::to_string(i) + std::string(100, '0'), true, 1'700'000'000 + i);
                  store.exec("COMMIT");
              }
              // The table's pages past the first, overwritten.
              std::FILE* f = std::fopen(p.c_str(), "r+b");
              std::fseek(f, 3 * 4096, SEEK_SET);
              std::string junk(4096 * 4, '\x5a');
              std::fwrite(junk.data(), 1, junk.size(), f);
              std::fclose(f);
          },
          vq::store::Fault::corrupt, "damaged" },
    };
    for (const Case& c : cases) {
        std::string path = m_dir.file(std::string(c.what) + ".db");
        c.make(path);
        auto result = vq::phone::mirror_phone_history(path);
        ASSERT_FALSE(result.ok()) << c.what;
        EXPECT_EQ(result.status().fault(), c.fault) << c.what << ": " << result.status().message();
        EXPECT_NE(result.status().message().find(c.said), std::string::npos) << result.status().message();
        EXPECT_NE(result.status().message().find(path), std::string::npos) << result.status().message();
    }
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(missed_count(), 0u);
}

TEST_F(HistoryMirror, AHistoryLockedByItsWriterIsRefusedUntilItIsFree)
{
    PhoneHistoryStore store(history(), 2, false);
    store.add("+1 1", false, 1'700'000'000);
    store.exec("BEGIN EXCLUSIVE");
    auto locked = vq::phone::mirror_phone_history(history());
    ASSERT_FALSE(locked.ok());
    EXPECT_EQ(locked.status().fault(), vq::store::Fault::busy);
    EXPECT_NE(locked.status().message().find("locked"), std::string::npos) << locked.status().message();
    EXPECT_TRUE(calls().empty());
    store.exec("COMMIT");
    auto free = vq::phone::mirror_phone_history(history());
    ASSERT_TRUE(free.ok()) << free.status().message();
    EXPECT_EQ(free.value().mirrored, 1);
}

} // namespace
