// The one SQLite connection a process keeps on a store file: WAL journal, synchronous=FULL, a
// bounded busy timeout, BEGIN IMMEDIATE for every transaction that writes, plain BEGIN for reads,
// per-component schema versions with ordered migrations, and cached prepared statements.
#pragma once

#include "store/statement.h"
#include "store/status.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <thread>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vq::store {

enum class OpenMode {
    create,   // the file is made when missing
    existing, // a missing file fails with Fault::not_found
};

// While one lives on a thread, that thread's writes wait for every other writer of a store to
// finish, however long that takes, instead of failing busy at the busy timeout: for records that
// must never be lost, such as a call the phone takes.
class WaitForOtherWriters {
public:
    WaitForOtherWriters();
    ~WaitForOtherWriters();
    WaitForOtherWriters(const WaitForOtherWriters&) = delete;
    WaitForOtherWriters& operator=(const WaitForOtherWriters&) = delete;
};

// A migration's SQL naming tables of a store that are read a record at a time, which a process
// checks only before its first write (store.cpp): VQ_STORE_CHECKED_APART("('a'), ('b')").
#define VQ_STORE_CHECKED_APART(values)                                       \
    "CREATE TABLE IF NOT EXISTS store_checked_apart(name TEXT PRIMARY KEY);" \
    "INSERT OR IGNORE INTO store_checked_apart VALUES" values ";"

// The contents of a store's file as one connection sees them: two marks taken in transactions
// are equal only when nothing was committed to the file in between, by that connection or any other.
struct CommitMark {
    std::int64_t data_version = 0; // SQLite's, which other connections' commits change
    std::uint64_t own_commits = 0;
    bool operator==(const CommitMark&) const = default;
};

class Store {
public:
    // Every open of the same file in one process returns the same connection; a connection made
    // before a fork is never handed to the child. A file this process may not write is read, and
    // every write to it fails with Fault::read_only.
    static Result<std::shared_ptr<Store>> open(const std::string& host_path, OpenMode mode = OpenMode::create);
    // True when the file is a database or journal file of a store open in this process. Such
    // a file must get no other descriptor here: closing one would drop SQLite's locks on it.
    static bool holds_file(dev_t dev, ino_t ino);
    // How many times this process has read a store file whole to check its pages: once for a
    // file no check left as it is (check_record.h), and again after a damage report.
    static int whole_checks();

    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    const std::string& path() const { return m_path; }
    void set_busy_timeout(int ms);
    // After a commit that leaves the journal this many frames long or longer, its committed pages
    // are moved into the file (a bulk writer moves them in fewer, larger steps).
    int checkpoint_frames() const { return m_checkpoint_frames; }
    void set_checkpoint_frames(int frames) { m_checkpoint_frames = frames; }

    // Brings `component`'s tables up to the last of `migrations`; migration i makes version i + 1.
    // All steps run in one write transaction: a failing step leaves the previous version intact.
    Status migrate(std::string_view component, std::span<const char* const> migrations);
    Result<int> version(std::string_view component);

    // Runs `body` in a transaction (write: BEGIN IMMEDIATE; read: BEGIN) and commits when it
    // returns ok; rolls back otherwise. Transactions do not nest. Once a transaction finds the
    // file damaged (Fault::corrupt), every later write fails with that fault without running.
    Status write(const std::function<Status()>& body);
    Status read(const std::function<Status()>& body);

    // A write transaction held open across calls, for a batch of changes that must be all or
    // nothing (a database session's transaction). While it is held, every read and write of the
    // thread that began it runs inside it, each write as a savepoint of its own that a failure
    // undoes alone; other threads' transactions wait for its end. end_held_write commits it, or
    // rolls it back when `commit` is false; a commit fails, and keeps nothing, when SQLite had to
    // give the transaction up meanwhile (a full disk, a damaged page).
    Status begin_held_write();
    Status end_held_write(bool commit);

    // Inside a transaction: the mark of the contents it reads.
    Result<CommitMark> commit_mark();

    Result<Statement> prepare(std::string_view sql);
    // Runs SQL text without results (several statements allowed).
    Status exec(const char* sql);

    // Inside a write: the transaction recorded a change. After its commit the store touches its
    // signal file (`<path>-changed`) and runs every commit listener. The journal cannot serve as
    // the signal: its frames are written before the commit becomes visible to readers.
    void mark_changed() { m_changed = true; }
    static std::string signal_path(const std::string& store_path) { return store_path + "-changed"; }
    int add_commit_listener(std::function<void()> listener);
    void remove_commit_listener(int id);

private:
    Store(std::string path, sqlite3* db);
    Status transaction(const char* begin, const std::function<Status()>& body, bool writing);
    // Inside the held write, on its thread.
    Status in_held_write(const std::function<Status()>& body, bool writing);
    // Begins a transaction, after the checks a write needs; the status to report when it cannot.
    Status begin_transaction(const char* begin, bool writing);
    // BEGIN, COMMIT or ROLLBACK, prepared once: a transaction's own steps cost no parsing.
    Status run_control(const char* sql);
    // `component` is at `version` in the file, as this connection saw it.
    void note_current(std::string_view component, int version);
    // A corrupt result marks the store damaged; the status to report.
    Status note_damage(const Status& status);
    void signal_commit();

    std::string m_path;
    sqlite3* m_db;
    pid_t m_pid;
    std::recursive_mutex m_lock;
    bool m_in_transaction = false;
    bool m_held = false;         // a held write is open (m_in_transaction too)
    bool m_in_held_step = false; // a read or write runs inside it
    std::thread::id m_held_by;   // the thread that began it
    std::condition_variable_any m_held_end;
    bool m_changed = false;
    std::uint64_t m_own_commits = 0;
    Status m_damage;          // not ok once SQLite found the file damaged: then it is never written again
    bool m_read_only = false; // the file may not be written: every write fails
    // Opened in a state no check knew, the tables the store checks apart still unchecked: every
    // page is checked before the first write.
    bool m_whole_check_pending = false;
    int m_signal_fd = -1;
    int m_checkpoint_frames;
    struct Cached {
        sqlite3_stmt* stmt;
        bool in_use;
    };
    std::unordered_map<std::string, std::unique_ptr<Cached>> m_statements;
    std::vector<std::pair<int, std::function<void()>>> m_commit_listeners;
    std::unordered_map<std::string, int> m_current_versions; // by component
    int m_next_listener = 1;
};

} // namespace vq::store
