// `vqdevice phone follow`: the desktop phone program's call history, found where that program
// keeps it, mirrored into the call log once however often the tool runs, and a history that is
// not one refused with words that say so.
#include "tool_fixture.h"

#include "support/phone_history_store.h"

#include <filesystem>

using namespace vq::test;

namespace {

class PhoneFollow : public Tool {
protected:
    // Where the phone program keeps its history in the tool's home.
    std::string history()
    {
        std::filesystem::create_directories(m_dir.file(".local/share/calls"));
        return m_dir.file(".local/share/calls/records.db");
    }
};

TEST_F(PhoneFollow, AThousandCallsAreMirroredOnceWithTheMissedOnesCounted)
{
    ok({ "init" });
    {
        PhoneHistoryStore store(history());
        store.exec("BEGIN");
        for (int i = 0; i < 1000; ++i) // outgoing, taken, missed, in turn
            store.add("+49 170 555" + std::to_string(1000 + i), i % 3 != 0, 1'700'000'000 + 600 * i, i % 3 != 2);
        store.exec("COMMIT");
    }
    EXPECT_EQ(ok({ "phone", "follow", "--once" }),
              "mirrored: 1000 calls from the phone's history, 333 of them missed\n");
    EXPECT_EQ(ok({ "phone", "follow", "--once" }), "mirrored: 0 calls from the phone's history, 0 of them missed\n");
    auto calls = lines_of(ok({ "calls", "list" }));
    ASSERT_EQ(calls.size(), 1000u);
    EXPECT_EQ(calls[0].rfind("outgoing\t+49 170 5551999\t", 0), 0u) << calls[0]; // the newest
    EXPECT_EQ(calls[1].rfind("missed\t+49 170 5551998\t", 0), 0u) << calls[1];
    EXPECT_EQ(ok({ "reg", "get", "HKCU\\System\\State\\Phone", "Missed Call Count" }), "333\n");
}

TEST_F(PhoneFollow, AHistoryThatIsNotOneIsRefusedAndNothingIsWritten)
{
    ok({ "init" });
    struct Case {
        const char* what;
        std::string bytes; // the history's file; none when empty
        const char* said;
    } cases[] = {
        { "missing", "", "does not exist (the phone program has recorded no call yet)" },
        { "a text file", "Anna 10:00 incoming\n", "is damaged or no database" },
        { "an empty database", std::string("SQLite format 3\0", 16) + std::string(84, '\0'),
          "is damaged or no database" },
    };
    std::string before = snapshot();
    for (const Case& c : cases) {
        std::filesystem::remove(history());
        if (!c.bytes.empty())
            write_file(history(), c.bytes);
        Outcome r = run({ "phone", "follow", "--once" });
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(history()), std::string::npos) << c.what << ": " << r.err;
        expect_own_words(r.err, c.what);
    }
    // Another program's store of calls.
    std::filesystem::remove(history());
    {
        PhoneHistoryStore store(history());
        store.exec("DROP TABLE _gom_version");
    }
    Outcome foreign = run({ "phone", "follow", "--once" });
    EXPECT_EQ(foreign.status, 1);
    EXPECT_NE(foreign.err.find("is not the phone program's call history"), std::string::npos) << foreign.err;
    EXPECT_EQ(snapshot(), before);
}

} // namespace
