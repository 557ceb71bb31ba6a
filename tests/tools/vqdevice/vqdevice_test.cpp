// The device tool end to end: the built vqdevice run on a temporary device folder, its output
// read back, and bad input refused with a message, a non-zero status and nothing written.
#include "tool_fixture.h"

#include "fs/device.h"
#include "support/child_process.h"
#include "support/damaged_store.h"
#include "support/process.h"

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace vq::test;

// Drives the tool through the Tool fixture and judges it by exit status, by the text of its two
// streams and by what is left in the temporary device folder. Most tests make a device with init,
// act on it with commands and read it back with the listing commands; some change the files or
// call the device code directly to reach a state they need. Malformed arguments are expected to
// end in status 2, and a well-formed command that the device cannot satisfy in status 1. Where a
// command must be refused, the tests compare bytes, file types or a snapshot() from before and
// after.
TEST_F(Tool, DemoDeviceHasItsContent)
{
    ok({ "init", "--demo" });
    auto calls = lines_of(ok({ "calls", "list" }));
    ASSERT_EQ(calls.size(), 200u);
    std::set<std::string> kinds;
    std::string previous = "9999";
    int with_notes = 0;
    for (const auto& line : calls) {
        auto f = fields_of(line);
        ASSERT_GE(f.size(), 5u) << line;
        kinds.insert(f[0]);
        EXPECT_LE(f[3], previous) << "not newest first: " << line;
        previous = f[3];
        with_notes += f.size() == 6 && !f[5].empty();
    }
    EXPECT_EQ(kinds, (std::set<std::string> { "incoming", "missed", "other", "outgoing" }));
    EXPECT_GT(with_notes, 0);
    EXPECT_EQ(lines_of(ok({ "sim", "list" })).size(), 12u);
    EXPECT_EQ(ok({ "accounts", "list" }), "SMS\nActiveSync\nWork Mail\n");
    EXPECT_EQ(ok({ "outbox", "list" }), "");

    Outcome again = run({ "init" });
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("exists already"), std::string::npos);
}

// Reads the values back through "reg get", so both what init stores and how the tool prints it are
// covered.
TEST_F(Tool, NewDeviceHoldsTheProgramsInstalledSettings)
{
    ok({ "init" });
    const std::string key = "HKLM\\Software\\Quenfold\\Velquin\\Settings";
    struct Value {
        const char* name;
        // The text as printed, with its newline, since ok() returns the output uncut; a number is
        // shown in decimal.
        const char* shown;
    } values[] = {
        { "CurrentSkin", "Default\n" },
        { "CurrentLanguage", "English\n" },
        { "ShowContactsImages", "1\n" },
        { "ShowFavoritesImages", "1\n" },
    };
    for (const Value& v : values)
        EXPECT_EQ(ok({ "reg", "get", key, v.name }), v.shown) << v.name;
    EXPECT_EQ(run({ "reg", "get", key, "ShowContactsSingleLine" }).status, 1); // left to the options dialog
    // The language is the locale's where Velquin has it installed.
    setenv("LANG", "de_DE.UTF-8", 1);
    // A second folder, because init refuses a device that exists already.
    ok({ "init" }, m_dir.file("german"));
    // setenv changes the whole test process, so a German LANG left in place could reach tools
    // started by later tests. The language was stored by init, so the value read next no longer
    // depends on LANG.
    setenv("LANG", "C.UTF-8", 1); // the sandbox's
    EXPECT_EQ(ok({ "reg", "get", key, "CurrentLanguage" }, m_dir.file("german")), "Deutsch\n");
}

// Follows one outgoing and one missed call from the command to the list, the note file and the two
// phone counters in the registry.
TEST_F(Tool, CallsArriveAsThePhoneWritesThem)
{
    ok({ "init" });
    EXPECT_EQ(ok({ "calls", "list" }), "");
    ok({ "call", "outgoing", "+49 30 1234", "--name", "Anna Berg", "--seconds", "65" });
    ok({ "call", "missed", "0800 1", "--note", "call back" });
    // The list is newest first, so the missed call, made second, is calls[0].
    auto calls = lines_of(ok({ "calls", "list" }));
    ASSERT_EQ(calls.size(), 2u);
    auto newest = fields_of(calls[0]), older = fields_of(calls[1]);
    // A call with a note has six fields and one without has five. ASSERT stops the test here,
    // before newest[5] is read.
    ASSERT_EQ(newest.size(), 6u);
    EXPECT_EQ(newest[0], "missed");
    EXPECT_EQ(newest[1], "0800 1");
    EXPECT_EQ(newest[4], "0s");
    ASSERT_EQ(older.size(), 5u);
    EXPECT_EQ(older[0], "outgoing");
    EXPECT_EQ(older[2], "Anna Berg");
    // The length is printed in plain seconds: 65 stays "65s" and is not split into minutes.
    EXPECT_EQ(older[4], "65s");
    // The note is a file of the device at the path the call carries.
    vq::fs::set_device_root(device());
    // Widens the path byte by byte, one UTF-16 unit for each, which is right only while the path
    // is plain ASCII.
    vq::fs::HostPath note = vq::fs::to_host(std::u16string(newest[5].begin(), newest[5].end()));
    ASSERT_TRUE(note.ok());
    EXPECT_EQ(vq::test::read_file(note.path), "call back");
    // The root was set for this process, not for the tool, and would outlast the test if it were
    // not cleared.
    vq::fs::set_device_root("");

    // Of the two calls only the missed one is counted. Neither is still going on, so the active
    // count is 0.
    EXPECT_EQ(ok({ "reg", "get", "HKCU\\System\\State\\Phone", "Missed Call Count" }), "1\n");
    EXPECT_EQ(ok({ "reg", "get", "HKLM\\System\\State\\Phone", "Active Call Count" }), "0\n");
}

// Takes one device through several cards, so the order matters: each insert needs an empty slot
// and each remove a card.
TEST_F(Tool, SimCardComesAndGoes)
{
    ok({ "init" });
    EXPECT_EQ(run({ "sim", "list" }).status, 1); // no card
    // Sets the card's limits to 6 characters for a name and 10 for a number. "Abcdef" with
    // "0123456789" fits both exactly; one character more in either is refused with 2.
    ok({ "sim", "insert", "--names", "6", "--numbers", "10" });
    ok({ "sim", "add", "Abcdef", "0123456789" });
    Outcome long_name = run({ "sim", "add", "Abcdefg", "1" });
    EXPECT_EQ(long_name.status, 2);
    EXPECT_NE(long_name.err.find("6 characters"), std::string::npos);
    EXPECT_EQ(run({ "sim", "add", "A", "01234567890" }).status, 2);
    EXPECT_EQ(ok({ "sim", "list" }), "1\tAbcdef\t0123456789\n");
    // The arguments are fine but a card is in already, hence 1 and not 2.
    EXPECT_EQ(run({ "sim", "insert" }).status, 1);
    ok({ "sim", "remove" });
    EXPECT_EQ(run({ "sim", "remove" }).status, 1);
    ok({ "sim", "insert" });
    // The new card starts empty: the entry added before went with the old card.
    EXPECT_EQ(ok({ "sim", "list" }), "");
    // A card of one entry is full after one.
    ok({ "sim", "remove" });
    EXPECT_EQ(run({ "sim", "insert", "--entries", "0" }).status, 2);
    ok({ "sim", "insert", "--entries", "1" });
    ok({ "sim", "add", "A", "1" });
    // The name and number are valid, so a full card gives 1, while the impossible size of 0 above
    // gives 2.
    Outcome full = run({ "sim", "add", "B", "2" });
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find("full"), std::string::npos) << full.err;
}

TEST_F(Tool, RegistryValuesBothWays)
{
    ok({ "init" });
    ok({ "reg", "set", "HKCU\\Software\\Quenfold\\Velquin\\Settings", "CurrentSkin", "Dark Blue" });
    // A number may be given in hex; it is read back in decimal, so "0x2" comes out as "2".
    ok({ "reg", "set", "HKCU\\Software\\Quenfold\\Velquin\\Settings", "NameFormat", "0x2", "--dword" });
    EXPECT_EQ(ok({ "reg", "get", "HKCU\\Software\\Quenfold\\Velquin\\Settings", "CurrentSkin" }), "Dark Blue\n");
    EXPECT_EQ(ok({ "reg", "get", "HKCU\\Software\\Quenfold\\Velquin\\Settings", "NameFormat" }), "2\n");
    // The value was set under HKCU only. A read under HKLM must not fall back to it.
    EXPECT_EQ(run({ "reg", "get", "HKLM\\Software\\Quenfold\\Velquin\\Settings", "NameFormat" }).status, 1);
}

// Sends through the device code in the test's own process, then lets the tool read the message
// from the same device folder.
TEST_F(Tool, MessagesSentOnTheDeviceShowInTheOutbox)
{
    ok({ "init" });
    vq::fs::set_device_root(device());
    // A variable, not a literal, because CreateProcessW takes a command line it may write to.
    // Inside the outer quotes the recipient reads "Anna" <+49 170 1>, which the outbox must split
    // into name and number.
    std::u16string line = u"-service \"SMS\" -to \"\\\"Anna\\\" <+49 170 1>\"";
    ASSERT_TRUE(
        CreateProcessW(u"tmail.exe", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, nullptr));
    // From here on only the tool works on the device, and it gets the folder through --device.
    vq::fs::set_device_root("");
    auto messages = lines_of(ok({ "outbox", "list" }));
    ASSERT_EQ(messages.size(), 1u);
    auto f = fields_of(messages[0]);
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[1], "SMS");
    EXPECT_EQ(f[2], "Anna");
    EXPECT_EQ(f[3], "+49 170 1");
}

// Runs each bad command on the same demo device, so a case that wrote something would show in the
// snapshot at the end.
TEST_F(Tool, BadInputIsRefusedAndWritesNothing)
{
    ok({ "init", "--demo" });
    std::string before = snapshot();
    // Status 2 stands for arguments that are wrong on any device, such as 4294967296, one more
    // than a 32-bit value can hold. Status 1 stands for commands this device cannot carry out: the
    // demo device has a SIM card already, lacks the key asked for, and exists when init is run.
    struct Case {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        { {}, 2 },
        { { "dance" }, 2 },
        { { "call", "sideways", "123" }, 2 },
        { { "call", "incoming", "12ab" }, 2 },
        { { "call", "incoming", "" }, 2 },
        { { "call", "incoming", "123", "--seconds", "-5" }, 2 },
        { { "call", "incoming", "123", "--seconds", "99999999999" }, 2 },
        { { "call", "missed", "123", "--seconds", "5" }, 2 },
        { { "call", "incoming", "123", "--name" }, 2 },
        { { "call", "incoming", "123", "--colour", "red" }, 2 },
        { { "call", "incoming", "123", "--name", "\xff\xfe" }, 2 },
        { { "calls", "list", "extra" }, 2 },
        { { "sim", "add", "Only a name" }, 2 },
        { { "sim", "add", "Name", "not a number" }, 2 },
        { { "sim", "add", "A name far too long", "123" }, 2 },
        { { "sim", "insert", "--names", "0" }, 2 },
        { { "sim", "insert" }, 1 },
        { { "reg", "set", "HKXX\\Key", "Name", "1" }, 2 },
        { { "reg", "set", "HKCU", "Name", "1" }, 2 },
        { { "reg", "set", "HKCU\\Key", "Name", "lots", "--dword" }, 2 },
        { { "reg", "set", "HKCU\\Key", "Name", "4294967296", "--dword" }, 2 },
        { { "reg", "set", "HKCU\\a\\\\b", "Name", "1" }, 2 },
        { { "reg", "get", "HKCU\\No\\Such\\Key", "Name" }, 1 },
        { { "init" }, 1 },
    };
    for (const auto& c : cases) {
        Outcome r = run(c.args);
        // The label is made of the first two arguments at most; the empty case and the one-word
        // case need their own branches so that nothing past the end is read.
        std::string what = c.args.empty() ? "(nothing)" : c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
        EXPECT_EQ(r.status, c.status) << what;
        EXPECT_FALSE(r.err.empty()) << what;
        expect_own_words(r.err, what);
        // A refusal speaks on stderr only, so whoever reads the output does not take an error for
        // data.
        EXPECT_EQ(r.out, "") << what;
    }
    // Compared once, after the whole table: a difference says that some case wrote, not which one.
    EXPECT_EQ(snapshot(), before);
}

// No init here, so the device folder does not exist.
TEST_F(Tool, AMissingDeviceIsAnError)
{
    for (auto args : { std::vector<std::string> { "calls", "list" },
                       { "sim", "list" },
                       { "call", "incoming", "1" },
                       { "reg", "get", "HKLM\\A", "B" } }) {
        Outcome r = run(args);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_NE(r.err.find("no device"), std::string::npos) << args[0];
    }
    // "call incoming" is among the commands and would write, yet even it must not make the folder
    // on the way to its error.
    EXPECT_FALSE(std::filesystem::exists(device()));
}

// A folder without the stores a command reads is no device: commands that only read say so and
// make no store there.
TEST_F(Tool, ReadingCommandsInAFolderWithoutStoresSayThereIsNoDeviceAndMakeNothing)
{
    // Outside the device folder, so that an export file could not upset the check that the folder
    // is empty.
    const std::string exported = m_dir.file("out.vcf");
    for (auto args : { std::vector<std::string> { "contacts", "list" },
                       { "contacts", "show", "1" },
                       { "contacts", "export", exported },
                       { "reg", "get", "HKLM\\A", "B" },
                       { "calls", "list" },
                       { "outbox", "list" },
                       { "accounts", "list" } }) {
        const std::string what = args[0] + " " + args[1];
        // Each command gets a fresh, empty folder; a store made by one command would otherwise be
        // found by the next and blamed on it.
        std::filesystem::remove_all(device());
        std::filesystem::create_directories(device());
        Outcome r = run(args);
        EXPECT_EQ(r.status, 1) << what;
        EXPECT_NE(r.err.find("no device at " + device()), std::string::npos) << what << ": " << r.err;
        EXPECT_TRUE(std::filesystem::is_empty(device())) << what << " made a store";
    }
    EXPECT_FALSE(std::filesystem::exists(exported));
}

// Reading needs no right to write: a contact store of mode 0400 is listed and exported, and left
// as it was (run as its owner, nobody; root may write any file).
TEST_F(Tool, AStoreThatMayNotBeWrittenIsListedAndExported)
{
    ok({ "init", "--demo" });
    const std::string listed = ok({ "contacts", "list" });
    // Read while the test still owns the file, as the content to compare with at the end.
    const std::string store = device() + "/pim.vol", bytes = read_file(store);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(device()))
        ASSERT_EQ(lchown(entry.path().c_str(), 65534, 65534), 0);
    // The iterator above visits what is in the folder but not the folder itself. Nobody must own
    // it too, since the child makes listed.txt and out.vcf there. Giving files to another user
    // takes root, so the test cannot pass without it.
    ASSERT_EQ(chown(device().c_str(), 65534, 65534), 0);
    // With 0400 even the owner may only read, so an open for writing fails for the child.
    ASSERT_EQ(chmod(store.c_str(), 0400), 0);
    chmod(m_dir.path().c_str(), 0755); // nobody reaches the device
    // Done in a child process because a process that has given up root cannot take it back, and
    // the test still has work to do.
    EXPECT_EQ(run_child("tool.read_as_nobody", device()), 0);
    EXPECT_EQ(read_file(device() + "/listed.txt"), listed);
    const std::string cards = read_file(device() + "/out.vcf");
    std::size_t count = 0;
    // Counts the cards by their first lines, stepping one past each match; there must be one card
    // for each contact listed.
    for (std::size_t at = cards.find("BEGIN:VCARD"); at != std::string::npos; at = cards.find("BEGIN:VCARD", at + 1))
        ++count;
    EXPECT_EQ(count, lines_of(listed).size());
    // EXPECT_TRUE on the comparison, not EXPECT_EQ, so that a failure prints the message and not
    // two whole store files.
    EXPECT_TRUE(read_file(store) == bytes) << "the store was written";
}

// As nobody: the device's contacts listed into listed.txt and exported into out.vcf, in the device.
RegisterChildRole read_as_nobody_role("tool.read_as_nobody", [](const std::string& device) {
    // The group goes first: after setuid the process is no longer root and may not change its
    // group.
    if (setgid(65534) != 0 || setuid(65534) != 0)
        return 2;
    ProgramResult list = run_program(VQ_VQDEVICE_EXE, { "--device", device, "contacts", "list" }, {});
    ProgramResult exported = run_program(VQ_VQDEVICE_EXE,
                                         { "--device", device, "contacts", "export", device + "/out.vcf" }, {});
    // Passes the tool's errors on through the child's stderr, since the exit status tells only
    // that something failed.
    std::fprintf(stderr, "%s%s", list.err.c_str(), exported.err.c_str());
    write_file(device + "/listed.txt", list.out);
    // 3 means that the tool failed, as against 2 for a user change that failed.
    return list.exit_code == 0 && exported.exit_code == 0 ? 0 : 3;
});

// Exports the demo contacts, imports them into a new device and exports them again. Equal files
// show that import keeps what export writes; the lists and the fields of each contact are then
// compared as well, since a field lost by the first export would be missing from both files.
TEST_F(Tool, DemoContactsSurviveVCardRoundTrips)
{
    ok({ "init", "--demo" });
    auto contacts = lines_of(ok({ "contacts", "list" }));
    EXPECT_GE(contacts.size(), 55u);
    EXPECT_LE(contacts.size(), 65u);
    for (const char* version : { "3", "4" }) {
        SCOPED_TRACE(version);
        std::string first = m_dir.file(std::string("first") + version + ".vcf");
        std::string second = m_dir.file(std::string("second") + version + ".vcf");
        std::string other = m_dir.file(std::string("device") + version);
        // Used for both exports, so they differ in the path alone: out[2] is changed to the second
        // file below, and --v4, if present, stays.
        std::vector<std::string> out { "contacts", "export", first };
        // Without --v4 the export is expected in the 3.0 form, as the PHOTO lines checked below
        // show.
        if (*version == '4')
            out.push_back("--v4");
        ok(out);
        ok({ "init" }, other);
        ok({ "contacts", "import", first }, other);
        // Must follow the first export and the import, which both use the first file.
        out[2] = second;
        ok(out, other);
        std::string a = vq::test::read_file(first), b = vq::test::read_file(second);
        EXPECT_EQ(a, b) << "the export of the imported contacts differs";
        // Every field kind and the embedded pictures are in the file; lines stay within 75 octets.
        for (const char* needle : { "CATEGORIES:Business,Favorites", "BDAY", "IMPP:xmpp:", "NOTE:Met at the conference",
                                    "\\nLikes tea\\; call", "URL:https://", "ORG:", "TEL;TYPE=", "EMAIL:" })
            EXPECT_NE(a.find(needle), std::string::npos) << needle;
        // The two versions write pictures differently: 4 as a data: URI, 3 with ENCODING=b and a
        // TYPE.
        EXPECT_NE(a.find(*version == '4' ? "PHOTO:data:image/png;base64," : "PHOTO;ENCODING=b;TYPE=PNG:"),
                  std::string::npos);
        EXPECT_NE(a.find(*version == '4' ? "PHOTO:data:image/jpeg;base64," : "PHOTO;ENCODING=b;TYPE=JPEG:"),
                  std::string::npos);
        for (const auto& line : lines_of(a))
            EXPECT_LE(line.size(), 76u) << line; // 75 octets and the CR
        // Leaves out the first field, the contact's id, which need not be the same on another
        // device, and joins the next two. A row without a third field gives "name|".
        auto names = [](const std::vector<std::string>& lines) {
            std::vector<std::string> n;
            for (const auto& l : lines) {
                auto f = fields_of(l);
                n.push_back(f.size() > 1 ? f[1] + "|" + (f.size() > 2 ? f[2] : "") : l);
            }
            return n;
        };
        // Row by row and in order, so the imported contacts must also be listed in the same order.
        auto imported = lines_of(ok({ "contacts", "list" }, other));
        EXPECT_EQ(names(imported), names(contacts));
        // Every field in its place: a second work or home number stays the second.
        for (size_t i = 0; i < contacts.size() && i < imported.size(); ++i) {
            // Looks the contact up by the id its own device gave it, so a row must go with the
            // device it was listed from.
            auto shown = [&](const std::string& row, const std::string& on) {
                auto lines = lines_of(ok({ "contacts", "show", fields_of(row)[0] }, on));
                return std::vector<std::string>(lines.begin() + 1, lines.end()); // without the oid
            };
            // Pairs the contacts by their place in the lists, which the comparison of names above
            // has checked. That check does not stop the test, hence the bound on both sizes in the
            // loop.
            EXPECT_EQ(shown(imported[i], other), shown(contacts[i], device())) << contacts[i];
        }
    }
}

// Imports three cards in one file, of versions 2.1, 3.0 and 4.0, and checks that one bad line
// costs neither its own card nor the others.
TEST_F(Tool, ImportTakesOldAndNewCardsAndSkipsMalformedLines)
{
    ok({ "init" });
    std::string file = m_dir.file("in.vcf");
    {
        // The block closes the file, and so writes it out, before the tool reads it. Binary mode
        // keeps the line ends as given: CRLF in the first two cards, bare LF in the third.
        std::ofstream f(file, std::ios::binary);
        f << "BEGIN:VCARD\r\n"                                                    // 1
             "VERSION:2.1\r\n"                                                    // 2
             "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=C3=B6=\r\n" // 3
             "rg\r\n"                                                             // 4
             "TEL;WORK;VOICE:+49 30 1\r\n"                                        // 5
             "TEL;CELL:+49 170 2\r\n"                                             // 6
             "X-FUNNY-THING:skipped\r\n"                                          // 7
             "END:VCARD\r\n"                                                      // 8
             "BEGIN:VCARD\r\n"                                                    // 9
             "VERSION:3.0\r\n"                                                    // 10
             "N:Broken;Card\r\n"                                                  // 11
             "this line has no colon\r\n"                                         // 12
             "END:VCARD\r\n"                                                      // 13
             "BEGIN:VCARD\n"                                                      // 14
             "VERSION:4.0\n"                                                      // 15
             "FN:Ms. Lee\n"                                                       // 16
             "N:Lee;Ann;;;\n"                                                     // 17
             "TEL;VALUE=uri;TYPE=\"home,voice\":tel:+1-555-3\n"                   // 18
             "END:VCARD\n";                                                       // 19
    }
    Outcome r = run({ "contacts", "import", file });
    // All three cards get in, yet the status is 1, so that a caller learns of the warning without
    // reading the text.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("in.vcf:12:"), std::string::npos) << r.err;
    // One message only: the unknown X-FUNNY-THING property is passed over in silence, unlike the
    // line without a colon.
    EXPECT_EQ(lines_of(r.err).size(), 1u) << r.err;
    EXPECT_EQ(r.out, "3 contacts imported (1 kept with warnings), 0 cards refused\n");
    // The list is ordered by name and not by place in the file: the card read second comes first.
    auto list = lines_of(ok({ "contacts", "list" }));
    ASSERT_EQ(list.size(), 3u);
    // The mobile number comes first when the lists look for a number; the file-as name follows N.
    EXPECT_EQ(fields_of(list[0])[1], "Broken, Card");
    // The name comes from N and not from FN, which says "Ms. Lee", and the number has lost its
    // "tel:" prefix.
    EXPECT_EQ(fields_of(list[1])[1] + "|" + fields_of(list[1])[2], "Lee, Ann|+1-555-3");
    // The work number stands first in the card, but the list shows the mobile one.
    EXPECT_EQ(fields_of(list[2])[1] + "|" + fields_of(list[2])[2], "Müller, Jörg|+49 170 2");

    Outcome missing = run({ "contacts", "import", m_dir.file("absent.vcf") });
    EXPECT_EQ(missing.status, 2);
    // A folder can be opened on some systems but not read as a file, so it is a case apart from a
    // missing path.
    Outcome folder = run({ "contacts", "import", m_dir.path() });
    EXPECT_EQ(folder.status, 2) << folder.out;
    EXPECT_EQ(lines_of(ok({ "contacts", "list" })).size(), 3u);
}

// What a user or another program left at the export's path: a file, or a link planted at the
// name of a temporary file, is never written through; a pipe gets the cards and stays a pipe.
TEST_F(Tool, ExportWritesNoFileButItsOwn)
{
    ok({ "init", "--demo" });
    std::string victim = m_dir.file("victim.txt");
    vq::test::write_file(victim, "keep me");
    std::string out = m_dir.file("out.vcf");
    // Stands for a link left at a temporary name beside the export. Opening that name for writing
    // in the ordinary way would follow the link into victim.txt.
    std::filesystem::create_symlink(victim, out + ".part");
    ok({ "contacts", "export", out });
    EXPECT_TRUE(vq::test::read_file(victim) == "keep me") << "the export wrote into the linked file";
    // rfind with position 0 looks at the start only, so this means "begins with".
    EXPECT_EQ(vq::test::read_file(out).rfind("BEGIN:VCARD", 0), 0u);
    // The link must also survive: the export may neither follow it nor remove it to make room.
    EXPECT_TRUE(std::filesystem::is_symlink(out + ".part"));

    // A link at the export's own name is refused: the write would land in the linked file.
    std::string link = m_dir.file("link.vcf");
    std::filesystem::create_symlink(victim, link);
    Outcome refused = run({ "contacts", "export", link });
    // The path is well formed and it is the file found there that is refused, hence 1.
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("symbolic link"), std::string::npos) << refused.err;
    EXPECT_TRUE(vq::test::read_file(victim) == "keep me") << "the export wrote into the linked file";
    EXPECT_TRUE(std::filesystem::is_symlink(link));

    // Only the export and what was there before are in the folder: no temporary is left.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
        names.insert(entry.path().filename().string());
    // "out" and "err" are the files run() sends the tool's streams to, and out.vcf.part is the
    // link planted above. Any other name would be a leftover of an export.
    EXPECT_EQ(names,
              (std::set<std::string> { "device", "err", "link.vcf", "out", "out.vcf", "out.vcf.part", "victim.txt" }));
}

// Needs a reader at work during the export: a pipe holds a limited amount, and with nobody taking
// it out the tool could block in a write while run() waits for it.
TEST_F(Tool, ExportIntoAPipeWritesThroughItAndLeavesThePipe)
{
    ok({ "init", "--demo" });
    std::string pipe = m_dir.file("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // O_NONBLOCK lets the open return though no writer is there yet. It also comes before the tool
    // starts, so the tool finds a reader.
    int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // The reader drains the pipe while the tool writes, until the tool is done and the pipe empty.
    std::string received;
    // Written by the test's thread and read by the draining one, hence atomic.
    std::atomic<bool> tool_done = false;
    std::thread drain([&] {
        char buffer[4096];
        for (;;) {
            // Gives 0 while no writer has the pipe open and -1 while a writer has it open but
            // nothing is in it. Neither is the end as long as the tool runs, so the loop sleeps a
            // little and tries again.
            ssize_t n = read(reader, buffer, sizeof buffer);
            if (n > 0)
                received.append(buffer, std::size_t(n));
            else if (tool_done)
                break;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    Outcome r = run({ "contacts", "export", pipe });
    // The order counts: the thread ends only once the flag is set, and it uses the descriptor and
    // the string until it is joined, so the close and the checks on the text come after.
    tool_done = true;
    drain.join();
    close(reader);
    EXPECT_EQ(r.status, 0) << r.err;
    // An export that put a new file in place of its target would have left a regular file here.
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_NE(received.find("END:VCARD"), std::string::npos);

    // A pipe nobody reads fails at once instead of waiting for a reader.
    Outcome unread = run({ "contacts", "export", pipe });
    EXPECT_EQ(unread.status, 1);
    EXPECT_NE(unread.err.find("nobody reads"), std::string::npos) << unread.err;
}

// A store file cut to nothing is reported, by reading and writing commands alike, and stays as
// it is: no command makes a new, empty store of it.
TEST_F(Tool, EmptyStoreFilesAreReportedAndLeftEmpty)
{
    ok({ "init", "--demo" });
    struct Case {
        const char* file;
        std::vector<std::string> args;
    } cases[] = {
        { "pim.vol", { "calls", "list" } },
        { "pim.vol", { "contacts", "list" } },
        { "pim.vol", { "call", "incoming", "123" } },
        { "sim.db", { "sim", "list" } },
        { "messages.db", { "outbox", "list" } },
        { "registry.db", { "reg", "get", "HKLM\\System\\State\\Phone", "Active Call Count" } },
    };
    for (const Case& c : cases) {
        std::string path = device() + "/" + c.file;
        // The sound store is set aside under this name and put back at the end of the round, so
        // each case meets a device with just one empty store.
        std::string kept = path + ".kept";
        std::filesystem::rename(path, kept);
        vq::test::write_file(path, "");
        Outcome r = run(c.args);
        EXPECT_EQ(r.status, 1) << c.args[0] << " " << c.args[1];
        EXPECT_NE(r.err.find(c.file), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("empty"), std::string::npos) << r.err;
        // The size shows that nothing was put into the file, even by "call incoming", which would
        // write to a sound store.
        EXPECT_EQ(std::filesystem::file_size(path), 0u) << c.args[0] << " " << c.args[1] << " made a store of it";
        expect_own_words(r.err, c.args[0] + " " + c.args[1]);
        std::filesystem::rename(kept, path);
    }
}

// A key, name or value beyond the registry's limits is refused before anything is written,
// with the limit it breaks.
TEST_F(Tool, RegistryLimitsAreNamedWhenRefused)
{
    ok({ "init" });
    std::string deep = "HKCU";
    // 33 keys below the root against the 32 allowed; HKCU itself is not one of them.
    for (int i = 0; i < 33; ++i)
        deep += "\\k";
    struct Case {
        std::vector<std::string> args;
        // A part of the message that names the limit: 256 characters against 255 for a key, 16384
        // against 16383 for a value's name, 32768 against 32767 for its text.
        const char* reason;
    } cases[] = {
        { { "reg", "set", deep, "Name", "1" }, "more than 32 levels deep" },
        { { "reg", "set", "HKCU\\" + std::string(256, 'k'), "Name", "1" }, "longer than 255 characters" },
        { { "reg", "set", "HKCU\\K", std::string(16384, 'n'), "1" }, "value name is longer than 16383 characters" },
        { { "reg", "get", "HKCU\\K", std::string(16384, 'n') }, "value name is longer than 16383 characters" },
        { { "reg", "set", "HKCU\\K", "Name", std::string(32768, 't') }, "longer than the 32767 characters" },
        { { "reg", "set", "HKCU\\a\\\\b", "Name", "1" }, "empty name" },
    };
    std::string before = snapshot();
    for (const Case& c : cases) {
        Outcome r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.reason;
        // Shows the first 200 characters only, to keep a failure readable when an argument is
        // thousands of characters long.
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.reason << ": " << r.err.substr(0, 200);
    }
    EXPECT_EQ(snapshot(), before);
    // The path is valid, so this is 1 and not 2: the refused commands above stored no such value.
    EXPECT_EQ(run({ "reg", "get", "HKCU\\K", "Name" }).status, 1);
}

// 4 KB of noise in the middle of the contact store: listing, importing and taking a call all
// fail with the file's name and the way back, and the file is never written again.
// Only a SIM card's store is taken out: a damaged card stays for what can be saved of it, and a
// folder, a pipe, a file of some other kind or a write-protected card at its name are left alone.
TEST_F(Tool, SimRemoveTakesOutOnlyASoundCard)
{
    ok({ "init", "--demo" });
    const std::string card = device() + "/sim.db", sound = read_file(card);
    std::string damaged = sound;
    // Overwrites the last 4096 bytes and keeps the size. The values are computed from the
    // position, so every run does the same damage.
    for (std::size_t i = damaged.size() - 4096; i < damaged.size(); ++i)
        damaged[i] = char(i * 7 + 3);
    struct Case {
        const char* what;
        // Run inside the loop, once the place is free. The lambdas hold the local strings by
        // reference, so they must not outlive the test.
        std::function<void()> make;
        const char* says; // a part of the error
    } cases[] = {
        { "a damaged card", [&] { write_file(card, damaged); }, " is damaged" },
        { "a folder", [&] { std::filesystem::create_directory(card); }, "it is a folder" },
        { "a pipe", [&] { ASSERT_EQ(mkfifo(card.c_str(), 0600), 0); }, "it is a pipe" },
        { "a text", [&] { write_file(card, std::string(8192, 'x')); }, "not a database" },
        { "another store", [&] { std::filesystem::copy_file(device() + "/registry.db", card); }, "no SIM card" },
        { "a write-protected card",
          [&] {
              // The content is sound, so the mode set afterwards is the one thing that sets this
              // card apart from the one removed at the end.
              write_file(card, sound);
              chmod(card.c_str(), 0444);
          },
          "write-protected" },
    };
    for (const Case& c : cases) {
        // remove_all takes a folder as well as a file, and does not mind if nothing is there.
        std::filesystem::remove_all(card);
        // An ASSERT in one of these functions leaves that function only; the round goes on.
        c.make();
        const auto before = std::filesystem::status(card).type();
        // Only a regular file is read: opening the pipe would wait for a writer that never comes,
        // and a folder has no bytes to compare.
        const std::string bytes = before == std::filesystem::file_type::regular ? read_file(card) : "";
        Outcome r = run({ "sim", "remove" });
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
        // The type tells that the same sort of thing is still there; for a missing path it would
        // be not_found.
        EXPECT_EQ(std::filesystem::status(card).type(), before) << c.what << " was removed";
        if (before == std::filesystem::file_type::regular) {
            EXPECT_TRUE(read_file(card) == bytes) << c.what << " was written";
        }
    }
    // The opposite case: the same sound bytes in a fresh file without the write protection are
    // taken out, so the refusals above do not come from a command that refuses everything.
    std::filesystem::remove_all(card);
    write_file(card, sound);
    ok({ "sim", "remove" });
    EXPECT_FALSE(std::filesystem::exists(card));
}

// Damages the contacts table alone and expects the call commands to fail too, since calls are kept
// in the same pim.vol.
TEST_F(Tool, DamagedStoreIsReportedAndNeverWritten)
{
    ok({ "init", "--demo" });
    std::string path = device() + "/pim.vol";
    // What it returns is the content the file must still have after each command.
    const std::string bytes = vq::test::damage_table(path, "pim_contacts");
    // A well-formed card, so a failed import can be put down to the store alone.
    vq::test::write_file(m_dir.file("one.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nN:New;Card\r\nEND:VCARD\r\n");
    for (auto args : { std::vector<std::string> { "contacts", "list" },
                       { "contacts", "import", m_dir.file("one.vcf") },
                       { "call", "incoming", "123" },
                       { "calls", "list" } }) {
        Outcome r = run(args);
        EXPECT_EQ(r.status, 1) << args[0] << " " << args[1];
        EXPECT_NE(r.err.find(path + " is damaged"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("move it aside"), std::string::npos) << r.err;
        // Checked after every command, so the message names the one that wrote.
        EXPECT_TRUE(vq::test::read_file(path) == bytes) << args[0] << " " << args[1] << " wrote on the damaged store";
    }
}

// The pictures' pages are checked before the first write, not at every open: the contacts are
// listed from a store damaged only there, and the first command that would write refuses.
TEST_F(Tool, DamagedPicturesAreFoundBeforeTheFirstWrite)
{
    ok({ "init", "--demo" });
    std::string path = device() + "/pim.vol";
    const std::string bytes = vq::test::damage_table(path, "pim_pictures");
    Outcome listed = run({ "contacts", "list" });
    EXPECT_EQ(listed.status, 0) << listed.err;
    // A contact of the demo device by name: status 0 alone would also fit an empty list.
    EXPECT_NE(listed.out.find("Berg, Anna"), std::string::npos);
    vq::test::write_file(m_dir.file("one.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nN:New;Card\r\nEND:VCARD\r\n");
    // Neither command brings a picture of its own, the card having no PHOTO and the call none
    // either; any write to the store is refused, not only one to the pictures.
    for (auto args :
         { std::vector<std::string> { "contacts", "import", m_dir.file("one.vcf") }, { "call", "incoming", "123" } }) {
        Outcome r = run(args);
        EXPECT_EQ(r.status, 1) << args[0] << " " << args[1];
        EXPECT_NE(r.err.find(path + " is damaged"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("move it aside"), std::string::npos) << r.err;
        EXPECT_TRUE(vq::test::read_file(path) == bytes) << args[0] << " " << args[1] << " wrote on the damaged store";
    }
}
