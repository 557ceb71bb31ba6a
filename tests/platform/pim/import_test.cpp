// Bulk imports: written in many short transactions, seen by readers all at once or not at all,
// and undone whole when not committed, even when their process dies.
#include "pim_fixture.h"

#include "locale/settings.h"
#include "pim/import.h"
#include "store/change_feed.h"
#include "store/store.h"

#include "support/process.h"

#include <sqlite3.h>
#include <csignal>
#include <unistd.h>

using namespace vq::test;
using vq::pim::Field;

namespace {

class PendingImport : public PimTest {
protected:
    std::shared_ptr<vq::store::Store> db() { return vq::pim::open_pim().value(); }

    static vq::pim::NewRecord card(int i)
    {
        vq::pim::NewRecord r;
        r.contact[Field::last_name] = u"Imported " + std::u16string(1, char16_t(u'A' + i % 26));
        r.contact[Field::categories] = u"Imported";
        r.contact.kept_lines = { "X-N:" + std::to_string(i) };
        if (i % 100 == 0)
            r.picture = std::vector<std::uint8_t>(10, std::uint8_t(i));
        return r;
    }

    // Rows of each table as the file holds them, whoever may see them.
    std::vector<int> rows_in_file()
    {
        sqlite3* raw = nullptr;
        EXPECT_EQ(sqlite3_open((root() + "/pim.vol").c_str(), &raw), SQLITE_OK);
        std::vector<int> counts;
        for (const char* table : { "pim_contacts", "pim_pictures", "pim_details", "pim_imports" }) {
            sqlite3_stmt* count = nullptr;
            sqlite3_prepare_v2(raw, (std::string("SELECT count(*) FROM ") + table).c_str(), -1, &count, nullptr);
            counts.push_back(sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int(count, 0) : -1);
            sqlite3_finalize(count);
        }
        sqlite3_close(raw);
        return counts;
    }

    std::size_t visible()
    {
        auto rows = vq::pim::list_rows(*db(), {});
        return rows.ok() ? rows.value().size() : 0;
    }
};

constexpr int k_contacts = 1234; // a few batches and a part of one

TEST_F(PendingImport, NothingIsSeenUntilTheCommitThenEverything)
{
    long before = save({ .first = u"Before" });
    auto import = vq::pim::Import::begin(db());
    ASSERT_TRUE(import.ok()) << import.status().message();
    for (int i = 0; i < k_contacts; ++i)
        ASSERT_TRUE(import.value()->add(card(i)).ok());
    ASSERT_GT(rows_in_file()[0], 1000) << "the batches were written";
    EXPECT_EQ(visible(), 1u);
    EXPECT_EQ(folder_categories(), u"");
    // A pending row is no contact to anybody: not to read, change or delete by its oid.
    for (CEOID oid = CEOID(before) + 1; oid < CEOID(before) + 4; ++oid) {
        EXPECT_EQ(vq::pim::load_contact(*db(), oid).status().fault(), vq::store::Fault::not_found);
        EXPECT_EQ(vq::pim::delete_contact(*db(), oid).fault(), vq::store::Fault::not_found);
        vq::pim::Contact c;
        c.oid = oid;
        EXPECT_EQ(vq::pim::save_contact(*db(), c, nullptr).fault(), vq::store::Fault::not_found);
    }
    // Other writers get their turn while the import goes on.
    long during = save({ .first = u"During" });
    EXPECT_GT(during, before);

    auto seq = vq::store::last_change(*db());
    ASSERT_TRUE(seq.ok());
    ASSERT_TRUE(import.value()->commit().ok());
    EXPECT_EQ(import.value()->count(), std::size_t(k_contacts));
    // One change record for each of the newest contacts, as many as the store keeps, in order.
    auto changes = vq::store::changes_after(*db(), seq.value());
    ASSERT_TRUE(changes.ok());
    ASSERT_EQ(changes.value().size(), std::size_t(vq::store::k_kept_changes));
    for (size_t i = 0; i < changes.value().size(); ++i) {
        const auto& change = changes.value()[i];
        CEOID expected = CEOID(before) + 1 + CEOID(k_contacts - vq::store::k_kept_changes + std::int64_t(i));
        ASSERT_EQ(change.item, std::to_string(expected + (expected >= CEOID(during) ? 1 : 0))) << i;
        EXPECT_EQ(change.value, std::int64_t(vq::pim::ChangeKind::created));
    }
    EXPECT_EQ(visible(), std::size_t(k_contacts) + 2);
    EXPECT_EQ(folder_categories(), u"Imported");
    auto first = vq::pim::load_contact(*db(), CEOID(before) + 1);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first.value().kept_lines, std::vector<std::string> { "X-N:0" });
    EXPECT_EQ(rows_in_file(), (std::vector<int> { k_contacts + 2, k_contacts / 100 + 1, k_contacts, 0 }));
}

TEST_F(PendingImport, AnImportNotCommittedLeavesNothing)
{
    save({ .first = u"Kept" });
    {
        auto import = vq::pim::Import::begin(db());
        ASSERT_TRUE(import.ok());
        for (int i = 0; i < k_contacts; ++i)
            ASSERT_TRUE(import.value()->add(card(i)).ok());
        ASSERT_GT(rows_in_file()[0], 1000);
    }
    EXPECT_EQ(rows_in_file(), (std::vector<int> { 1, 0, 0, 0 }));
    EXPECT_EQ(names(), std::vector<std::u16string> { u"Kept" });
}

TEST_F(PendingImport, WhatADeadImportLeftIsRemovedByTheNextImport)
{
    // A process of its own, with a connection of its own, that dies in the middle: forked without
    // an exec, so that it works on this test's device.
    vq::test::Process child = vq::test::Process::fork([] {
        auto import = vq::pim::Import::begin(vq::pim::open_pim().value());
        for (int i = 0; import.ok() && i < k_contacts; ++i)
            if (!import.value()->add(card(i)).ok())
                return 3;
        kill(getpid(), SIGKILL);
        return 0;
    });
    ASSERT_TRUE(child.started());
    ASSERT_NE(child.wait().signal, 0) << "the importer did not get as far as it should";
    std::vector<int> left = rows_in_file();
    EXPECT_GE(left[0], 1000);
    EXPECT_EQ(left[3], 1);
    EXPECT_EQ(visible(), 0u);

    auto next = vq::pim::Import::begin(db());
    ASSERT_TRUE(next.ok());
    EXPECT_EQ(rows_in_file(), (std::vector<int> { 0, 0, 0, 1 })); // only the new import is left
    ASSERT_TRUE(next.value()->add(card(1)).ok());
    ASSERT_TRUE(next.value()->commit().ok());
    EXPECT_EQ(visible(), 1u);
}

TEST_F(PendingImport, TheConnectionHasItsOwnSettingsBackAfterAnImport)
{
    // The program's connection imports too: a page cache left larger, or never spilled, would
    // grow with its later writes, and a journal no longer moved into the file after commits
    // would grow without end (and the file's changes would not be known as its own).
    auto store = db();
    auto pragma = [&](const char* sql, int columns = 1) {
        auto query = store->prepare(sql);
        EXPECT_TRUE(query.ok() && query->step().ok()) << sql;
        std::vector<std::int64_t> values;
        for (int i = 0; query.ok() && i < columns; ++i)
            values.push_back(query->int64(i));
        return values;
    };
    auto settings = [&] {
        std::vector<std::int64_t> values;
        for (const char* sql : { "PRAGMA cache_size", "PRAGMA cache_spill", "PRAGMA mmap_size", "PRAGMA synchronous" })
            values.push_back(pragma(sql).at(0));
        return values;
    };
    const std::vector<std::int64_t> before = settings();
    for (bool committed : { true, false }) {
        SCOPED_TRACE(committed ? "committed" : "not committed");
        auto import = vq::pim::Import::begin(store);
        ASSERT_TRUE(import.ok());
        for (int i = 0; i < k_contacts; ++i)
            ASSERT_TRUE(import.value()->add(card(i)).ok());
        if (committed) {
            ASSERT_TRUE(import.value()->commit().ok());
        }
        import.value().reset();
        EXPECT_EQ(settings(), before);

        // A commit of more than a thousand pages has them moved into the file, so the next
        // write starts the journal again.
        std::vector<vq::pim::NewRecord> large(100);
        for (auto& r : large) {
            r.contact[Field::last_name] = u"Large";
            r.picture = std::vector<std::uint8_t>(40000, 7);
        }
        ASSERT_TRUE(vq::pim::save_contacts(*store, large).ok());
        save({ .first = u"After" });
        std::vector<std::int64_t> journal = pragma("PRAGMA wal_checkpoint(PASSIVE)", 3); // busy, frames, moved
        EXPECT_LT(journal[1], 100) << "frames in the journal after the small write";
    }
}

// A program in another locale logs on while an import goes on, and the keys are remade for it,
// the rows imported so far with them: the rows the import writes after take the same keys, so
// the contacts come in that locale's order and its program finds them by name.
TEST_F(PendingImport, AnImportOvertakenByAnotherLocalesLogonWritesTheStoresKeys)
{
    vq::locale::set_device_locale("en_US");
    auto import = vq::pim::Import::begin(db());
    ASSERT_TRUE(import.ok());
    for (int i = 0; i < 600; ++i) // a batch written, the next begun
        ASSERT_TRUE(import.value()->add(card(i)).ok());
    vq::locale::set_device_locale("sv_SE");
    Ref<IPOutlookApp2> swedish;
    ASSERT_EQ(CreatePimApplication(swedish.out()), S_OK);
    ASSERT_EQ(swedish->Logon(nullptr), S_OK);
    vq::locale::set_device_locale("en_US");
    for (const char16_t* last : { u"Öberg", u"Zorn" }) {
        vq::pim::NewRecord r;
        r.contact[Field::last_name] = last;
        ASSERT_TRUE(import.value()->add(std::move(r)).ok());
    }
    ASSERT_TRUE(import.value()->commit().ok());
    vq::locale::set_device_locale("sv_SE");
    std::vector<std::u16string> order = names();
    ASSERT_EQ(order.size(), 602u);
    EXPECT_EQ(std::vector<std::u16string>(order.end() - 2, order.end()),
              (std::vector<std::u16string> { u"Zorn", u"Öberg" }));
    Ref<IItem> item;
    EXPECT_EQ(FindMatchingContact(swedish.p, u"Öberg", FMCF_FINDFILEAS, item.out(), nullptr), S_OK);
    vq::locale::set_device_locale("");
}

} // namespace
