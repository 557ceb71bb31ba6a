// The contact tables. Contacts are kept in the order of their collation keys (the table's primary
// key), so reading them all in file-as order is one sequential scan, linear however many there are.
#include "pim/contact_table.h"

#include <algorithm>

namespace vq::pim::table {

namespace {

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

    // Every field of a phone's contact store; the lines of a card that no field holds; imports
    // whose rows nobody sees until the import is done (ids never reused, so a finished import's
    // rows cannot be hidden again by a new one).
    "ALTER TABLE pim_contacts ADD COLUMN formatted_name TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE pim_contacts ADD COLUMN title TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE pim_contacts ADD COLUMN middle_name TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE pim_contacts ADD COLUMN suffix TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE pim_contacts ADD COLUMN nickname TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE pim_contacts ADD COLUMN department TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE pim_contacts ADD COLUMN job_title TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE pim_contacts ADD COLUMN office TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE pim_contacts ADD COLUMN home_fax TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE pim_contacts ADD COLUMN business_fax TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE pim_contacts ADD COLUMN pager TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE pim_contacts ADD COLUMN car TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE pim_contacts ADD COLUMN radio TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE pim_contacts ADD COLUMN assistant TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE pim_contacts ADD COLUMN company_main TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE pim_contacts ADD COLUMN home_street TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE pim_contacts ADD COLUMN home_city TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE pim_contacts ADD COLUMN home_region TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE pim_contacts ADD COLUMN home_postal_code TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE pim_contacts ADD COLUMN home_country TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE pim_contacts ADD COLUMN business_street TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE pim_contacts ADD COLUMN business_city TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE pim_contacts ADD COLUMN business_region TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE pim_contacts ADD COLUMN business_postal_code TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE pim_contacts ADD COLUMN business_country TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE pim_contacts ADD COLUMN other_street TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE pim_contacts ADD COLUMN other_city TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE pim_contacts ADD COLUMN other_region TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE pim_contacts ADD COLUMN other_postal_code TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE pim_contacts ADD COLUMN other_country TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE pim_contacts ADD COLUMN spouse TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE pim_contacts ADD COLUMN children TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE pim_contacts ADD COLUMN anniversary REAL;"
    "ALTER TABLE pim_contacts ADD COLUMN import_id INTEGER;"
    "CREATE TABLE pim_kept_lines(oid INTEGER PRIMARY KEY, lines BLOB NOT NULL);"
    "CREATE TABLE pim_imports(id INTEGER PRIMARY KEY AUTOINCREMENT, pid INTEGER NOT NULL,"
    " first_oid INTEGER NOT NULL DEFAULT 0, last_oid INTEGER NOT NULL DEFAULT 0);",
};

std::string columns(int from, int to, const char* prefix, const char* suffix)
{
    std::string s;
    for (int i = from; i < to; ++i)
        s += std::string(s.empty() ? "" : ", ") + prefix + fields()[i].column + suffix;
    return s;
}

// Most of a contact's fields are empty: those are bound as NULL, which costs no copy, and the
// statements write them as ''. Most others are ASCII, which needs no conversion to the store's
// UTF-8 but a narrowing copy.
void bind_text(store::Statement& s, int index, const std::u16string& text)
{
    if (text.empty()) {
        s.bind_null(index);
        return;
    }
    if (std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= 0x80; })) {
        s.bind(index, std::u16string_view(text));
        return;
    }
    thread_local std::string ascii;
    ascii.assign(text.size(), '\0');
    std::transform(text.begin(), text.end(), ascii.begin(), [](char16_t c) { return char(c); });
    s.bind(index, std::string_view(ascii)); // copied by the statement
}

void bind_date(store::Statement& s, int index, const std::optional<double>& date)
{
    if (date)
        s.bind(index, *date);
    else
        s.bind_null(index);
}

store::Status write_picture(store::Store& db, std::int64_t oid, const std::vector<std::uint8_t>* picture)
{
    if (!picture)
        return {};
    auto put = db.prepare("INSERT OR REPLACE INTO pim_pictures(oid, data) VALUES(?, ?)");
    if (!put.ok())
        return put.status();
    // A picture of 0 bytes is kept as one (an empty blob, not a missing row).
    return put->bind(1, oid).bind_blob(2, *picture).run();
}

store::Status write_kept_lines(store::Store& db, std::int64_t oid, const std::vector<std::string>& lines)
{
    if (lines.empty()) {
        auto drop = db.prepare("DELETE FROM pim_kept_lines WHERE oid = ?");
        return drop.ok() ? drop->bind(1, oid).run() : drop.status();
    }
    auto put = db.prepare("INSERT OR REPLACE INTO pim_kept_lines(oid, lines) VALUES(?, ?)");
    if (!put.ok())
        return put.status();
    std::string joined = joined_lines(lines);
    auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(joined.data()), joined.size());
    return put->bind(1, oid).bind_blob(2, bytes).run();
}

} // namespace

store::Status migrate(store::Store& db) { return db.migrate("pim", k_migrations); }

const char k_visible[] = "(import_id IS NULL OR import_id NOT IN (SELECT id FROM pim_imports))";

const std::string& select_listed()
{
    static const std::string sql =
        "SELECT oid, file_as_given, birthday, " + columns(0, k_listed_count, "", "") + " FROM pim_contacts";
    return sql;
}

std::string select_complete(bool with_picture)
{
    return "SELECT c.oid, c.file_as_given, c.birthday, c.anniversary, k.lines, " +
        std::string(with_picture ? "p.data, " : "NULL, ") + columns(0, k_field_count, "c.", "") +
        " FROM pim_contacts c LEFT JOIN pim_kept_lines k ON k.oid = c.oid" +
        (with_picture ? " LEFT JOIN pim_pictures p ON p.oid = c.oid" : "");
}

Contact complete_of(const store::Statement& row, std::optional<std::vector<std::uint8_t>>* picture)
{
    Contact c;
    c.oid = static_cast<CEOID>(row.int64(0));
    c.file_as_given = row.int64(1) != 0;
    if (!row.is_null(2))
        c.birthday = row.real(2);
    if (!row.is_null(3))
        c.anniversary = row.real(3);
    if (!row.is_null(4)) {
        std::vector<std::uint8_t> lines = row.blob(4);
        c.kept_lines = split_lines(std::string_view(reinterpret_cast<const char*>(lines.data()), lines.size()));
    }
    if (picture && !row.is_null(5))
        *picture = row.blob(5);
    for (int i = 0; i < k_field_count; ++i)
        c.text[i] = row.text16(k_complete_first_text + i);
    return c;
}

store::Result<std::int64_t> take_oids(store::Store& db, std::int64_t count)
{
    auto take = db.prepare("INSERT INTO pim_settings(name, value) VALUES('last_oid', ?1) ON CONFLICT(name)"
                           " DO UPDATE SET value = CAST(value AS INTEGER) + ?1 RETURNING CAST(value AS INTEGER)");
    if (!take.ok())
        return take.status();
    auto row = take->bind(1, count).step();
    if (!row.ok())
        return row.status();
    std::int64_t last = take->int64(0);
    if (store::Status s = take->run(); !s.ok())
        return s;
    if (last - count + 1 <= 0 || last >= 0xFFFFFFFF)
        return store::Status(store::Fault::full, "no oid is left");
    return last - count + 1;
}

store::Status insert(store::Store& db, const Contact& c, std::int64_t oid, std::optional<std::int64_t> import_id,
                     const std::vector<std::uint8_t>* picture, const std::vector<std::uint8_t>& sort_key)
{
    static const std::string sql = [] {
        std::string s = "INSERT INTO pim_contacts(file_as_given, sort_key, birthday, anniversary, import_id, " +
            columns(0, k_field_count, "", "") + ", oid) VALUES(?, ?, ?, ?, ?";
        for (int i = 0; i < k_field_count; ++i)
            s += ", coalesce(?, '')";
        return s + ", ?)";
    }();
    auto write = db.prepare(sql);
    if (!write.ok())
        return write.status();
    write->bind(1, std::int64_t(c.file_as_given)).bind_blob(2, sort_key);
    bind_date(write.value(), 3, c.birthday);
    bind_date(write.value(), 4, c.anniversary);
    write->bind(5, import_id);
    for (int i = 0; i < k_field_count; ++i)
        bind_text(write.value(), 6 + i, c.text[i]);
    write->bind(6 + k_field_count, oid);
    if (store::Status s = write->run(); !s.ok())
        return s;
    if (!c.kept_lines.empty())
        if (store::Status s = write_kept_lines(db, oid, c.kept_lines); !s.ok())
            return s;
    return write_picture(db, oid, picture);
}

store::Status update(store::Store& db, const Contact& c, const std::vector<std::uint8_t>& sort_key,
                     const std::vector<std::uint8_t>* picture)
{
    // A contact read from a collection's row holds only the listed fields: the others stay as stored.
    auto statement = [](bool complete) {
        std::string s = "UPDATE pim_contacts SET file_as_given = ?, sort_key = ?, birthday = ?";
        s += complete ? ", anniversary = ?, " + columns(0, k_field_count, "", " = coalesce(?, '')")
                      : ", " + columns(0, k_listed_count, "", " = coalesce(?, '')");
        return s + " WHERE oid = ? AND " + k_visible + " RETURNING oid";
    };
    static const std::string complete_sql = statement(true), listed_sql = statement(false);
    auto write = db.prepare(c.complete ? complete_sql : listed_sql);
    if (!write.ok())
        return write.status();
    write->bind(1, std::int64_t(c.file_as_given)).bind_blob(2, sort_key);
    bind_date(write.value(), 3, c.birthday);
    int at = 4;
    if (c.complete)
        bind_date(write.value(), at++, c.anniversary);
    for (int i = 0; i < (c.complete ? k_field_count : k_listed_count); ++i)
        bind_text(write.value(), at++, c.text[i]);
    write->bind(at, std::int64_t(c.oid));
    auto done = write->step();
    if (!done.ok())
        return done.status();
    if (!done.value())
        return store::Status(store::Fault::not_found, "the contact was deleted");
    if (store::Status s = write->run(); !s.ok())
        return s;
    if (c.complete)
        if (store::Status s = write_kept_lines(db, c.oid, c.kept_lines); !s.ok())
            return s;
    return write_picture(db, c.oid, picture);
}

std::string joined_lines(const std::vector<std::string>& lines)
{
    std::string joined;
    for (const auto& line : lines)
        joined += line + "\n";
    return joined;
}

std::vector<std::string> split_lines(std::string_view joined)
{
    std::vector<std::string> lines;
    for (size_t at = 0; at < joined.size();) {
        size_t end = joined.find('\n', at);
        if (end == std::string_view::npos)
            end = joined.size();
        lines.emplace_back(joined.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

} // namespace vq::pim::table
