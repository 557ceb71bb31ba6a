// Volume tables (component "cedb" of the volume file, which other components share): databases,
// their sort orders, records and one row per property. The index on (database, property, value)
// makes a sorted read a seek, however long the database.
#include "cedb/volume.h"

#include "cedb/keyed_order.h"

#include "fs/device_store.h"
#include "store/rows.h"

#include <mutex>
#include <sys/stat.h>

namespace vq::cedb {

namespace {

constexpr const char* k_migrations[] = {
    "CREATE TABLE cedb_databases(oid INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);"
    "CREATE TABLE cedb_sort_orders(db_oid INTEGER NOT NULL REFERENCES cedb_databases(oid) ON DELETE CASCADE,"
    " prop_id INTEGER NOT NULL, PRIMARY KEY(db_oid, prop_id));"
    "CREATE TABLE cedb_records(oid INTEGER PRIMARY KEY AUTOINCREMENT,"
    " db_oid INTEGER NOT NULL REFERENCES cedb_databases(oid) ON DELETE CASCADE);"
    "CREATE INDEX cedb_records_by_db ON cedb_records(db_oid, oid);"
    "CREATE TABLE cedb_props(record_oid INTEGER NOT NULL REFERENCES cedb_records(oid) ON DELETE CASCADE,"
    " prop_id INTEGER NOT NULL, db_oid INTEGER NOT NULL, ival INTEGER, rval REAL, tval TEXT, bval BLOB,"
    " PRIMARY KEY(record_oid, prop_id)) WITHOUT ROWID;"
    "CREATE INDEX cedb_props_sorted ON cedb_props(db_oid, prop_id, ival, record_oid);",

    // Sort orders of several properties, each by the list of its properties and their flags, and
    // every record's key in each of them (keyed_order.h).
    "CREATE TABLE cedb_orders(id INTEGER PRIMARY KEY,"
    " db_oid INTEGER NOT NULL REFERENCES cedb_databases(oid) ON DELETE CASCADE, spec TEXT NOT NULL,"
    " UNIQUE(db_oid, spec));"
    "CREATE TABLE cedb_keys(order_id INTEGER NOT NULL REFERENCES cedb_orders(id) ON DELETE CASCADE,"
    " record_oid INTEGER NOT NULL REFERENCES cedb_records(oid) ON DELETE CASCADE, key BLOB NOT NULL,"
    " PRIMARY KEY(order_id, record_oid)) WITHOUT ROWID;"
    "CREATE INDEX cedb_keys_sorted ON cedb_keys(order_id, key, record_oid);"
    "CREATE INDEX cedb_keys_of_record ON cedb_keys(record_oid);",

    // The records, read a few at a time through their keys, are most of a long log's pages: a
    // process that opens the volume in a state no check knew checks them before its first write.
    VQ_STORE_CHECKED_APART("('cedb_records'), ('cedb_props'), ('cedb_keys')"),
};

constexpr DWORD k_guid_mark = 0x56514442; // tells our volume identifiers from stray values

std::mutex g_lock;
std::vector<std::weak_ptr<store::Store>> g_mounted; // index + 1 = Data1
std::vector<std::shared_ptr<store::Store>> g_keep;  // mounted volumes stay open until unmounted

bool integer_valued(CEPROPID prop)
{
    switch (TypeFromPropID(prop)) {
    case CEVT_I2:
    case CEVT_UI2:
    case CEVT_I4:
    case CEVT_UI4:
    case CEVT_BOOL:
    case CEVT_FILETIME:
        return true;
    default:
        return false;
    }
}

} // namespace

// g_lock covers only the clean-up of g_keep and is released before the store is opened. The
// migration runs on every open, and a failure there is returned in place of the store.
store::Result<std::shared_ptr<store::Store>> open_volume(const std::string& host_path, store::OpenMode mode)
{
    {
        // A mounted volume whose file has gone is let go first, so that its connection closes
        // and a new file that happens to get the old one's inode is never taken for it.
        std::lock_guard guard(g_lock);
        std::erase_if(g_keep, [](const std::shared_ptr<store::Store>& kept) {
            struct stat st {};
            return ::stat(kept->path().c_str(), &st) != 0;
        });
    }
    auto opened = fs::open_device_store(host_path, mode);
    if (!opened.ok())
        return opened.status();
    if (store::Status s = opened.value()->migrate("cedb", k_migrations); !s.ok())
        return s;
    return opened;
}

// Looks the store up by pointer, so mounting one that already has a slot returns its existing
// identifier. Otherwise it takes the next slot: the first volume gets Data1 = 1, the second 2.
CEGUID mount(std::shared_ptr<store::Store> volume)
{
    std::lock_guard guard(g_lock);
    size_t i = 0;
    for (; i < g_mounted.size(); ++i)
        if (g_mounted[i].lock() == volume)
            break;
    if (i == g_mounted.size()) {
        g_mounted.push_back(volume);
        g_keep.push_back(volume);
    }
    return CEGUID { static_cast<DWORD>(i + 1), k_guid_mark, 0, 0 };
}

// Data1 of 0 is refused before the subtraction, which would wrap around for an unsigned value. The
// result is also null when the slot's store has been closed.
std::shared_ptr<store::Store> mounted(const CEGUID& guid)
{
    std::lock_guard guard(g_lock);
    if (guid.Data2 != k_guid_mark || guid.Data1 == 0 || guid.Data1 > g_mounted.size())
        return nullptr;
    return g_mounted[guid.Data1 - 1].lock();
}

bool unmount(const CEGUID& guid)
{
    // mounted() takes g_lock itself and std::mutex is not recursive, so this call has to come
    // before the guard below.
    std::shared_ptr<store::Store> volume = mounted(guid);
    if (!volume)
        return false;
    std::lock_guard guard(g_lock);
    // Drops only the reference held here. Anyone else sharing the store, such as an open Database,
    // keeps it alive until they let go.
    std::erase(g_keep, volume);
    return true;
}

store::Result<std::optional<DatabaseInfo>> find_database(store::Store& volume, const std::u16string& name, CEOID oid)
{
    std::optional<DatabaseInfo> found;
    store::Status s = volume.read([&]() -> store::Status {
        auto query = oid ? volume.prepare("SELECT oid FROM cedb_databases WHERE oid = ?")
                         : volume.prepare("SELECT oid FROM cedb_databases WHERE name = ?");
        if (!query.ok())
            return query.status();
        if (oid)
            query->bind(1, std::int64_t(oid));
        else
            query->bind(1, std::u16string_view(name));
        auto row = query->step();
        if (!row.ok() || !row.value())
            return row.ok() ? store::Status() : row.status();
        DatabaseInfo info { static_cast<CEOID>(query->int64(0)), {} };
        auto sorts = volume.prepare("SELECT prop_id FROM cedb_sort_orders WHERE db_oid = ?");
        if (!sorts.ok())
            return sorts.status();
        sorts->bind(1, std::int64_t(info.oid));
        store::Status rows = store::for_each_row(sorts.value(), [&](const store::Statement& r) {
            info.sort_props.push_back(static_cast<CEPROPID>(r.int64(0)));
        });
        if (!rows.ok())
            return rows;
        auto keyed = keyed_orders(volume, info.oid);
        if (!keyed.ok())
            return keyed.status();
        info.keyed_orders = std::move(keyed.value());
        found = std::move(info);
        return {};
    });
    if (!s.ok())
        return s;
    return found;
}

store::Result<CEOID> create_database(store::Store& volume, const std::u16string& name,
                                     const std::vector<CEPROPID>& sort_props,
                                     const std::vector<std::vector<OrderProp>>& keyed_orders)
{
    for (CEPROPID p : sort_props)
        if (!integer_valued(p))
            return store::Status(store::Fault::misuse, "sort orders need integer-valued properties");
    for (const auto& order : keyed_orders)
        for (const OrderProp& p : order)
            if (!integer_valued(p.prop) || order.size() < 2 || order.size() > CEDB_MAXSORTPROP)
                return store::Status(store::Fault::misuse, "a keyed order has two or three integer-valued properties");
    CEOID oid = 0;
    store::Status s = volume.write([&]() -> store::Status {
        auto insert = volume.prepare("INSERT INTO cedb_databases(name) VALUES(?) ON CONFLICT(name) DO UPDATE"
                                     " SET name = excluded.name RETURNING oid");
        if (!insert.ok())
            return insert.status();
        auto row = insert->bind(1, std::u16string_view(name)).step();
        if (!row.ok())
            return row.status();
        oid = static_cast<CEOID>(insert->int64(0));
        if (store::Status done = insert->run(); !done.ok())
            return done;
        for (CEPROPID p : sort_props) {
            auto sort = volume.prepare("INSERT OR IGNORE INTO cedb_sort_orders(db_oid, prop_id) VALUES(?, ?)");
            if (!sort.ok())
                return sort.status();
            if (store::Status done = sort->bind(1, std::int64_t(oid)).bind(2, std::int64_t(p)).run(); !done.ok())
                return done;
        }
        for (const auto& order : keyed_orders)
            if (store::Status added = add_keyed_order(volume, oid, order); !added.ok())
                return added;
        return {};
    });
    if (!s.ok())
        return s;
    return oid;
}

} // namespace vq::cedb
