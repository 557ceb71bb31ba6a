// Contact rows. Texts are kept whole, whatever their length; unset texts are empty. The effective
// file-as name and its collation key are written with every save, so reads never derive or sort.
#include "pim/records.h"

#include "pim/sort_key.h"
#include "base/utf.h"
#include "fs/device.h"
#include "fs/device_store.h"
#include "locale/settings.h"
#include "store/change_feed.h"
#include "store/rows.h"

#include <platform/locale.h>

#include <algorithm>

namespace vq::pim {

namespace {

// Contacts are kept in the order of their collation keys (the table's primary key), so reading
// them all in file-as order is one sequential scan, linear however many there are. Oids are
// never reused: the last one handed out is kept in pim_settings.
constexpr const char* k_migrations[] = {
    "CREATE TABLE pim_contacts(sort_key BLOB NOT NULL, oid INTEGER NOT NULL UNIQUE,"
    " file_as_given INTEGER NOT NULL DEFAULT 0, birthday REAL,"
    " file_as TEXT NOT NULL DEFAULT '', first_name TEXT NOT NULL DEFAULT '', last_name TEXT NOT NULL DEFAULT '',"
    " company TEXT NOT NULL DEFAULT '', mobile TEXT NOT NULL DEFAULT '', business TEXT NOT NULL DEFAULT '',"
    " home TEXT NOT NULL DEFAULT '', business2 TEXT NOT NULL DEFAULT '', home2 TEXT NOT NULL DEFAULT '',"
    " email1 TEXT NOT NULL DEFAULT '', email2 TEXT NOT NULL DEFAULT '', email3 TEXT NOT NULL DEFAULT '',"
    " web_page TEXT NOT NULL DEFAULT '', categories TEXT NOT NULL DEFAULT '', body TEXT NOT NULL DEFAULT '',"
    " im1 TEXT NOT NULL DEFAULT '', im2 TEXT NOT NULL DEFAULT '', im3 TEXT NOT NULL DEFAULT '',"
    " PRIMARY KEY(sort_key, oid)) WITHOUT ROWID;"
    "CREATE TABLE pim_pictures(oid INTEGER PRIMARY KEY, data BLOB NOT NULL);"
    "CREATE TABLE pim_categories(name TEXT PRIMARY KEY);"
    "CREATE TABLE pim_settings(name TEXT PRIMARY KEY, value TEXT NOT NULL);",
};

const std::string& text_columns()
{
    static const std::string columns = [] {
        std::string s;
        for (const auto& f : fields())
            s += std::string(s.empty() ? "" : ", ") + f.column;
        return s;
    }();
    return columns;
}

// Columns 0..2 are oid, file_as_given, birthday; the texts follow.
const std::string& select_contacts()
{
    static const std::string sql = "SELECT oid, file_as_given, birthday, " + text_columns() + " FROM pim_contacts";
    return sql;
}

Contact contact_of(const store::Statement& row)
{
    Contact c;
    c.oid = static_cast<CEOID>(row.int64(0));
    c.file_as_given = row.int64(1) != 0;
    if (!row.is_null(2))
        c.birthday = row.real(2);
    for (int i = 0; i < k_field_count; ++i)
        c.text[i] = row.text16(3 + i);
    return c;
}

std::u16string trimmed(std::u16string_view s)
{
    size_t a = s.find_first_not_of(u" \t");
    if (a == std::u16string_view::npos)
        return {};
    size_t b = s.find_last_not_of(u" \t");
    return std::u16string(s.substr(a, b - a + 1));
}

// Whether the stored sort keys were made for `locale`.
store::Result<bool> keys_made_for(store::Store& db, const std::string& locale)
{
    bool same = false;
    store::Status s = db.read([&]() -> store::Status {
        auto current = db.prepare("SELECT value FROM pim_settings WHERE name = 'collation'");
        if (!current.ok())
            return current.status();
        auto row = current->step();
        if (!row.ok())
            return row.status();
        same = row.value() && current->text(0) == locale;
        return current->run();
    });
    if (!s.ok())
        return s;
    return same;
}

// Remakes the stored sort keys when the user's locale changed since they were made. A logon
// otherwise only reads, so it does not wait for another process that is writing.
store::Status refresh_sort_keys(store::Store& db)
{
    std::string locale = vq::locale::user_locale();
    auto same = keys_made_for(db, locale);
    if (!same.ok())
        return same.status();
    if (same.value())
        return {};
    return db.write([&]() -> store::Status {
        std::vector<std::pair<std::int64_t, std::u16string>> names;
        auto all = db.prepare("SELECT oid, file_as FROM pim_contacts");
        if (!all.ok())
            return all.status();
        if (store::Status s = store::for_each_row(all.value(), [&](const store::Statement& r) {
                names.emplace_back(r.int64(0), r.text16(1));
            });
            !s.ok())
            return s;
        for (const auto& [oid, name] : names) {
            auto update = db.prepare("UPDATE pim_contacts SET sort_key = ? WHERE oid = ?");
            if (!update.ok())
                return update.status();
            auto key = sort_key(name, locale);
            if (store::Status s = update->bind_blob(1, key).bind(2, oid).run(); !s.ok())
                return s;
        }
        auto set = db.prepare("INSERT OR REPLACE INTO pim_settings(name, value) VALUES('collation', ?)");
        if (!set.ok())
            return set.status();
        return set->bind(1, std::string_view(locale)).run();
    });
}

store::Status record(store::Store& db, ChangeKind kind, CEOID oid)
{
    return store::record_change(db, k_change_topic, std::to_string(oid), static_cast<std::int64_t>(kind), std::nullopt);
}

} // namespace

store::Result<std::shared_ptr<store::Store>> open_pim()
{
    if (!vq::fs::make_device_root())
        return store::Status(store::Fault::cannot_open, "no device folder");
    auto db = vq::fs::open_device_store(vq::fs::device_root() + "/pim.vol", store::OpenMode::create);
    if (!db.ok())
        return db.status();
    if (store::Status s = db.value()->migrate("pim", k_migrations); !s.ok())
        return s;
    // A reload reads every contact through the sort index, in no order of the table's pages:
    // reading them through a memory map and keeping more of them cached keeps that linear.
    if (store::Status s = db.value()->exec("PRAGMA mmap_size = 268435456; PRAGMA cache_size = -32768"); !s.ok())
        return s;
    if (store::Status s = store::enable_changes(*db.value()); !s.ok())
        return s;
    if (store::Status s = refresh_sort_keys(*db.value()); !s.ok())
        return s;
    return db;
}

std::u16string derived_file_as(const Contact& c)
{
    const std::u16string& first = c[Field::first_name];
    const std::u16string& last = c[Field::last_name];
    if (!first.empty() && !last.empty())
        return last + u", " + first;
    if (!last.empty())
        return last;
    if (!first.empty())
        return first;
    return c[Field::company];
}

std::vector<std::u16string> split_categories(std::u16string_view text)
{
    std::vector<std::u16string> names;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(u',', start);
        if (comma == std::u16string_view::npos)
            comma = text.size();
        std::u16string name = trimmed(text.substr(start, comma - start));
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
        start = comma + 1;
    }
    return names;
}

std::u16string normal_categories(std::u16string_view text)
{
    std::u16string joined;
    for (const auto& name : split_categories(text))
        joined += (joined.empty() ? u"" : u", ") + name;
    return joined;
}

store::Result<Contact> load_contact(store::Store& db, CEOID oid)
{
    std::optional<Contact> found;
    store::Status s = db.read([&]() -> store::Status {
        auto query = db.prepare(select_contacts() + " WHERE oid = ?");
        if (!query.ok())
            return query.status();
        auto row = query->bind(1, std::int64_t(oid)).step();
        if (!row.ok())
            return row.status();
        if (row.value())
            found = contact_of(query.value());
        return query->run();
    });
    if (!s.ok())
        return s;
    if (!found)
        return store::Status(store::Fault::not_found, "no contact " + std::to_string(oid));
    return std::move(*found);
}

namespace {

// Inside a write transaction: the oid after the last one handed out.
store::Result<std::int64_t> next_oid(store::Store& db)
{
    auto take = db.prepare("INSERT INTO pim_settings(name, value) VALUES('last_oid', '1') ON CONFLICT(name)"
                           " DO UPDATE SET value = CAST(value AS INTEGER) + 1 RETURNING CAST(value AS INTEGER)");
    if (!take.ok())
        return take.status();
    auto row = take->step();
    if (!row.ok())
        return row.status();
    std::int64_t oid = take->int64(0);
    if (store::Status s = take->run(); !s.ok())
        return s;
    if (oid <= 0 || oid >= 0xFFFFFFFF)
        return store::Status(store::Fault::full, "no oid is left");
    return oid;
}

// Inside a write transaction: inserts or updates one contact; the finished row in `row`.
store::Status write_contact(store::Store& db, Contact& row, const std::vector<std::uint8_t>* picture)
{
    row[Field::categories] = normal_categories(row[Field::categories]);
    if (!row.file_as_given || row[Field::file_as].empty()) {
        row.file_as_given = false;
        row[Field::file_as] = derived_file_as(row);
    }
    std::vector<std::uint8_t> key = sort_key(row[Field::file_as], vq::locale::user_locale());
    std::string sql;
    if (row.oid) {
        sql = "UPDATE pim_contacts SET file_as_given = ?, sort_key = ?, birthday = ?";
        for (const auto& f : fields())
            sql += std::string(", ") + f.column + " = ?";
        sql += " WHERE oid = ? RETURNING oid";
    } else {
        sql = "INSERT INTO pim_contacts(file_as_given, sort_key, birthday, " + text_columns() + ", oid) VALUES(?, ?, ?";
        for (int i = 0; i < k_field_count; ++i)
            sql += ", ?";
        sql += ", ?) RETURNING oid";
    }
    auto write = db.prepare(sql);
    if (!write.ok())
        return write.status();
    write->bind(1, std::int64_t(row.file_as_given)).bind_blob(2, key);
    if (row.birthday)
        write->bind(3, *row.birthday);
    else
        write->bind_null(3);
    for (int i = 0; i < k_field_count; ++i)
        write->bind(4 + i, std::u16string_view(row.text[i]));
    if (row.oid) {
        write->bind(4 + k_field_count, std::int64_t(row.oid));
    } else {
        auto oid = next_oid(db);
        if (!oid.ok())
            return oid.status();
        write->bind(4 + k_field_count, oid.value());
    }
    auto done = write->step();
    if (!done.ok())
        return done.status();
    if (!done.value())
        return store::Status(store::Fault::not_found, "the contact was deleted");
    CEOID oid = static_cast<CEOID>(write->int64(0));
    if (store::Status r = write->run(); !r.ok())
        return r;
    if (picture) {
        auto put = db.prepare("INSERT OR REPLACE INTO pim_pictures(oid, data) VALUES(?, ?)");
        if (!put.ok())
            return put.status();
        // A picture of 0 bytes is kept as one (an empty blob, not a missing row).
        if (store::Status r = put->bind(1, std::int64_t(oid)).bind_blob(2, *picture).run(); !r.ok())
            return r;
    }
    if (store::Status r = record(db, row.oid ? ChangeKind::changed : ChangeKind::created, oid); !r.ok())
        return r;
    row.oid = oid;
    return {};
}

} // namespace

store::Status save_contact(store::Store& db, Contact& c, const std::vector<std::uint8_t>* picture)
{
    Contact row = c;
    store::Status s = db.write([&] { return write_contact(db, row, picture); });
    if (s.ok())
        c = std::move(row);
    return s;
}

store::Status save_contacts(store::Store& db, std::vector<NewRecord>& records)
{
    std::vector<Contact> rows;
    rows.reserve(records.size());
    store::Status s = db.write([&]() -> store::Status {
        rows.clear();
        for (auto& r : records) {
            rows.push_back(r.contact);
            if (store::Status w = write_contact(db, rows.back(), r.picture ? &*r.picture : nullptr); !w.ok())
                return w;
        }
        return {};
    });
    if (s.ok())
        for (size_t i = 0; i < records.size(); ++i)
            records[i].contact = std::move(rows[i]);
    return s;
}

store::Status delete_contact(store::Store& db, CEOID oid)
{
    return db.write([&]() -> store::Status {
        auto del = db.prepare("DELETE FROM pim_contacts WHERE oid = ? RETURNING oid");
        if (!del.ok())
            return del.status();
        auto row = del->bind(1, std::int64_t(oid)).step();
        if (!row.ok())
            return row.status();
        if (!row.value())
            return store::Status(store::Fault::not_found, "no contact " + std::to_string(oid));
        if (store::Status r = del->run(); !r.ok())
            return r;
        auto pic = db.prepare("DELETE FROM pim_pictures WHERE oid = ?");
        if (!pic.ok())
            return pic.status();
        if (store::Status r = pic->bind(1, std::int64_t(oid)).run(); !r.ok())
            return r;
        return record(db, ChangeKind::deleted, oid);
    });
}

store::Result<std::optional<std::vector<std::uint8_t>>> load_picture(store::Store& db, CEOID oid)
{
    std::optional<std::vector<std::uint8_t>> picture;
    store::Status s = db.read([&]() -> store::Status {
        auto query = db.prepare("SELECT data FROM pim_pictures WHERE oid = ?");
        if (!query.ok())
            return query.status();
        auto row = query->bind(1, std::int64_t(oid)).step();
        if (!row.ok())
            return row.status();
        if (row.value())
            picture = query->blob(0);
        return query->run();
    });
    if (!s.ok())
        return s;
    return picture;
}

Contact ContactRows::contact(size_t row) const
{
    Contact c;
    const Head& head = m_heads[row];
    c.oid = head.oid;
    c.file_as_given = head.file_as_given;
    c.birthday = head.birthday;
    for (int i = 0; i < k_field_count; ++i)
        c.text[i] = vq::base::utf8_to_utf16(text(row, static_cast<Field>(i)));
    return c;
}

// One scan of the table in its own order, which is file-as order (equal keys by oid).
store::Result<ContactRows> list_rows(store::Store& db, const std::vector<Restriction>& where)
{
    ContactRows read;
    store::Status s = db.read([&]() -> store::Status {
        std::vector<std::u16string> values;
        // The picture flag follows the texts, read in the same snapshot as the row.
        std::string sql = "SELECT oid, file_as_given, birthday, " + text_columns() +
                          ", EXISTS(SELECT 1 FROM pim_pictures WHERE pim_pictures.oid = pim_contacts.oid)"
                          " FROM pim_contacts";
        for (size_t i = 0; i < where.size(); ++i)
            sql += (i ? " AND (" : " WHERE (") + sql_condition(where[i], values) + ")";
        sql += " ORDER BY sort_key, oid";
        auto query = db.prepare(sql);
        if (!query.ok())
            return query.status();
        for (size_t i = 0; i < values.size(); ++i)
            query->bind(int(i + 1), std::u16string_view(values[i]));
        return store::for_each_row(query.value(), [&](const store::Statement& r) {
            read.m_heads.push_back({ static_cast<CEOID>(r.int64(0)), r.int64(1) != 0, r.int64(3 + k_field_count) != 0,
                                     r.is_null(2) ? std::nullopt : std::optional<double>(r.real(2)) });
            for (int i = 0; i < k_field_count; ++i) {
                read.m_starts.push_back(read.m_texts.size());
                read.m_texts += r.text_view(3 + i);
            }
            read.m_starts.push_back(read.m_texts.size());
        });
    });
    if (!s.ok())
        return s;
    return read;
}

store::Result<std::vector<Contact>> list_contacts(store::Store& db, const std::vector<Restriction>& where)
{
    auto rows = list_rows(db, where);
    if (!rows.ok())
        return rows.status();
    std::vector<Contact> contacts;
    contacts.reserve(rows.value().size());
    for (size_t i = 0; i < rows.value().size(); ++i)
        contacts.push_back(rows.value().contact(i));
    return contacts;
}

store::Result<std::vector<std::u16string>> folder_categories(store::Store& db)
{
    std::vector<std::u16string> names;
    store::Status s = db.read([&]() -> store::Status {
        auto used = db.prepare("SELECT DISTINCT categories FROM pim_contacts WHERE categories <> ''"
                               " UNION SELECT name FROM pim_categories");
        if (!used.ok())
            return used.status();
        return store::for_each_row(used.value(), [&](const store::Statement& r) {
            for (auto& name : split_categories(r.text16(0)))
                names.push_back(std::move(name));
        });
    });
    if (!s.ok())
        return s;
    std::sort(names.begin(), names.end(), [](const std::u16string& a, const std::u16string& b) {
        return lstrcmpW(a.c_str(), b.c_str()) < 0;
    });
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

store::Status define_categories(store::Store& db, std::u16string_view list)
{
    return db.write([&]() -> store::Status {
        for (const auto& name : split_categories(list)) {
            auto put = db.prepare("INSERT OR IGNORE INTO pim_categories(name) VALUES(?)");
            if (!put.ok())
                return put.status();
            if (store::Status r = put->bind(1, std::u16string_view(name)).run(); !r.ok())
                return r;
        }
        return {};
    });
}

} // namespace vq::pim
