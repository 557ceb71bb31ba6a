// What the sync remembers, in tables of its own in pim.vol: the address book it follows and the
// server's sync token; for each synced contact its card's href, UID, ETag and content hash; and
// a change mark for each contact changed here since it was last synced. The marks are made by
// triggers on the contact tables, so every writer's changes are seen (the program's, the
// device tool's), whichever process made them; the rows of a bulk import are marked when it
// commits, never while nobody sees them. The sync clears a mark in the same transaction as the
// write that settles it, and only when it is the mark it read.
#pragma once

#include "store/store.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vq::sync {

struct Item {
    std::int64_t oid = 0;
    std::string href;
    std::string uid;
    std::string etag; // empty: made here, its first upload not yet confirmed
    std::string hash; // content_hash of the version last synced
};

struct Mark {
    std::int64_t oid;
    std::int64_t mark;
};

class SyncState {
public:
    explicit SyncState(store::Store& db)
        : m_db(db)
    {
    }

    // The tables and the triggers, brought up to the contact tables as they are now. When the
    // triggers had to be made (anew, or for a changed table), every contact must be looked at
    // once: `needs_review` says so until review_done().
    store::Status open();
    store::Result<bool> needs_review();

    // Everything below runs inside the caller's transaction.
    store::Status review_done();
    store::Result<std::string> setting(const char* name);
    store::Status set_setting(const char* name, const std::string& value);
    store::Result<std::optional<Item>> item_by_href(const std::string& href);
    store::Result<std::optional<Item>> item_by_oid(std::int64_t oid);
    store::Result<std::vector<Item>> items();
    store::Status put_item(const Item& item);
    store::Status drop_item(std::int64_t oid);
    store::Status drop_items();
    store::Result<std::optional<std::int64_t>> mark_of(std::int64_t oid);
    store::Status mark(std::int64_t oid);
    store::Status mark_all_contacts();
    // Clears the mark when it still is `mark` (nullopt: whatever it is).
    store::Status clear_mark(std::int64_t oid, std::optional<std::int64_t> mark);
    // The oldest marks after `after` (by mark, then oid: many contacts may share a mark), at
    // most `limit`.
    store::Result<std::vector<Mark>> marks_after(const Mark& after, size_t limit);
    // Marked contacts that have no item (made here, never synced).
    store::Result<std::vector<std::int64_t>> unsynced_marked();

private:
    store::Store& m_db;
};

} // namespace vq::sync
