// The sync's tables and the triggers that mark local changes.
#include "sync/sync_state.h"

#include "pim/contact_table.h"
#include "store/rows.h"

#include <map>

namespace vq::sync {

namespace {

// Keeps the sync's bookkeeping in tables of its own and has triggers note each visible contact
// change. open() migrates the tables, compares the triggers with those the contact tables call
// for, and rebuilds them when they differ, so it must run before the other methods. From then on a
// write to a contact table advances the one number in sync_clock and stores it in sync_marks under
// the contact's oid. The sync pages through these marks with marks_after(), records synced cards
// in sync_items, and removes a mark with clear_mark() once it is settled.
constexpr const char* k_migrations[] = {
    "CREATE TABLE sync_settings(name TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE sync_items(oid INTEGER PRIMARY KEY, href TEXT NOT NULL UNIQUE, uid TEXT NOT NULL,"
    " etag TEXT NOT NULL DEFAULT '', hash TEXT NOT NULL DEFAULT '');"
    "CREATE TABLE sync_marks(oid INTEGER PRIMARY KEY, mark INTEGER NOT NULL);"
    "CREATE INDEX sync_marks_by_mark ON sync_marks(mark);"
    "CREATE TABLE sync_clock(id INTEGER PRIMARY KEY CHECK (id = 0), mark INTEGER NOT NULL);"
    "INSERT INTO sync_clock VALUES (0, 0);",
};

// open() sets this to "1" and review_done() to "0"; when the row is absent, setting() gives an
// empty string, which counts as no review needed.
constexpr const char* k_review = "review";
// Columns that a save rewrites without the contact changing.
constexpr const char* k_derived_columns[] = { "sort_key" };

// Marks the contacts that `oids` (a SELECT) gives.
std::string mark_body(const std::string& oids)
{
    return " BEGIN UPDATE sync_clock SET mark = mark + 1;"
           " INSERT OR REPLACE INTO sync_marks(oid, mark) SELECT oid, (SELECT mark FROM sync_clock) FROM (" +
           oids + "); END";
}

// A trigger of `table` (which names its contact's oid `oid`) for the row `row` (NEW or OLD):
// it marks the contact unless the row is one of an import still under way, which nobody sees;
// that import's commit marks its contacts.
std::string mark_row(const std::string& name, const std::string& event, const std::string& table, const char* row,
                     bool is_contacts)
{
    std::string r = row;
    std::string pending = is_contacts ? pim::table::pending_row(r) : pim::table::pending_oid(r + ".oid");
    return "CREATE TRIGGER " + name + " AFTER " + event + " ON " + table + " WHEN NOT " + pending +
           mark_body("SELECT " + r + ".oid AS oid");
}

// The triggers every contact table (a pim_ table with an oid column) should have, and the one
// that marks an import's contacts at its commit, by name.
store::Result<std::map<std::string, std::string>> wanted_triggers(store::Store& db)
{
    std::vector<std::string> tables;
    auto list = db.prepare(
        "SELECT name FROM sqlite_schema WHERE type = 'table' AND name LIKE 'pim\\_%' ESCAPE '\\' ORDER BY name");
    if (!list.ok())
        return list.status();
    if (store::Status s = store::for_each_row(list.value(),
                                              [&](const store::Statement& r) { tables.push_back(r.text(0)); });
        !s.ok())
        return s;
    std::map<std::string, std::string> wanted;
    for (const std::string& table : tables) {
        std::vector<std::string> columns;
        bool has_oid = false;
        auto info = db.prepare("SELECT name FROM pragma_table_info(?)");
        if (!info.ok())
            return info.status();
        info->bind(1, std::string_view(table));
        if (store::Status s = store::for_each_row(info.value(),
                                                  [&](const store::Statement& r) {
                                                      std::string c = r.text(0);
                                                      has_oid = has_oid || c == "oid";
                                                      bool derived = false;
                                                      for (const char* d : k_derived_columns)
                                                          derived = derived || c == d;
                                                      if (!derived)
                                                          columns.push_back(c);
                                                  });
            !s.ok())
            return s;
        if (!has_oid)
            continue;
        std::string list_text;
        for (const std::string& c : columns)
            list_text += (list_text.empty() ? "" : ", ") + ("\"" + c + "\"");
        std::string prefix = "sync_mark_" + table;
        bool is_contacts = table == "pim_contacts";
        wanted[prefix + "_insert"] = mark_row(prefix + "_insert", "INSERT", table, "NEW", is_contacts);
        wanted[prefix + "_update"] = mark_row(prefix + "_update", "UPDATE OF " + list_text, table, "NEW", is_contacts);
        wanted[prefix + "_delete"] = mark_row(prefix + "_delete", "DELETE", table, "OLD", is_contacts);
    }
    wanted["sync_mark_pim_imports_delete"] = "CREATE TRIGGER sync_mark_pim_imports_delete AFTER DELETE ON pim_imports" +
                                             mark_body(pim::table::finished_import_oids());
    return wanted;
}

store::Result<std::map<std::string, std::string>> present_triggers(store::Store& db)
{
    std::map<std::string, std::string> present;
    auto list = db.prepare(
        "SELECT name, sql FROM sqlite_schema WHERE type = 'trigger' AND name LIKE 'sync\\_mark\\_%' ESCAPE '\\'");
    if (!list.ok())
        return list.status();
    store::Status s = store::for_each_row(list.value(),
                                          [&](const store::Statement& r) { present[r.text(0)] = r.text(1); });
    if (!s.ok())
        return s;
    return present;
}

Item item_of(const store::Statement& r) { return Item { r.int64(0), r.text(1), r.text(2), r.text(3), r.text(4) }; }

constexpr const char* k_item_columns = "SELECT oid, href, uid, etag, hash FROM sync_items";

// `where` becomes part of the SQL, so it should be fixed text with placeholders, and the values go
// in through `bind`. Both oid and href are unique in sync_items, so at most one row matches; no
// match gives nullopt, not an error.
store::Result<std::optional<Item>> one_item(store::Store& db, const std::string& where, auto bind)
{
    auto query = db.prepare(std::string(k_item_columns) + " WHERE " + where);
    if (!query.ok())
        return query.status();
    bind(query.value());
    std::optional<Item> found;
    store::Status s = store::for_each_row(query.value(), [&](const store::Statement& r) { found = item_of(r); });
    if (!s.ok())
        return s;
    return found;
}

store::Status run(store::Store& db, const char* sql, auto bind)
{
    auto statement = db.prepare(sql);
    if (!statement.ok())
        return statement.status();
    bind(statement.value());
    return statement->run();
}

} // namespace

store::Status SyncState::open()
{
    if (store::Status s = m_db.migrate("sync", k_migrations); !s.ok())
        return s;
    // Read first: a store whose triggers are in place is not written to (nor waited for) here.
    bool same = false;
    store::Status checked = m_db.read([&]() -> store::Status {
        auto wanted = wanted_triggers(m_db);
        // When the first step fails, its error is carried over into `present`, so one check covers
        // both.
        auto present = wanted.ok() ? present_triggers(m_db) : wanted;
        if (!present.ok())
            return present.status();
        // Compares names and SQL text alike, so a missing, a surplus and an outdated trigger each
        // count as a difference.
        same = wanted.value() == present.value();
        return {};
    });
    if (!checked.ok() || same)
        return checked;
    return m_db.write([&]() -> store::Status {
        // Worked out again instead of reusing the first result, because another process may change
        // the tables or triggers between the read and this write.
        auto wanted = wanted_triggers(m_db);
        auto present = wanted.ok() ? present_triggers(m_db) : wanted;
        if (!present.ok())
            return present.status();
        // Drops every sync trigger first: creating one under an existing name would fail, and
        // those of tables that are gone must not linger.
        for (const auto& [name, sql] : present.value())
            if (store::Status s = m_db.exec(("DROP TRIGGER \"" + name + "\"").c_str()); !s.ok())
                return s;
        for (const auto& [name, sql] : wanted.value())
            if (store::Status s = m_db.exec(sql.c_str()); !s.ok())
                return s;
        // Changes made while the triggers were missing left no marks.
        return set_setting(k_review, "1");
    });
}

store::Result<bool> SyncState::needs_review()
{
    auto value = setting(k_review);
    if (!value.ok())
        return value.status();
    return value.value() == "1";
}

store::Status SyncState::review_done() { return set_setting(k_review, "0"); }

// A name that was never set gives an empty string, the same as a stored empty value.
store::Result<std::string> SyncState::setting(const char* name)
{
    auto query = m_db.prepare("SELECT value FROM sync_settings WHERE name = ?");
    if (!query.ok())
        return query.status();
    query->bind(1, std::string_view(name));
    std::string value;
    store::Status s = store::for_each_row(query.value(), [&](const store::Statement& r) { value = r.text(0); });
    if (!s.ok())
        return s;
    return value;
}

store::Status SyncState::set_setting(const char* name, const std::string& value)
{
    return run(m_db, "INSERT OR REPLACE INTO sync_settings(name, value) VALUES (?, ?)",
               [&](store::Statement& st) { st.bind(1, std::string_view(name)).bind(2, std::string_view(value)); });
}

store::Result<std::optional<Item>> SyncState::item_by_href(const std::string& href)
{
    return one_item(m_db, "href = ?", [&](store::Statement& st) { st.bind(1, std::string_view(href)); });
}

store::Result<std::optional<Item>> SyncState::item_by_oid(std::int64_t oid)
{
    return one_item(m_db, "oid = ?", [&](store::Statement& st) { st.bind(1, oid); });
}

store::Result<std::vector<Item>> SyncState::items()
{
    auto query = m_db.prepare(k_item_columns);
    if (!query.ok())
        return query.status();
    std::vector<Item> all;
    store::Status s = store::for_each_row(query.value(), [&](const store::Statement& r) { all.push_back(item_of(r)); });
    if (!s.ok())
        return s;
    return all;
}

store::Status SyncState::put_item(const Item& item)
{
    // REPLACE removes any row that clashes on oid or on href. With oid 4 stored under /a.vcf,
    // putting oid 9 under /a.vcf deletes the row of oid 4.
    return run(m_db, "INSERT OR REPLACE INTO sync_items(oid, href, uid, etag, hash) VALUES (?, ?, ?, ?, ?)",
               [&](store::Statement& st) {
                   st.bind(1, item.oid).bind(2, std::string_view(item.href)).bind(3, std::string_view(item.uid));
                   st.bind(4, std::string_view(item.etag)).bind(5, std::string_view(item.hash));
               });
}

// Leaves the contact's mark in place; clear_mark() is a separate step. An oid without an item is
// not an error.
store::Status SyncState::drop_item(std::int64_t oid)
{
    return run(m_db, "DELETE FROM sync_items WHERE oid = ?", [&](store::Statement& st) { st.bind(1, oid); });
}

// The marks stay, so afterwards unsynced_marked() returns every marked contact.
store::Status SyncState::drop_items() { return m_db.exec("DELETE FROM sync_items"); }

store::Result<std::optional<std::int64_t>> SyncState::mark_of(std::int64_t oid)
{
    auto query = m_db.prepare("SELECT mark FROM sync_marks WHERE oid = ?");
    if (!query.ok())
        return query.status();
    query->bind(1, oid);
    std::optional<std::int64_t> mark;
    store::Status s = store::for_each_row(query.value(), [&](const store::Statement& r) { mark = r.int64(0); });
    if (!s.ok())
        return s;
    return mark;
}

store::Status SyncState::mark(std::int64_t oid)
{
    // Advancing the clock first gives this change a number above all earlier ones. Both statements
    // need the caller's transaction, or another writer could move the clock in between.
    if (store::Status s = m_db.exec("UPDATE sync_clock SET mark = mark + 1"); !s.ok())
        return s;
    // sync_clock is held to one row by its CHECK, so this SELECT yields exactly one.
    return run(m_db, "INSERT OR REPLACE INTO sync_marks(oid, mark) SELECT ?, mark FROM sync_clock",
               [&](store::Statement& st) { st.bind(1, oid); });
}

store::Status SyncState::mark_all_contacts()
{
    static const std::string sql =
        "UPDATE sync_clock SET mark = mark + 1;"
        "INSERT OR REPLACE INTO sync_marks(oid, mark) SELECT oid, (SELECT mark FROM sync_clock)"
        " FROM pim_contacts WHERE NOT " +
        pim::table::pending_row("pim_contacts") +
        ";"
        "INSERT OR REPLACE INTO sync_marks(oid, mark) SELECT oid, (SELECT mark FROM sync_clock)"
        " FROM sync_items;";
    return m_db.exec(sql.c_str());
}

store::Status SyncState::clear_mark(std::int64_t oid, std::optional<std::int64_t> mark)
{
    if (!mark)
        return run(m_db, "DELETE FROM sync_marks WHERE oid = ?", [&](store::Statement& st) { st.bind(1, oid); });
    return run(m_db, "DELETE FROM sync_marks WHERE oid = ? AND mark = ?",
               [&](store::Statement& st) { st.bind(1, oid).bind(2, *mark); });
}

store::Result<std::vector<Mark>> SyncState::marks_after(const Mark& after, size_t limit)
{
    auto query = m_db.prepare("SELECT oid, mark FROM sync_marks WHERE (mark, oid) > (?, ?) ORDER BY mark, oid LIMIT ?");
    if (!query.ok())
        return query.status();
    query->bind(1, after.mark).bind(2, after.oid).bind(3, std::int64_t(limit));
    std::vector<Mark> marks;
    store::Status s = store::for_each_row(query.value(), [&](const store::Statement& r) {
        marks.push_back({ r.int64(0), r.int64(1) });
    });
    if (!s.ok())
        return s;
    return marks;
}

store::Result<std::vector<std::int64_t>> SyncState::unsynced_marked()
{
    auto query = m_db.prepare(
        "SELECT m.oid FROM sync_marks m LEFT JOIN sync_items i ON i.oid = m.oid WHERE i.oid IS NULL");
    if (!query.ok())
        return query.status();
    std::vector<std::int64_t> oids;
    store::Status s = store::for_each_row(query.value(),
                                          [&](const store::Statement& r) { oids.push_back(r.int64(0)); });
    if (!s.ok())
        return s;
    return oids;
}

} // namespace vq::sync
