// Contact rows. Texts are kept whole, whatever their length; unset texts are empty. The effective
// file-as name and its collation key are written with every save, so reads never derive or sort;
// every key in the locale the store's keys are made for, whatever the writer's own, so that the
// table's order is one collation's.
#include "pim/records.h"

#include "pim/contact_table.h"
#include "pim/sort_key.h"
#include "base/utf.h"
#include "fs/device.h"
#include "fs/device_store.h"
#include "locale/settings.h"
#include "store/change_feed.h"
#include "store/rows.h"

#include <platform/locale.h>

#include <algorithm>
#include <unordered_set>

namespace vq::pim {

namespace {

// Strips spaces and tabs from both ends, no other white space. Text of nothing else gives an empty
// string, and after that test a last kept character must exist: in " a b " a is 1 and b is 3, so
// three characters stay.
std::u16string trimmed(std::u16string_view s)
{
    size_t a = s.find_first_not_of(u" \t");
    if (a == std::u16string_view::npos)
        return {};
    size_t b = s.find_last_not_of(u" \t");
    return std::u16string(s.substr(a, b - a + 1));
}

// The test in a read of its own, for callers outside a transaction. The answer leaves through
// `same`, because the read's body can return only a status.
store::Result<bool> keys_made_for(store::Store& db, const std::string& locale)
{
    bool same = false;
    store::Status s = db.read([&]() -> store::Status {
        auto made_for = keys_made_for_in(db, locale);
        if (made_for.ok())
            same = made_for.value();
        return made_for.status();
    });
    if (!s.ok())
        return s;
    return same;
}

// The locale the stored sort keys are labelled as made for; nothing when no label says.
store::Result<std::optional<std::string>> keys_label_in(store::Store& db)
{
    // A missing row is a successful answer that holds nothing, so callers can tell an unlabelled
    // store from one that could not be read.
    auto current = db.prepare("SELECT value FROM pim_settings WHERE name = 'collation'");
    if (!current.ok())
        return current.status();
    auto row = current->step();
    if (!row.ok())
        return row.status();
    if (!row.value())
        return std::optional<std::string>();
    return std::optional<std::string>(current->text(0));
}

// Inside a write transaction: every stored sort key made again for `locale`, and labelled so.
store::Status remake_sort_keys_in(store::Store& db, const std::string& locale)
{
    // The names are all collected before the first update, so the table is not changed while it is
    // being scanned. There is no test for visible rows: those of an unfinished import get new keys
    // too and will fit the order once they are seen.
    std::vector<std::pair<std::int64_t, std::u16string>> names;
    auto all = db.prepare("SELECT oid, file_as FROM pim_contacts");
    if (!all.ok())
        return all.status();
    if (store::Status s = store::for_each_row(
            all.value(), [&](const store::Statement& r) { names.emplace_back(r.int64(0), r.text16(1)); });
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
    // The label is written after the last key. Any failure above returns before it, so the new
    // locale is not named while keys of the old one remain.
    auto set = db.prepare("INSERT OR REPLACE INTO pim_settings(name, value) VALUES('collation', ?)");
    if (!set.ok())
        return set.status();
    return set->bind(1, std::string_view(locale)).run();
}

// Remakes the stored sort keys when the user's locale changed since they were made. A logon
// otherwise only reads, so it does not wait for another process that is writing.
store::Status refresh_sort_keys(store::Store& db)
{
    // The locale is compared in a read, and the write transaction is opened only on a difference.
    // A store without a label counts as different, so its first opening sets one.
    std::string locale = vq::locale::user_locale();
    auto same = keys_made_for(db, locale);
    if (!same.ok())
        return same.status();
    if (same.value())
        return {};
    return db.write([&] { return remake_sort_keys_in(db, locale); });
}

// Called inside the write transaction that changes the contact, so contact and change record are
// seen together. The oid goes in as decimal text, which the notification handler turns back into a
// number, and the kind as the value from which it picks the message.
store::Status record(store::Store& db, ChangeKind kind, CEOID oid)
{
    return store::record_change(db, k_change_topic, std::to_string(oid), static_cast<std::int64_t>(kind), std::nullopt);
}

} // namespace

// Comparing the optional with the string gives false when there is no label, so unlabelled keys
// are taken as made for no locale.
store::Result<bool> keys_made_for_in(store::Store& db, const std::string& locale)
{
    auto label = keys_label_in(db);
    if (!label.ok())
        return label.status();
    return label.value() == locale;
}

// The store's label wins over the user's locale: a writer running in another locale still makes
// keys that sort among the existing ones. Without a label it remakes every key for the user's
// locale, so it must be called inside a write transaction.
store::Result<std::string> sort_key_locale_in(store::Store& db)
{
    auto label = keys_label_in(db);
    if (!label.ok())
        return label.status();
    if (label.value())
        return std::move(*label.value());
    std::string locale = vq::locale::user_locale();
    if (store::Status s = remake_sort_keys_in(db, locale); !s.ok())
        return s;
    return locale;
}

store::Result<std::shared_ptr<store::Store>> open_pim()
{
    if (!vq::fs::make_device_root())
        return store::Status(store::Fault::cannot_open, "no device folder");
    auto db = vq::fs::open_device_store(vq::fs::device_root() + "/pim.vol", store::OpenMode::create);
    if (!db.ok())
        return db.status();
    // The migration comes before the sort keys are looked at, since that reads pim_settings and
    // may rewrite pim_contacts.
    if (store::Status s = table::migrate(*db.value()); !s.ok())
        return s;
    // A reload reads the contacts in the table's own order, page after page, each page once: a
    // larger page cache would only hold more pages nobody reads again (the system's file cache
    // keeps them for the next reload), and a memory map of the file would make every page read
    // resident in the process, pictures' pages included. 2 MB hold the upper pages of every
    // table and index, which each look-up of a contact goes through.
    if (store::Status s = db.value()->exec("PRAGMA cache_size = -2048"); !s.ok())
        return s;
    if (store::Status s = store::enable_changes(*db.value()); !s.ok())
        return s;
    // A store that may not be written is read in the order it was last sorted in.
    if (store::Status s = refresh_sort_keys(*db.value()); !s.ok() && s.fault() != store::Fault::read_only)
        return s;
    return db;
}

// The first of these that is set wins: both names, last name, first name, formatted name, company,
// then naming_address. First name "Ana" and last name "Silva" give "Silva, Ana". The result is
// empty when none of them is set.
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
    if (!c[Field::formatted_name].empty())
        return c[Field::formatted_name];
    if (!c[Field::company].empty())
        return c[Field::company];
    return naming_address(c);
}

// The last resort for a contact without names or company: nickname, the e-mail addresses, the
// instant messaging addresses, then the web page, which may be empty too.
std::u16string naming_address(const Contact& c)
{
    for (Field f : { Field::nickname, Field::email1, Field::email2, Field::email3 })
        if (!c[f].empty())
            return c[f];
    // For "sip:ana" the part after the first colon is "ana". Without a colon find returns npos,
    // and adding 1 wraps to 0, so the whole address is kept.
    for (Field f : { Field::im1, Field::im2, Field::im3 })
        if (std::u16string_view im = c[f]; !im.empty())
            return std::u16string(im.substr(im.find(u':') + 1)); // without its scheme
    return c[Field::web_page];
}

std::u16string composed_name(const Contact& c)
{
    std::u16string name;
    // The blank is put only before a part that follows another, so unset parts leave no double or
    // leading blanks: title "Dr" and last name "Silva" give "Dr Silva".
    for (Field f : { Field::title, Field::first_name, Field::middle_name, Field::last_name, Field::suffix })
        if (!c[f].empty())
            name += (name.empty() ? u"" : u" ") + c[f];
    return name;
}

std::u16string default_formatted_name(const Contact& c)
{
    std::u16string name = composed_name(c);
    if (!name.empty())
        return name;
    // Only a file-as name the user gave is used here. A derived one may itself come from the
    // formatted name, for which this function supplies the default.
    if (c.file_as_given)
        return c[Field::file_as];
    return c[Field::company].empty() ? naming_address(c) : c[Field::company];
}

// Run on every write before the sort key is made. A derived file-as name is worked out again each
// time, so it follows a changed name or company; a given one stays unless it was emptied, which
// turns it back into a derived one.
void normalise(Contact& c)
{
    c[Field::categories] = normal_categories(c[Field::categories]);
    if (!c.file_as_given || c[Field::file_as].empty()) {
        c.file_as_given = false;
        c[Field::file_as] = derived_file_as(c);
    }
}

// Names come back trimmed, without empty ones and without exact repeats, in the order first met:
// "Work, Home,,Work" gives "Work" and "Home". Upper and lower case count as different.
std::vector<std::u16string> split_categories(std::u16string_view text)
{
    std::vector<std::u16string> names;
    size_t start = 0;
    // The bound includes text.size(), so an empty last piece after a closing comma is visited and
    // dropped. The last piece sets start to size + 1, which ends the loop.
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

// One spelling for equal lists: "Work ,Home,Work" becomes "Work, Home". Normalising the result
// again changes nothing, and contacts with the same names in the same order hold the same text,
// which folder_categories uses to split fewer lists.
std::u16string normal_categories(std::u16string_view text)
{
    std::u16string joined;
    for (const auto& name : split_categories(text))
        joined += (joined.empty() ? u"" : u", ") + name;
    return joined;
}

store::Result<Contact> load_contact(store::Store& db, CEOID oid)
{
    std::optional<store::Result<Contact>> found;
    store::Status s = db.read([&]() -> store::Status {
        found = load_contact_in(db, oid);
        // A missing contact does not fail the read: its not_found status stays in `found` and is
        // handed out below, while other faults are returned through the read itself.
        return found->ok() || found->status().fault() == store::Fault::not_found ? store::Status() : found->status();
    });
    if (!s.ok())
        return s;
    return std::move(*found);
}

// For callers that hold a transaction already. A contact of an unfinished import is not visible
// and is reported as not_found, just like an oid that does not exist. The picture is left out;
// load_picture reads it.
store::Result<Contact> load_contact_in(store::Store& db, CEOID oid)
{
    static const std::string sql = table::select_complete(false) + " WHERE c.oid = ? AND " + table::k_visible;
    auto query = db.prepare(sql);
    if (!query.ok())
        return query.status();
    auto row = query->bind(1, std::int64_t(oid)).step();
    if (!row.ok())
        return row.status();
    // The contact is copied out while the statement stands on its row; running the statement to
    // its end below moves past it.
    std::optional<Contact> found;
    if (row.value())
        found = table::complete_of(query.value(), nullptr);
    if (store::Status s = query->run(); !s.ok())
        return s;
    if (!found)
        return store::Status(store::Fault::not_found, "no contact " + std::to_string(oid));
    return std::move(*found);
}

// Inside a write transaction: inserts or updates one contact; the finished row in `row`.
store::Status write_contact_in(store::Store& db, Contact& row, const std::vector<std::uint8_t>* picture)
{
    // A contact read from a collection's row lacks its formatted name and nickname, which its
    // file-as name follows when it has neither a first nor a last name.
    if (!row.complete && !row.file_as_given && row[Field::first_name].empty() && row[Field::last_name].empty()) {
        auto names = table::naming_details_of(db, row.oid);
        if (!names.ok())
            return names.status();
        row[Field::formatted_name] = std::move(names.value().formatted_name);
        row[Field::nickname] = std::move(names.value().nickname);
    }
    // The order matters: the missing names are filled in first, normalise may derive the file-as
    // name from them, and the key is made from that final name.
    normalise(row);
    auto locale = sort_key_locale_in(db);
    if (!locale.ok())
        return locale.status();
    std::vector<std::uint8_t> key = sort_key(row[Field::file_as], locale.value());
    // Oid 0 marks a contact not stored yet. This is noted before the insert because row.oid is
    // then filled in, and the change record at the end still has to say created and not changed.
    bool created = row.oid == 0;
    if (created) {
        auto oid = table::take_oids(db, 1);
        if (!oid.ok())
            return oid.status();
        if (store::Status s = table::insert(db, row, oid.value(), std::nullopt, picture, key); !s.ok())
            return s;
        row.oid = static_cast<CEOID>(oid.value());
    } else if (store::Status s = table::update(db, row, key, picture); !s.ok()) {
        return s;
    }
    return record(db, created ? ChangeKind::created : ChangeKind::changed, row.oid);
}

// The write works on a copy, and the caller's contact takes the new oid and the normalised fields
// only on success. After a failed creation its oid is still 0, so saving it again creates it
// instead of updating a row that was not kept.
store::Status save_contact(store::Store& db, Contact& c, const std::vector<std::uint8_t>* picture)
{
    Contact row = c;
    store::Status s = db.write([&] { return write_contact_in(db, row, picture); });
    if (s.ok())
        c = std::move(row);
    return s;
}

// One transaction for all: the first record that fails ends the write with its status, and none of
// the caller's records is changed.
store::Status save_contacts(store::Store& db, std::vector<NewRecord>& records)
{
    std::vector<Contact> rows;
    rows.reserve(records.size());
    store::Status s = db.write([&]() -> store::Status {
        // Each run of the body starts with no rows, so rows[i] belongs to records[i] when they are
        // moved back below.
        rows.clear();
        for (auto& r : records) {
            rows.push_back(r.contact);
            if (store::Status w = write_contact_in(db, rows.back(), r.picture ? &*r.picture : nullptr); !w.ok())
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
    return db.write([&] { return delete_contact_in(db, oid); });
}

// Removes the contact with its picture and details and records the deletion, all in the caller's
// write transaction. The visible contact must go first: if there is none, the function returns
// before touching the other tables, so an unfinished import's rows keep their pictures and
// details.
store::Status delete_contact_in(store::Store& db, CEOID oid)
{
    static const std::string sql = std::string("DELETE FROM pim_contacts WHERE oid = ? AND ") + table::k_visible +
                                   " RETURNING oid";
    auto del = db.prepare(sql);
    if (!del.ok())
        return del.status();
    auto row = del->bind(1, std::int64_t(oid)).step();
    if (!row.ok())
        return row.status();
    // RETURNING yields a row only if one was deleted, which tells a missing contact from a deleted
    // one without a query beforehand.
    if (!row.value())
        return store::Status(store::Fault::not_found, "no contact " + std::to_string(oid));
    if (store::Status r = del->run(); !r.ok())
        return r;
    if (store::Status r = remove_picture_in(db, oid); !r.ok())
        return r;
    auto details = db.prepare("DELETE FROM pim_details WHERE oid = ?");
    if (!details.ok())
        return details.status();
    if (store::Status r = details->bind(1, std::int64_t(oid)).run(); !r.ok())
        return r;
    return record(db, ChangeKind::deleted, oid);
}

// Deleting nothing is a success, so a contact without a picture needs no test first.
store::Status remove_picture_in(store::Store& db, CEOID oid)
{
    auto pic = db.prepare("DELETE FROM pim_pictures WHERE oid = ?");
    if (!pic.ok())
        return pic.status();
    return pic->bind(1, std::int64_t(oid)).run();
}

// There are three outcomes: a failure, success with nothing when the contact has no picture, and
// success with the bytes.
store::Result<std::optional<std::vector<std::uint8_t>>> load_picture(store::Store& db, CEOID oid)
{
    std::optional<store::Result<std::optional<std::vector<std::uint8_t>>>> picture;
    store::Status s = db.read([&]() -> store::Status {
        picture = load_picture_in(db, oid);
        return picture->ok() ? store::Status() : picture->status();
    });
    if (!s.ok())
        return s;
    return std::move(*picture);
}

// The picture is looked up by oid alone, without the test for a visible contact that
// load_contact_in makes.
store::Result<std::optional<std::vector<std::uint8_t>>> load_picture_in(store::Store& db, CEOID oid)
{
    std::optional<std::vector<std::uint8_t>> picture;
    auto query = db.prepare("SELECT data FROM pim_pictures WHERE oid = ?");
    if (!query.ok())
        return query.status();
    auto row = query->bind(1, std::int64_t(oid)).step();
    if (!row.ok())
        return row.status();
    if (row.value())
        picture = query->blob(0);
    if (store::Status s = query->run(); !s.ok())
        return s;
    return picture;
}

// Contacts built from collection rows, not from complete reads: write_contact_in looks up the
// formatted name and nickname they lack when the file-as name depends on them.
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

// Visits the visible contacts in file-as order, equal keys by oid, within one read transaction
// that stays open while `visit` runs. Only one record is built at a time, so the pictures are not
// all in memory together. A status from `visit` that is not ok stops the walk and is returned.
store::Status for_each_contact(store::Store& db, bool with_pictures,
                               const std::function<store::Status(NewRecord&)>& visit)
{
    return db.read([&]() -> store::Status {
        auto query = db.prepare(table::select_complete(with_pictures) + " WHERE " + table::k_visible +
                                " ORDER BY c.sort_key, c.oid");
        if (!query.ok())
            return query.status();
        for (;;) {
            auto row = query->step();
            if (!row.ok())
                return row.status();
            if (!row.value())
                return {};
            // A new record for each row, so `visit` may move its contents away and no picture
            // carries over to the next contact.
            NewRecord record;
            record.contact = table::complete_of(query.value(), &record.picture);
            if (store::Status s = visit(record); !s.ok())
                return s;
        }
    });
}

namespace {

// The names of `lists` (category lists as contacts keep them), each once, sorted in the user's locale.
std::vector<std::u16string> sorted_names(const std::vector<std::u16string>& lists)
{
    std::vector<std::u16string> names;
    for (const auto& list : lists)
        for (auto& name : split_categories(list))
            names.push_back(std::move(name));
    std::sort(names.begin(), names.end(),
              [](const std::u16string& a, const std::u16string& b) { return lstrcmpW(a.c_str(), b.c_str()) < 0; });
    // Splitting removes repeats only within one list. The same name from two lists is dropped
    // here: "Work, Home" and "Work" give "Home" and "Work".
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// Appends the first column of every row of `sql` to `texts`, in one read.
store::Status read_texts(store::Store& db, const std::string& sql, std::vector<std::u16string>& texts)
{
    return db.read([&]() -> store::Status {
        auto query = db.prepare(sql);
        if (!query.ok())
            return query.status();
        return store::for_each_row(query.value(), [&](const store::Statement& r) { texts.push_back(r.text16(0)); });
    });
}

} // namespace

store::Result<std::vector<std::u16string>> folder_categories(store::Store& db)
{
    // DISTINCT and UNION drop equal texts before any is split. Names from pim_categories are
    // included, so a defined category is listed even when no contact has it.
    static const std::string sql = std::string("SELECT DISTINCT categories FROM pim_contacts WHERE categories <> ''") +
                                   " AND " + table::k_visible + " UNION SELECT name FROM pim_categories";
    std::vector<std::u16string> lists;
    if (store::Status s = read_texts(db, sql, lists); !s.ok())
        return s;
    return sorted_names(lists);
}

// Gives the folder's categories from rows already in memory, so only the defined names are read
// from the store. The rows must come from a read without restrictions, or categories of the
// contacts left out would be missing.
store::Result<std::vector<std::u16string>> folder_categories(store::Store& db, const ContactRows& every_contact)
{
    std::vector<std::u16string> lists;
    if (store::Status s = read_texts(db, "SELECT name FROM pim_categories", lists); !s.ok())
        return s;
    // Few distinct lists among many contacts: each is split once.
    std::unordered_set<std::string_view> seen;
    // The set holds views into the texts of every_contact, which outlives it, so nothing is copied
    // to test a list. insert reports true only the first time: 1000 contacts that share one list
    // cause a single conversion and split.
    for (size_t row = 0; row < every_contact.size(); ++row)
        if (std::string_view list = every_contact.text(row, Field::categories);
            !list.empty() && seen.insert(list).second)
            lists.push_back(vq::base::utf8_to_utf16(list));
    return sorted_names(lists);
}

// Adds names and removes none. A name already defined is skipped by OR IGNORE, an empty list
// writes nothing, and all names go in within one transaction, so a failure part way ends the whole
// write.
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
