// The contact tables. Contacts are kept in the order of their collation keys (the table's primary
// key), so reading them all in file-as order is one sequential scan, linear however many there are.
#include "pim/contact_table.h"

#include "pim/number_lookup.h"

#include <algorithm>
#include <iterator>

namespace vq::pim::table {

namespace {

// number_key() of the text `x` as SQL, for the migrations that made the number indexes and that
// keyed the numbers stored before the program wrote their keys.
#define VQ_PIM_NUMBER_KEY(x)                                                                                   \
    "substr(replace(replace(replace(replace(replace(replace(replace(replace(" x ", ' ', ''), char(160), ''), " \
    "'-', ''), '(', ''), ')', ''), '.', ''), '/', ''), '+', ''), -5)"

// A contact's numbers' keys, as the migration makes them from the stored numbers.
#define VQ_PIM_KEYS_OF(column) "SELECT " VQ_PIM_NUMBER_KEY(column) ", oid FROM pim_contacts WHERE " column " <> ''"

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

    // Every field of a phone's contact store: those collections do not read, the anniversary and
    // the lines of a card that no field holds in a table of their own, a row for each contact
    // that has any, so that reading a collection reads no more than it did. Imports whose rows
    // nobody sees until the import is done (ids never reused, so that a finished import's rows
    // cannot be hidden again by a new one).
    "ALTER TABLE pim_contacts ADD COLUMN import_id INTEGER;"
    "CREATE TABLE pim_details(oid INTEGER PRIMARY KEY, anniversary REAL, kept_lines BLOB,"
    " formatted_name TEXT NOT NULL DEFAULT '',"
    " title TEXT NOT NULL DEFAULT '', middle_name TEXT NOT NULL DEFAULT '',"
    " suffix TEXT NOT NULL DEFAULT '', nickname TEXT NOT NULL DEFAULT '',"
    " department TEXT NOT NULL DEFAULT '', job_title TEXT NOT NULL DEFAULT '',"
    " office TEXT NOT NULL DEFAULT '', home_fax TEXT NOT NULL DEFAULT '',"
    " business_fax TEXT NOT NULL DEFAULT '', pager TEXT NOT NULL DEFAULT '',"
    " car TEXT NOT NULL DEFAULT '', radio TEXT NOT NULL DEFAULT '',"
    " assistant TEXT NOT NULL DEFAULT '', company_main TEXT NOT NULL DEFAULT '',"
    " home_street TEXT NOT NULL DEFAULT '', home_city TEXT NOT NULL DEFAULT '',"
    " home_region TEXT NOT NULL DEFAULT '', home_postal_code TEXT NOT NULL DEFAULT '',"
    " home_country TEXT NOT NULL DEFAULT '', business_street TEXT NOT NULL DEFAULT '',"
    " business_city TEXT NOT NULL DEFAULT '', business_region TEXT NOT NULL DEFAULT '',"
    " business_postal_code TEXT NOT NULL DEFAULT '', business_country TEXT NOT NULL DEFAULT '',"
    " other_street TEXT NOT NULL DEFAULT '', other_city TEXT NOT NULL DEFAULT '',"
    " other_region TEXT NOT NULL DEFAULT '', other_postal_code TEXT NOT NULL DEFAULT '',"
    " other_country TEXT NOT NULL DEFAULT '', spouse TEXT NOT NULL DEFAULT '',"
    " children TEXT NOT NULL DEFAULT '');"
    "CREATE TABLE pim_imports(id INTEGER PRIMARY KEY AUTOINCREMENT, pid INTEGER NOT NULL,"
    " first_oid INTEGER NOT NULL DEFAULT 0, last_oid INTEGER NOT NULL DEFAULT 0);",

    // The card each contact came from, as its lines. Contacts of no name or company are named by
    // what reaches them (naming_address()), and the sort keys are made again for those names.
    "ALTER TABLE pim_details ADD COLUMN card_lines BLOB;"
    "UPDATE pim_contacts SET file_as = coalesce("
    " (SELECT nullif(d.nickname, '') FROM pim_details d WHERE d.oid = pim_contacts.oid),"
    " nullif(email1, ''), nullif(email2, ''), nullif(email3, ''),"
    " nullif(substr(im1, instr(im1, ':') + 1), ''), nullif(substr(im2, instr(im2, ':') + 1), ''),"
    " nullif(substr(im3, instr(im3, ':') + 1), ''), web_page)"
    " WHERE file_as = '' AND file_as_given = 0;"
    "DELETE FROM pim_settings WHERE name = 'collation';",

    // Which contacts have a picture, without reading the pictures' table: its rows hold the
    // pictures' first bytes, so its oids alone lie on as many pages as the contacts do.
    "CREATE INDEX pim_pictures_oid ON pim_pictures(oid);",

    // The five telephone numbers by their last digits, for finding a caller's contact without
    // reading every contact (number_lookup.h); a contact without a number is in no index.
    "CREATE INDEX pim_mobile_key ON pim_contacts(" VQ_PIM_NUMBER_KEY(
        "mobile") ") WHERE mobile <> '';"
                  "CREATE INDEX pim_business_key ON pim_contacts(" VQ_PIM_NUMBER_KEY(
                      "business") ") WHERE business <> '';"
                                  "CREATE INDEX pim_home_key ON pim_contacts(" VQ_PIM_NUMBER_KEY(
                                      "home") ") WHERE home <> '';"
                                              "CREATE INDEX pim_business2_key ON pim_contacts(" VQ_PIM_NUMBER_KEY(
                                                  "business2") ") WHERE business2 <> '';"
                                                               "CREATE INDEX pim_home2_key ON pim_contacts(" VQ_PIM_NUMBER_KEY(
                                                                   "home2") ") WHERE home2 <> '';",

    // A process that opens the store in a state no check knew checks these, most of the file and
    // read a contact at a time, only before its first write (store.cpp).
    VQ_STORE_CHECKED_APART("('pim_pictures'), ('pim_details')"),

    // The numbers' keys in a table of their own, each with its contact, in place of the indexes
    // of the number columns: the writer works the keys out (number_key()), where each index
    // worked its key out in SQL at every write, and the keys of a contact's numbers lie on a few
    // small pages, where each index entry carried the contact's sort key. (Its column is not
    // named oid: the sync marks the contacts of the tables that have one when they change.)
    // A contact's keys go with it.
    "DROP INDEX pim_mobile_key; DROP INDEX pim_business_key; DROP INDEX pim_home_key;"
    " DROP INDEX pim_business2_key; DROP INDEX pim_home2_key;"
    "CREATE TABLE pim_number_keys(key TEXT NOT NULL, contact INTEGER NOT NULL, PRIMARY KEY(key, contact)) WITHOUT ROWID;"
    "CREATE INDEX pim_number_keys_contact ON pim_number_keys(contact);"
    "INSERT OR IGNORE INTO pim_number_keys " VQ_PIM_KEYS_OF("mobile") " UNION ALL " VQ_PIM_KEYS_OF("business") " UNION ALL " VQ_PIM_KEYS_OF(
        "home") " UNION ALL " VQ_PIM_KEYS_OF("business2") " UNION ALL " VQ_PIM_KEYS_OF("home2") ";"
                                                                                                "CREATE TRIGGER pim_number_keys_of_deleted AFTER DELETE ON pim_contacts"
                                                                                                " BEGIN DELETE FROM pim_number_keys WHERE contact = OLD.oid; END;",
};

// Lists the columns of fields `from` up to but not including `to`, each between prefix and suffix.
// For columns a and b, the prefix "c." gives "c.a, c.b", and the suffix " = ?" gives "a = ?, b =
// ?".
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
    // One character beyond ASCII sends the whole text the UTF-16 way, because narrowing would cut
    // it to a wrong byte.
    if (std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= 0x80; })) {
        s.bind(index, std::u16string_view(text));
        return;
    }
    // The buffer is kept per thread, so once it has grown, binding field after field seldom
    // allocates.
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

// VALUES(?, ... ) for `count` parameters, those from `texts` on written '' when NULL.
std::string values(int count, int texts)
{
    // values(4, 2) gives " VALUES(?, ?, coalesce(?, ''), coalesce(?, ''))". The coalesce is needed
    // because a NULL written explicitly breaks NOT NULL; the column's default does not step in.
    std::string s = " VALUES(";
    for (int i = 0; i < count; ++i)
        s += std::string(i ? ", " : "") + (i >= texts ? "coalesce(?, '')" : "?");
    return s + ")";
}

// The keys of the contact's numbers (a new contact's, or one whose old keys are gone), in one
// statement: a number left empty has no key.
store::Status write_number_keys(store::Store& db, std::int64_t oid, const Contact& c)
{
    static_assert(std::size(k_numbers) == 5);
    auto put = db.prepare("INSERT OR IGNORE INTO pim_number_keys(key, contact) SELECT column1, ?6" // two may share one
                          " FROM (VALUES(?1), (?2), (?3), (?4), (?5)) WHERE column1 IS NOT NULL");
    if (!put.ok())
        return put.status();
    std::u16string keys[std::size(k_numbers)];
    for (int i = 0; i < int(std::size(k_numbers)); ++i) {
        if (c[k_numbers[i]].empty()) {
            put->bind_null(i + 1);
            continue;
        }
        keys[i] = number_key(c[k_numbers[i]]);
        put->bind(i + 1, std::u16string_view(keys[i]));
    }
    return put->bind(6, oid).run();
}

store::Status write_picture(store::Store& db, std::int64_t oid, const std::vector<std::uint8_t>* picture)
{
    // No picture given means no change: a stored one stays.
    if (!picture)
        return {};
    auto put = db.prepare("INSERT OR REPLACE INTO pim_pictures(oid, data) VALUES(?, ?)");
    if (!put.ok())
        return put.status();
    // A picture of 0 bytes is kept as one (an empty blob, not a missing row).
    return put->bind(1, oid).bind_blob(2, *picture).run();
}

bool has_details(const Contact& c)
{
    for (int i = k_listed_count; i < k_field_count; ++i)
        if (!c.text[i].empty())
            return true;
    return c.anniversary || !c.kept_lines.empty() || !c.card_lines.empty();
}

void bind_lines(store::Statement& s, int index, const std::vector<std::string>& lines)
{
    if (lines.empty()) {
        s.bind_null(index);
        return;
    }
    std::string joined = joined_lines(lines);
    s.bind_blob(index, std::span(reinterpret_cast<const std::uint8_t*>(joined.data()), joined.size()));
}

std::vector<std::string> lines_in(const store::Statement& row, int column)
{
    if (row.is_null(column))
        return {};
    std::vector<std::uint8_t> lines = row.blob(column);
    return split_lines(std::string_view(reinterpret_cast<const char*>(lines.data()), lines.size()));
}

// The contact's row of pim_details: written when it has anything for one, removed otherwise
// (`replace`: a row may be there already).
store::Status write_details(store::Store& db, std::int64_t oid, const Contact& c, bool replace)
{
    if (!has_details(c)) {
        if (!replace)
            return {};
        auto drop = db.prepare("DELETE FROM pim_details WHERE oid = ?");
        return drop.ok() ? drop->bind(1, oid).run() : drop.status();
    }
    static const std::string sql = "INSERT OR REPLACE INTO pim_details(oid, anniversary, kept_lines, card_lines, " +
                                   columns(k_listed_count, k_field_count, "", "") + ")" +
                                   values(4 + k_field_count - k_listed_count, 4);
    auto put = db.prepare(sql);
    if (!put.ok())
        return put.status();
    put->bind(1, oid);
    bind_date(put.value(), 2, c.anniversary);
    bind_lines(put.value(), 3, c.kept_lines);
    bind_lines(put.value(), 4, c.card_lines);
    for (int i = k_listed_count; i < k_field_count; ++i)
        bind_text(put.value(), 5 + i - k_listed_count, c.text[i]);
    return put->run();
}

} // namespace

store::Status migrate(store::Store& db) { return db.migrate("pim", k_migrations); }

// Keeps out rows of an import that is still listed in pim_imports; deleting the import's row there
// shows all its contacts at once. The IS NULL test is needed because NULL NOT IN a non-empty list
// is NULL, which WHERE treats as false. The outer brackets let the condition be joined with AND.
const char k_visible[] = "(import_id IS NULL OR import_id NOT IN (SELECT id FROM pim_imports))";

// The opposite of k_visible, for a row named by its alias. The NOT NULL test makes the result a
// plain false for contacts that came from no import.
std::string pending_row(std::string_view row)
{
    std::string r(row);
    return "(" + r + ".import_id IS NOT NULL AND " + r + ".import_id IN (SELECT id FROM pim_imports))";
}

std::string pending_oid(std::string_view oid)
{
    return "EXISTS (SELECT 1 FROM pim_contacts pending WHERE pending.oid = " + std::string(oid) + " AND " +
           pending_row("pending") + ")";
}

std::string finished_import_oids()
{
    // OLD exists only inside a trigger, here one on pim_imports, whose columns it names. The oid
    // range lets SQLite use the index behind UNIQUE, and the import_id test leaves out other
    // contacts within the range.
    return "SELECT oid FROM pim_contacts WHERE oid BETWEEN OLD.first_oid AND OLD.last_oid AND import_id = OLD.id";
}

std::string select_complete(bool with_picture)
{
    return "SELECT c.oid, c.file_as_given, c.birthday, d.anniversary, d.kept_lines, d.card_lines, " +
           std::string(with_picture ? "p.data, " : "NULL, ") + columns(0, k_listed_count, "c.", "") + ", " +
           columns(k_listed_count, k_field_count, "d.", "") +
           " FROM pim_contacts c LEFT JOIN pim_details d ON d.oid = c.oid" +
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
    c.kept_lines = lines_in(row, 4);
    c.card_lines = lines_in(row, 5);
    if (picture && !row.is_null(6))
        *picture = row.blob(6);
    for (int i = 0; i < k_field_count; ++i)
        c.text[i] = row.text16(k_complete_first_text + i); // a contact without details has NULLs there
    return c;
}

store::Result<std::int64_t> take_oids(store::Store& db, std::int64_t count)
{
    // The counter and its increase are one statement, so two callers can't get the same range.
    // With 10 stored and a count of 3 it becomes 13, and the caller gets 11 as the first of 11, 12
    // and 13. The first use stores the count itself, so numbering starts at 1.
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
    // Oids must be above 0 and below 0xFFFFFFFF; a block that doesn't fit as a whole is refused.
    if (last - count + 1 <= 0 || last >= 0xFFFFFFFF)
        return store::Status(store::Fault::full, "no oid is left");
    return last - count + 1;
}

store::Status insert(store::Store& db, const Contact& c, std::int64_t oid, std::optional<std::int64_t> import_id,
                     const std::vector<std::uint8_t>* picture, const std::vector<std::uint8_t>& sort_key)
{
    static const std::string sql = "INSERT INTO pim_contacts(oid, file_as_given, sort_key, birthday, import_id, " +
                                   columns(0, k_listed_count, "", "") + ")" + values(5 + k_listed_count, 5);
    auto write = db.prepare(sql);
    if (!write.ok())
        return write.status();
    write->bind(1, oid).bind(2, std::int64_t(c.file_as_given)).bind_blob(3, sort_key);
    bind_date(write.value(), 4, c.birthday);
    write->bind(5, import_id);
    for (int i = 0; i < k_listed_count; ++i)
        bind_text(write.value(), 6 + i, c.text[i]);
    if (store::Status s = write->run(); !s.ok())
        return s;
    if (store::Status s = write_number_keys(db, oid, c); !s.ok())
        return s;
    if (store::Status s = write_details(db, oid, c, false); !s.ok())
        return s;
    return write_picture(db, oid, picture);
}

store::Status update(store::Store& db, const Contact& c, const std::vector<std::uint8_t>& sort_key,
                     const std::vector<std::uint8_t>* picture)
{
    static const std::string sql = "UPDATE pim_contacts SET file_as_given = ?, sort_key = ?, birthday = ?, " +
                                   columns(0, k_listed_count, "", " = coalesce(?, '')") + " WHERE oid = ? AND " +
                                   k_visible + " RETURNING oid";
    auto write = db.prepare(sql);
    if (!write.ok())
        return write.status();
    write->bind(1, std::int64_t(c.file_as_given)).bind_blob(2, sort_key);
    bind_date(write.value(), 3, c.birthday);
    for (int i = 0; i < k_listed_count; ++i)
        bind_text(write.value(), 4 + i, c.text[i]);
    write->bind(4 + k_listed_count, std::int64_t(c.oid));
    auto done = write->step();
    if (!done.ok())
        return done.status();
    if (!done.value())
        return store::Status(store::Fault::not_found, "the contact was deleted");
    if (store::Status s = write->run(); !s.ok())
        return s;
    auto drop_keys = db.prepare("DELETE FROM pim_number_keys WHERE contact = ?");
    if (!drop_keys.ok())
        return drop_keys.status();
    if (store::Status s = drop_keys->bind(1, std::int64_t(c.oid)).run(); !s.ok())
        return s;
    if (store::Status s = write_number_keys(db, std::int64_t(c.oid), c); !s.ok())
        return s;
    // A contact read from a collection's row holds only the listed fields: the rest stays as stored.
    if (c.complete)
        if (store::Status s = write_details(db, c.oid, c, true); !s.ok())
            return s;
    return write_picture(db, c.oid, picture);
}

store::Result<NamingDetails> naming_details_of(store::Store& db, CEOID oid)
{
    auto query = db.prepare("SELECT formatted_name, nickname FROM pim_details WHERE oid = ?");
    if (!query.ok())
        return query.status();
    auto row = query->bind(1, std::int64_t(oid)).step();
    if (!row.ok())
        return row.status();
    NamingDetails names;
    if (row.value())
        names = { query->text16(0), query->text16(1) };
    if (store::Status s = query->run(); !s.ok())
        return s;
    return names;
}

std::string joined_lines(const std::vector<std::string>& lines)
{
    size_t size = 0;
    for (const auto& line : lines)
        size += line.size() + 1;
    std::string joined;
    joined.reserve(size);
    for (const auto& line : lines)
        joined.append(line).push_back('\n');
    return joined;
}

std::vector<std::string> split_lines(std::string_view joined)
{
    std::vector<std::string> lines;
    // The newline ends a line and does not separate two, so "A\nB\n" gives just "A" and "B" with
    // no empty line after them, while an empty line in the middle is kept. A last line without a
    // newline is accepted as well.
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
