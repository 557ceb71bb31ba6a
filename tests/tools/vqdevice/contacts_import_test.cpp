// Importing vCard files with the device tool: what it refuses outright, what it reports and
// skips, the summary it gives, a rich card through import, show, export and import again, and a
// long import that lets the phone write while it runs and leaves nothing when it is killed.
#include "rich_card.h"
#include "support/other_client_card.h"
#include "tool_fixture.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace vq::test;

namespace {

std::string cards(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        std::string n = std::to_string(i);
        text += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Last" + n + ";First\r\nFN:First Last" + n +
                "\r\nTEL;TYPE=CELL:+1 555 " + n + "\r\nEMAIL:p" + n + "@example.org\r\nEND:VCARD\r\n";
    }
    return text;
}

TEST_F(Tool, ImportRefusesWhatIsNoVCardFile)
{
    ok({ "init" });
    std::string fifo = m_dir.file("pipe.vcf");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string huge = m_dir.file("huge.vcf"); // sparse: it takes no room on the disk
    int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, (off_t(2) << 30) + 1), 0);
    ::close(fd);
    struct Case {
        std::string path;
        const char* why;
    } cases[] = {
        { "/dev/zero", "is not a regular file" },    { fifo, "is not a regular file" },
        { m_dir.path(), "is not a regular file" },   { huge, "is larger than the 2048 MiB" },
        { m_dir.file("absent.vcf"), "cannot read" },
    };
    for (const auto& c : cases) {
        Outcome r = run({ "contacts", "import", c.path });
        EXPECT_EQ(r.status, 2) << c.path << ": " << r.err;
        EXPECT_NE(r.err.find(c.why), std::string::npos) << c.path << ": " << r.err;
        EXPECT_NE(r.err.find("no contact was imported"), std::string::npos) << c.path;
        EXPECT_EQ(r.out, "") << c.path;
    }
    EXPECT_EQ(ok({ "contacts", "list" }), "");
}

// Lines past the reader's limit are skipped without being held; what else the file has stays.
TEST_F(Tool, ALineOverTheLimitCostsOnlyItself)
{
    ok({ "init" });
    std::string file = m_dir.file("long.vcf");
    std::string big(17u << 20, 'x');
    write_file(file, "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Long;Lena\r\nX-BIG:" + big + "\r\nTEL:1\r\nEND:VCARD\r\n" + big);
    Outcome r = run({ "contacts", "import", file });
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("long.vcf:4: a line longer than 16 MiB; the property is skipped"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("long.vcf:7: text outside BEGIN:VCARD"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "1 contact imported (1 kept with warnings), 0 cards refused\n");
    auto list = lines_of(ok({ "contacts", "list" }));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(fields_of(list[0])[1] + "|" + fields_of(list[0])[2], "Long, Lena|1");
}

// A NUL is no character of any text: the property that holds one is skipped with a warning
// naming its line, never cut short at it.
// A NUL costs itself alone: it becomes U+FFFD, the text around it stays, and the warning says so.
TEST_F(Tool, ANulInAValueIsReportedAndReplacedAlone)
{
    ok({ "init" });
    std::string file = m_dir.file("nul.vcf");
    const char text[] = "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Nul;Nina\r\nNOTE:before\0after\r\n"
                        "X-RAW:a\0b\r\nNOTE;ENCODING=QUOTED-PRINTABLE:one=00two\r\nEND:VCARD\r\n";
    write_file(file, std::string(text, sizeof text - 1));
    Outcome r = run({ "contacts", "import", file });
    EXPECT_EQ(r.status, 1);
    for (const char* line : { "nul.vcf:4: a NUL byte", "nul.vcf:5: a NUL byte", "nul.vcf:6: a NUL byte" })
        EXPECT_NE(r.err.find(line), std::string::npos) << line << " in " << r.err;
    EXPECT_NE(r.err.find("replaced by U+FFFD"), std::string::npos) << r.err;
    auto list = lines_of(ok({ "contacts", "list" }));
    ASSERT_EQ(list.size(), 1u);
    auto fields = shown(ok({ "contacts", "show", fields_of(list[0])[0] }));
    const std::multimap<std::string, std::string> expected = {
        { "Oid", fields_of(list[0])[0] },
        { "FileAs", "Nul, Nina" },
        { "FirstName", "Nina" },
        { "LastName", "Nul" },
        { "Body", "before\xEF\xBF\xBD"
                  "after" },
        { "Kept", "X-RAW:a\xEF\xBF\xBD"
                  "b" },
        { "Kept", "NOTE:one\xEF\xBF\xBD"
                  "two" },
    };
    EXPECT_EQ(fields, expected);
}

TEST_F(Tool, TheSummaryCountsImportedWarnedAndRefusedCards)
{
    ok({ "init" });
    std::string file = m_dir.file("mixed.vcf");
    write_file(file, "stray text before the cards\r\n" + cards(2) +
                         "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:no name, number or address\r\nEND:VCARD\r\n"
                         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Warned;Wes\r\nPHOTO;ENCODING=b:@@@\r\nEND:VCARD\r\n");
    Outcome r = run({ "contacts", "import", file });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "3 contacts imported (1 kept with warnings), 1 card refused\n");
    EXPECT_NE(r.err.find("mixed.vcf:1: text outside"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("mixed.vcf:16: a card with no name, number or address; the card is refused"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("mixed.vcf:23: a picture whose base64 is broken"), std::string::npos) << r.err;
    EXPECT_EQ(lines_of(ok({ "contacts", "list" })).size(), 3u);
}


TEST_F(Tool, ARichCardKeepsEveryFieldThroughShowExportAndImport)
{
    ok({ "init" });
    std::string file = m_dir.file("rich.vcf");
    write_file(file, k_rich_card);
    EXPECT_EQ(ok({ "contacts", "import", file }), "1 contact imported (0 kept with warnings), 0 cards refused\n");
    auto list = lines_of(ok({ "contacts", "list" }));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(fields_of(list[0])[1] + "|" + fields_of(list[0])[2], "Doe, John|+1 555 0100");
    std::string oid = fields_of(list[0])[0];
    std::string show = ok({ "contacts", "show", oid });

    const std::multimap<std::string, std::string> expected = {
        { "Oid", oid },
        { "FileAs", "Doe, John" },
        { "FirstName", "John" },
        { "LastName", "Doe" },
        { "MiddleName", "Richter,James" },
        { "Title", "Mr." },
        { "Suffix", "Sr." },
        { "FormattedName", "Mr. John Richter James Doe Sr." },
        { "Nickname", "Johnny" },
        { "CompanyName", "ACME Widgets" },
        { "Department", "Research;Labs" },
        { "JobTitle", "Chief Tinkerer" },
        { "OfficeLocation", "Building 4" },
        { "MobileTelephoneNumber", "+1 555 0100" },
        { "BusinessTelephoneNumber", "+1 555 0101" },
        { "Business2TelephoneNumber", "+1 555 0102" },
        { "HomeTelephoneNumber", "+1 555 0103" },
        { "Home2TelephoneNumber", "+1 555 0104" },
        { "BusinessFaxNumber", "+1 555 0106" },
        { "HomeFaxNumber", "+1 555 0107" },
        { "PagerNumber", "+1 555 0108" },
        { "CarTelephoneNumber", "+1 555 0109" },
        { "RadioTelephoneNumber", "+1 555 0110" },
        { "AssistantTelephoneNumber", "+1 555 0111" },
        { "CompanyTelephoneNumber", "+1 555 0112;ext=3" },
        { "HomeAddressStreet", "1 Main St" },
        { "HomeAddressCity", "Springfield" },
        { "HomeAddressState", "IL" },
        { "HomeAddressPostalCode", "62701" },
        { "HomeAddressCountry", "USA" },
        { "BusinessAddressStreet", "42 Industry Way" },
        { "BusinessAddressCity", "Shelbyville" },
        { "BusinessAddressState", "IL" },
        { "BusinessAddressPostalCode", "62565" },
        { "BusinessAddressCountry", "USA" },
        { "OtherAddressStreet", "7 Other Rd" },
        { "OtherAddressCity", "Capital City" },
        { "OtherAddressCountry", "USA" },
        { "Email1Address", "john@example.org" },
        { "Email2Address", "jdoe@acme.example" },
        { "Email3Address", "johnny@example.net" },
        { "IM1Address", "xmpp:john@chat.example.org" },
        { "IM2Address", "sip:john@voip.example" },
        { "IM3Address", "skype:johnny.doe" },
        { "WebPage", "https://john.example.org/" },
        { "Body", "Met at the fair, 2019.\\nLikes tea; call after 6." },
        { "Categories", "Business, VIP" },
        { "Birthday", "1970-04-01" },
        { "Anniversary", "1995-06-17" },
        { "Spouse", "Jane Doe" },
        { "Children", "Tom, Ann" },
        { "Picture", "70 bytes" },
        { "Kept", "PRODID:-//Example//Address Book 7.1//EN" },
        { "Kept", "TEL;TYPE=CELL:+1 555 0199" },
        { "Kept", "TEL;TYPE=HOME:+1 555 0105" },
        { "Kept", "ADR;TYPE=HOME:PO Box 9;;;Springfield;IL;62701;USA" },
        { "Kept", "EMAIL:old@example.com" },
        { "Kept", "X-JABBER:jd@jabber.example" },
        { "Kept", "URL:https://acme.example/~jdoe" },
        { "Kept", "CATEGORIES:Friends\\, Family" },
        { "Kept", "KEY;ENCODING=b;TYPE=X509:MIIBAAEC/w==" },
        { "Kept", "X-CUSTOM-FLAG;X-PARAM=1:something" },
        { "Kept", "item1.X-ABLabel:_$!<Other>!$_" },
    };
    EXPECT_EQ(shown(show), expected) << show;

    // Exported and imported on other devices (3.0 and 4.0), the contact is the same, field for
    // field; a second export of 3.0 is the first, byte for byte.
    std::string exported = m_dir.file("out.vcf");
    ok({ "contacts", "export", exported });
    for (bool v4 : { false, true }) {
        std::string other = m_dir.file(v4 ? "v4" : "v3");
        std::string through = v4 ? m_dir.file("out4.vcf") : exported;
        if (v4)
            ok({ "contacts", "export", through, "--v4" });
        ok({ "init" }, other);
        ok({ "contacts", "import", through }, other);
        EXPECT_EQ(ok({ "contacts", "show", oid }, other), show) << (v4 ? "4.0" : "3.0");
        if (!v4) {
            std::string again = m_dir.file("again.vcf");
            ok({ "contacts", "export", again }, other);
            EXPECT_EQ(read_file(again), read_file(exported));
        }
    }
}

// A card of another program's comes back from an export as it was written, with the one field
// that `contacts set` changed.
TEST_F(Tool, AnExportIsTheCardImportedWithTheFieldThatChanged)
{
    ok({ "init" });
    const std::string card = vq::test::other_client_card(false);
    write_file(m_dir.file("zoe.vcf"), card + "END:VCARD\r\n");
    ok({ "contacts", "import", m_dir.file("zoe.vcf") });
    std::string oid = fields_of(lines_of(ok({ "contacts", "list" }))[0])[0];
    ok({ "contacts", "set", oid, "JobTitle", "Chief Tinkerer" });
    ok({ "contacts", "export", m_dir.file("out.vcf") });
    std::string out = read_file(m_dir.file("out.vcf"));
    for (size_t fold; (fold = out.find("\r\n ")) != std::string::npos;)
        out.erase(fold, 3); // lines longer than 75 octets are folded
    EXPECT_EQ(out, card + "TITLE:Chief Tinkerer\r\nEND:VCARD\r\n");
}

// Rows of pim_contacts in the device's store file, seen or pending.
int rows_in_store(const std::string& device)
{
    sqlite3* db = nullptr;
    int rows = -1;
    if (sqlite3_open_v2((device + "/pim.vol").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 1000);
        sqlite3_stmt* count = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM pim_contacts", -1, &count, nullptr) == SQLITE_OK &&
            sqlite3_step(count) == SQLITE_ROW)
            rows = sqlite3_column_int(count, 0);
        sqlite3_finalize(count);
    }
    sqlite3_close(db);
    return rows;
}

constexpr int k_long_import = 100000; // long enough to take many batches, in any build

// Waits until the running `import` has written some of its contacts into the store's file, which
// readers do not see yet; false when it ended first.
bool writing_pending_rows(const std::string& device, Process& import)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (rows_in_store(device) <= 0 && import.running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return rows_in_store(device) > 0 && import.running();
}

// While a long import writes, the phone's calls get their turn at the store and are recorded
// before the import ends; nobody sees a part of the import: its contacts appear all at once.
TEST_F(Tool, ALongImportLetsTheCallLogIn)
{
    ok({ "init" });
    std::string file = m_dir.file("long.vcf");
    write_file(file, cards(k_long_import));
    Process import = start({ "contacts", "import", file }, "import");
    ASSERT_TRUE(import.started());
    ASSERT_TRUE(writing_pending_rows(device(), import)) << "no contact was written before the import ended";
    int calls = 0, calls_during = 0;
    for (bool running = true; running;) {
        Outcome call = run({ "call", "incoming", "555 0100" });
        running = import.running();
        ASSERT_EQ(call.status, 0) << call.err;
        ++calls;
        if (running) {
            ++calls_during;
            size_t seen = lines_of(run({ "contacts", "list" }).out).size();
            EXPECT_TRUE(seen == 0 || seen == std::size_t(k_long_import)) << seen << " contacts seen during the import";
        }
    }
    Outcome r = finish(import, "import");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_GT(calls_during, 0) << "no call was recorded before the import ended";
    EXPECT_EQ(lines_of(ok({ "contacts", "list" })).size(), std::size_t(k_long_import));
    EXPECT_EQ(lines_of(ok({ "calls", "list" })).size(), std::size_t(calls));
}

TEST_F(Tool, AKilledImportLeavesNothingBehind)
{
    ok({ "init" });
    std::string file = m_dir.file("long.vcf");
    write_file(file, cards(k_long_import));
    Process import = start({ "contacts", "import", file }, "import");
    ASSERT_TRUE(import.started());
    // Killed once some of its contacts are in the store's file.
    ASSERT_TRUE(writing_pending_rows(device(), import)) << "no contact was written before the import ended";
    import.signal(SIGKILL);
    finish(import, "import");
    ASSERT_GT(rows_in_store(device()), 0);
    EXPECT_EQ(ok({ "contacts", "list" }), "");

    // The next import removes what the killed one left and adds its own.
    std::string small = m_dir.file("small.vcf");
    write_file(small, cards(3));
    ok({ "contacts", "import", small });
    EXPECT_EQ(lines_of(ok({ "contacts", "list" })).size(), 3u);
    EXPECT_EQ(rows_in_store(device()), 3);
}

} // namespace
