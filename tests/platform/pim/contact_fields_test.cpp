// Every field of a contact and the card lines kept with it: stored whole, left alone by saves
// that do not hold them, and brought to devices whose store was made before it had them.
#include "pim_fixture.h"

#include "base/utf.h"
#include "locale/settings.h"
#include "pim/import.h"
#include "pim/number_lookup.h"
#include "pim/records.h"
#include "pim/vcard.h"
#include "store/rows.h"
#include "store/store.h"
#include "support/damaged_store.h"

#include <sqlite3.h>

using namespace vq::test;
using vq::pim::Field;

namespace {

// A contact with a text of its own in every field, both dates and kept lines.
vq::pim::Contact rich_contact()
{
    vq::pim::Contact c;
    for (const auto& f : vq::pim::fields())
        c[f.field] = u"v-" + std::u16string(f.name) + u" ü";
    c[Field::first_name] = u"Anna";
    c[Field::last_name] = u"Berg";
    c[Field::categories] = u"Business, Friends";
    c.file_as_given = true;
    c.birthday = vq::pim::vcard::date_of(1970, 4, 1);
    c.anniversary = vq::pim::vcard::date_of(1995, 6, 17);
    c.kept_lines = { "X-CUSTOM;X-P=1:one", "TEL;CELL:+1 555 0199", std::string("X-RAW:\xE9t\xE9") };
    c.card_lines = { "VERSION:4.0", "N:Berg;Anna;;;", "X-CUSTOM;X-P=1:one", "TEL;CELL:+1 555 0199" };
    return c;
}

class ContactFields : public PimTest {
protected:
    std::shared_ptr<vq::store::Store> db()
    {
        auto opened = vq::pim::open_pim();
        EXPECT_TRUE(opened.ok()) << opened.status().message();
        return opened.ok() ? opened.value() : nullptr;
    }

    vq::pim::Contact saved_rich()
    {
        vq::pim::Contact c = rich_contact();
        std::vector<std::uint8_t> picture { 1, 2, 3 };
        // The save writes the new oid into c, so the contact returned here can be used both to
        // load the record and to compare with it.
        EXPECT_TRUE(vq::pim::save_contact(*db(), c, &picture).ok());
        return c;
    }

    // The first contact of the folder's collection, as a list reads it, given a mobile number and
    // saved from its row (which holds the listed fields only).
    void save_first_row_with_a_mobile()
    {
        Ref<IContact> row = listed();
        ASSERT_TRUE(row);
        ASSERT_EQ(row->put_MobileTelephoneNumber(u"0170 1"), S_OK);
        ASSERT_EQ(row->Save(), S_OK);
    }

    vq::pim::Contact loaded(CEOID oid)
    {
        auto c = vq::pim::load_contact(*db(), oid);
        EXPECT_TRUE(c.ok());
        // A failed load gives an empty contact, so the caller's comparison fails as well and the
        // test does not read a missing value.
        return c.ok() ? c.value() : vq::pim::Contact {};
    }
};

TEST_F(ContactFields, EveryFieldAndKeptLineComesBack)
{
    vq::pim::Contact c = saved_rich();
    ASSERT_NE(c.oid, 0u);
    EXPECT_TRUE(loaded(c.oid) == c);
    auto picture = vq::pim::load_picture(*db(), c.oid);
    ASSERT_TRUE(picture.ok() && picture.value());
    EXPECT_EQ(*picture.value(), (std::vector<std::uint8_t> { 1, 2, 3 }));
}

// The program reads contacts through its collections, whose rows hold the listed fields only; a
// contact changed and saved from there keeps everything else it had.
TEST_F(ContactFields, ASaveFromACollectionRowKeepsWhatTheRowDoesNotHold)
{
    // This copy follows the stored contact through both passes. Only the first name is changed in
    // it after each save, so any other field lost on the way shows up as a difference.
    vq::pim::Contact expected = saved_rich();
    struct Way {
        const char* what;
        bool from_collection;
    };
    for (const Way& way : { Way { "an item of the collection", true }, Way { "the item of its oid", false } }) {
        // The item is declared inside the loop, so the second pass fetches a new one and sees what
        // the first pass stored.
        Ref<IContact> c;
        if (way.from_collection) {
            Ref<IFolder> folder;
            Ref<IPOutlookItemCollection> items;
            ASSERT_EQ(app->GetDefaultFolder(olFolderContacts, folder.out()), S_OK);
            ASSERT_EQ(folder->get_Items(items.out()), S_OK);
            // Collection items are counted from 1, so this is the only contact there is.
            ASSERT_EQ(items->Item(1, c.out()), S_OK);
        } else {
            ASSERT_EQ(app->GetItemFromOid(expected.oid, c.out()), S_OK);
        }
        std::u16string first = std::u16string(u"Changed by ") + (way.from_collection ? u"row" : u"oid");
        ASSERT_EQ(c->put_FirstName(first.c_str()), S_OK);
        ASSERT_EQ(c->Save(), S_OK);
        expected[Field::first_name] = first;
        EXPECT_TRUE(loaded(expected.oid) == expected) << way.what;
    }
    // Neither save above was given a picture, and that must not remove the one stored with the
    // contact.
    auto picture = vq::pim::load_picture(*db(), expected.oid);
    ASSERT_TRUE(picture.ok() && picture.value());
    EXPECT_EQ(picture.value()->size(), 3u);
}

// A collection's rows do not hold the formatted name; a contact saved from one still files as it.
TEST_F(ContactFields, AContactWithOnlyAFormattedNameKeepsItsFileAsNameWhenSavedFromARow)
{
    vq::pim::Contact c;
    c[Field::formatted_name] = u"Dr. Who";
    ASSERT_TRUE(vq::pim::save_contact(*db(), c, nullptr).ok());
    save_first_row_with_a_mobile();
    EXPECT_EQ(names(), std::vector<std::u16string> { u"Dr. Who" });
    EXPECT_TRUE(loaded(c.oid)[Field::formatted_name] == u"Dr. Who");
}

TEST_F(ContactFields, TheFileAsNameFollowsTheNameElseTheFormattedNameElseTheCompany)
{
    struct Case {
        // The columns stand in order of precedence. First and last name together give "Doe, John",
        // and one of them alone is used without a comma, even when a formatted name is present.
        // Only when both are empty does the formatted name count, and the company comes last.
        const char16_t *first, *last, *formatted, *company, *expected;
    };
    const Case cases[] = {
        { u"John", u"Doe", u"Mr. John Doe", u"ACME", u"Doe, John" },
        { u"", u"Doe", u"Mr. Doe", u"ACME", u"Doe" },
        { u"John", u"", u"Johnny", u"", u"John" },
        { u"", u"", u"Dr. Who", u"ACME", u"Dr. Who" },
        { u"", u"", u"", u"ACME", u"ACME" },
    };
    for (const auto& k : cases) {
        // A new contact for each row has no oid yet, so each row is stored as a record of its own.
        vq::pim::Contact c;
        c[Field::first_name] = k.first;
        c[Field::last_name] = k.last;
        c[Field::formatted_name] = k.formatted;
        c[Field::company] = k.company;
        ASSERT_TRUE(vq::pim::save_contact(*db(), c, nullptr).ok());
        EXPECT_TRUE(loaded(c.oid)[Field::file_as] == k.expected) << vq::base::utf16_to_utf8(k.expected);
    }
}

// A contact of no name or company is named by what reaches it, and keeps that name when a
// collection's row of it is saved (which holds neither its nickname nor its formatted name).
TEST_F(ContactFields, AContactOfNoNameIsNamedByWhatReachesIt)
{
    struct Case {
        Field field;
        const char16_t *value, *expected;
    };
    const Case cases[] = {
        { Field::nickname, u"Zozo", u"Zozo" },
        { Field::email2, u"zoe@example.org", u"zoe@example.org" },
        { Field::im1, u"xmpp:zoe@chat.example", u"zoe@chat.example" },
        { Field::web_page, u"https://zoe.example/", u"https://zoe.example/" },
    };
    for (const auto& k : cases) {
        vq::pim::Contact c;
        c[k.field] = k.value;
        c[Field::body] = u"a note names nobody";
        ASSERT_TRUE(vq::pim::save_contact(*db(), c, nullptr).ok());
        EXPECT_TRUE(loaded(c.oid)[Field::file_as] == k.expected) << vq::base::utf16_to_utf8(k.expected);
        save_first_row_with_a_mobile();
        EXPECT_TRUE(loaded(c.oid)[Field::file_as] == k.expected) << "saved from its row";
        ASSERT_TRUE(vq::pim::delete_contact(*db(), c.oid).ok());
    }
}

// pim.vol as the store's first version made it, with a contact, its picture and a category.
void make_first_version_store(const std::string& path)
{
    // The file is built with plain SQL because the program's own open call would create the
    // present layout. The version row of 1 is what marks it as old.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const char* sql =
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE schema_version (component TEXT PRIMARY KEY, version INTEGER NOT NULL);"
        "INSERT INTO schema_version VALUES('pim', 1);"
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
        "CREATE TABLE pim_settings(name TEXT PRIMARY KEY, value TEXT NOT NULL);"
        "INSERT INTO pim_contacts(sort_key, oid, birthday, file_as, first_name, last_name, mobile, body, im1, categories)"
        " VALUES(x'00', 7, 27387.0, 'Berg, Anna', 'Anna', 'Berg', '+49 170 1', 'a note', 'xmpp:a@x', 'Family');"
        "INSERT INTO pim_pictures VALUES(7, x'010203');"
        "INSERT INTO pim_categories VALUES('Holiday');"
        "INSERT INTO pim_settings VALUES('last_oid', '7');";
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // The connection is closed here so that the upgrade later opens the file with no other user on
    // it.
    sqlite3_close(db);
}

class FirstVersionDevice : public DeviceTest {};

TEST_F(FirstVersionDevice, UpgradesKeepingEveryContact)
{
    make_first_version_store(root() + "/pim.vol");
    auto db = vq::pim::open_pim();
    ASSERT_TRUE(db.ok()) << db.status().message();
    auto version = db.value()->version("pim");
    ASSERT_TRUE(version.ok());
    EXPECT_EQ(version.value(), 7);

    auto old = vq::pim::load_contact(*db.value(), 7);
    ASSERT_TRUE(old.ok()) << old.status().message();
    vq::pim::Contact c = old.value();
    EXPECT_TRUE(c[Field::file_as] == u"Berg, Anna");
    EXPECT_TRUE(c[Field::mobile] == u"+49 170 1");
    EXPECT_TRUE(c[Field::body] == u"a note");
    EXPECT_TRUE(c[Field::im1] == u"xmpp:a@x");
    EXPECT_EQ(c.birthday, 27387.0);
    EXPECT_TRUE(c[Field::home_street].empty() && c.kept_lines.empty() && !c.anniversary);
    auto picture = vq::pim::load_picture(*db.value(), 7);
    ASSERT_TRUE(picture.ok() && picture.value());
    EXPECT_EQ(picture.value()->size(), 3u);
    auto rows = vq::pim::list_rows(*db.value(), {});
    ASSERT_TRUE(rows.ok()) << rows.status().message();
    ASSERT_EQ(rows.value().size(), 1u);
    EXPECT_TRUE(rows.value().has_picture(0));
    auto categories = vq::pim::folder_categories(*db.value());
    ASSERT_TRUE(categories.ok());
    EXPECT_EQ(categories.value(), (std::vector<std::u16string> { u"Family", u"Holiday" }));

    // The new fields take values, and oids go on from the last one handed out.
    c[Field::spouse] = u"Bo";
    c.kept_lines = { "X-NEW:1" };
    ASSERT_TRUE(vq::pim::save_contact(*db.value(), c, nullptr).ok());
    EXPECT_TRUE(vq::pim::load_contact(*db.value(), 7).value() == c);
    vq::pim::Contact added;
    added[Field::first_name] = u"New";
    ASSERT_TRUE(vq::pim::save_contact(*db.value(), added, nullptr).ok());
    EXPECT_EQ(added.oid, 8u);
}

// pim.vol as the store's second version left it: the first version's, with details and imports.
void make_second_version_store(const std::string& path)
{
    make_first_version_store(path);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string details = "CREATE TABLE pim_details(oid INTEGER PRIMARY KEY, anniversary REAL, kept_lines BLOB";
    for (int i = vq::pim::k_listed_count; i < vq::pim::k_field_count; ++i)
        details += std::string(", ") + vq::pim::fields()[i].column + " TEXT NOT NULL DEFAULT ''";
    std::string sql =
        "UPDATE schema_version SET version = 2;"
        "ALTER TABLE pim_contacts ADD COLUMN import_id INTEGER;" +
        details +
        ");"
        "CREATE TABLE pim_imports(id INTEGER PRIMARY KEY AUTOINCREMENT, pid INTEGER NOT NULL,"
        " first_oid INTEGER NOT NULL DEFAULT 0, last_oid INTEGER NOT NULL DEFAULT 0);"
        // Contacts named by nothing but an address, a nickname, an IM address.
        "INSERT INTO pim_contacts(sort_key, oid, file_as, email1) VALUES(x'01', 8, '', 'zed@x.example');"
        "INSERT INTO pim_contacts(sort_key, oid, file_as, im1) VALUES(x'02', 9, '', 'xmpp:amy@chat.example');"
        "INSERT INTO pim_contacts(sort_key, oid, file_as) VALUES(x'03', 10, '');"
        "INSERT INTO pim_details(oid, nickname, kept_lines) VALUES(10, 'Bobby', CAST('X-OLD:1' || char(10) AS BLOB));"
        "INSERT INTO pim_settings VALUES('collation', 'en_US');"
        "UPDATE pim_settings SET value = '10' WHERE name = 'last_oid';";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Contacts that had a blank file-as name are named by what reaches them, and sorted by it.
TEST_F(FirstVersionDevice, SecondVersionStoreNamesEveryContact)
{
    vq::locale::set_device_locale("en_US");
    make_second_version_store(root() + "/pim.vol");
    auto db = vq::pim::open_pim();
    vq::locale::set_device_locale("");
    ASSERT_TRUE(db.ok()) << db.status().message();
    EXPECT_EQ(db.value()->version("pim").value(), 7);
    auto rows = vq::pim::list_rows(*db.value(), {});
    ASSERT_TRUE(rows.ok());
    std::vector<std::string> names;
    for (size_t i = 0; i < rows.value().size(); ++i)
        names.emplace_back(rows.value().text(i, Field::file_as));
    EXPECT_EQ(names, (std::vector<std::string> { "amy@chat.example", "Berg, Anna", "Bobby", "zed@x.example" }));
    auto bobby = vq::pim::load_contact(*db.value(), 10);
    ASSERT_TRUE(bobby.ok());
    EXPECT_EQ(bobby.value().kept_lines, std::vector<std::string> { "X-OLD:1" });
    EXPECT_TRUE(bobby.value().card_lines.empty());
}

// A number's key is what the network dials at its end: separators left out, five signs (code
// points) kept.
TEST(NumberKey, IsTheLastFiveSignsOfTheNumber)
{
    struct Case {
        const char16_t* number;
        const char16_t* key;
    } cases[] = {
        { u"+49 (30) 123-45", u"12345" },
        { u"030/123.4567", u"34567" },
        { u"888", u"888" },
        { u"*100#", u"*100#" },
        { u"0170\u00A05550101", u"50101" },
        { u"---", u"" },
        { u"", u"" },
        { u"1\U0001F4DE2345", u"\U0001F4DE2345" },
        { u"12\U0001F4DE-34", u"12\U0001F4DE34" },
    };
    for (const Case& c : cases)
        EXPECT_TRUE(vq::pim::number_key(c.number) == c.key) << vq::base::utf16_to_utf8(c.number);
}

// The number keys stored for contact `oid`.
std::vector<std::u16string> keys_of(vq::store::Store& db, std::int64_t oid)
{
    std::vector<std::u16string> keys;
    EXPECT_TRUE(db.read([&]() -> vq::store::Status {
                      auto query = db.prepare("SELECT key FROM pim_number_keys WHERE contact = ? ORDER BY key");
                      if (!query.ok())
                          return query.status();
                      query->bind(1, oid);
                      return vq::store::for_each_row(
                          query.value(), [&](const vq::store::Statement& r) { keys.push_back(r.text16(0)); });
                  }).ok());
    return keys;
}

// Numbers stored before the program kept their keys get the keys it writes, from every number
// column, and are found by the lookup however they are written.
TEST_F(FirstVersionDevice, UpgradedNumbersAreFoundByTheirKeys)
{
    const std::string path = root() + "/pim.vol";
    make_first_version_store(path);
    const char16_t* numbers[] = { u"030/123-45 67", u"040 555.08/08",   u"+49\u00A030 12345", u"*100#", u"888",
                                  u"---",           u"1\U0001F4DE2345", u"55\\123",           u"" };
    const char* columns[] = { "mobile", "business", "home", "business2", "home2" };
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
        for (int i = 0; i < int(std::size(numbers)); ++i) {
            std::string sql = "INSERT INTO pim_contacts(sort_key, oid, file_as, " + std::string(columns[i % 5]) +
                              ") VALUES(x'10', " + std::to_string(100 + i) + ", 'Number " + std::to_string(i) + "', ?)";
            sqlite3_stmt* put = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(raw, sql.c_str(), -1, &put, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
            std::string utf8 = vq::base::utf16_to_utf8(numbers[i]);
            sqlite3_bind_text(put, 1, utf8.c_str(), -1, SQLITE_TRANSIENT);
            EXPECT_EQ(sqlite3_step(put), SQLITE_DONE) << sqlite3_errmsg(raw);
            sqlite3_finalize(put);
        }
        sqlite3_close(raw);
    }
    auto db = vq::pim::open_pim();
    ASSERT_TRUE(db.ok()) << db.status().message();
    for (int i = 0; i < int(std::size(numbers)); ++i) {
        std::vector<std::u16string> expected;
        if (*numbers[i])
            expected.push_back(vq::pim::number_key(numbers[i]));
        EXPECT_EQ(keys_of(*db.value(), 100 + i), expected) << vq::base::utf16_to_utf8(numbers[i]);
    }
    for (const char16_t* number : { u"030 1234567", u"040-5550808", u"+49 30 12345", u"888" }) {
        auto found = vq::pim::contact_with_number(*db.value(), number);
        ASSERT_TRUE(found.ok()) << found.status().message();
        EXPECT_TRUE(found.value().has_value()) << vq::base::utf16_to_utf8(number);
    }
    auto anna = vq::pim::contact_with_number(*db.value(), u"+49 170 1");
    ASSERT_TRUE(anna.ok() && anna.value());
    EXPECT_EQ(*anna.value(), 7u);
}

// A damaged store is refused before its upgrade writes anything to it.
TEST_F(FirstVersionDevice, ADamagedStoreIsNotUpgraded)
{
    const std::string path = root() + "/pim.vol";
    make_first_version_store(path);
    const std::string bytes = damage_table(path, "pim_contacts");
    auto db = vq::pim::open_pim();
    ASSERT_FALSE(db.ok());
    EXPECT_EQ(db.status().fault(), vq::store::Fault::corrupt) << db.status().message();
    EXPECT_TRUE(read_file(path) == bytes) << "the damaged store was written";
}

// A contact's number keys follow its numbers: two numbers of one key keep one, a changed number
// takes its old key away, and the keys go with the contact, deleted or imported and undone.
TEST_F(FirstVersionDevice, NumberKeysFollowTheirContact)
{
    auto db = vq::pim::open_pim();
    ASSERT_TRUE(db.ok()) << db.status().message();
    vq::pim::Contact c;
    c[Field::last_name] = u"Berg";
    c[Field::mobile] = u"+49 170 5550101";
    c[Field::home] = u"0170 5550101";
    ASSERT_TRUE(vq::pim::save_contact(*db.value(), c, nullptr).ok());
    EXPECT_EQ(keys_of(*db.value(), c.oid), std::vector<std::u16string> { u"50101" });
    c[Field::home] = u"";
    c[Field::business2] = u"030 999-88";
    c[Field::mobile] = u"0171 777";
    ASSERT_TRUE(vq::pim::save_contact(*db.value(), c, nullptr).ok());
    EXPECT_EQ(keys_of(*db.value(), c.oid), (std::vector<std::u16string> { u"71777", u"99988" }));
    EXPECT_FALSE(vq::pim::contact_with_number(*db.value(), u"0170 5550101").value());
    EXPECT_EQ(vq::pim::contact_with_number(*db.value(), u"0171-777").value(), std::optional<CEOID>(c.oid));
    ASSERT_TRUE(vq::pim::delete_contact(*db.value(), c.oid).ok());
    EXPECT_TRUE(keys_of(*db.value(), c.oid).empty());

    CEOID pending = 0;
    {
        auto import = vq::pim::Import::begin(db.value());
        ASSERT_TRUE(import.ok()) << import.status().message();
        for (int i = 0; i < 500; ++i) { // a batch, written
            vq::pim::NewRecord r;
            r.contact[Field::last_name] = u"Pending";
            if (i == 0)
                r.contact[Field::mobile] = u"0170 5550101";
            ASSERT_TRUE(import.value()->add(std::move(r)).ok());
        }
        EXPECT_FALSE(vq::pim::contact_with_number(*db.value(), u"0170 5550101").value()) << "a pending contact";
        pending = c.oid + 1;
        EXPECT_EQ(keys_of(*db.value(), pending), std::vector<std::u16string> { u"50101" });
    } // undone
    EXPECT_TRUE(keys_of(*db.value(), pending).empty());
}

} // namespace
