// Two devices and one server: changes made on either side reach the other, both ways, and a
// contact changed on both sides keeps both versions.
#include "sync_fixture.h"

#include "support/lines.h"
#include "support/other_client_card.h"

#include "pim/import.h"
#include "support/http_stub.h"
#include "sync/sync_state.h"

#include <fcntl.h>
#include <sys/file.h>

namespace {

using vq::pim::Field;
using vq::test::SyncTest;

TEST_F(SyncTest, TwoDevicesConvergeThroughAdditionsChangesAndDeletes)
{
    auto a = account(), b = account();
    CEOID anna = add("A", u"Anna", u"Berg", u"+49 170 1");
    add("A", u"Bruno", u"Costa", u"+39 2");
    CEOID carl = add("B", u"Carl", u"Dahl", u"+46 3");
    for (const char* device : { "A", "B", "A" })
        ASSERT_TRUE(sync(device, a).ok()) << device;
    EXPECT_EQ(contacts("A"), contacts("B"));
    EXPECT_EQ(contacts("B").size(), 3u);
    EXPECT_EQ(m_server.stored_cards().size(), 3u);

    change("A", anna, Field::mobile, u"+49 170 9");
    remove("B", carl);
    add("B", u"Dora", u"Eck", u"+43 4");
    vq::sync::SyncReport ra, rb;
    ASSERT_TRUE(sync("A", a, &ra).ok());
    ASSERT_TRUE(sync("B", b, &rb).ok());
    ASSERT_TRUE(sync("A", a).ok());
    EXPECT_EQ(ra.uploaded, 1);
    EXPECT_EQ(rb.downloaded, 1);
    EXPECT_EQ(rb.uploaded, 1);
    EXPECT_EQ(rb.deleted_there, 1);
    EXPECT_EQ(contacts("A"), contacts("B"));
    EXPECT_EQ(contacts("A"), (std::vector<std::string> { "Berg, Anna | +49 170 9 | ", "Costa, Bruno | +39 2 | ",
                                                         "Eck, Dora | +43 4 | " }));
    EXPECT_EQ(m_server.stored_cards().size(), 3u);

    // In step: another round moves nothing.
    vq::sync::SyncReport idle;
    ASSERT_TRUE(sync("B", b, &idle).ok());
    EXPECT_EQ(idle.downloaded + idle.uploaded + idle.deleted_here + idle.deleted_there, 0);
}

TEST_F(SyncTest, SameContactOnBothDevicesBeforeTheFirstSyncIsNotDoubled)
{
    auto a = account(), b = account();
    // Bruno keeps lines in an order, and with names in a case, that the server does not keep.
    vq::pim::Contact bruno = person(u"Bruno", u"Costa", u"+39 2");
    bruno.kept_lines = { "X-ZULU:last", "x-alpha;x-b=1;X-A=2:first" };
    for (const char* device : { "A", "B" }) {
        add(device, u"Anna", u"Berg", u"+49 170 1");
        add(device, bruno);
    }
    add("B", u"Carl", u"Dahl", u"+46 3");
    ASSERT_TRUE(sync("A", a).ok());
    vq::sync::SyncReport rb;
    ASSERT_TRUE(sync("B", b, &rb).ok());
    EXPECT_EQ(rb.downloaded, 0);
    EXPECT_EQ(rb.uploaded, 1);
    EXPECT_EQ(m_server.stored_cards().size(), 3u);
    ASSERT_TRUE(sync("A", a).ok());
    EXPECT_EQ(contacts("A"), contacts("B"));
    EXPECT_EQ(contacts("A").size(), 3u);
}

TEST_F(SyncTest, ConflictKeepsTheServersVersionAndThisDevicesAsANewContact)
{
    auto a = account(), b = account();
    // Made on B from a file whose card had a UID: the contact keeps the line, and its card has it.
    vq::pim::Contact anna = person(u"Anna", u"Berg", u"+49 170 1");
    anna.kept_lines = { "UID:anna-from-a-file" };
    CEOID on_b = add("B", anna);
    ASSERT_TRUE(sync("B", b).ok());
    ASSERT_TRUE(sync("A", a).ok());
    CEOID on_a = find("A", u"Berg, Anna");
    ASSERT_NE(on_a, 0u);

    change("A", on_a, Field::mobile, u"+49 170 A");
    ASSERT_TRUE(sync("A", a).ok());
    change("B", on_b, Field::mobile, u"+49 170 B");
    vq::sync::SyncReport rb;
    ASSERT_TRUE(sync("B", b, &rb).ok());
    EXPECT_EQ(rb.conflicts, 1);
    ASSERT_EQ(rb.notes.size(), 1u);
    EXPECT_NE(rb.notes[0].find("conflict: \"Berg, Anna\""), std::string::npos) << rb.notes[0];
    std::vector<std::string> both = { "Berg, Anna | +49 170 A | ", "Berg, Anna | +49 170 B | Conflicts" };
    EXPECT_EQ(contacts("B"), both);
    // The server's version stays the contact the program had open.
    on("B");
    EXPECT_EQ(vq::pim::load_contact(*pim(), on_b).value()[Field::mobile], u"+49 170 A");
    ASSERT_TRUE(sync("A", a).ok());
    EXPECT_EQ(contacts("A"), both);
    // The copy is a card of its own, under a UID of its own, not the one B's contact kept.
    std::vector<std::string> uids;
    for (const std::string& card : m_server.stored_cards())
        uids.push_back(vq::sync::uid_in(card));
    ASSERT_EQ(uids.size(), 2u);
    if (uids[1] == "anna-from-a-file")
        std::swap(uids[0], uids[1]);
    EXPECT_EQ(uids[0], "anna-from-a-file");
    EXPECT_FALSE(uids[1].empty());
    EXPECT_NE(uids[1], uids[0]);
}

// A card of another program's that the store's reader cannot take whole (it would skip a
// property) is not brought here, where an edit would send it back without that property: it is
// left on the server as it is, and the run says so and goes on with the other cards.
TEST_F(SyncTest, ACardThisDeviceCannotReadWholeIsLeftOnTheServer)
{
    auto a = account();
    add("A", u"Anna", u"Berg", u"+49 170 1");
    ASSERT_TRUE(sync("A", a).ok());
    // Written by another program, in a character set that no converter knows.
    const std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:unknown-charset\r\nN:Set;Cas;;;\r\nFN:Cas Set\r\n"
                             "NOTE;CHARSET=X-NO-SUCH-SET:text\r\nEND:VCARD\r\n";
    vq::sync::HttpClient http({ vq::test::RadicaleServer::user, vq::test::RadicaleServer::password }, "");
    vq::sync::Dav dav(http);
    vq::sync::AddressBook book(dav, *vq::sync::parse_url(a.book));
    auto put = book.put(book.new_href("unknown-charset"), card, "");
    ASSERT_TRUE(put.ok()) << put.status().message();
    auto before = m_server.stored_cards();
    std::sort(before.begin(), before.end());

    vq::sync::SyncReport rb;
    ASSERT_TRUE(sync("B", account(), &rb).ok());
    EXPECT_EQ(contacts("B"), (std::vector<std::string> { "Berg, Anna | +49 170 1 | " }));
    ASSERT_EQ(rb.notes.size(), 1u);
    EXPECT_NE(rb.notes[0].find("unknown-charset.vcf cannot be read (line "), std::string::npos) << rb.notes[0];
    EXPECT_NE(rb.notes[0].find("X-NO-SUCH-SET"), std::string::npos) << rb.notes[0];
    EXPECT_NE(rb.notes[0].find("it is left as it is"), std::string::npos) << rb.notes[0];
    ASSERT_TRUE(sync("B", account()).ok());
    auto after = m_server.stored_cards();
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
}

// A card another client wrote, edited here, goes back as it was written with the one change:
// its lines, lists, types and parameters as they were, in its version, and the new title.
TEST_F(SyncTest, ACardOfAnotherClientGoesBackAsItWasWrittenWithTheOneChange)
{
    auto a = account();
    const std::string card = vq::test::other_client_card();
    vq::sync::HttpClient http({ vq::test::RadicaleServer::user, vq::test::RadicaleServer::password }, "");
    vq::sync::Dav dav(http);
    vq::sync::AddressBook book(dav, *vq::sync::parse_url(a.book));
    ASSERT_TRUE(book.put(book.new_href("zoe"), card, "").ok());
    auto before = m_server.stored_cards();
    ASSERT_EQ(before.size(), 1u);

    ASSERT_TRUE(sync("A", a).ok());
    on("A");
    auto db = pim();
    auto rows = vq::pim::list_rows(*db, {});
    ASSERT_EQ(rows.value().size(), 1u);
    auto zoe = vq::pim::load_contact(*db, rows.value().oid(0));
    ASSERT_TRUE(zoe.ok());
    zoe.value()[vq::pim::Field::job_title] = u"Chief Tinkerer";
    ASSERT_TRUE(vq::pim::save_contact(*db, zoe.value(), nullptr).ok());
    vq::sync::SyncReport report;
    ASSERT_TRUE(sync("A", a, &report).ok());
    EXPECT_EQ(report.uploaded, 1);

    auto after = m_server.stored_cards();
    ASSERT_EQ(after.size(), 1u);
    // The server keeps the lines it was given, and itself only sorts them by name.
    std::vector<std::string> lines = vq::test::vcard_lines_of(after[0]), expected = vq::test::vcard_lines_of(before[0]);
    expected.push_back("TITLE:Chief Tinkerer");
    std::sort(lines.begin(), lines.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected) << after[0];
}

// A card the server fails to give (one server answers 500 to any multiget that names a card it
// cannot encode) is named, and the run goes on with the others and with this device's changes.
TEST_F(SyncTest, ACardTheServerCannotGiveIsNamedAndTheRunGoesOn)
{
    auto a = account();
    for (const char16_t* last : { u"Abel", u"Berg", u"Cole", u"Dunn", u"Eade" })
        add("A", u"Ann", last, u"+1 555");
    ASSERT_TRUE(sync("A", a).ok());
    vq::sync::HttpClient http({ vq::test::RadicaleServer::user, vq::test::RadicaleServer::password }, "");
    vq::sync::Dav dav(http);
    vq::sync::AddressBook book(dav, *vq::sync::parse_url(a.book));
    std::vector<std::string> hrefs;
    ASSERT_TRUE(book.list([&](vq::sync::RemoteEtag&& e) {
                        hrefs.push_back(e.href);
                        return vq::sync::Status();
                    })
                    .ok());
    ASSERT_EQ(hrefs.size(), 5u);
    const std::string bad = hrefs[2];
    vq::test::HttpStub proxy([&](const vq::test::HttpExchange& r) -> vq::test::HttpReply {
        if (r.body.find("addressbook-multiget") != std::string::npos && r.body.find(bad) != std::string::npos)
            return vq::test::HttpStub::answer(500, "text/plain", "Internal Server Error");
        return vq::test::HttpStub::forward(m_server.port(), r);
    });
    add("B", u"Bea", u"Local", u"+1 556");
    vq::sync::SyncReport rb;
    auto done = sync("B", account(proxy.url()), &rb);
    ASSERT_TRUE(done.ok()) << done.message();
    EXPECT_EQ(rb.downloaded, 4);
    EXPECT_EQ(rb.uploaded, 1);
    ASSERT_EQ(rb.notes.size(), 1u);
    EXPECT_NE(rb.notes[0].find("the server's card " + bad + " cannot be fetched ("), std::string::npos) << rb.notes[0];
    EXPECT_NE(rb.notes[0].find("(HTTP 500)); it is left as it is"), std::string::npos) << rb.notes[0];
    EXPECT_EQ(m_server.stored_cards().size(), 6u);
    EXPECT_EQ(contacts("B").size(), 5u);
}

TEST_F(SyncTest, DeleteAgainstChangeKeepsTheChange)
{
    auto a = account(), b = account();
    add("A", u"Anna", u"Berg", u"+49 170 1");
    add("A", u"Bruno", u"Costa", u"+39 2");
    ASSERT_TRUE(sync("A", a).ok());
    ASSERT_TRUE(sync("B", b).ok());

    // Anna: deleted on A, changed on B.  Bruno: changed on A, deleted on B.
    remove("A", find("A", u"Berg, Anna"));
    change("A", find("A", u"Costa, Bruno"), Field::mobile, u"+39 22");
    change("B", find("B", u"Berg, Anna"), Field::mobile, u"+49 170 11");
    remove("B", find("B", u"Costa, Bruno"));
    ASSERT_TRUE(sync("A", a).ok());
    vq::sync::SyncReport rb;
    ASSERT_TRUE(sync("B", b, &rb).ok());
    ASSERT_TRUE(sync("A", a).ok());
    std::vector<std::string> kept = { "Berg, Anna | +49 170 11 | ", "Costa, Bruno | +39 22 | " };
    EXPECT_EQ(contacts("A"), kept);
    EXPECT_EQ(contacts("B"), kept);
    EXPECT_EQ(rb.notes.size(), 2u);
    EXPECT_EQ(m_server.stored_cards().size(), 2u);
}

TEST_F(SyncTest, PicturesTravelAndTheirRemovalToo)
{
    auto a = account(), b = account();
    on("A");
    vq::pim::Contact c;
    c[Field::first_name] = u"Pia";
    const std::vector<std::uint8_t> png = { 0x89, 'P', 'N', 'G', 13,  10,  26, 10, 0, 0,
                                            0,    13,  'I', 'H', 'D', 'R', 1,  2,  3 };
    ASSERT_TRUE(vq::pim::save_contact(*pim(), c, &png).ok());
    ASSERT_TRUE(sync("A", a).ok());
    ASSERT_TRUE(sync("B", b).ok());
    CEOID on_b = find("B", u"Pia");
    ASSERT_NE(on_b, 0u);
    EXPECT_EQ(vq::pim::load_picture(*pim(), on_b).value(), png);

    on("A");
    auto db = pim();
    // The picture taken off in the contact's own save, as an editor does it.
    ASSERT_TRUE(db->write([&] {
                      vq::store::Status saved = vq::pim::write_contact_in(*db, c, nullptr);
                      return saved.ok() ? vq::pim::remove_picture_in(*db, c.oid) : saved;
                  }).ok());
    ASSERT_TRUE(sync("A", a).ok());
    ASSERT_TRUE(sync("B", b).ok());
    on("B");
    EXPECT_EQ(vq::pim::load_picture(*pim(), on_b).value(), std::nullopt);
}

// Where the server offers no sync-collection, or forgot this device's token, every card's ETag
// is compared instead; additions, changes and deletions all come through.
TEST_F(SyncTest, EtagComparisonFindsWhatSyncCollectionWouldHave)
{
    struct Case {
        const char* name;
        bool use_sync_collection;
        bool forget_token;
    };
    for (const Case& k :
         { Case { "without sync-collection", false, false }, Case { "with a forgotten token", true, true } }) {
        SCOPED_TRACE(k.name);
        std::string a_name = std::string("A-") + k.name, b_name = std::string("B-") + k.name;
        auto book = account();
        vq::sync::SyncOptions options;
        options.use_sync_collection = k.use_sync_collection;
        CEOID gone = add(a_name, u"Gone", u"Soon", u"1");
        CEOID changed = add(a_name, u"Will", u"Change", u"2");
        ASSERT_TRUE(sync(a_name, book, nullptr, options).ok());
        ASSERT_TRUE(sync(b_name, book, nullptr, options).ok());
        remove(a_name, gone);
        change(a_name, changed, Field::mobile, u"22");
        add(a_name, u"New", u"Comer", u"3");
        ASSERT_TRUE(sync(a_name, book, nullptr, options).ok());
        if (k.forget_token) {
            on(b_name);
            auto db = pim();
            vq::sync::SyncState state(*db);
            ASSERT_TRUE(db->write([&] { return state.set_setting("token", "http://radicale.org/ns/sync/0000"); }).ok());
        }
        vq::sync::SyncReport rb;
        ASSERT_TRUE(sync(b_name, book, &rb, options).ok());
        EXPECT_EQ(rb.downloaded, 2);
        EXPECT_EQ(rb.deleted_here, 1);
        EXPECT_EQ(contacts(b_name), contacts(a_name));
        // Both devices' contacts of this case on one server: clear it for the next case.
        for (const char* device : { a_name.c_str(), b_name.c_str() }) {
            on(device);
            auto all = vq::pim::list_contacts(*pim(), {});
            for (const auto& c : all.value())
                ASSERT_TRUE(vq::pim::delete_contact(*pim(), c.oid).ok());
        }
        ASSERT_TRUE(sync(a_name, book, nullptr, options).ok());
        ASSERT_TRUE(sync(b_name, book, nullptr, options).ok());
        EXPECT_EQ(m_server.stored_cards().size(), 0u);
    }
}

// The server's answer with `from` replaced by `to` in its body, its length set again.
std::string rewritten(const std::string& answer, const std::string& from, const std::string& to)
{
    size_t end = answer.find("\r\n\r\n");
    if (end == std::string::npos)
        return answer;
    std::string head = answer.substr(0, end + 2), body = answer.substr(end + 4);
    for (size_t at; (at = body.find(from)) != std::string::npos;)
        body.replace(at, from.size(), to);
    std::string lower = head;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (size_t at = lower.find("\r\ncontent-length:"); at != std::string::npos)
        head.replace(at + 2, head.find("\r\n", at + 2) - at - 2, "Content-Length: " + std::to_string(body.size()));
    return head + "\r\n" + body;
}

// A server's changes come through sync-collection wherever it answers the report, also where it
// does not name the report among its reports as it should (one server leaves out the <report>
// around each); one that does not answer it (Radicale answers an unknown report with an empty
// multistatus) is compared card by card.
TEST_F(SyncTest, SyncCollectionIsUsedWhereverTheServerAnswersIt)
{
    struct Case {
        const char* name;
        bool answers_report;
    };
    for (const Case& k : { Case { "the report named without its wrapper", true }, Case { "no such report", false } }) {
        SCOPED_TRACE(k.name);
        std::string a_name = std::string("A-") + k.name, b_name = std::string("B-") + k.name;
        std::atomic<int> reports = 0, listings = 0;
        vq::test::HttpStub proxy([&](const vq::test::HttpExchange& r) -> vq::test::HttpReply {
            bool report = r.body.find("sync-collection") != std::string::npos;
            reports += report;
            listings += r.method() == "PROPFIND" && r.head.find("Depth: 1") != std::string::npos;
            if (report && !k.answers_report)
                return vq::test::HttpStub::answer(207, "application/xml",
                                                  "<?xml version=\"1.0\"?><multistatus xmlns=\"DAV:\" />");
            std::string answer = vq::test::HttpStub::forward(m_server.port(), r);
            return rewritten(rewritten(answer, "<report>", ""), "</report>", "");
        });
        auto direct = account();
        auto through = account(proxy.url());
        CEOID anna = add(a_name, u"Anna", vq::base::utf8_to_utf16(k.name), u"1");
        add(a_name, u"Bruno", vq::base::utf8_to_utf16(k.name), u"2");
        ASSERT_TRUE(sync(a_name, direct).ok());
        ASSERT_TRUE(sync(b_name, through).ok());
        change(a_name, anna, Field::mobile, u"11");
        ASSERT_TRUE(sync(a_name, direct).ok());
        reports = listings = 0;
        vq::sync::SyncReport rb;
        ASSERT_TRUE(sync(b_name, through, &rb).ok());
        EXPECT_EQ(rb.downloaded, 1);
        EXPECT_GE(reports, 1);
        EXPECT_EQ(listings > 0, !k.answers_report) << "the whole book listed";
        EXPECT_EQ(contacts(b_name), contacts(a_name));
    }
}

TEST_F(SyncTest, ChangesMadeWhileTheMarksWereLostAreFoundByTheReview)
{
    auto a = account(), b = account();
    CEOID anna = add("A", u"Anna", u"Berg", u"+49 170 1");
    CEOID bruno = add("A", u"Bruno", u"Costa", u"+39 2");
    // Two contacts with fields and lines that only a contact's details hold: Carla's left alone,
    // Dino's changed while the marks are lost.
    auto detailed = [](const char16_t* first) {
        vq::pim::Contact c;
        c[Field::first_name] = first;
        c[Field::last_name] = u"Ek";
        c[Field::job_title] = u"Engineer";
        c[Field::home_city] = u"Lund";
        c.anniversary = 40000;
        c.kept_lines = { "X-SHOE-SIZE:44" };
        return c;
    };
    add("A", detailed(u"Carla"));
    CEOID dino = add("A", detailed(u"Dino"));
    ASSERT_TRUE(sync("A", a).ok());
    // A rebuilt table loses its triggers: these changes leave no mark.
    on("A");
    auto db = pim();
    ASSERT_TRUE(db->write([&] {
                      return db->exec(
                          ("DROP TRIGGER sync_mark_pim_contacts_update; DROP TRIGGER sync_mark_pim_contacts_delete;"
                           "DROP TRIGGER sync_mark_pim_details_update;"
                           "UPDATE pim_contacts SET mobile = '+49 170 7' WHERE oid = " +
                           std::to_string(anna) +
                           ";"
                           "UPDATE pim_details SET job_title = 'Chief' WHERE oid = " +
                           std::to_string(dino) +
                           ";"
                           "DELETE FROM pim_contacts WHERE oid = " +
                           std::to_string(bruno))
                              .c_str());
                  }).ok());
    vq::sync::SyncReport ra;
    ASSERT_TRUE(sync("A", a, &ra).ok());
    EXPECT_EQ(ra.uploaded, 2) << "Anna and Dino; Carla is as she was synced";
    EXPECT_EQ(ra.deleted_there, 1);
    ASSERT_TRUE(sync("B", b).ok());
    EXPECT_EQ(contacts("B"),
              (std::vector<std::string> { "Berg, Anna | +49 170 7 | ", "Ek, Carla |  | ", "Ek, Dino |  | " }));
    auto dino_on_b = vq::pim::load_contact(*pim(), find("B", u"Ek, Dino"));
    ASSERT_TRUE(dino_on_b.ok());
    EXPECT_EQ(dino_on_b.value()[Field::job_title], u"Chief");
}

// The account set anew, on another address book: every contact of the device goes up to it in
// that one run, however many there are (more than a batch of uploads).
TEST_F(SyncTest, AnotherBookGetsEveryContactInOneRun)
{
    auto first = account();
    ASSERT_TRUE(sync("A", first).ok()); // the change marks are made from here on
    constexpr int k_contacts = 60;
    for (int i = 0; i < k_contacts; ++i)
        add("A", u"Moved", vq::base::utf8_to_utf16("Person" + std::to_string(i)), u"+1 555");
    std::string second_url = first.book.substr(0, first.book.find_last_of('/', first.book.size() - 2) + 1) + "second/";
    vq::sync::HttpClient http({ vq::test::RadicaleServer::user, vq::test::RadicaleServer::password }, "");
    vq::sync::Dav dav(http);
    auto made = dav.send("MKCOL", *vq::sync::parse_url(second_url), { "Content-Type: application/xml" },
                         std::string(vq::sync::k_xml_head) + "<D:mkcol" + vq::sync::k_namespaces +
                             "><D:set><D:prop><D:resourcetype><D:collection/><C:addressbook/></D:resourcetype>"
                             "</D:prop></D:set></D:mkcol>");
    ASSERT_TRUE(made.ok() && made->status == 201)
        << (made.ok() ? std::to_string(made->status) : made.status().message());
    auto second = account(second_url);
    ASSERT_EQ(second.book, second_url);

    vq::sync::SyncReport report;
    ASSERT_TRUE(sync("A", second, &report).ok());
    EXPECT_EQ(report.uploaded, k_contacts);
    EXPECT_EQ(m_server.stored_cards().size(), size_t(k_contacts));
}

TEST_F(SyncTest, OneSyncOfADeviceAtATime)
{
    auto a = account();
    add("A", u"Anna", u"Berg", u"+49 170 1");
    on("A");
    int held = ::open((vq::fs::device_root() + "/sync.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    auto busy = sync("A", a);
    EXPECT_FALSE(busy.ok());
    EXPECT_EQ(busy.message(), "another sync of this device is running");
    EXPECT_TRUE(m_server.stored_cards().empty());
    close(held);
    EXPECT_TRUE(sync("A", a).ok());
    EXPECT_EQ(m_server.stored_cards().size(), 1u);
}

// A bulk import writes its contacts as rows nobody sees until it commits. A sync meanwhile sends
// none of them and keeps no state of them; once committed, each goes up. Here the change marks'
// triggers are lost while the rows are written: the sync makes them again (with a review)
// before the commit, which marks the import's contacts.
TEST_F(SyncTest, AnImportUnderWayGoesUpWholeOnceCommitted)
{
    auto a = account(), b = account();
    add("A", u"Anna", u"Berg", u"+49 170 1");
    ASSERT_TRUE(sync("A", a).ok());
    on("A");
    auto db = pim();
    ASSERT_TRUE(db->write([&] {
                      return db->exec(
                          "DROP TRIGGER sync_mark_pim_contacts_insert; DROP TRIGGER sync_mark_pim_details_insert;"
                          "DROP TRIGGER sync_mark_pim_pictures_insert");
                  }).ok());
    // A picture of enough bytes that the import writes its contact before the commit: one card,
    // which the server takes far sooner than the hundreds of small ones that would do the same.
    std::vector<std::uint8_t> picture(4u << 20, 0x5A);
    std::copy_n("\x89PNG\r\n\x1a\n", 8, picture.begin());
    vq::pim::NewRecord imported;
    imported.contact[Field::first_name] = u"Ivo";
    imported.contact[Field::last_name] = u"Imported";
    imported.contact.kept_lines = { "X-IMPORTED:1" };
    imported.picture = picture;
    auto import = vq::pim::Import::begin(db);
    ASSERT_TRUE(import.ok()) << import.status().message();
    ASSERT_TRUE(import.value()->add(std::move(imported)).ok());
    ASSERT_TRUE(db->read([&]() -> vq::store::Status {
                      auto rows = db->prepare("SELECT count(*) FROM pim_contacts");
                      if (!rows.ok())
                          return rows.status();
                      auto row = rows->step();
                      EXPECT_EQ(row.ok() && row.value() ? rows->int64(0) : 0, 2) << "the import wrote its row";
                      return rows->run();
                  }).ok());

    vq::sync::SyncReport during;
    ASSERT_TRUE(sync("A", a, &during).ok());
    EXPECT_EQ(during.uploaded, 0);
    EXPECT_EQ(m_server.stored_cards().size(), 1u);
    on("A");
    vq::sync::SyncState state(*db);
    ASSERT_TRUE(db->read([&] {
                      auto items = state.items();
                      EXPECT_EQ(items.ok() ? items.value().size() : 0u, 1u) << "Anna's only";
                      return items.status();
                  }).ok());

    ASSERT_TRUE(import.value()->commit().ok());
    vq::sync::SyncReport after;
    ASSERT_TRUE(sync("A", a, &after).ok());
    EXPECT_EQ(after.uploaded, 1);
    EXPECT_EQ(m_server.stored_cards().size(), 2u);
    ASSERT_TRUE(sync("B", b).ok());
    EXPECT_EQ(contacts("B"), contacts("A"));
    EXPECT_EQ(vq::pim::load_picture(*pim(), find("B", u"Imported, Ivo")).value(), picture);
}

} // namespace
