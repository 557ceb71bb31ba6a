// `vqdevice sync` end to end against a real Radicale: accounts set up on two devices that then
// converge, a conflict said in the output, each wrong set-up refused with a clear message and
// nothing kept, a server killed in the middle of an upload, the watch mode following local and
// remote changes, and the password kept by the desktop's Secret Service.
#include "rich_card.h"

#include "fs/device.h"
#include "pim/records.h"
#include "support/http_stub.h"
#include "support/radicale_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <chrono>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace std::chrono_literals;
using vq::test::RadicaleServer;

// What one run of the tool left behind: its exit status and all it wrote, read from files once the
// process is over.
struct Outcome {
    // A process on this platform exits with 0 to 255, so -1 matches none of the statuses the tests
    // expect.
    int status = -1;
    std::string out;
    std::string err;
};

// Waits (at most 20 s) until `done` holds.
bool eventually(const std::function<bool()>& done)
{
    // The steady clock does not jump when the system time is set, so the limit holds.
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!done()) {
        // The condition is tried before the clock is looked at, so one that comes true during the
        // last sleep still counts. `done` is not interrupted: if it blocks, the wait takes longer
        // than 20 s.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// One CardDAV server and as many devices as a test names, each a folder under m_dir. The files
// "in", "out" and "err" are shared by all runs, so while two tool processes overlap, what "out"
// and "err" hold cannot be put down to one of them.
class SyncTool : public ::testing::Test {
protected:
    // The server's folder lies in m_dir, so m_dir has to exist when m_server is initialised.
    SyncTool()
        : m_server(m_dir.file("radicale"))
    {
    }

    // A fatal assertion returns from its function, which a constructor does not allow. Failing
    // here also keeps the test body from running against a server that did not come up.
    void SetUp() override
    {
        ASSERT_TRUE(m_server.running()) << m_server.log();
        vq::test::write_file(password_file(), std::string(RadicaleServer::password) + "\n");
        // The tool refuses a password file that others may read, so every account set up from this
        // file depends on the mode.
        chmod(password_file().c_str(), 0600);
    }

    std::string device(const std::string& name) const { return m_dir.file("device-" + name); }
    std::string password_file() const { return m_dir.file("password"); }

    // vqdevice on `name`, started with `env` over this process's environment and `input` on its
    // stdin; its output goes to files read by finish().
    vq::test::Process start(const std::string& name, std::vector<std::string> args,
                            const std::vector<std::string>& env = {}, const std::string& input = "")
    {
        // `args` is a copy, so the program and its device can be put in front of the caller's
        // words: { "sync", "--once" } becomes the program, --device, the device's folder, sync,
        // --once.
        args.insert(args.begin(), { VQ_VQDEVICE_EXE, "--device", device(name) });
        // Written for each run, even when the input is empty, so that no run reads what was left
        // for an earlier one.
        vq::test::write_file(m_dir.file("in"), input);
        vq::test::Process tool({ .argv = args,
                                 .environment = env,
                                 .in = vq::test::Stream::file(m_dir.file("in")),
                                 .out = vq::test::Stream::file(m_dir.file("out")),
                                 .err = vq::test::Stream::file(m_dir.file("err")) });
        // Not an ASSERT, since that cannot be used in a function that returns a value; the test
        // goes on with the process as it is.
        EXPECT_TRUE(tool.started());
        return tool;
    }

    // The process's outcome once it ends; one still running after `limit` is killed, with
    // status -1 and "still running" in its err.
    Outcome finish(vq::test::Process tool, std::chrono::milliseconds limit = 60s)
    {
        // The files are read only after the wait, when the process can add nothing more to them.
        vq::test::ProgramResult ended = tool.wait(limit);
        Outcome o { ended.exit_code, vq::test::read_file(m_dir.file("out")), vq::test::read_file(m_dir.file("err")) };
        // The note goes into err because the tests print err when a status is wrong, so a hang can
        // be told from an ordinary failure.
        if (ended.timed_out)
            o.err += "\n(still running after " + std::to_string(limit.count()) + " ms)";
        return o;
    }

    Outcome run(const std::string& name, const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                const std::string& input = "")
    {
        // `start` and `finish` are separate so that a test can act while the tool runs; this is
        // the plain case, with the default limit of 60 s.
        return finish(start(name, args, env, input));
    }

    std::string ok(const std::string& name, const std::vector<std::string>& args)
    {
        // A wrong status marks the test as failed but does not end it; the caller gets whatever
        // was printed.
        Outcome r = run(name, args);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }

    void set_account(const std::string& name, const std::string& url = "")
    {
        // An empty `url` stands for the fixture's own server. The tool is given the path of the
        // password file, so the password is not on its command line.
        ok(name, { "sync", "account", url.empty() ? m_server.url() : url, "--user", RadicaleServer::user,
                   "--password-file", password_file() });
    }

    // The device's contacts as "file-as<TAB>number" lines, sorted (oids differ between devices).
    std::vector<std::string> contacts(const std::string& name)
    {
        // A row is the oid, the file-as name and the number, with tabs between them. Cutting after
        // the first tab turns "7<TAB>Solo0, Anna<TAB>+1 A" into "Solo0, Anna<TAB>+1 A".
        std::istringstream in(ok(name, { "contacts", "list" }));
        std::vector<std::string> rows;
        for (std::string line; std::getline(in, line);)
            rows.push_back(line.substr(line.find('\t') + 1));
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // The device's one contact as `contacts show` prints it, but for its oid, which is the
    // device's own, and with its kept lines as a server may give them back: in an order of its
    // own, and with names in upper case. The kept lines come last, sorted, their names in upper
    // case; the fields are as printed.
    std::vector<std::string> shown_contact(const std::string& name)
    {
        auto list = vq::test::lines_of(ok(name, { "contacts", "list" }));
        EXPECT_EQ(list.size(), 1u);
        // The EXPECT above only records the failure, so list[0] has to be kept from being read
        // when the list is empty.
        if (list.size() != 1)
            return {};
        std::vector<std::string> fields, kept;
        for (std::string line : vq::test::lines_of(ok(name, { "contacts", "show", vq::test::fields_of(list[0])[0] }))) {
            // Searching backwards from position 0 can match only at the start of the line, so this
            // is a prefix test.
            if (line.rfind("Oid\t", 0) == 0)
                continue;
            if (line.rfind("Kept\t", 0) != 0) {
                fields.push_back(line);
                continue;
            }
            // Everything up to the first colon is raised, the label and the parameters too:
            // "Kept<TAB>item1.X-ABLabel:_$!<Other>!$_" becomes
            // "KEPT<TAB>ITEM1.X-ABLABEL:_$!<Other>!$_". The value after the colon keeps its case,
            // so a change there is still seen. The cast is needed because toupper is undefined for
            // negative char values.
            for (size_t i = 0; i < line.size() && line[i] != ':'; ++i)
                line[i] = char(std::toupper(static_cast<unsigned char>(line[i])));
            kept.push_back(line);
        }
        // Only the kept lines are sorted; the fields stay as printed, so a difference in their
        // order would show in a comparison.
        std::sort(kept.begin(), kept.end());
        fields.insert(fields.end(), kept.begin(), kept.end());
        return fields;
    }

    std::vector<std::uint8_t> picture_of(const std::string& name)
    {
        // `open_pim` takes no path: it opens the store of the device root set last in this
        // process. A test that goes on to another device has to set the root again first.
        vq::fs::set_device_root(device(name));
        auto db = vq::pim::open_pim();
        // A store that did not open hands its status on as the result of the listing, so the
        // checks below cover both failures.
        auto rows = db.ok() ? vq::pim::list_rows(*db.value(), {}) : db.status();
        EXPECT_TRUE(rows.ok() && rows.value().size() == 1);
        if (!rows.ok() || rows.value().size() != 1)
            return {};
        auto picture = vq::pim::load_picture(*db.value(), rows.value().oid(0));
        // A contact without a picture and a picture that failed to load both come back as an empty
        // vector, so a caller that needs a picture has to check the size as well.
        return picture.ok() ? picture.value().value_or(std::vector<std::uint8_t> {}) : std::vector<std::uint8_t> {};
    }

    // `n` cards of people with a first and a last name (the last `prefix` and a number), listed
    // by the file-as name their N makes: "Solo0, Anna".
    static std::string cards_file(int n, const std::string& prefix)
    {
        // The first names repeat after seven, while the number in the last name keeps the cards
        // apart: with prefix "Many", card 8 is "Many8, Bruno" with the number +1 555 1008.
        static const char* const k_first[] = { "Anna", "Bruno", "Carla", "Dario", "Elena", "Farid", "Greta" };
        std::string text;
        for (int i = 0; i < n; ++i) {
            std::string first = k_first[i % std::size(k_first)], last = prefix + std::to_string(i);
            text += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + last + ";" + first + ";;;\r\nFN:" + first + " " + last +
                    "\r\nTEL;TYPE=CELL:+1 555 " + std::to_string(1000 + i) + "\r\nEND:VCARD\r\n";
        }
        return text;
    }

    // Declared before m_server: it is built first, as the server's folder is in it, and destroyed
    // last, once the server object is gone.
    vq::test::TempDir m_dir;
    RadicaleServer m_server;
};

TEST_F(SyncTool, TwoDevicesSetUpWithTheToolConverge)
{
    ok("A", { "init", "--demo" });
    ok("B", { "init" });
    // Run directly rather than through set_account, because the words of the output are checked:
    // the first set-up makes the address book and says so.
    Outcome made = run("A",
                       { "sync", "account", m_server.url(), "--user", "alice", "--password-file", password_file() });
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_NE(made.out.find("address book \"Contacts\" at " + m_server.url() + "alice/"), std::string::npos)
        << made.out;
    EXPECT_NE(made.out.find("(made now)"), std::string::npos);
    set_account("B");

    // The order decides the counts. A uploads its 60 demo contacts to an empty book, so B, which
    // has none, finds all 60 there and has nothing to send.
    EXPECT_EQ(ok("A", { "sync", "--once" }),
              "synced: 0 from the server, 60 to the server, 0 deleted here, 0 deleted on the server, 0 conflicts\n");
    EXPECT_EQ(ok("B", { "sync", "--once" }),
              "synced: 60 from the server, 0 to the server, 0 deleted here, 0 deleted on the server, 0 conflicts\n");
    EXPECT_EQ(contacts("A"), contacts("B"));
    EXPECT_EQ(contacts("B").size(), 60u);
    // Every field in its place on the other device: a second work or home number stays the second.
    auto on_a = vq::test::lines_of(ok("A", { "contacts", "list" })),
         on_b = vq::test::lines_of(ok("B", { "contacts", "list" }));
    // The loop below indexes both lists with one counter, so they must be of equal length. It
    // pairs rows by position, as the oids differ between the devices.
    ASSERT_EQ(on_a.size(), on_b.size());
    // Leaves out the oid, which belongs to the device, and the kept lines, which may return in
    // another order or case.
    auto fields = [&](const std::string& device, const std::string& row) {
        std::vector<std::string> shown;
        for (const auto& line : vq::test::lines_of(ok(device, { "contacts", "show", vq::test::fields_of(row)[0] })))
            if (line.rfind("Oid\t", 0) != 0 && line.rfind("Kept\t", 0) != 0)
                shown.push_back(line);
        return shown;
    };
    for (size_t i = 0; i < on_a.size(); ++i)
        EXPECT_EQ(fields("B", on_b[i]), fields("A", on_a[i])) << on_a[i];
    vq::test::write_file(m_dir.file("more.vcf"), cards_file(3, "More"));
    ok("B", { "contacts", "import", m_dir.file("more.vcf") });
    // B sends its three cards before A asks, so one run on each side is enough: 60 + 3 = 63.
    ok("B", { "sync", "--once" });
    ok("A", { "sync", "--once" });
    EXPECT_EQ(contacts("A"), contacts("B"));
    EXPECT_EQ(contacts("A").size(), 63u);
}

// Every field, every kept line and the picture of a rich card reach the other device as they
// were, and so does a change made there, in fields, kept lines and picture alike.
TEST_F(SyncTool, ARichCardTravelsWholeBothWays)
{
    for (const char* name : { "A", "B" }) {
        ok(name, { "init" });
        set_account(name);
    }
    vq::test::write_file(m_dir.file("rich.vcf"), vq::test::k_rich_card);
    ok("A", { "contacts", "import", m_dir.file("rich.vcf") });
    std::vector<std::string> on_a = shown_contact("A");
    auto has = [](const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    // These checks make sure that the import filled the contact, so that the comparison with B
    // further down is not one of two empty results.
    ASSERT_TRUE(has(on_a, "FileAs\tDoe, John"));
    ASSERT_TRUE(has(on_a, "KEPT\tX-CUSTOM-FLAG;X-PARAM=1:something"));
    // Eleven lines of the rich card have no field to go to, among them the third home number, the
    // fourth e-mail address and the second URL. The label reads KEPT because shown_contact raises
    // it.
    ASSERT_EQ(std::count_if(on_a.begin(), on_a.end(), [](const std::string& l) { return l.rfind("KEPT\t", 0) == 0; }),
              11)
        << "the card's lines that no field holds";
    ok("A", { "sync", "--once" });
    ok("B", { "sync", "--once" });
    EXPECT_EQ(shown_contact("B"), on_a);
    EXPECT_EQ(picture_of("B"), picture_of("A"));
    // Two missing pictures would be equal too, so the size shows that there is one: the picture in
    // the card has 70 bytes.
    ASSERT_EQ(picture_of("A").size(), 70u);

    vq::fs::set_device_root(device("B"));
    const std::vector<std::uint8_t> picture = { 0xFF, 0xD8, 0xFF, 0xE0, 'J', 'F', 'I', 'F', 0 };
    {
        // The block ends this process's use of B's store before the tool is run on it again.
        auto db = vq::pim::open_pim();
        ASSERT_TRUE(db.ok());
        auto rows = vq::pim::list_rows(*db.value(), {});
        ASSERT_EQ(rows.value().size(), 1u);
        auto c = vq::pim::load_contact(*db.value(), rows.value().oid(0));
        ASSERT_TRUE(c.ok());
        c.value()[vq::pim::Field::job_title] = u"Chief Inventor";
        c.value()[vq::pim::Field::other_city] = u"Ogdenville";
        // Empty text clears a field. The pager number must then be gone from `contacts show`, and
        // from A after the sync.
        c.value()[vq::pim::Field::pager] = u"";
        c.value().kept_lines.push_back("X-CHANGED-ON;TYPE=B:yes");
        // One save carries every kind of change: fields set and cleared, a kept line added, and
        // the picture replaced by one of nine bytes.
        ASSERT_TRUE(vq::pim::save_contact(*db.value(), c.value(), &picture).ok());
    }
    std::vector<std::string> changed = shown_contact("B");
    for (const char* line : { "JobTitle\tChief Inventor", "OtherAddressCity\tOgdenville", "Picture\t9 bytes",
                              "KEPT\tX-CHANGED-ON;TYPE=B:yes" })
        EXPECT_TRUE(has(changed, line)) << line;
    EXPECT_FALSE(has(changed, "PagerNumber\t+1 555 0108"));
    // The space before the 1 matters: without it "11 to the server" would match as well.
    EXPECT_NE(ok("B", { "sync", "--once" }).find(" 1 to the server,"), std::string::npos);
    EXPECT_NE(ok("A", { "sync", "--once" }).find("synced: 1 from the server,"), std::string::npos);
    // A took B's changes without a conflict of its own, so the contact must now read the same on
    // both, the cleared field included.
    EXPECT_EQ(shown_contact("A"), changed);
    EXPECT_EQ(picture_of("A"), picture);

    // Deleted on A, the contact leaves B whole: with its details and its picture.
    ok("A", { "contacts", "delete", vq::test::fields_of(vq::test::lines_of(ok("A", { "contacts", "list" }))[0])[0] });
    // The deletion has to reach the server before B asks for changes.
    ok("A", { "sync", "--once" });
    EXPECT_NE(ok("B", { "sync", "--once" }).find(" 1 deleted here,"), std::string::npos);
    EXPECT_EQ(ok("B", { "contacts", "list" }), "");
    vq::fs::set_device_root(device("B"));
    auto db = vq::pim::open_pim();
    ASSERT_TRUE(db.ok());
    // `contacts list` would not show rows left without their contact, so the two tables are
    // counted directly.
    for (const char* table : { "pim_details", "pim_pictures" }) {
        // Stays -1 unless a count was really read, so a failed query is not taken for an empty
        // table.
        int rows = -1;
        ASSERT_TRUE(db.value()
                        ->read([&]() -> vq::store::Status {
                            // SQL parameters can stand for values but not for a table's name, so
                            // the name is put into the text.
                            auto count = db.value()->prepare(std::string("SELECT count(*) FROM ") + table);
                            if (!count.ok())
                                return count.status();
                            auto row = count->step();
                            rows = row.ok() && row.value() ? int(count->int64(0)) : -1;
                            return count->run();
                        })
                        .ok());
        EXPECT_EQ(rows, 0) << table;
    }
}

TEST_F(SyncTool, ConflictIsSaidInTheOutput)
{
    for (const char* name : { "A", "B" }) {
        ok(name, { "init" });
        set_account(name);
    }
    vq::test::write_file(m_dir.file("one.vcf"), cards_file(1, "Solo"));
    ok("A", { "contacts", "import", m_dir.file("one.vcf") });
    // After these two runs both devices and the server hold the same card, the common state that
    // the two edits then part from.
    ok("A", { "sync", "--once" });
    ok("B", { "sync", "--once" });
    // Both devices are changed before either syncs; a sync in between would carry one edit over
    // and there would be no conflict.
    for (const char* name : { "A", "B" }) {
        vq::fs::set_device_root(device(name));
        auto db = vq::pim::open_pim();
        ASSERT_TRUE(db.ok());
        auto all = vq::pim::list_contacts(*db.value(), {});
        ASSERT_EQ(all.value().size(), 1u);
        // The number names the device that wrote it, "+1 A" or "+1 B", so the result tells which
        // version ended up where.
        all.value()[0][vq::pim::Field::mobile] = std::u16string(u"+1 ") + char16_t(name[0]);
        ASSERT_TRUE(vq::pim::save_contact(*db.value(), all.value()[0], nullptr).ok());
    }
    // A goes first, so its edit is the server's version by the time B syncs, and B is the one that
    // meets the conflict.
    ok("A", { "sync", "--once" });
    Outcome b = run("B", { "sync", "--once" });
    // A conflict that was settled is no failure of the run.
    EXPECT_EQ(b.status, 0) << b.err;
    EXPECT_NE(
        b.out.find("1 conflicts\nconflict: \"Solo0, Anna\" was changed here and on the server: the server's version is "
                   "kept, and this device's version is a new contact in category Conflicts\n"),
        std::string::npos)
        << b.out;
    // Both versions survive on B: the server's in the old contact and B's own in the new one.
    EXPECT_EQ(contacts("B"), (std::vector<std::string> { "Solo0, Anna\t+1 A", "Solo0, Anna\t+1 B" }));
}

TEST_F(SyncTool, WrongSetUpsAreRefusedClearlyAndKeepNothing)
{
    ok("A", { "init" });
    // Answers every request with a web page and status 200, so success in HTTP alone must not be
    // enough to pass for an address book.
    vq::test::HttpStub web(
        [](const vq::test::HttpExchange&) { return vq::test::HttpStub::answer(200, "text/html", "<html/>"); });
    vq::test::write_file(m_dir.file("wrong"), "not the password\n");
    chmod(m_dir.file("wrong").c_str(), 0600);
    vq::test::write_file(m_dir.file("open"), std::string(RadicaleServer::password) + "\n");
    chmod(m_dir.file("open").c_str(), 0644);
    vq::test::TempDir tls_dir;
    RadicaleServer::Tls tls;
    // The certificate is made for this test, so the tool has no authority to check it against and
    // must refuse the connection.
    ASSERT_TRUE(vq::test::make_test_certificate(tls_dir.path(), tls));
    RadicaleServer secure(tls_dir.file("radicale"), tls);
    ASSERT_TRUE(secure.running()) << secure.log();
    struct Case {
        std::string url;
        std::string file;
        int status;
        const char* says;
    };
    // A pipe would block whoever opens it for reading until something writes to it.
    ASSERT_EQ(mkfifo(m_dir.file("pipe").c_str(), 0600), 0);
    // Nothing listens on a port that was just found free, so the connection is refused at once.
    // The server may be up later, which is why this case ends with 1 and not 2.
    std::string closed = "http://127.0.0.1:" + std::to_string(vq::test::free_loopback_port()) + "/";
    // 2: the account needs changing before any run can succeed; 1: a later run may.
    const Case cases[] = {
        { m_server.url(), m_dir.file("wrong"), 2, "the server refused the user name or password (HTTP 401)" },
        { m_server.url(), m_dir.file("open"), 2, "others may read it" },
        { m_server.url(), m_dir.file("missing"), 2, "cannot read the password file" },
        { m_server.url(), m_dir.file("pipe"), 2, "it is not a plain file" },
        { m_server.url() + "alice/no-such-book/", password_file(), 2, "no such address on the server (HTTP 404)" },
        { web.url(), password_file(), 2, "is not a CardDAV server" },
        { secure.url(), password_file(), 2, "certificate does not verify" },
        { "http://dav.example.org/", password_file(), 2, "password in the clear" },
        { closed, password_file(), 1, "cannot reach" },
    };
    // All cases use the one device, so an account kept by a refused set-up would show in the
    // registry check at the end of its round. The 10 s limit catches a tool that waits on the
    // pipe.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.url + " " + k.file);
        Outcome r = finish(start("A", { "sync", "account", k.url, "--user", "alice", "--password-file", k.file }), 10s);
        EXPECT_EQ(r.status, k.status);
        EXPECT_NE(r.err.find(k.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        // Neither stream may repeat the right password, which several of the cases do hand to the
        // tool.
        EXPECT_EQ((r.out + r.err).find(RadicaleServer::password), std::string::npos);
        // `reg get` ends with 1 for a value that is not there.
        EXPECT_EQ(run("A", { "reg", "get", "HKCU\\Accounts\\CardDAV", "Url" }).status, 1) << "an account was kept";
    }
    Outcome none = run("A", { "sync", "--once" });
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("this device has no sync account"), std::string::npos) << none.err;

    // A good one keeps where the password is, never the password.
    set_account("A");
    EXPECT_EQ(ok("A", { "reg", "get", "HKCU\\Accounts\\CardDAV", "PasswordFile" }), password_file() + "\n");
    // The raw bytes of the file are searched, so the password would be found as plain text
    // wherever in the registry it stood.
    EXPECT_EQ(vq::test::read_file(device("A") + "/registry.db").find(RadicaleServer::password), std::string::npos);
    // The file opened to others later, or replaced by a pipe, or holding another password, is
    // refused at the next sync, which says so and nothing else.
    struct Later {
        // One way to spoil the password file after the account was set up. The changes build on
        // one another in the order listed, each replacing what the one before left.
        const char* name;
        std::function<void()> change;
        const char* says;
    };
    const Later later_cases[] = {
        { "opened to others", [&] { chmod(password_file().c_str(), 0644); }, "others may read it" },
        { "a pipe",
          [&] {
              std::filesystem::remove(password_file());
              ASSERT_EQ(mkfifo(password_file().c_str(), 0600), 0);
          },
          "it is not a plain file" },
        { "another password",
          [&] {
              // The pipe has to go first, since copy_file fails when the target exists. The copy
              // takes the 0600 mode along, so the run gets past the check of the file and is
              // refused by the server instead.
              std::filesystem::remove(password_file());
              std::filesystem::copy_file(m_dir.file("wrong"), password_file());
          },
          "the server refused the user name or password" },
    };
    for (const Later& k : later_cases) {
        SCOPED_TRACE(k.name);
        k.change();
        Outcome later = finish(start("A", { "sync", "--once" }), 10s);
        EXPECT_EQ(later.status, 2);
        EXPECT_NE(later.err.find(k.says), std::string::npos) << later.err;
        EXPECT_EQ(later.out, "") << "a failed run says nothing of success";
    }
}

TEST_F(SyncTool, ServerKilledMidUploadLosesNothing)
{
    ok("A", { "init" });
    set_account("A");
    constexpr int n = 120;
    vq::test::write_file(m_dir.file("many.vcf"), cards_file(n, "Many"));
    ok("A", { "contacts", "import", m_dir.file("many.vcf") });
    // Not waited for: the server is to be killed while this process is still uploading.
    vq::test::Process sync = start("A", { "sync", "--once" });
    // Twenty cards in the server's storage show that the upload is under way, with up to 100 still
    // to come.
    ASSERT_TRUE(eventually([&] { return m_server.stored_cards().size() >= 20; }));
    // SIGKILL cannot be handled, so the server gets no chance to finish a request or to say
    // goodbye.
    m_server.stop(SIGKILL);
    Outcome cut = finish(std::move(sync));
    // 1 rather than 2: the account is fine, and a later run may succeed.
    ASSERT_EQ(cut.status, 1) << cut.out << cut.err;
    EXPECT_NE(cut.err.find("cannot reach"), std::string::npos) << cut.err;
    size_t landed = m_server.stored_cards().size();
    // Fewer than 120 shows that the kill really fell within the upload; otherwise the rest would
    // prove nothing.
    EXPECT_LT(landed, size_t(n));

    ASSERT_TRUE(m_server.start()) << m_server.log();
    Outcome again = run("A", { "sync", "--once" });
    ASSERT_EQ(again.status, 0) << again.err;
    // Cards that landed before the kill must be known as this device's own, even one whose answer
    // was lost, and not be taken for changes made elsewhere.
    EXPECT_NE(again.out.find(" 0 conflicts\n"), std::string::npos) << again.out;
    auto cards = m_server.stored_cards();
    // Exactly 120: a card lost would make it fewer, and one sent again under a new name would make
    // it more.
    EXPECT_EQ(cards.size(), size_t(n));
    // A fresh device reads the book, which checks what the stored cards say and not just how many
    // there are.
    ok("B", { "init" });
    set_account("B");
    ok("B", { "sync", "--once" });
    EXPECT_EQ(contacts("B"), contacts("A"));
    EXPECT_EQ(contacts("B").size(), size_t(n));
}

// The number before `what` ("to the server") in a "synced: ..." line; -1 when there is none.
int count_of(const std::string& out, const std::string& what)
{
    // In "synced: 0 from the server, 60 to the server, ..." and for "to the server", `at` is the
    // space after 60. The comma is part of the search, so the last count, "0 conflicts", cannot be
    // asked for here.
    size_t at = out.find(" " + what + ",");
    // Once both tests pass, the line begins with "synced:" and `at` is past it, so `at - 1` below
    // cannot wrap round.
    if (at == std::string::npos || out.rfind("synced:", 0) != 0)
        return -1;
    // The space before the number is the nearest one to the left of `at`; the digits start right
    // after it.
    size_t from = out.rfind(' ', at - 1) + 1;
    return std::stoi(out.substr(from, at - from));
}

// A stop asked for while many cards go up ends the run within two seconds; the cards that went
// up are kept as synced, and the next run sends only the rest.
TEST_F(SyncTool, AStopEndsTheRunSoonKeepingWhatWasDone)
{
    // A stopped watch has done what was asked of it and ends with 0; a stopped single run left
    // work undone and ends with 1.
    struct Case {
        const char* device;
        std::vector<std::string> command;
        int status;
    };
    const Case cases[] = {
        { "W", { "sync", "--watch" }, 0 },
        { "O", { "sync", "--once" }, 1 },
    };
    constexpr int n = 400;
    // The cards that earlier cases left on the server, which both devices share; each case counts
    // from here.
    size_t before = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.device);
        ok(k.device, { "init" });
        set_account(k.device);
        // Names of this case's own: the same cards would be taken for the other case's.
        vq::test::write_file(m_dir.file("many.vcf"), cards_file(n, std::string("Stop") + k.device));
        ok(k.device, { "contacts", "import", m_dir.file("many.vcf") });
        vq::test::Process sync = start(k.device, k.command);
        // At least 60 of this case's 400 cards are up, so there is work to keep, and plenty is
        // left to interrupt.
        ASSERT_TRUE(eventually([&] { return m_server.stored_cards().size() >= before + 60; }));
        sync.signal(SIGTERM);
        // A run that outlasts the two seconds is killed by `finish` and gets status -1, which
        // neither case expects.
        Outcome stopped = finish(std::move(sync), 2s);
        EXPECT_EQ(stopped.status, k.status) << stopped.err;
        EXPECT_NE(stopped.err.find("the sync was stopped: what it did is kept"), std::string::npos) << stopped.err;
        EXPECT_NE(stopped.err.find("done before the sync stopped: "), std::string::npos) << stopped.err;
        // The "synced:" line is for a run that was completed; a stopped one reports its counts in
        // err.
        EXPECT_EQ(stopped.out.find("synced:"), std::string::npos) << stopped.out;
        size_t landed = m_server.stored_cards().size() - before;
        EXPECT_LT(landed, size_t(n));

        Outcome rest = run(k.device, { "sync", "--once" });
        ASSERT_EQ(rest.status, 0) << rest.err;
        EXPECT_NE(rest.out.find(" 0 conflicts\n"), std::string::npos) << rest.out;
        // A request cut short may have landed without its answer: then that card goes again.
        int sent = count_of(rest.out, "to the server");
        // If 150 cards landed, the next run has to send the other 250, or 251 when one of the 150
        // went unanswered. More would mean that finished work was forgotten.
        EXPECT_GE(sent, n - int(landed)) << rest.out;
        EXPECT_LE(sent, n - int(landed) + 1) << rest.out;
        // 400 after the first case, so the second waits for 460 cards and has to end with 800.
        before += n;
        // A card sent a second time must replace itself on the server, so the total is exact even
        // when one was repeated.
        EXPECT_EQ(m_server.stored_cards().size(), before);
    }
}

// A server that answers a byte now and then holds a stop no longer than one that answers well,
// and no request for longer than its deadline.
TEST_F(SyncTool, ASlowServerHoldsNoStop)
{
    // Atomic because the stub's handler raises it while the test polls it.
    std::atomic<int> asked = 0;
    vq::test::HttpStub slow([&](const vq::test::HttpExchange&) {
        ++asked;
        return vq::test::HttpReply(vq::test::HttpStub::answer(207, "application/xml", std::string(100, ' ')), 500ms);
    });
    ok("A", { "init" });
    // The account is written straight into the registry, because `sync account` would itself have
    // to wait for answers from the slow server.
    for (auto [name, value] : { std::pair<std::string, std::string> { "Url", slow.url() },
                                { "AddressBook", slow.url() + "book/" },
                                { "User", "alice" },
                                { "PasswordFile", password_file() } })
        ok("A", { "reg", "set", "HKCU\\Accounts\\CardDAV", name, value });
    for (const char* mode : { "--watch", "--once" }) {
        SCOPED_TRACE(mode);
        // The count goes on from the mode before, so the wait is for a request newer than this
        // value.
        int was = asked;
        vq::test::Process sync = start("A", { "sync", mode });
        ASSERT_TRUE(eventually([&] { return asked > was; }));
        // Gives the tool time to be in the middle of a slow answer, so that the stop has to break
        // off a read in progress.
        std::this_thread::sleep_for(1s);
        sync.signal(SIGTERM);
        Outcome stopped = finish(std::move(sync), 2s);
        EXPECT_EQ(stopped.status, std::string(mode) == "--watch" ? 0 : 1) << stopped.err;
        EXPECT_NE(stopped.err.find("stopped"), std::string::npos) << stopped.err;
    }
}

// Where the server has no sync-collection, every run compares every card and meets again a card
// it cannot take: the watch names it once, and is quiet while nothing changes.
TEST_F(SyncTool, AWatchNamesACardItCannotTakeOnce)
{
    ok("A", { "init" });
    set_account("A");
    std::string book = ok("A", { "reg", "get", "HKCU\\Accounts\\CardDAV", "AddressBook" });
    // `reg get` ends its output with a newline, which must not get into the request line built
    // from this path.
    book.pop_back();
    std::string path = book.substr(book.find('/', std::string("http://").size()));
    std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:unknown-charset\r\nN:Set;Cas;;;\r\nFN:Cas Set\r\n"
                       "NOTE;CHARSET=X-NO-SUCH-SET:text\r\nEND:VCARD\r\n";
    // Put on the server without the tool, so the device has no record of the card and has to fetch
    // it.
    std::string put = vq::test::HttpStub::forward(
        m_server.port(), { "PUT " + path +
                               "unknown-charset.vcf HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Basic "
                               "YWxpY2U6Y29ycmVjdCBob3JzZQ==\r\nContent-Type: text/vcard\r\nContent-Length: " +
                               std::to_string(card.size()) + "\r\n\r\n",
                           card });
    // "HTTP/1.1" has eight characters, so a match at position 8 is the status line itself and not
    // text further down in the answer.
    ASSERT_EQ(put.find(" 201 Created\r\n"), 8u) << put;
    std::atomic<int> listings = 0;
    // Stands between the tool and the real server: it refuses the one report and passes everything
    // else on, so the tool has to list the book to find changes.
    vq::test::HttpStub no_report([&](const vq::test::HttpExchange& r) -> vq::test::HttpReply {
        if (r.body.find("sync-collection") != std::string::npos)
            return vq::test::HttpStub::answer(501, "text/plain", "no such report");
        // Adds 1 for a request that lists a collection with its members and 0 for any other.
        listings += r.head.find("Depth: 1") != std::string::npos;
        return vq::test::HttpStub::forward(m_server.port(), r);
    });
    // The stub's URL ends with a slash and `path` begins with one, so one of the two is dropped.
    std::string through = no_report.url() + path.substr(1);
    // Both values have to point at the stub; a request that went to the server directly would get
    // the report this test withholds. User and password file stay as they were set up.
    for (const char* name : { "Url", "AddressBook" })
        ok("A", { "reg", "set", "HKCU\\Accounts\\CardDAV", name, through });
    vq::test::Process watcher = start("A", { "sync", "--watch", "--interval", "1" });
    // Waits for several listings, so the watch has had the chance to name the card more than once.
    ASSERT_TRUE(eventually([&] { return listings >= 4; }));
    watcher.signal(SIGTERM);
    Outcome watched = finish(std::move(watcher));
    EXPECT_EQ(watched.status, 0) << watched.err;
    std::vector<std::string> lines = vq::test::lines_of(watched.out);
    // One line for the first run and one for the card: later runs that change nothing print
    // nothing. The lines are indexed below, so a wrong count ends the test here.
    ASSERT_EQ(lines.size(), 2u) << watched.out;
    EXPECT_EQ(lines[0],
              "synced: 0 from the server, 0 to the server, 0 deleted here, 0 deleted on the server, 0 conflicts");
    EXPECT_NE(lines[1].find("unknown-charset.vcf cannot be read"), std::string::npos) << lines[1];
}

TEST_F(SyncTool, WatchFollowsLocalAndRemoteChanges)
{
    for (const char* name : { "A", "B" }) {
        ok(name, { "init" });
        set_account(name);
    }
    vq::test::Process watcher = start("B", { "sync", "--watch", "--interval", "1" });
    // Waits for the first run to be over, so that what follows is picked up by the watch and not
    // by its opening sync. The output is read now because later runs use the same file.
    ASSERT_TRUE(
        eventually([&] { return vq::test::read_file(m_dir.file("out")).find("synced:") != std::string::npos; }));

    // Made on B while the watch runs: uploaded without anyone asking.
    vq::fs::set_device_root(device("B"));
    {
        auto db = vq::pim::open_pim();
        ASSERT_TRUE(db.ok());
        vq::pim::Contact c;
        c[vq::pim::Field::first_name] = u"Wanda";
        c[vq::pim::Field::last_name] = u"Watch";
        ASSERT_TRUE(vq::pim::save_contact(*db.value(), c, nullptr).ok());
    }
    // Looks at the server's storage and not at the watcher's output: it proves the upload itself.
    EXPECT_TRUE(eventually([&] { return m_server.stored_cards().size() == 1; }));

    // Made on A and synced: the watch on B fetches it.
    vq::test::write_file(m_dir.file("one.vcf"), cards_file(1, "Remote"));
    Outcome imported = finish(start("A", { "contacts", "import", m_dir.file("one.vcf") }));
    ASSERT_EQ(imported.status, 0);
    Outcome synced = finish(start("A", { "sync", "--once" }));
    ASSERT_EQ(synced.status, 0) << synced.err;
    // Two contacts: the one made here on B and the one fetched from A. A store that cannot be
    // opened or listed at the moment counts as not yet, and is tried again.
    EXPECT_TRUE(eventually([&] {
        vq::fs::set_device_root(device("B"));
        auto db = vq::pim::open_pim();
        auto all = db.ok() ? vq::pim::list_contacts(*db.value(), {}) : vq::store::Status(vq::store::Fault::other, "");
        return all.ok() && all.value().size() == 2;
    }));
    // SIGTERM is the ordinary way to end a watch, so it has to exit with 0.
    EXPECT_EQ(watcher.stop(SIGTERM).exit_code, 0);
}

// A desktop session of its own: a private session bus with an unlocked keyring on it.
class SecretService {
public:
    // Starts the bus, then the keyring on it, and waits for each. If either does not come up,
    // `ready` stays false, which the test has to check before using the environment.
    explicit SecretService(const std::string& folder)
        : m_folder(folder)
    {
        std::filesystem::create_directories(folder + "/run");
        // A runtime folder has to be accessible to its owner only.
        chmod((folder + "/run").c_str(), 0700);
        // A socket in the test's own folder keeps all of this apart from the session of whoever
        // runs the tests. Socket paths are limited to about a hundred bytes, so the folder's path
        // has to be short.
        m_address = "unix:path=" + folder + "/bus";
        // With --nofork the daemon stays the process that was started, so stopping m_bus really
        // ends it.
        m_bus = vq::test::start_logged({ "dbus-daemon", "--session", "--nofork", "--address=" + m_address },
                                       folder + "/bus.log");
        // The keyring connects to the bus as it starts, so the socket must be there first.
        if (!eventually([&] { return std::filesystem::exists(folder + "/bus"); }))
            return;
        // The daemon reads the password for --unlock from its stdin, so no window asks for it.
        vq::test::write_file(folder + "/unlock", "keyring password");
        m_keyring = vq::test::Process(
            { .argv = { "gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets" },
              .environment = environment(),
              .in = vq::test::Stream::file(folder + "/unlock"),
              .out = vq::test::Stream::file(folder + "/keyring.log"),
              .err = vq::test::Stream::as_output() });
        // A running keyring process is not enough: the tool finds the service by its name on the
        // bus, so this asks the bus until the name has an owner.
        m_ready = eventually([&] {
            vq::test::ProgramResult asked = vq::test::run_program(
                "dbus-send",
                { "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                  "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets" },
                environment());
            return asked.out.find("boolean true") != std::string::npos;
        });
    }
    ~SecretService()
    {
        // The keyring goes first, while the bus it is connected to still runs.
        m_keyring.stop(SIGTERM);
        m_bus.stop(SIGTERM);
    }

    bool ready() const { return m_ready; }
    std::vector<std::string> environment() const
    {
        // HOME and the XDG folders lead into the test's folder, so the keyring there is a new one
        // and the user's own is not touched. The daemon and the tool need the same bus address to
        // meet.
        return { "DBUS_SESSION_BUS_ADDRESS=" + m_address, "HOME=" + m_folder, "XDG_DATA_HOME=" + m_folder + "/data",
                 "XDG_RUNTIME_DIR=" + m_folder + "/run" };
    }

private:
    std::string m_folder;
    std::string m_address;
    vq::test::Process m_bus;
    vq::test::Process m_keyring;
    bool m_ready = false;
};

TEST_F(SyncTool, PasswordKeptByTheSecretService)
{
    ok("A", { "init", "--demo" });
    // An empty bus address leaves the tool without a session bus. The password comes on stdin
    // here, as there is no file to name.
    Outcome no_desktop = run("A", { "sync", "account", m_server.url(), "--user", "alice", "--secret-service" },
                             { "DBUS_SESSION_BUS_ADDRESS=" }, std::string(RadicaleServer::password) + "\n");
    EXPECT_EQ(no_desktop.status, 2);
    EXPECT_NE(no_desktop.err.find("no Secret Service"), std::string::npos) << no_desktop.err;

    SecretService desktop(m_dir.file("desktop"));
    ASSERT_TRUE(desktop.ready()) << vq::test::read_file(m_dir.file("desktop/keyring.log"));
    Outcome made = run("A", { "sync", "account", m_server.url(), "--user", "alice", "--secret-service" },
                       desktop.environment(), std::string(RadicaleServer::password) + "\n");
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(ok("A", { "reg", "get", "HKCU\\Accounts\\CardDAV", "PasswordStore" }), "secret-service\n");
    // The registry says only which store has the password; the password itself must not be in it.
    EXPECT_EQ(vq::test::read_file(device("A") + "/registry.db").find(RadicaleServer::password), std::string::npos);
    // No password is passed in this time, so a successful login shows that it came from the
    // keyring.
    Outcome synced = run("A", { "sync", "--once" }, desktop.environment());
    ASSERT_EQ(synced.status, 0) << synced.err;
    EXPECT_EQ(m_server.stored_cards().size(), 60u);
    // The same account without the bus: the password cannot be had, and the run ends with 2 and
    // names the service as the reason.
    Outcome elsewhere = run("A", { "sync", "--once" }, { "DBUS_SESSION_BUS_ADDRESS=" });
    EXPECT_EQ(elsewhere.status, 2);
    EXPECT_NE(elsewhere.err.find("Secret Service"), std::string::npos) << elsewhere.err;
}

} // namespace
