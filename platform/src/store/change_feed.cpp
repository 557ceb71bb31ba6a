// The `changes` table and its reader.
#include "store/change_feed.h"

#include <algorithm>
#include <unistd.h>

namespace vq::store {

namespace {

// Keeps a numbered list of changes in a store table and delivers new rows to subscribers. A commit
// in this process or a touch of the signal file calls wake, which queues poll through the
// dispatcher; poll reads the rows past m_last_seq and hands them out in order. m_handlers and
// m_last_seq have no lock, so subscribe, unsubscribe and poll belong on one thread; wake, which
// runs on others, touches neither.
const char* const change_migrations[] = {
    "CREATE TABLE changes ("
    " seq INTEGER PRIMARY KEY AUTOINCREMENT,"
    " topic TEXT NOT NULL, item TEXT NOT NULL, pid INTEGER NOT NULL,"
    " value INTEGER, text TEXT)",
};

// Splits at the last slash into folder and name: "/a/b" gives "/a" and "b", "/b" gives "/" and
// "b", and "b" gives "." and "b". The folder is never empty, so it can be watched.
std::pair<std::string, std::string> split_path(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return { ".", path };
    return { slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1) };
}

} // namespace

Status enable_changes(Store& store) { return store.migrate("changes", change_migrations); }

Status record_change(Store& store, std::string_view topic, std::string_view item, std::optional<std::int64_t> value,
                     std::optional<std::string_view> text)
{
    Result<Statement> insert = store.prepare(
        "INSERT INTO changes (topic, item, pid, value, text) VALUES (?, ?, ?, ?, ?)");
    if (!insert.ok())
        return insert.status();
    insert->bind(1, topic).bind(2, item).bind(3, std::int64_t(getpid())).bind(4, value);
    // A missing text is stored as NULL, not as an empty string; changes_after keeps the two apart.
    if (text)
        insert->bind(5, *text);
    else
        insert->bind_null(5);
    if (Status status = insert->run(); !status.ok())
        return status;
    // last_insert_rowid is the row inserted just above, so no other insert may come between. With
    // 1024 kept and a new seq of 2000, rows up to 976 go and 977 to 2000 stay; below 1025 nothing
    // goes.
    Result<Statement> prune = store.prepare("DELETE FROM changes WHERE seq <= last_insert_rowid() - ?");
    if (!prune.ok())
        return prune.status();
    prune->bind(1, k_kept_changes);
    if (Status status = prune->run(); !status.ok())
        return status;
    store.mark_changed();
    return {};
}

Result<std::vector<Change>> changes_after(Store& store, std::int64_t seq)
{
    std::vector<Change> changes;
    Status status = store.read([&]() -> Status {
        // AUTOINCREMENT never hands out a seq again, so a reader's mark stays right after older
        // rows are pruned.
        Result<Statement> query = store.prepare(
            "SELECT seq, topic, item, pid, value, text FROM changes WHERE seq > ? ORDER BY seq");
        if (!query.ok())
            return query.status();
        query->bind(1, seq);
        for (;;) {
            Result<bool> row = query->step();
            if (!row.ok())
                return row.status();
            if (!row.value())
                return {};
            Change change {
                query->int64(0), query->text(1), query->text(2), query->int64(3), std::nullopt, std::nullopt
            };
            if (!query->is_null(4))
                change.value = query->int64(4);
            if (!query->is_null(5))
                change.text = query->text(5);
            changes.push_back(std::move(change));
        }
    });
    // A failure midway drops the rows gathered so far: the caller gets all of them or none, and
    // can ask again with the same seq.
    if (!status.ok())
        return status;
    return changes;
}

Result<std::int64_t> last_change(Store& store)
{
    std::int64_t last = 0;
    Status status = store.read([&]() -> Status {
        // max over an empty table is NULL; coalesce makes it 0, which lies before the first seq.
        Result<Statement> query = store.prepare("SELECT coalesce(max(seq), 0) FROM changes");
        if (!query.ok())
            return query.status();
        Result<bool> row = query->step();
        if (!row.ok())
            return row.status();
        last = query->int64(0);
        return {};
    });
    if (!status.ok())
        return status;
    return last;
}

Result<std::shared_ptr<ChangeFeed>> ChangeFeed::start(std::shared_ptr<Store> store, Dispatch dispatch)
{
    if (Status status = enable_changes(*store); !status.ok())
        return status;
    // The mark is taken before the watcher and the listener exist, so a row committed in between
    // lies past it and goes out with the next poll.
    Result<std::int64_t> last = last_change(*store);
    if (!last.ok())
        return last.status();
    std::shared_ptr<ChangeFeed> feed(new ChangeFeed(store, std::move(dispatch), last.value()));
    auto [folder, name] = split_path(Store::signal_path(store->path()));
    Result<std::unique_ptr<FileWatcher>> watcher = FileWatcher::start(folder, { name },
                                                                      [raw = feed.get()] { raw->wake(); });
    if (!watcher.ok())
        return watcher.status();
    feed->m_watcher = std::move(watcher.value());
    // This process's own commits wake the feed at once instead of waiting for the watcher.
    std::weak_ptr<ChangeFeed> weak = feed;
    // The feed holds the store, so a strong pointer kept in the store's listener would make a ring
    // and free neither.
    feed->m_commit_listener = store->add_commit_listener([weak] {
        if (auto alive = weak.lock())
            alive->wake();
    });
    return feed;
}

ChangeFeed::ChangeFeed(std::shared_ptr<Store> store, Dispatch dispatch, std::int64_t last_seq)
    : m_store(std::move(store))
    , m_dispatch(std::move(dispatch))
    , m_last_seq(last_seq)
{
}

ChangeFeed::~ChangeFeed()
{
    // Goes first: it joins the watcher thread, whose callback holds a raw pointer to this feed,
    // while the other members are still alive.
    m_watcher.reset();
    // Still 0 when start gave up before adding the listener.
    if (m_commit_listener)
        m_store->remove_commit_listener(m_commit_listener);
}

int ChangeFeed::subscribe(Handler handler)
{
    // Ids count up and are not reused, so poll can tell a removed handler from a newer one.
    int id = m_next_id++;
    m_handlers.emplace_back(id, std::move(handler));
    return id;
}

void ChangeFeed::unsubscribe(int id)
{
    std::erase_if(m_handlers, [&](const auto& entry) { return entry.first == id; });
}

// Called from the watcher thread or a committing thread. Every wake queues its own poll (a poll
// that finds nothing new costs one small read): a queue that drops its tasks, as the window
// system's does when it stops, then cannot leave the feed asleep.
void ChangeFeed::wake()
{
    // A queued task may run after the feed is gone and then does nothing; otherwise the lock keeps
    // the feed alive through the poll.
    std::weak_ptr<ChangeFeed> weak = weak_from_this();
    m_dispatch([weak] {
        if (auto feed = weak.lock())
            feed->poll();
    });
}

void ChangeFeed::poll()
{
    Result<std::vector<Change>> changes = changes_after(*m_store, m_last_seq);
    if (!changes.ok())
        return; // the next wake tries again
    for (const Change& change : changes.value()) {
        // Moved on before the handlers run: if one throws, the next poll starts after this row
        // instead of repeating it.
        m_last_seq = change.seq;
        // A handler may unsubscribe itself or others: walk a copy, skip the ones gone.
        auto handlers = m_handlers;
        // The copy is made anew for each row, so a handler added during one row starts with the
        // next.
        for (auto& entry : handlers) {
            auto id = entry.first;
            bool still = std::any_of(m_handlers.begin(), m_handlers.end(),
                                     [&](const auto& e) { return e.first == id; });
            if (still)
                entry.second(change);
        }
    }
}

} // namespace vq::store
