// The store wrapper against real SQLite files: one connection per file, journal settings,
// migrations, transactions that roll back, a locked store, bad files, fork.
#include "store/store.h"

#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using vq::store::Fault;
using vq::store::OpenMode;
using vq::store::Result;
using vq::store::Statement;
using vq::store::Status;
using vq::store::Store;

namespace {

const char* const notes_v1[] = { "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT NOT NULL)" };
const char* const notes_v2[] = {
    "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT NOT NULL)",
    "ALTER TABLE notes ADD COLUMN pinned INTEGER NOT NULL DEFAULT 0",
};

std::shared_ptr<Store> open_notes(const std::string& path)
{
    Result<std::shared_ptr<Store>> store = Store::open(path);
    EXPECT_TRUE(store.ok()) << store.status().message();
    if (!store.ok())
        return nullptr;
    Status migrated = store.value()->migrate("notes", notes_v1);
    EXPECT_TRUE(migrated.ok()) << migrated.message();
    return store.value();
}

Status add_note(Store& store, const std::string& body)
{
    Result<Statement> insert = store.prepare("INSERT INTO notes (body) VALUES (?)");
    if (!insert.ok())
        return insert.status();
    insert->bind(1, body);
    return insert->run();
}

std::int64_t count_notes(Store& store)
{
    std::int64_t n = -1;
    Status status = store.read([&]() -> Status {
        Result<Statement> q = store.prepare("SELECT count(*) FROM notes");
        if (!q.ok())
            return q.status();
        Result<bool> row = q->step();
        if (!row.ok())
            return row.status();
        n = q->int64(0);
        return {};
    });
    EXPECT_TRUE(status.ok()) << status.message();
    return n;
}

std::string pragma(Store& store, const char* name)
{
    Result<Statement> q = store.prepare(name);
    if (!q.ok() || !q->step().ok())
        return "?";
    return q->text(0);
}

} // namespace

TEST(Store, OpensOneConnectionPerFileWithWalAndFullSync)
{
    vq::test::TempDir dir;
    auto a = open_notes(dir.file("s.db"));
    ASSERT_TRUE(a);
    EXPECT_EQ(pragma(*a, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(pragma(*a, "PRAGMA synchronous"), "2");

    // Another spelling of the same file, and a symbolic link to it, find the same connection.
    auto b = Store::open(dir.path() + "/./s.db");
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(a.get(), b.value().get());
    std::filesystem::create_symlink(dir.file("s.db"), dir.file("link.db"));
    auto c = Store::open(dir.file("link.db"));
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(a.get(), c.value().get());
}

TEST(Store, OpenFailures)
{
    vq::test::TempDir dir;
    struct Case {
        const char* what;
        std::string path;
        OpenMode mode;
        Fault fault;
    } cases[] = {
        { "missing file, must exist", dir.file("none.db"), OpenMode::existing, Fault::not_found },
        { "missing folder", dir.file("no/such/folder.db"), OpenMode::create, Fault::cannot_open },
        { "a folder", dir.path(), OpenMode::create, Fault::cannot_open },
    };
    for (const Case& c : cases) {
        Result<std::shared_ptr<Store>> store = Store::open(c.path, c.mode);
        ASSERT_FALSE(store.ok()) << c.what;
        EXPECT_EQ(store.status().fault(), c.fault) << c.what << ": " << store.status().message();
        EXPECT_NE(store.status().message().find(c.path), std::string::npos) << c.what;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("none.db")));
}

TEST(Store, FileThatIsNotADatabaseFailsToOpenAndIsLeftAsItWas)
{
    vq::test::TempDir dir;
    const std::string bad_files[] = {
        std::string("this is a text file, not a store\n"),
        std::string(4096, '\xff'),
        std::string("SQLite format 3\0", 16) + std::string(200, 'x'),
    };
    for (const std::string& bytes : bad_files) {
        std::string path = dir.file("bad.db");
        vq::test::write_file(path, bytes);
        Result<std::shared_ptr<Store>> store = Store::open(path);
        ASSERT_FALSE(store.ok());
        EXPECT_EQ(store.status().fault(), Fault::corrupt) << store.status().message();
        EXPECT_NE(store.status().message().find("bad.db"), std::string::npos);
        EXPECT_EQ(vq::test::read_file(path), bytes);
        std::filesystem::remove(path);
    }
}

TEST(Store, DamagedPageFailsTheReadWithCorrupt)
{
    vq::test::TempDir dir;
    std::string path = dir.file("damaged.db");
    {
        auto store = open_notes(path);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->write([&] {
            for (int i = 0; i < 200; ++i)
                if (Status s = add_note(*store, std::string(100, 'a' + i % 26)); !s.ok())
                    return s;
            return Status();
        }).ok());
    }
    // The store closed: its journal is folded back into the file. Overwrite the notes pages.
    std::string bytes = vq::test::read_file(path);
    ASSERT_GT(bytes.size(), 4096u * 4);
    for (std::size_t i = 4096 * 2; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    vq::test::write_file(path, bytes);

    // The schema page is intact, so the open succeeds; reading the notes finds the damage.
    Result<std::shared_ptr<Store>> store = Store::open(path);
    ASSERT_TRUE(store.ok()) << store.status().message();
    Status status = store.value()->read([&]() -> Status {
        Result<Statement> q = store.value()->prepare("SELECT sum(length(body)) FROM notes");
        if (!q.ok())
            return q.status();
        return q->run();
    });
    EXPECT_EQ(status.fault(), Fault::corrupt) << status.message();
}

TEST(Store, MigrationsRunInOrderOnceAndRecordTheVersion)
{
    vq::test::TempDir dir;
    std::string path = dir.file("m.db");
    {
        auto store = open_notes(path);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->write([&] { return add_note(*store, "kept"); }).ok());
        EXPECT_EQ(store->version("notes").value(), 1);
    }
    auto store = Store::open(path).value();
    ASSERT_TRUE(store->migrate("notes", notes_v2).ok());
    EXPECT_EQ(store->version("notes").value(), 2);
    EXPECT_EQ(count_notes(*store), 1);
    Result<Statement> q = store->prepare("SELECT pinned FROM notes");
    ASSERT_TRUE(q.ok()) << q.status().message();
    // Running the same list again changes nothing.
    EXPECT_TRUE(store->migrate("notes", notes_v2).ok());
    EXPECT_EQ(store->version("unknown").value(), 0);
}

TEST(Store, FailingMigrationKeepsThePreviousVersion)
{
    vq::test::TempDir dir;
    auto store = open_notes(dir.file("f.db"));
    ASSERT_TRUE(store);
    const char* const broken[] = {
        notes_v1[0],
        "CREATE TABLE extra (x INTEGER)",
        "ALTER TABLE no_such_table ADD COLUMN y INTEGER",
    };
    Status status = store->migrate("notes", broken);
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.message().find("migration 3"), std::string::npos) << status.message();
    EXPECT_EQ(store->version("notes").value(), 1);
    EXPECT_FALSE(store->prepare("SELECT x FROM extra").ok());
}

TEST(Store, NewerSchemaThanTheProgramKnowsFails)
{
    vq::test::TempDir dir;
    auto store = open_notes(dir.file("n.db"));
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->migrate("notes", notes_v2).ok());
    Status status = store->migrate("notes", notes_v1);
    EXPECT_EQ(status.fault(), Fault::version) << status.message();
    EXPECT_EQ(store->version("notes").value(), 2);
}

TEST(Store, FailedWriteRollsBackEverything)
{
    vq::test::TempDir dir;
    auto store = open_notes(dir.file("r.db"));
    ASSERT_TRUE(store);
    Status status = store->write([&]() -> Status {
        if (Status s = add_note(*store, "first"); !s.ok())
            return s;
        return Status(Fault::constraint, "the second half failed");
    });
    EXPECT_EQ(status.fault(), Fault::constraint);
    EXPECT_EQ(count_notes(*store), 0);

    // A statement failing inside the transaction (NOT NULL) also leaves nothing behind.
    status = store->write([&]() -> Status {
        if (Status s = add_note(*store, "first"); !s.ok())
            return s;
        Result<Statement> bad = store->prepare("INSERT INTO notes (body) VALUES (NULL)");
        return bad.ok() ? bad->run() : bad.status();
    });
    EXPECT_EQ(status.fault(), Fault::constraint) << status.message();
    EXPECT_EQ(count_notes(*store), 0);
    EXPECT_TRUE(store->write([&] { return add_note(*store, "after"); }).ok());
    EXPECT_EQ(count_notes(*store), 1);
}

TEST(Store, TransactionsDoNotNest)
{
    vq::test::TempDir dir;
    auto store = open_notes(dir.file("t.db"));
    ASSERT_TRUE(store);
    Status inner;
    Status outer = store->write([&]() -> Status {
        inner = store->read([] { return Status(); });
        return add_note(*store, "outer");
    });
    EXPECT_TRUE(outer.ok());
    EXPECT_EQ(inner.fault(), Fault::misuse);
    EXPECT_EQ(count_notes(*store), 1);
}

TEST(Store, WriteFailsAsBusyWhileAnotherConnectionHoldsTheLock)
{
    vq::test::TempDir dir;
    std::string path = dir.file("busy.db");
    auto store = open_notes(path);
    ASSERT_TRUE(store);
    store->set_busy_timeout(50);

    // Another writer (a raw connection, as another process would have) holds the write lock.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO notes (body) VALUES ('theirs')", nullptr, nullptr, nullptr), SQLITE_OK);

    bool body_ran = false;
    Status status = store->write([&] {
        body_ran = true;
        return add_note(*store, "mine");
    });
    EXPECT_EQ(status.fault(), Fault::busy) << status.message();
    EXPECT_FALSE(body_ran);
    // Readers are not blocked by the writer and see only committed rows.
    EXPECT_EQ(count_notes(*store), 0);

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_TRUE(store->write([&] { return add_note(*store, "mine"); }).ok());
    EXPECT_EQ(count_notes(*store), 2);
}

TEST(Store, BusyStatementCacheHandsOutASecondStatement)
{
    vq::test::TempDir dir;
    auto store = open_notes(dir.file("c.db"));
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->write([&] {
        Status s = add_note(*store, "a");
        return s.ok() ? add_note(*store, "b") : s;
    }).ok());
    // The same query open twice at once (a nested loop) must not reset the outer one.
    const char* sql = "SELECT body FROM notes ORDER BY id";
    Result<Statement> outer = store->prepare(sql);
    ASSERT_TRUE(outer.ok());
    std::string pairs;
    while (outer->step().value()) {
        Result<Statement> inner = store->prepare(sql);
        ASSERT_TRUE(inner.ok());
        while (inner->step().value())
            pairs += outer->text(0) + inner->text(0) + " ";
    }
    EXPECT_EQ(pairs, "aa ab ba bb ");
}

namespace {

vq::test::RegisterChildRole add_note_role("store.add_note", [](const std::string& path) {
    Result<std::shared_ptr<Store>> store = Store::open(path);
    if (!store.ok())
        return 2;
    Status s = store.value()->write([&] { return add_note(*store.value(), "from child"); });
    return s.ok() ? 0 : 3;
});

} // namespace

TEST(Store, ASecondProcessWritesThroughItsOwnConnection)
{
    vq::test::TempDir dir;
    std::string path = dir.file("p.db");
    auto store = open_notes(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(vq::test::run_child("store.add_note", path), 0);
    EXPECT_EQ(count_notes(*store), 1);
}

TEST(Store, ConnectionIsNotCarriedAcrossFork)
{
    vq::test::TempDir dir;
    std::string path = dir.file("fork.db");
    auto store = open_notes(path);
    ASSERT_TRUE(store);
    // A child that did not exec may not use the parent's connection (it must exec and open its
    // own, as the second-process tests do).
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        Status status = store->write([&] { return add_note(*store, "child via parent's handle"); });
        _exit(status.fault() == Fault::misuse ? 0 : 1);
    }
    EXPECT_EQ(vq::test::wait_child(pid), 0);
    EXPECT_EQ(count_notes(*store), 0);
    EXPECT_TRUE(store->write([&] { return add_note(*store, "parent"); }).ok());
}
