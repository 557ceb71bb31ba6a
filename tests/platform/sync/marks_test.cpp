// The change marks: every write that changes a contact marks it, whoever makes it; writes that
// change nothing a card holds do not; a mark is cleared only when it is the one the sync read;
// triggers lost to a rebuilt table are made again, with a review of every contact.
#include "support/device_fixture.h"

#include "pim/import.h"
#include "pim/records.h"
#include "sync/sync_state.h"

namespace {

class SyncMarks : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        auto opened = vq::pim::open_pim();
        ASSERT_TRUE(opened.ok()) << opened.status().message();
        db = opened.value();
        state = std::make_unique<vq::sync::SyncState>(*db);
        ASSERT_TRUE(state->open().ok());
        vq::pim::Contact c;
        c[vq::pim::Field::first_name] = u"Anna";
        ASSERT_TRUE(vq::pim::save_contact(*db, c, nullptr).ok());
        oid = c.oid;
    }

    std::optional<std::int64_t> mark()
    {
        std::optional<std::int64_t> m;
        EXPECT_TRUE(db->read([&] {
                          auto r = state->mark_of(oid);
                          m = r.ok() ? r.value() : std::nullopt;
                          return r.status();
                      }).ok());
        return m;
    }

    void clear()
    {
        ASSERT_TRUE(db->write([&] { return state->clear_mark(oid, std::nullopt); }).ok());
    }

    std::shared_ptr<vq::store::Store> db;
    std::unique_ptr<vq::sync::SyncState> state;
    CEOID oid = 0;
};

TEST_F(SyncMarks, WritesThatChangeAContactMarkIt)
{
    EXPECT_TRUE(mark()) << "a new contact";
    struct Case {
        const char* sql;
        bool marks;
    };
    const Case cases[] = {
        { "UPDATE pim_contacts SET sort_key = x'00'", false }, // a new locale's keys
        { "UPDATE pim_contacts SET mobile = '+1 555'", true },
        { "UPDATE pim_contacts SET birthday = 30000", true },
        { "INSERT INTO pim_pictures(oid, data) SELECT oid, x'FF' FROM pim_contacts", true },
        { "UPDATE pim_pictures SET data = x'FE'", true },
        { "DELETE FROM pim_pictures", true },
        // The fields collections do not read, and the kept lines.
        { "INSERT INTO pim_details(oid, job_title) SELECT oid, 'Chief' FROM pim_contacts", true },
        { "UPDATE pim_details SET kept_lines = CAST('X-A:1' AS BLOB)", true },
        { "DELETE FROM pim_details", true },
        { "INSERT INTO pim_imports(pid) VALUES (1)", false },
        { "INSERT OR REPLACE INTO pim_settings(name, value) VALUES ('x', 'y')", false },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.sql);
        clear();
        ASSERT_TRUE(db->write([&] { return db->exec(k.sql); }).ok());
        EXPECT_EQ(mark().has_value(), k.marks);
    }
    clear();
    ASSERT_TRUE(vq::pim::delete_contact(*db, oid).ok());
    EXPECT_TRUE(mark()) << "a deleted contact";
}

// The rows of an import still under way are seen by nobody, and marked by nothing; its commit
// marks all of its contacts, and an import undone leaves no mark.
TEST_F(SyncMarks, AnImportsContactsAreMarkedWhenItCommits)
{
    auto marked = [&] {
        size_t n = 0;
        EXPECT_TRUE(db->read([&] {
                          auto marks = state->marks_after({ 0, 0 }, 100000);
                          n = marks.ok() ? marks.value().size() : 0;
                          return marks.status();
                      }).ok());
        return n;
    };
    clear();
    constexpr int k_imported = 1200; // some batches written before the commit
    for (bool commit : { false, true }) {
        SCOPED_TRACE(commit ? "committed" : "undone");
        auto import = vq::pim::Import::begin(db);
        ASSERT_TRUE(import.ok());
        for (int i = 0; i < k_imported; ++i) {
            vq::pim::NewRecord r;
            r.contact[vq::pim::Field::last_name] = u"Imported";
            r.contact.kept_lines = { "X-N:" + std::to_string(i) }; // a row of the details too
            if (i % 100 == 0)
                r.picture = std::vector<std::uint8_t>(8, 1);
            ASSERT_TRUE(import.value()->add(std::move(r)).ok());
        }
        EXPECT_EQ(marked(), 0u);
        if (commit) {
            ASSERT_TRUE(import.value()->commit().ok());
        }
        import.value().reset();
        EXPECT_EQ(marked(), commit ? size_t(k_imported) : 0u);
    }
}

TEST_F(SyncMarks, OnlyTheMarkThatWasReadIsCleared)
{
    auto read = mark();
    ASSERT_TRUE(read);
    auto c = vq::pim::load_contact(*db, oid);
    c.value()[vq::pim::Field::mobile] = u"2";
    ASSERT_TRUE(vq::pim::save_contact(*db, c.value(), nullptr).ok()); // changed again meanwhile
    ASSERT_TRUE(db->write([&] { return state->clear_mark(oid, *read); }).ok());
    auto again = mark();
    ASSERT_TRUE(again);
    EXPECT_GT(*again, *read);
    ASSERT_TRUE(db->write([&] { return state->clear_mark(oid, *again); }).ok());
    EXPECT_FALSE(mark());
}

TEST_F(SyncMarks, LostTriggersAreMadeAgainWithAReview)
{
    auto review = [&] {
        bool needed = false;
        EXPECT_TRUE(db->read([&] {
                          auto r = state->needs_review();
                          needed = r.ok() && r.value();
                          return r.status();
                      }).ok());
        return needed;
    };
    ASSERT_TRUE(review()) << "the first triggers";
    ASSERT_TRUE(db->write([&] { return state->review_done(); }).ok());
    ASSERT_TRUE(state->open().ok());
    EXPECT_FALSE(review()) << "triggers in place";

    // A migration that rebuilds the table drops its triggers with it.
    ASSERT_TRUE(db->write([&] { return db->exec("DROP TRIGGER sync_mark_pim_contacts_update"); }).ok());
    clear();
    ASSERT_TRUE(db->write([&] { return db->exec("UPDATE pim_contacts SET mobile = '3'"); }).ok());
    EXPECT_FALSE(mark());
    ASSERT_TRUE(state->open().ok());
    EXPECT_TRUE(review());
    ASSERT_TRUE(db->write([&] { return db->exec("UPDATE pim_contacts SET mobile = '4'"); }).ok());
    EXPECT_TRUE(mark());
}

} // namespace
