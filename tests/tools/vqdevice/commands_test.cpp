// The device tool's commands that remove things (a contact, a SIM location, the call log), and
// its help.
#include "tool_fixture.h"

using namespace vq::test;

namespace {

// Drives the device tool through its command line and checks exit status, printed text and what
// later commands report. Each test first creates the device it needs, changes it with one command
// and reads it back with another, so writing and listing are tested together. Refused commands are
// told apart by status: 1 when the thing asked for is not there, 2 when the command itself is
// malformed. Help is tried on a path without a device, and the refusal test compares snapshots to
// show that nothing was written.
TEST_F(Tool, ContactsDeleteRemovesOneContact)
{
    ok({ "init", "--demo" });
    auto before = lines_of(ok({ "contacts", "list" }));
    // Three contacts give the one at index 1 a neighbour on each side, so the comparison below
    // would notice if either was removed too.
    ASSERT_GE(before.size(), 3u);
    std::string oid = fields_of(before[1])[0];
    ok({ "contacts", "delete", oid });
    auto after = lines_of(ok({ "contacts", "list" }));
    // Taking the same line out of the old list checks both that the other contacts are unchanged
    // and that their order is.
    before.erase(before.begin() + 1);
    EXPECT_EQ(after, before);
    // A repeated delete must fail and name the oid rather than succeed silently.
    Outcome again = run({ "contacts", "delete", oid });
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("no contact has the oid " + oid), std::string::npos) << again.err;
    EXPECT_EQ(run({ "contacts", "show", oid }).status, 1);
}

TEST_F(Tool, ContactsSetChangesOneFieldAndKeepsTheOthers)
{
    ok({ "init", "--demo" });
    std::string oid = fields_of(lines_of(ok({ "contacts", "list" }))[0])[0];
    auto before = lines_of(ok({ "contacts", "show", oid }));
    ok({ "contacts", "set", oid, "JobTitle", "Night porter" });
    ok({ "contacts", "set", oid, "Email1Address", "" }); // a field emptied
    auto after = lines_of(ok({ "contacts", "show", oid }));
    // The lines of both edited fields are left out of the expectation. The tab in the prefix makes
    // the whole field name match, not just the start of a longer one.
    std::vector<std::string> expected;
    for (const std::string& line : before)
        if (line.rfind("JobTitle\t", 0) != 0 && line.rfind("Email1Address\t", 0) != 0)
            expected.push_back(line);
    std::vector<std::string> rest;
    bool titled = false;
    // Just the exact new title is taken out. An old title, or any line still shown for the emptied
    // address, lands in `rest` and breaks the comparison, so an empty field must not be listed at
    // all.
    for (const std::string& line : after) {
        if (line == "JobTitle\tNight porter")
            titled = true;
        else
            rest.push_back(line);
    }
    EXPECT_TRUE(titled);
    EXPECT_EQ(rest, expected);
    // An unknown field name and an oid that is not a number are both usage errors, found by status
    // 2.
    for (const std::vector<std::string>& bad :
         { std::vector<std::string> { "contacts", "set", oid, "NoSuchField", "x" },
           std::vector<std::string> { "contacts", "set", "abc", "JobTitle", "x" } })
        EXPECT_EQ(run(bad).status, 2) << bad[3];
    // This oid is well formed but belongs to no contact, hence 1 and not 2.
    EXPECT_EQ(run({ "contacts", "set", "99999", "JobTitle", "x" }).status, 1);
}

TEST_F(Tool, SimDeleteEmptiesOneLocation)
{
    ok({ "init" });
    // The card has to be inserted before entries can be added to it.
    ok({ "sim", "insert" });
    ok({ "sim", "add", "Anna", "0170 1" });
    ok({ "sim", "add", "Bo", "0170 2" });
    ok({ "sim", "delete", "1" });
    // Bo keeps location 2: deleting empties a place and does not move later entries up.
    EXPECT_EQ(ok({ "sim", "list" }), "2\tBo\t0170 2\n");
    Outcome empty = run({ "sim", "delete", "1" });
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.err.find("location 1 is empty"), std::string::npos) << empty.err;
    // Cy gets the freed location 1, not 3, and so is listed ahead of the older entry.
    ok({ "sim", "add", "Cy", "0170 3" }); // the first free location again
    EXPECT_EQ(ok({ "sim", "list" }), "1\tCy\t0170 3\n2\tBo\t0170 2\n");
}

TEST_F(Tool, CallsClearEmptiesTheLogAndTheMissedCalls)
{
    ok({ "init", "--demo" });
    // Adds a missed call so that the counter is above zero; without it the check after clearing
    // could pass with nothing reset.
    ok({ "call", "missed", "0800 1" });
    ASSERT_FALSE(ok({ "calls", "list" }).empty());
    const std::string phone = "HKCU\\System\\State\\Phone";
    // The missed-call count lives in the registry, apart from the call list, so clearing has to
    // reset both.
    ASSERT_NE(ok({ "reg", "get", phone, "Missed Call Count" }), "0\n");
    ok({ "calls", "clear" });
    EXPECT_EQ(ok({ "calls", "list" }), "");
    EXPECT_EQ(ok({ "reg", "get", phone, "Missed Call Count" }), "0\n");
    ok({ "call", "incoming", "0800 2" }); // the phone goes on recording
    // Exactly one line shows that the new call was recorded and that no cleared call came back.
    EXPECT_EQ(lines_of(ok({ "calls", "list" })).size(), 1u);
    EXPECT_FALSE(lines_of(ok({ "contacts", "list" })).empty()) << "the contacts share the volume and stay";
}

TEST_F(Tool, HelpPrintsUsageAndSucceeds)
{
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> shown; // texts the help holds
        std::vector<std::string> not_shown;
    };
    // Help narrows with the words before the flag: a full command shows its own line, a group such
    // as "contacts" shows the group's commands, and no words show everything. Extra arguments like
    // the 12 in "contacts show 12 --help" do not get in the way.
    const Case cases[] = {
        { { "--help" }, { "usage: vqdevice", "contacts show OID", "sim delete POSITION", "calls clear" }, {} },
        { { "-h" }, { "usage: vqdevice", "contacts import FILE.vcf" }, {} },
        { { "contacts", "import", "--help" }, { "contacts import FILE.vcf" }, { "contacts export", "sim" } },
        { { "contacts", "show", "12", "--help" }, { "contacts show OID" }, { "contacts import" } },
        { { "contacts", "--help" },
          { "contacts list", "contacts show", "contacts delete", "contacts export" },
          { "sim" } },
        { { "call", "--help" }, { "call incoming|outgoing|missed" }, { "calls list" } },
        { { "init", "--help" }, { "init [--demo]" }, { "call incoming" } },
    };
    for (const auto& c : cases) {
        std::string what = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
        // The device path names nothing that was created, so help must work before any device is
        // opened.
        Outcome r = run(c.args, m_dir.file("no device here"));
        EXPECT_EQ(r.status, 0) << what;
        // Requested help belongs on stdout, with stderr left empty; for refused commands it is the
        // other way round.
        EXPECT_EQ(r.err, "") << what;
        for (const auto& text : c.shown)
            EXPECT_NE(r.out.find(text), std::string::npos) << what << ": " << text;
        for (const auto& text : c.not_shown)
            EXPECT_EQ(r.out.find(text), std::string::npos) << what << ": " << text;
    }
}

TEST_F(Tool, TheNewCommandsRefuseBadInputAndWriteNothing)
{
    ok({ "init", "--demo" });
    // Taken after init, so the device's own creation does not count as a change.
    std::string before = snapshot();
    struct Case {
        std::vector<std::string> args;
        // Zero, negative and non-numeric oids are malformed and give 2, while 99999 is a possible
        // oid that is not found and gives 1. A SIM position of 9999 gives 2, as it is out of range
        // rather than empty, and "calls clear" refuses an extra word.
        int status;
    } cases[] = {
        { { "contacts", "show", "abc" }, 2 },     { { "contacts", "show", "0" }, 2 },
        { { "contacts", "show", "99999" }, 1 },   { { "contacts", "delete", "-1" }, 2 },
        { { "contacts", "delete", "99999" }, 1 }, { { "contacts", "delete" }, 2 },
        { { "sim", "delete", "x" }, 2 },          { { "sim", "delete", "0" }, 2 },
        { { "sim", "delete", "9999" }, 2 },       { { "calls", "clear", "now" }, 2 },
    };
    for (const auto& c : cases) {
        Outcome r = run(c.args);
        // Every case has at least two words, so args[1] can be read unchecked; the third is
        // optional.
        std::string what = c.args[0] + " " + c.args[1] + (c.args.size() > 2 ? " " + c.args[2] : "");
        EXPECT_EQ(r.status, c.status) << what;
        EXPECT_FALSE(r.err.empty()) << what;
        EXPECT_EQ(r.out, "") << what;
    }
    // One comparison after the loop covers all the cases; if it fails, it does not tell which
    // command wrote.
    EXPECT_EQ(snapshot(), before);
}

} // namespace
