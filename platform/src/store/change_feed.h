// Cross-process change notification for a store: every change is a row of the store's `changes`
// table, written in the same transaction as the change itself; after the commit the writer
// touches the store's signal file. A watcher thread (inotify on that file) only wakes the owner
// thread (through `dispatch`); the owner thread reads the new rows with the store's one
// connection and hands each row, in order, to the subscribers. So every change is seen once, a
// value pulsed 0 -> 1 -> 0 is seen twice, and nobody polls.
#pragma once

#include "store/file_watcher.h"
#include "store/store.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vq::store {

struct Change {
    std::int64_t seq;
    std::string topic; // what kind of thing changed (a registry key, "contact", ...)
    std::string item;  // which one (a value name, an oid)
    std::int64_t pid;  // the writer
    std::optional<std::int64_t> value;
    std::optional<std::string> text;
};

// How many of the newest changes the table keeps: readers wake within a fraction of a second,
// and the rows they may still need are the last few.
inline constexpr std::int64_t k_kept_changes = 1024;

// Creates the `changes` table (component "changes").
Status enable_changes(Store& store);
// Inside a write transaction of `store`.
Status record_change(Store& store, std::string_view topic, std::string_view item, std::optional<std::int64_t> value,
                     std::optional<std::string_view> text);
Result<std::vector<Change>> changes_after(Store& store, std::int64_t seq);
Result<std::int64_t> last_change(Store& store);

class ChangeFeed : public std::enable_shared_from_this<ChangeFeed> {
public:
    // Hands a task to the thread that owns the store (the UI thread in the program).
    using Dispatch = std::function<void(std::function<void()>)>;
    using Handler = std::function<void(const Change&)>;

    // Rows written before the start are not delivered.
    static Result<std::shared_ptr<ChangeFeed>> start(std::shared_ptr<Store> store, Dispatch dispatch);
    ~ChangeFeed();

    int subscribe(Handler handler);
    void unsubscribe(int id);
    bool empty() const { return m_handlers.empty(); }
    Store& store() { return *m_store; }

    // On the owner thread: reads the rows after the last one seen and delivers them.
    void poll();

private:
    ChangeFeed(std::shared_ptr<Store> store, Dispatch dispatch, std::int64_t last_seq);
    void wake();

    std::shared_ptr<Store> m_store;
    Dispatch m_dispatch;
    std::int64_t m_last_seq;
    std::vector<std::pair<int, Handler>> m_handlers;
    int m_next_id = 1;
    int m_commit_listener = 0;
    std::unique_ptr<FileWatcher> m_watcher;
};

} // namespace vq::store
