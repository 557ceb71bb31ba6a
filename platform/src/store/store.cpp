// Store connections: one per file and process, configured for losing nothing with a second
// process writing (WAL, synchronous=FULL, BEGIN IMMEDIATE for writers, bounded busy waits).
#include "store/store.h"

#include "store/check_record.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vq::store {

namespace {

constexpr int default_busy_timeout_ms = 2000;
// SQLite's own measure: committed pages are moved from the journal into the file once it holds
// this many.
constexpr int default_checkpoint_frames = 1000;

std::atomic<int> g_whole_checks = 0;

thread_local int t_waiting_writers = 0; // WaitForOtherWriters alive on this thread

// Open connections of this process, found again by the file's identity so that two spellings
// of one path never make a second handle.
struct OpenEntry {
    pid_t pid;
    dev_t dev;
    ino_t ino;
    std::weak_ptr<Store> store;
};
std::mutex g_open_lock;
std::vector<OpenEntry> g_open;

Status open_failure(Fault fault, const std::string& path, std::string_view why)
{
    if (fault == Fault::corrupt)
        return damaged(path, why);
    return Status(fault, "cannot open store " + path + ": " + std::string(why));
}

const char* kind_of(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISLNK(mode))
        return "a symbolic link";
    if (S_ISFIFO(mode))
        return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "not a regular file";
}

// Before a connection is made: the store file is a regular file and not empty (an empty file
// would silently become a new store), and the files SQLite and the change signal keep beside it
// are plain files of one name: a link there, symbolic or hard, would have their writes land
// elsewhere.
Status check_files(const std::string& path, bool exists, const struct stat& st)
{
    if (exists && !S_ISREG(st.st_mode))
        return open_failure(Fault::cannot_open, path,
                            std::string("it is ") + kind_of(st.st_mode) + ", not a store file");
    // SQLite writes a store's first page as it is made: an empty file was cut short.
    if (exists && st.st_size == 0)
        return Status(Fault::corrupt, "store " + path +
                                          " is an empty file, cut short: put back a copy of it, or "
                                          "remove it to have a new empty store made");
    for (const char* suffix : { "-wal", "-shm", "-journal", "-changed", "-checked" }) {
        std::string side = path + suffix;
        struct stat side_st {};
        if (::lstat(side.c_str(), &side_st) != 0)
            continue;
        if (!S_ISREG(side_st.st_mode))
            return open_failure(Fault::cannot_open, path,
                                side + " beside it is " + kind_of(side_st.st_mode) +
                                    ", where only a plain file may be: remove it");
        if (side_st.st_nlink > 1)
            return open_failure(Fault::cannot_open, path,
                                side + " beside it has another name (a hard link), "
                                       "where only a plain file may be: remove it");
    }
    return {};
}

// One-row pragma query; its text result.
Result<std::string> pragma_text(sqlite3* db, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK)
        return status_from_sqlite(db, rc, sql);
    rc = sqlite3_step(stmt);
    std::string text;
    if (rc == SQLITE_ROW) {
        const unsigned char* p = sqlite3_column_text(stmt, 0);
        text = p ? reinterpret_cast<const char*>(p) : "";
    }
    Status status = status_from_sqlite(db, rc, sql);
    sqlite3_finalize(stmt);
    if (!status.ok())
        return status;
    return text;
}

// The first problem PRAGMA quick_check reports, without its "*** in database main ***" line:
// of every page (`pragma` "PRAGMA quick_check(1)") or of one table's and its indexes'.
Status check_pages(sqlite3* db, const std::string& path, const std::string& pragma = "PRAGMA quick_check(1)")
{
    Result<std::string> check = pragma_text(db, pragma.c_str());
    if (!check.ok())
        return open_failure(check.status().fault(), path, check.status().message());
    std::string problem = check.value();
    if (problem == "ok")
        return {};
    if (problem.rfind("***", 0) == 0 && problem.find('\n') != std::string::npos)
        problem.erase(0, problem.find('\n') + 1);
    return damaged(path, problem);
}

Status configure(sqlite3* db, const std::string& path)
{
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, default_busy_timeout_ms);
    // Reading the header here makes a file that is not a database fail now, not on first use.
    Result<std::string> mode = pragma_text(db, "PRAGMA journal_mode=WAL");
    if (!mode.ok())
        return open_failure(mode.status().fault(), path, mode.status().message());
    if (mode.value() != "wal")
        return open_failure(Fault::cannot_open, path,
                            "the file system refuses a write-ahead journal (mode " + mode.value() + ")");
    for (const char* sql : { "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON" }) {
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            return open_failure(Fault::other, path, sqlite3_errmsg(db));
    }
    Result<std::string> tables = pragma_text(db, "SELECT count(*) FROM sqlite_schema");
    if (!tables.ok())
        return open_failure(tables.status().fault(), path, tables.status().message());
    return {};
}

// Every page, and which page belongs to what; the file's state is then known sound, or damaged.
Status check_whole(sqlite3* db, const std::string& path)
{
    check_record::FileState state;
    bool stated = check_record::state_of(path, state);
    ++g_whole_checks;
    Status checked = check_pages(db, path);
    if (checked.fault() == Fault::corrupt)
        check_record::note_damaged(path);
    else if (checked.ok() && stated)
        check_record::note_sound(path, state);
    return checked;
}

// The first column's text of every row of `sql`.
Result<std::vector<std::string>> column_texts(sqlite3* db, const char* sql, const std::string& path)
{
    std::vector<std::string> texts;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            if (const unsigned char* text = sqlite3_column_text(stmt, 0))
                texts.emplace_back(reinterpret_cast<const char*>(text));
    Status status = status_from_sqlite(db, rc == SQLITE_DONE ? SQLITE_OK : rc, sql);
    sqlite3_finalize(stmt);
    if (!status.ok())
        return open_failure(status.fault(), path, status.message());
    return texts;
}

// `tables` but those checked apart, each with its indexes.
Status check_tables(sqlite3* db, const std::string& path, const std::vector<std::string>& tables,
                    const std::vector<std::string>& apart)
{
    for (const std::string& table : tables) {
        if (std::find(apart.begin(), apart.end(), table) != apart.end())
            continue;
        // The name is the file's own text: quoted, so that no name can say more than a name.
        std::string quoted = "'";
        for (char c : table)
            quoted += c == '\'' ? std::string("''") : std::string(1, c);
        if (Status checked = check_pages(db, path, "PRAGMA quick_check(" + quoted + "')"); !checked.ok()) {
            if (checked.fault() == Fault::corrupt)
                check_record::note_damaged(path);
            return checked;
        }
    }
    return {};
}

// Damage anywhere in the file is found before anything is written to it. A check of every page
// costs about a millisecond per megabyte, so it is made only when the file is in a state that no
// check and no checked process's own writes left it in; and then, in a store that names tables
// it reads a row at a time, the other tables are checked now (unless a check of them knew the
// state) and every page before the first write (`whole_pending`).
Status check_unless_known_sound(sqlite3* db, const std::string& path, bool& whole_pending)
{
    whole_pending = false;
    check_record::FileState state;
    const bool stated = check_record::state_of(path, state);
    if (stated && check_record::is_sound(path, state))
        return {};
    // The tables the store names in `store_checked_apart`, if it has one: those it reads a record
    // at a time (a contact's details, a picture), which can be most of its pages.
    Result<std::vector<std::string>> tables = column_texts(db, "SELECT name FROM sqlite_schema WHERE type = 'table'",
                                                           path);
    if (!tables.ok())
        return tables.status();
    Result<std::vector<std::string>> apart = std::vector<std::string>();
    if (std::find(tables.value().begin(), tables.value().end(), "store_checked_apart") != tables.value().end())
        apart = column_texts(db, "SELECT name FROM store_checked_apart", path);
    if (!apart.ok())
        return apart.status();
    if (apart.value().empty())
        return check_whole(db, path);
    whole_pending = true;
    if (stated && check_record::is_partly_sound(path, state))
        return {};
    tables.value().push_back("sqlite_schema");
    Status checked = check_tables(db, path, tables.value(), apart.value());
    if (checked.ok() && stated)
        check_record::note_partly_sound(path, state);
    return checked;
}

// After a commit: SQLite's checkpoint, once the journal is long enough, with the file's new
// state known sound when the old one was.
int checkpoint_after_commit(void* store, sqlite3* db, const char* schema, int frames)
{
    if (frames < static_cast<Store*>(store)->checkpoint_frames())
        return SQLITE_OK;
    const std::string& path = static_cast<Store*>(store)->path();
    check_record::FileState before, after;
    bool stated = check_record::state_of(path, before);
    sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (stated && check_record::state_of(path, after))
        check_record::note_own_change(path, before, after);
    return SQLITE_OK;
}

// A new store file is made whole under a name of its own and moved to its name only where no
// file is: so a store's name never shows a file still empty (one found there was cut short),
// and two processes making the same store at once both go on with the one that was first.
Status make_store_file(const std::string& path)
{
    std::string temp = path + ".new-" + std::to_string(getpid());
    ::unlink(temp.c_str()); // left by a process of this pid that died making it
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return open_failure(Fault::cannot_open, path, std::strerror(errno));
    ::close(fd);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr); // writes the first page
    Status made;
    if (rc != SQLITE_OK)
        made = open_failure(Fault::cannot_open, path, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    if (made.ok() && renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
        // File systems without that rename still make a second name for a file atomically.
        bool unsupported = errno == EINVAL || errno == ENOSYS;
        bool placed = errno == EEXIST || (unsupported && (::link(temp.c_str(), path.c_str()) == 0 || errno == EEXIST));
        if (!placed)
            made = open_failure(Fault::cannot_open, path, std::strerror(errno));
    }
    ::unlink(temp.c_str());
    return made;
}

} // namespace

Result<std::shared_ptr<Store>> Store::open(const std::string& host_path, OpenMode mode)
{
    std::lock_guard guard(g_open_lock);
    pid_t pid = getpid();
    std::erase_if(g_open, [&](const OpenEntry& e) { return e.pid != pid || e.store.expired(); });

    struct stat st {};
    bool exists = ::stat(host_path.c_str(), &st) == 0;
    if (exists) {
        for (const OpenEntry& e : g_open)
            if (e.dev == st.st_dev && e.ino == st.st_ino)
                if (std::shared_ptr<Store> store = e.store.lock())
                    return store;
    } else if (errno != ENOENT) {
        return open_failure(Fault::cannot_open, host_path, std::strerror(errno));
    } else if (mode == OpenMode::existing) {
        return open_failure(Fault::not_found, host_path, "no such file");
    } else if (Status made = make_store_file(host_path); !made.ok()) {
        return made;
    } else if (::stat(host_path.c_str(), &st) != 0) {
        return open_failure(Fault::cannot_open, host_path, std::strerror(errno));
    } else {
        exists = true;
    }
    if (Status status = check_files(host_path, exists, st); !status.ok())
        return status;

    // Never SQLITE_OPEN_CREATE: a file that went away since is not made again empty. The store's
    // own lock already keeps its transactions to one thread at a time, so SQLite's per-call
    // connection mutex (a lock and an unlock around every column read) is left out.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(host_path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        Status failure = open_failure(status_from_sqlite(db, rc, "open").fault(), host_path,
                                      db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        return failure;
    }
    if (Status status = configure(db, host_path); !status.ok()) {
        sqlite3_close_v2(db);
        return status;
    }
    bool whole_pending = false;
    if (Status status = check_unless_known_sound(db, host_path, whole_pending); !status.ok()) {
        sqlite3_close_v2(db);
        return status;
    }
    if (::stat(host_path.c_str(), &st) != 0) {
        sqlite3_close_v2(db);
        return open_failure(Fault::cannot_open, host_path, std::strerror(errno));
    }
    std::shared_ptr<Store> store(new Store(host_path, db));
    // SQLite reads a file it may not write: such a store is read, and refuses every write.
    store->m_read_only = sqlite3_db_readonly(db, "main") == 1;
    store->m_whole_check_pending = whole_pending;
    sqlite3_wal_hook(db, checkpoint_after_commit, store.get());
    g_open.push_back(OpenEntry { pid, st.st_dev, st.st_ino, store });
    return store;
}

int Store::whole_checks() { return g_whole_checks; }

bool Store::holds_file(dev_t dev, ino_t ino)
{
    std::lock_guard guard(g_open_lock);
    pid_t pid = getpid();
    for (const OpenEntry& e : g_open) {
        std::shared_ptr<Store> store = e.pid == pid ? e.store.lock() : nullptr;
        if (!store)
            continue;
        if (e.dev == dev && e.ino == ino)
            return true;
        for (const char* suffix : { "-wal", "-shm", "-journal" }) {
            struct stat st {};
            if (::stat((store->path() + suffix).c_str(), &st) == 0 && st.st_dev == dev && st.st_ino == ino)
                return true;
        }
    }
    return false;
}

WaitForOtherWriters::WaitForOtherWriters() { ++t_waiting_writers; }

WaitForOtherWriters::~WaitForOtherWriters() { --t_waiting_writers; }

Store::Store(std::string path, sqlite3* db)
    : m_path(std::move(path))
    , m_db(db)
    , m_pid(getpid())
    , m_checkpoint_frames(default_checkpoint_frames)
{
}

Store::~Store()
{
    // A connection inherited through fork belongs to the parent: the child leaves it alone.
    if (m_pid != getpid())
        return;
    for (auto& [sql, cached] : m_statements)
        sqlite3_finalize(cached->stmt);
    // The last connection to the file moves the journal's pages into it as it closes.
    check_record::FileState before, after;
    bool stated = m_damage.ok() && check_record::state_of(m_path, before);
    sqlite3_close_v2(m_db);
    if (stated && check_record::state_of(m_path, after))
        check_record::note_own_change(m_path, before, after);
    if (m_signal_fd >= 0)
        close(m_signal_fd);
}

void Store::set_busy_timeout(int ms) { sqlite3_busy_timeout(m_db, ms); }

Status Store::exec(const char* sql)
{
    char* error = nullptr;
    int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &error);
    if (rc == SQLITE_OK)
        return {};
    Status status = status_from_sqlite(nullptr, rc, "exec");
    if (error) {
        status = Status(status.fault(), std::string("exec: ") + error);
        sqlite3_free(error);
    }
    return status;
}

Result<Statement> Store::prepare(std::string_view sql)
{
    std::lock_guard guard(m_lock);
    auto it = m_statements.find(std::string(sql));
    if (it != m_statements.end() && !it->second->in_use) {
        it->second->in_use = true;
        return Statement(m_db, it->second->stmt, false, &it->second->in_use);
    }
    bool cache = it == m_statements.end();
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v3(m_db, sql.data(), int(sql.size()), cache ? SQLITE_PREPARE_PERSISTENT : 0, &stmt,
                                nullptr);
    if (rc != SQLITE_OK)
        return status_from_sqlite(m_db, rc, "prepare");
    if (!cache)
        return Statement(m_db, stmt, true, nullptr);
    auto& cached = m_statements[std::string(sql)];
    cached = std::make_unique<Cached>(Cached { stmt, true });
    return Statement(m_db, stmt, false, &cached->in_use);
}

Status Store::begin_transaction(const char* begin, bool writing)
{
    if (m_in_transaction)
        return Status(Fault::misuse, "store " + m_path + ": transactions do not nest");
    // Writing on a damaged file spreads the damage: once found, the store is only read.
    if (writing && !m_damage.ok())
        return m_damage;
    if (writing && m_read_only)
        return Status(Fault::read_only, "cannot write store " + m_path + ": the file may not be written");
    if (writing && m_whole_check_pending) {
        if (Status checked = check_whole(m_db, m_path); !checked.ok()) {
            if (checked.fault() == Fault::corrupt)
                m_damage = checked;
            return checked;
        }
        m_whole_check_pending = false;
    }
    Status begun = run_control(begin);
    // Each try waited the busy timeout already.
    while (writing && t_waiting_writers > 0 && begun.fault() == Fault::busy)
        begun = run_control(begin);
    if (!begun.ok())
        return note_damage(Status(begun.fault(), "store " + m_path + ": " + begun.message()));
    m_in_transaction = true;
    m_changed = false;
    return {};
}

Status Store::transaction(const char* begin, const std::function<Status()>& body, bool writing)
{
    std::vector<std::function<void()>> listeners;
    {
        std::unique_lock guard(m_lock);
        if (m_pid != getpid())
            return Status(Fault::misuse, "store " + m_path + ": connection was made before a fork");
        if (m_held && m_held_by == std::this_thread::get_id())
            return in_held_write(body, writing);
        m_held_end.wait(guard, [&] { return !m_held; });
        if (Status begun = begin_transaction(begin, writing); !begun.ok())
            return begun;
        Status status = body();
        if (status.ok())
            status = run_control("COMMIT");
        if (status.ok() && writing)
            ++m_own_commits;
        if (!status.ok() && !sqlite3_get_autocommit(m_db))
            (void)run_control("ROLLBACK");
        m_in_transaction = false;
        if (!status.ok())
            return note_damage(status);
        if (writing && m_changed) {
            signal_commit();
            for (auto& [id, listener] : m_commit_listeners)
                listeners.push_back(listener);
        }
    }
    for (auto& listener : listeners)
        listener();
    return {};
}

Status Store::in_held_write(const std::function<Status()>& body, bool writing)
{
    if (m_in_held_step)
        return Status(Fault::misuse, "store " + m_path + ": transactions do not nest");
    // A failure that made SQLite roll the transaction back leaves nothing to run inside: what
    // ran now would be committed at once, alone.
    if (sqlite3_get_autocommit(m_db))
        return Status(Fault::other, "store " + m_path + ": the held transaction was rolled back");
    if (writing && !m_damage.ok())
        return m_damage;
    m_in_held_step = true;
    Status status = writing ? run_control("SAVEPOINT held_step") : Status();
    if (status.ok())
        status = body();
    if (writing && status.ok())
        status = run_control("RELEASE held_step");
    if (writing && !status.ok() && !sqlite3_get_autocommit(m_db)) {
        (void)run_control("ROLLBACK TO held_step");
        (void)run_control("RELEASE held_step");
    }
    m_in_held_step = false;
    return status.ok() ? status : note_damage(status);
}

Status Store::begin_held_write()
{
    std::unique_lock guard(m_lock);
    if (m_pid != getpid())
        return Status(Fault::misuse, "store " + m_path + ": connection was made before a fork");
    m_held_end.wait(guard, [&] { return !m_held; });
    if (Status begun = begin_transaction("BEGIN IMMEDIATE", true); !begun.ok())
        return begun;
    m_held = true;
    m_held_by = std::this_thread::get_id();
    return {};
}

Status Store::end_held_write(bool commit)
{
    std::vector<std::function<void()>> listeners;
    Status status;
    {
        std::lock_guard guard(m_lock);
        if (!m_held)
            return Status(Fault::misuse, "store " + m_path + ": no held transaction to end");
        if (sqlite3_get_autocommit(m_db))
            status = Status(Fault::other, "store " + m_path + ": the held transaction was rolled back");
        else if (commit)
            status = run_control("COMMIT");
        if ((!commit || !status.ok()) && !sqlite3_get_autocommit(m_db))
            (void)run_control("ROLLBACK");
        if (commit && status.ok()) {
            ++m_own_commits;
            if (m_changed) {
                signal_commit();
                for (auto& [id, listener] : m_commit_listeners)
                    listeners.push_back(listener);
            }
        }
        m_in_transaction = m_held = false;
        m_held_end.notify_all();
        if (!status.ok())
            return note_damage(status);
    }
    for (auto& listener : listeners)
        listener();
    return {};
}

Result<CommitMark> Store::commit_mark()
{
    std::lock_guard guard(m_lock);
    if (!m_in_transaction)
        return Status(Fault::misuse, "store " + m_path + ": a commit mark is taken inside a transaction");
    Result<Statement> version = prepare("PRAGMA data_version");
    if (!version.ok())
        return version.status();
    Result<bool> row = version->step();
    if (!row.ok())
        return row.status();
    CommitMark mark { version->int64(0), m_own_commits };
    if (Status s = version->run(); !s.ok())
        return s;
    return mark;
}

Status Store::run_control(const char* sql)
{
    Result<Statement> statement = prepare(sql);
    return statement.ok() ? statement->run() : statement.status();
}

Status Store::note_damage(const Status& status)
{
    if (status.fault() == Fault::corrupt && m_damage.ok()) {
        m_damage = damaged(m_path, status.message());
        check_record::note_damaged(m_path);
    }
    return status.fault() == Fault::corrupt ? m_damage : status;
}

void Store::signal_commit()
{
    // Never through a link planted at the name, never waiting on a pipe there.
    if (m_signal_fd < 0) {
        int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
        m_signal_fd = ::open(signal_path(m_path).c_str(), flags, 0644);
        struct stat st {};
        if (m_signal_fd >= 0 && (fstat(m_signal_fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink > 1)) {
            close(m_signal_fd);
            m_signal_fd = -1;
        }
    }
    // A failed signal loses no data: other processes learn of the change at its next signal.
    if (m_signal_fd >= 0)
        (void)!pwrite(m_signal_fd, "c", 1, 0);
}

Status Store::write(const std::function<Status()>& body) { return transaction("BEGIN IMMEDIATE", body, true); }

Status Store::read(const std::function<Status()>& body) { return transaction("BEGIN", body, false); }

Result<int> Store::version(std::string_view component)
{
    int version = 0;
    Status status = read([&]() -> Status {
        Result<Statement> exists = prepare(
            "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'schema_version'");
        if (!exists.ok())
            return exists.status();
        Result<bool> row = exists->step();
        if (!row.ok() || !row.value())
            return row.ok() ? Status() : row.status();
        Result<Statement> query = prepare("SELECT version FROM schema_version WHERE component = ?");
        if (!query.ok())
            return query.status();
        query->bind(1, component);
        row = query->step();
        if (!row.ok())
            return row.status();
        if (row.value())
            version = int(query->int64(0));
        return {};
    });
    if (!status.ok())
        return status;
    return version;
}

Status Store::migrate(std::string_view component, std::span<const char* const> migrations)
{
    const int newest = int(migrations.size());
    // Versions only grow: a component this connection found or brought up to date stays so, and
    // a logon, which asks again every time, costs no transaction for it.
    {
        std::lock_guard guard(m_lock);
        if (auto it = m_current_versions.find(std::string(component));
            it != m_current_versions.end() && it->second == newest)
            return {};
    }
    Result<int> current = version(component);
    if (!current.ok())
        return current.status();
    if (current.value() == newest) {
        note_current(component, newest);
        return {};
    }
    Status migrated = write([&]() -> Status {
        if (Status status = exec("CREATE TABLE IF NOT EXISTS schema_version ("
                                 "component TEXT PRIMARY KEY, version INTEGER NOT NULL)");
            !status.ok())
            return status;
        int have = 0;
        {
            // Done with before the migrations run: a statement still reading keeps them from dropping anything.
            Result<Statement> query = prepare("SELECT version FROM schema_version WHERE component = ?");
            if (!query.ok())
                return query.status();
            query->bind(1, component);
            Result<bool> row = query->step();
            if (!row.ok())
                return row.status();
            have = row.value() ? int(query->int64(0)) : 0;
        }
        if (have > newest)
            return Status(Fault::version, "store " + m_path + ": " + std::string(component) + " is at version " +
                                              std::to_string(have) + ", newer than this program's " +
                                              std::to_string(newest));
        for (int step = have; step < newest; ++step)
            if (Status status = exec(migrations[step]); !status.ok())
                return Status(status.fault(), "store " + m_path + ": " + std::string(component) + " migration " +
                                                  std::to_string(step + 1) + " failed: " + status.message());
        Result<Statement> upsert = prepare("INSERT INTO schema_version (component, version) VALUES (?, ?) "
                                           "ON CONFLICT (component) DO UPDATE SET version = excluded.version");
        if (!upsert.ok())
            return upsert.status();
        upsert->bind(1, component).bind(2, std::int64_t(newest));
        return upsert->run();
    });
    if (migrated.ok())
        note_current(component, newest);
    return migrated;
}

void Store::note_current(std::string_view component, int version)
{
    std::lock_guard guard(m_lock);
    m_current_versions[std::string(component)] = version;
}

int Store::add_commit_listener(std::function<void()> listener)
{
    std::lock_guard guard(m_lock);
    int id = m_next_listener++;
    m_commit_listeners.emplace_back(id, std::move(listener));
    return id;
}

void Store::remove_commit_listener(int id)
{
    std::lock_guard guard(m_lock);
    std::erase_if(m_commit_listeners, [&](const auto& entry) { return entry.first == id; });
}

} // namespace vq::store
