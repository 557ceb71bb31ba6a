// The card on sim.db. Writes happen in one transaction each: an add that finds the card full
// changes nothing.
#include "sim/card.h"

#include "fs/device.h"
#include "fs/device_store.h"
#include "store/rows.h"

#include <cstdio>
#include <sys/stat.h>

namespace vq::sim {

namespace {

// Stores the card as an SQLite file: one row in `card` for its limits and one row in `entries` for
// each used location. insert_card creates the file, applies these migrations and writes the
// limits; Card::open applies them again, loads the limits and returns the Card that read, write
// and remove work through. The location range is used here only in the search for a free place, so
// a caller naming a location must check it against layout() first. Failures travel as
// store::Status, while an empty optional means no entry, or no room.
constexpr const char* k_migrations[] = {
    "CREATE TABLE card(id INTEGER PRIMARY KEY CHECK(id = 1), first_location INTEGER NOT NULL,"
    " last_location INTEGER NOT NULL, max_name INTEGER NOT NULL, max_number INTEGER NOT NULL);"
    "CREATE TABLE entries(location INTEGER PRIMARY KEY, number TEXT NOT NULL, number_type INTEGER NOT NULL,"
    " numbering_plan INTEGER NOT NULL, name TEXT NOT NULL);",
};

bool exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

store::Status bad_layout(const char* why) { return store::Status(store::Fault::misuse, why); }

void remove_card_files(const std::string& path)
{
    for (const char* suffix : { "", "-wal", "-shm" })
        std::remove((path + suffix).c_str());
}

// Why what lies at `path` is not a card to take out, or nothing: it must be a writable, sound SIM
// store. A damaged one stays for what can be saved of it; anything else is someone else's.
store::Status check_card_to_remove(const std::string& path, const struct stat& st)
{
    auto kept = [&](store::Fault fault, const std::string& why) {
        return store::Status(fault, "the SIM card is not taken out: " + why);
    };
    if (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0)
        return kept(store::Fault::read_only, path + " is write-protected (make it writable to take the card out)");
    auto opened = fs::open_device_store(path, store::OpenMode::existing);
    if (!opened.ok())
        return kept(opened.status().fault(), opened.status().message());
    store::Store& db = *opened.value();
    bool card = false;
    store::Status s = db.read([&]() -> store::Status {
        auto query = db.prepare("SELECT 1 FROM card WHERE id = 1");
        if (!query.ok())
            return {};
        return store::for_each_row(query.value(), [&](const store::Statement&) { card = true; });
    });
    if (!s.ok())
        return kept(s.fault(), s.message());
    if (!card)
        return kept(store::Fault::constraint, path + " holds no SIM card: it is left as it is");
    return {};
}

} // namespace

std::string card_path() { return fs::device_root() + "/sim.db"; }

store::Status insert_card(const CardLayout& layout)
{
    if (layout.first_location < 1 || layout.last_location < layout.first_location || layout.last_location > 100000)
        return bad_layout("the location range must be 1 or more, first to last");
    if (layout.max_name < 1 || layout.max_name > 255 || layout.max_number < 1 || layout.max_number > 255)
        return bad_layout("name and number lengths must be 1 to 255 characters");
    std::string path = card_path();
    if (exists(path))
        return store::Status(store::Fault::constraint, "a SIM card is inserted already");
    if (!fs::make_device_root())
        return store::Status(store::Fault::cannot_open, "cannot make the device folder " + fs::device_root());
    auto opened = fs::open_device_store(path, store::OpenMode::create);
    store::Status s = opened.ok() ? opened.value()->migrate("sim", k_migrations) : opened.status();
    if (s.ok()) {
        store::Store& db = *opened.value();
        s = db.write([&]() -> store::Status {
            auto insert = db.prepare("INSERT INTO card(id, first_location, last_location, max_name, max_number)"
                                     " VALUES(1, ?, ?, ?, ?)");
            if (!insert.ok())
                return insert.status();
            return insert->bind(1, std::int64_t(layout.first_location))
                .bind(2, std::int64_t(layout.last_location))
                .bind(3, std::int64_t(layout.max_name))
                .bind(4, std::int64_t(layout.max_number))
                .run();
        });
    }
    if (!s.ok())
        remove_card_files(path); // a card half made is no card
    return s;
}

store::Status remove_card()
{
    std::string path = card_path();
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return store::Status(store::Fault::not_found, "no SIM card is inserted");
    if (store::Status s = check_card_to_remove(path, st); !s.ok())
        return s;
    remove_card_files(path);
    return {};
}

store::Result<Card> Card::open()
{
    auto opened = fs::open_device_store(card_path(), store::OpenMode::existing);
    if (!opened.ok())
        return opened.status();
    store::Store& db = *opened.value();
    // Also run on an existing card, so a file made with fewer migrations is brought up to date
    // before it is queried.
    if (store::Status s = db.migrate("sim", k_migrations); !s.ok())
        return s;
    std::optional<CardLayout> layout;
    store::Status s = db.read([&]() -> store::Status {
        auto query = db.prepare("SELECT first_location, last_location, max_name, max_number FROM card WHERE id = 1");
        if (!query.ok())
            return query.status();
        return store::for_each_row(query.value(), [&](const store::Statement& r) {
            layout = CardLayout { std::uint32_t(r.int64(0)), std::uint32_t(r.int64(1)), std::uint32_t(r.int64(2)),
                                  std::uint32_t(r.int64(3)) };
        });
    });
    if (!s.ok())
        return s;
    // A missing row is a damaged card, not a missing one, and is reported under a different fault.
    if (!layout)
        return store::Status(store::Fault::corrupt, "the SIM card file has no card description");
    // The Card shares ownership of the store, so the database stays open as long as the Card
    // lives.
    return Card(opened.value(), *layout);
}

Card::Card(std::shared_ptr<store::Store> store, CardLayout layout)
    : m_store(std::move(store))
    , m_layout(layout)
{
}

store::Result<std::optional<Entry>> Card::read(std::uint32_t location)
{
    std::optional<Entry> found;
    store::Status s = m_store->read([&]() -> store::Status {
        auto query = m_store->prepare(
            "SELECT location, number, number_type, numbering_plan, name FROM entries WHERE location = ?");
        if (!query.ok())
            return query.status();
        query->bind(1, std::int64_t(location));
        return store::for_each_row(query.value(), [&](const store::Statement& r) {
            found = Entry { std::uint32_t(r.int64(0)), r.text16(1), std::uint32_t(r.int64(2)),
                            std::uint32_t(r.int64(3)), r.text16(4) };
        });
    });
    if (!s.ok())
        return s;
    return found;
}

store::Result<std::optional<std::uint32_t>> Card::write(std::optional<std::uint32_t> location, const Entry& entry)
{
    std::optional<std::uint32_t> written;
    store::Status s = m_store->write([&]() -> store::Status {
        std::optional<std::uint32_t> at = location;
        if (!at) {
            auto used = m_store->prepare(
                "SELECT location FROM entries WHERE location BETWEEN ? AND ? ORDER BY location");
            if (!used.ok())
                return used.status();
            used->bind(1, std::int64_t(m_layout.first_location)).bind(2, std::int64_t(m_layout.last_location));
            std::uint32_t candidate = m_layout.first_location;
            store::Status rows = store::for_each_row(used.value(), [&](const store::Statement& r) {
                if (std::uint32_t(r.int64(0)) == candidate)
                    ++candidate;
            });
            if (!rows.ok())
                return rows;
            if (candidate > m_layout.last_location)
                return {}; // full: nothing written
            at = candidate;
        }
        auto put = m_store->prepare(
            "INSERT OR REPLACE INTO entries(location, number, number_type, numbering_plan, name)"
            " VALUES(?, ?, ?, ?, ?)");
        if (!put.ok())
            return put.status();
        store::Status done = put->bind(1, std::int64_t(*at))
                                 .bind(2, std::u16string_view(entry.number))
                                 .bind(3, std::int64_t(entry.number_type))
                                 .bind(4, std::int64_t(entry.numbering_plan))
                                 .bind(5, std::u16string_view(entry.name))
                                 .run();
        if (done.ok())
            written = at;
        return done;
    });
    if (!s.ok())
        return s;
    return written;
}

store::Result<bool> Card::remove(std::uint32_t location)
{
    // RETURNING yields a row only when an entry was deleted, which is how an empty location is
    // told apart from a removed one.
    return store::write_touching_any(*m_store, "DELETE FROM entries WHERE location = ? RETURNING location",
                                     { std::int64_t(location) });
}

} // namespace vq::sim
