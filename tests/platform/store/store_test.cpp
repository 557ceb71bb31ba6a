// The store wrapper against real SQLite files: one connection per file, journal settings,
// migrations, transactions that roll back, a locked store, bad files, fork.
#include "store/store.h"

#include "support/child_process.h"
#include "support/damaged_store.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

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
    ASSERT_EQ(mkfifo(dir.file("pipe.db").c_str(), 0600), 0); // nobody writes: a read would wait forever
    vq::test::write_file(dir.file("empty.db"), "");
    struct Case {
        const char* what;
        std::string path;
        OpenMode mode;
        Fault fault;
    } cases[] = {
        { "missing file, must exist", dir.file("none.db"), OpenMode::existing, Fault::not_found },
        { "missing folder", dir.file("no/such/folder.db"), OpenMode::create, Fault::cannot_open },
        { "a folder", dir.path(), OpenMode::create, Fault::cannot_open },
        { "a pipe", dir.file("pipe.db"), OpenMode::create, Fault::cannot_open },
        // An empty file is no store (a store file is never empty, even while it is made): it
        // was cut short, and opening it never makes a new store of it.
        { "an empty file, must exist", dir.file("empty.db"), OpenMode::existing, Fault::corrupt },
        { "an empty file", dir.file("empty.db"), OpenMode::create, Fault::corrupt },
    };
    for (const Case& c : cases) {
        Result<std::shared_ptr<Store>> store = Store::open(c.path, c.mode);
        ASSERT_FALSE(store.ok()) << c.what;
        EXPECT_EQ(store.status().fault(), c.fault) << c.what << ": " << store.status().message();
        EXPECT_NE(store.status().message().find(c.path), std::string::npos) << c.what;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("none.db")));
    EXPECT_EQ(std::filesystem::file_size(dir.file("empty.db")), 0u);
    EXPECT_TRUE(std::filesystem::is_fifo(dir.file("pipe.db")));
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

namespace {

// A store of 2000 notes of 1000 bytes at `path`, closed again.
void make_big_store(const std::string& path)
{
    auto store = open_notes(path);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store
                    ->write([&] {
                        for (int i = 0; i < 2000; ++i)
                            if (Status s = add_note(*store, std::string(1000, char('a' + i % 26))); !s.ok())
                                return s;
                        return Status();
                    })
                    .ok());
}

// Overwrites 4 KB in the middle of the file, as a failing disk or a stray writer would.
std::string damage_middle(const std::string& path)
{
    std::string bytes = vq::test::read_file(path);
    for (std::size_t i = bytes.size() / 2 / 4096 * 4096, end = i + 4096; i < end; ++i)
        bytes[i] = char(i * 7 + 3);
    vq::test::write_file(path, bytes);
    return bytes;
}

void expect_damage_reported(const Status& status, const std::string& path)
{
    EXPECT_EQ(status.fault(), Fault::corrupt) << status.message();
    EXPECT_NE(status.message().find(path), std::string::npos) << status.message();
    EXPECT_NE(status.message().find("move it aside"), std::string::npos) << "the way back: " << status.message();
}

} // namespace

TEST(Store, DamagedStoreFailsToOpenAndIsLeftAsItWas)
{
    vq::test::TempDir dir;
    struct Case {
        const char* what;
        std::function<std::string(const std::string&)> damage; // the bytes it leaves
    } cases[] = {
        { "4 KB of noise in the middle", damage_middle },
        { "cut to half",
          [](const std::string& path) {
              std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
              return vq::test::read_file(path);
          } },
        { "cut to its first two pages",
          [](const std::string& path) {
              std::filesystem::resize_file(path, 8192);
              return vq::test::read_file(path);
          } },
    };
    for (const Case& c : cases) {
        std::string path = dir.file("damaged.db");
        make_big_store(path);
        std::string damaged = c.damage(path);
        // The schema page is intact; the open still finds the damage, before anything is written.
        Result<std::shared_ptr<Store>> store = Store::open(path);
        ASSERT_FALSE(store.ok()) << c.what;
        expect_damage_reported(store.status(), path);
        EXPECT_TRUE(vq::test::read_file(path) == damaged) << c.what << ": the damaged file was written";
        std::filesystem::remove(path);
    }
}

// A store whose file may not be written (mode 0400) is read all the same; a write fails naming it,
// and nothing is written to it. One whose folder may not be written either cannot keep the files
// SQLite reads it with, and is refused with its name.
TEST(Store, StoreThatCannotBeWrittenIsReadAndLeftAsItWas)
{
    for (bool folder_too : { false, true }) {
        vq::test::TempDir dir;
        std::string folder = dir.file("device");
        std::filesystem::create_directories(folder);
        std::string path = folder + "/s.db";
        make_big_store(path);
        std::string bytes = vq::test::read_file(path);
        // Root writes every file: the child is nobody, who owns the folder and the file.
        ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
        ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
        chmod(path.c_str(), 0400);
        chmod(folder.c_str(), folder_too ? 0555 : 0755);
        chmod(dir.path().c_str(), 0755); // a child that gave up root reaches it
        int code = vq::test::run_child(folder_too ? "store.open_unreadable" : "store.read_only", path);
        chmod(folder.c_str(), 0755);
        EXPECT_EQ(code, 0) << folder_too;
        EXPECT_TRUE(vq::test::read_file(path) == bytes) << "the store was written";
    }
}

// A writer killed inside its transaction: its rows are gone, the rows before stay, and the
// next writer gets the lock.
TEST(Store, WriterKilledInsideItsTransactionLeavesTheStoreWhole)
{
    vq::test::TempDir dir;
    std::string path = dir.file("k.db");
    {
        auto store = open_notes(path);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->write([&] { return add_note(*store, "before"); }).ok());
    }
    vq::test::Process writer = vq::test::spawn_child("store.write_and_hang", path);
    ASSERT_TRUE(writer.started());
    // The writer leaves a mark once its rows are in, inside the open transaction.
    for (int i = 0; i < 2000 && !std::filesystem::exists(path + ".inside"); ++i)
        usleep(10000);
    ASSERT_TRUE(std::filesystem::exists(path + ".inside")) << "the writer never got inside its transaction";
    EXPECT_EQ(writer.stop(SIGKILL).exit_code, -1);

    auto store = Store::open(path);
    ASSERT_TRUE(store.ok()) << store.status().message();
    EXPECT_EQ(count_notes(*store.value()), 1);
    EXPECT_TRUE(store.value()->write([&] { return add_note(*store.value(), "after"); }).ok());
    EXPECT_EQ(count_notes(*store.value()), 2);
}

TEST(Store, StoreFoundDamagedWhileOpenIsNeverWrittenAgain)
{
    vq::test::TempDir dir;
    std::string path = dir.file("damaged.db");
    make_big_store(path);
    auto store = Store::open(path).value();
    // Only the damaged pages' next read can find the damage: keep few pages cached.
    ASSERT_TRUE(store->exec("PRAGMA cache_size = 10").ok());
    std::string damaged = damage_middle(path);

    Status read = store->read([&]() -> Status {
        Result<Statement> q = store->prepare("SELECT sum(length(body)) FROM notes");
        return q.ok() ? q->run() : q.status();
    });
    expect_damage_reported(read, path);
    bool body_ran = false;
    Status write = store->write([&] {
        body_ran = true;
        return add_note(*store, "more");
    });
    expect_damage_reported(write, path);
    EXPECT_FALSE(body_ran);
    EXPECT_TRUE(vq::test::read_file(path) == damaged) << "the damaged file was written";
}

// A file is read whole to check its pages only in a state that no check and no checked
// process's own writes left it in: not again when it is opened again, nor after this process
// wrote it, nor in another process; again after anything else changed it, and at every open
// once it was found damaged.
TEST(Store, AFileIsCheckedWholeOnlyInAStateNoCheckLeftItIn)
{
    vq::test::TempDir dir;
    std::string path = dir.file("checked.db");
    struct Step {
        const char* what;
        std::function<void()> first;
        bool opens;
        int checks;
    } steps[] = {
        { "a new store", [] {}, true, 1 },
        { "opened again", [] {}, true, 0 },
        { "after this process wrote it", [&] { make_big_store(path); }, true, 0 },
        { "rewritten as it was by another program", [&] { vq::test::write_file(path, vq::test::read_file(path)); },
          true, 1 },
        { "damaged", [&] { damage_middle(path); }, false, 1 },
        { "damaged, opened again", [] {}, false, 1 },
    };
    for (const Step& step : steps) {
        int before = Store::whole_checks();
        step.first();
        EXPECT_EQ(Store::open(path).ok(), step.opens) << step.what;
        EXPECT_EQ(Store::whole_checks() - before, step.checks) << step.what;
    }
}

// A store that names tables it reads a row at a time (store_checked_apart) has every page
// checked only before the first write of a process that opened it in a state no check knew; its
// other tables are checked at the open. Damage in the tables checked apart is found before a
// write, which is refused.
TEST(Store, TablesCheckedApartAreCheckedBeforeTheFirstWrite)
{
    vq::test::TempDir dir;
    std::string path = dir.file("apart.db");
    {
        auto store = open_notes(path);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store
                        ->write([&]() -> Status {
                            if (Status made = store->exec(
                                    "CREATE TABLE pictures(id INTEGER PRIMARY KEY, data BLOB NOT NULL);"
                                    "CREATE TABLE store_checked_apart(name TEXT PRIMARY KEY);"
                                    "INSERT INTO store_checked_apart VALUES('pictures');"
                                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
                                    " INSERT INTO pictures(data) SELECT randomblob(5000) FROM n");
                                !made.ok())
                                return made;
                            return add_note(*store, "first");
                        })
                        .ok());
    }
    vq::test::write_file(path, vq::test::read_file(path)); // by another program: no check knows it
    {
        const int before = Store::whole_checks();
        auto store = Store::open(path);
        ASSERT_TRUE(store.ok()) << store.status().message();
        EXPECT_EQ(count_notes(*store.value()), 1);
        EXPECT_EQ(Store::whole_checks() - before, 0) << "the notes only, at the open";
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(store.value()->write([&] { return add_note(*store.value(), "more"); }).ok());
        EXPECT_EQ(Store::whole_checks() - before, 1) << "every page, once, before the first write";
    }
    {
        const std::string bytes = vq::test::damage_table(path, "pictures");
        auto store = Store::open(path);
        ASSERT_TRUE(store.ok()) << store.status().message();
        EXPECT_EQ(count_notes(*store.value()), 3);
        bool body_ran = false;
        Status write = store.value()->write([&] {
            body_ran = true;
            return add_note(*store.value(), "never");
        });
        expect_damage_reported(write, path);
        EXPECT_FALSE(body_ran);
        EXPECT_TRUE(vq::test::read_file(path) == bytes) << "the damaged file was written";
    }
    // A damaged table that is not checked apart is found at the open.
    vq::test::damage_table(path, "notes");
    expect_damage_reported(Store::open(path).status(), path);
}

TEST(Store, AnotherProcessNeedNotCheckAFileLeftAsACheckFoundIt)
{
    vq::test::TempDir dir;
    std::string path = dir.file("shared.db");
    make_big_store(path);
    EXPECT_EQ(vq::test::run_child("store.count_checks", path), 0);
    // The same after another process's writes.
    EXPECT_EQ(vq::test::run_child("store.add_note", path), 0);
    EXPECT_EQ(vq::test::run_child("store.count_checks", path), 0);
    vq::test::write_file(path, vq::test::read_file(path));
    EXPECT_EQ(vq::test::run_child("store.count_checks", path), 1);
}

// What can be planted at the name of a file kept beside a store, to have its writes land elsewhere.
enum class Decoy { symbolic_link, pipe, hard_link };

// The file a decoy leads to, which must keep its text.
std::string victim_in(const vq::test::TempDir& dir)
{
    std::string victim = dir.file("victim");
    vq::test::write_file(victim, "keep me");
    return victim;
}

void plant(Decoy decoy, const std::string& victim, const std::string& at)
{
    switch (decoy) {
    case Decoy::symbolic_link:
        std::filesystem::create_symlink(victim, at);
        break;
    case Decoy::pipe:
        ASSERT_EQ(mkfifo(at.c_str(), 0600), 0);
        break;
    case Decoy::hard_link:
        std::filesystem::create_hard_link(victim, at);
        break;
    }
}

// Files SQLite and the change signal keep beside a store: a link or a pipe planted at one of
// their names makes the open fail with the name, and nothing is written through it.
TEST(Store, SideFilesThatAreNoPlainFilesAreRefused)
{
    vq::test::TempDir dir;
    std::string path = dir.file("s.db");
    {
        auto store = open_notes(path);
        ASSERT_TRUE(store);
    }
    std::string victim = victim_in(dir);
    for (const char* suffix : { "-wal", "-shm", "-changed", "-checked" }) {
        std::string side = path + suffix;
        for (Decoy decoy : { Decoy::symbolic_link, Decoy::pipe, Decoy::hard_link }) {
            std::string what = std::string(suffix) + " decoy " + std::to_string(int(decoy));
            std::filesystem::remove(side); // the record of the first open's check
            plant(decoy, victim, side);
            Result<std::shared_ptr<Store>> store = Store::open(path);
            ASSERT_FALSE(store.ok()) << what;
            EXPECT_EQ(store.status().fault(), Fault::cannot_open) << what;
            EXPECT_NE(store.status().message().find(side), std::string::npos)
                << what << ": " << store.status().message();
            std::filesystem::remove(side);
        }
    }
    EXPECT_EQ(vq::test::read_file(victim), "keep me");
}

// A link planted at the change signal's name while the store is open: the commit still lands
// and nothing is written through the link.
TEST(Store, CommitSignalNeverWritesThroughALink)
{
    for (Decoy decoy : { Decoy::symbolic_link, Decoy::hard_link }) {
        vq::test::TempDir dir;
        std::string path = dir.file("s.db");
        auto store = open_notes(path);
        ASSERT_TRUE(store);
        std::string victim = victim_in(dir);
        std::filesystem::remove(Store::signal_path(path));
        plant(decoy, victim, Store::signal_path(path));
        EXPECT_TRUE(store
                        ->write([&] {
                            store->mark_changed();
                            return add_note(*store, "signalled");
                        })
                        .ok());
        EXPECT_EQ(count_notes(*store), 1);
        EXPECT_EQ(vq::test::read_file(victim), "keep me") << int(decoy);
    }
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
    ASSERT_EQ(
        sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO notes (body) VALUES ('theirs')", nullptr, nullptr, nullptr),
        SQLITE_OK);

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
    ASSERT_TRUE(store
                    ->write([&] {
                        Status s = add_note(*store, "a");
                        return s.ok() ? add_note(*store, "b") : s;
                    })
                    .ok());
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

vq::test::RegisterChildRole make_and_add_role("store.make_and_add", [](const std::string& path) {
    Result<std::shared_ptr<Store>> store = Store::open(path);
    if (!store.ok()) {
        std::fprintf(stderr, "%s\n", store.status().message().c_str());
        return 2;
    }
    if (!store.value()->migrate("notes", notes_v1).ok())
        return 3;
    Status s = store.value()->write([&] { return add_note(*store.value(), "made at once"); });
    return s.ok() ? 0 : 4;
});

// As nobody: reading works, a write fails read-only naming the file and runs nothing.
vq::test::RegisterChildRole read_only_role("store.read_only", [](const std::string& path) {
    if (setgid(65534) != 0 || setuid(65534) != 0)
        return 2;
    Result<std::shared_ptr<Store>> store = Store::open(path, OpenMode::existing);
    if (!store.ok()) {
        std::fprintf(stderr, "%s\n", store.status().message().c_str());
        return 3;
    }
    if (count_notes(*store.value()) <= 0)
        return 4;
    bool ran = false;
    Status write = store.value()->write([&] {
        ran = true;
        return add_note(*store.value(), "more");
    });
    bool named = write.message().find(path) != std::string::npos;
    return write.fault() == Fault::read_only && named && !ran ? 0 : 5;
});

vq::test::RegisterChildRole unreadable_role("store.open_unreadable", [](const std::string& path) {
    if (setgid(65534) != 0 || setuid(65534) != 0)
        return 2;
    Result<std::shared_ptr<Store>> store = Store::open(path, OpenMode::existing);
    if (store.ok())
        return 3;
    std::fprintf(stderr, "%s\n", store.status().message().c_str());
    return store.status().message().find(path) != std::string::npos ? 0 : 4;
});

// Opens the store; exits with the number of whole checks that took (10 when it cannot open).
vq::test::RegisterChildRole count_checks_role("store.count_checks", [](const std::string& path) {
    return Store::open(path).ok() ? Store::whole_checks() : 10;
});

vq::test::RegisterChildRole write_and_hang_role("store.write_and_hang", [](const std::string& path) {
    Result<std::shared_ptr<Store>> store = Store::open(path);
    if (!store.ok())
        return 2;
    Status s = store.value()->write([&]() -> Status {
        for (int i = 0; i < 1000; ++i)
            if (Status added = add_note(*store.value(), "lost with its writer"); !added.ok())
                return added;
        vq::test::write_file(path + ".inside", "");
        pause(); // killed here
        return Status();
    });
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

// A commit mark tells whether anything was committed between two reads: by this connection, by
// another process, or by nobody (reads and failed writes commit nothing).
TEST(Store, CommitMarksDifferExactlyWhenSomethingWasCommittedInBetween)
{
    vq::test::TempDir dir;
    std::string path = dir.file("m.db");
    auto store = open_notes(path);
    ASSERT_TRUE(store);
    auto mark = [&] {
        vq::store::CommitMark m;
        EXPECT_TRUE(store
                        ->read([&]() -> Status {
                            auto taken = store->commit_mark();
                            if (taken.ok())
                                m = taken.value();
                            return taken.status();
                        })
                        .ok());
        return m;
    };
    EXPECT_FALSE(store->commit_mark().ok()) << "outside a transaction";
    const vq::store::CommitMark first = mark();
    EXPECT_EQ(count_notes(*store), 0);
    EXPECT_FALSE(store->write([] { return Status(Fault::other, "given up"); }).ok());
    EXPECT_EQ(mark(), first);
    ASSERT_TRUE(store->write([&] { return add_note(*store, "own"); }).ok());
    const vq::store::CommitMark own = mark();
    EXPECT_NE(own, first);
    ASSERT_EQ(vq::test::run_child("store.add_note", path), 0);
    EXPECT_NE(mark(), own);
}

// Processes that find a store missing all make it at once: each goes on with the one store that
// was made first, and none ever meets it while it is still an empty file.
TEST(Store, ProcessesMakingTheSameStoreAtOnceShareOne)
{
    vq::test::TempDir dir;
    std::string path = dir.file("new.db");
    std::vector<vq::test::Process> children;
    for (int i = 0; i < 8; ++i)
        children.push_back(vq::test::spawn_child("store.make_and_add", path));
    for (vq::test::Process& child : children)
        EXPECT_EQ(child.wait().exit_code, 0);
    auto store = open_notes(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(count_notes(*store), 8);
}

TEST(Store, ConnectionIsNotCarriedAcrossFork)
{
    vq::test::TempDir dir;
    std::string path = dir.file("fork.db");
    auto store = open_notes(path);
    ASSERT_TRUE(store);
    // A child that did not exec may not use the parent's connection (it must exec and open its
    // own, as the second-process tests do): forked without an exec, so that it holds that one.
    vq::test::Process child = vq::test::Process::fork([&] {
        Status status = store->write([&] { return add_note(*store, "child via parent's handle"); });
        return status.fault() == Fault::misuse ? 0 : 1;
    });
    ASSERT_TRUE(child.started());
    EXPECT_EQ(child.wait().exit_code, 0);
    EXPECT_EQ(count_notes(*store), 0);
    EXPECT_TRUE(store->write([&] { return add_note(*store, "parent"); }).ok());
}
