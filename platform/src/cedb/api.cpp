// The database functions of the platform, over volumes and open databases.
#include "base/text.h"
#include "cedb/database.h"
#include "cedb/session.h"
#include "fs/device.h"
#include "store/failure_note.h"

#include <unistd.h>

using namespace vq;

namespace {

// Damage and a version mismatch share ERROR_BADDB; a fault without a case of its own, such as
// misuse, becomes ERROR_INVALID_DATA unless the caller handles it first.
DWORD error_from_fault(store::Fault fault)
{
    switch (fault) {
    case store::Fault::not_found:
        return ERROR_FILE_NOT_FOUND;
    case store::Fault::busy:
        return ERROR_SHARING_VIOLATION;
    case store::Fault::full:
        return ERROR_DISK_FULL;
    case store::Fault::corrupt:
    case store::Fault::version:
        return ERROR_BADDB;
    default:
        return ERROR_INVALID_DATA;
    }
}

// The error for a failed store operation; its message stays with the thread for the caller.
DWORD error_of(const store::Status& status)
{
    DWORD error = error_from_fault(status.fault());
    store::note_failure(error, status);
    return error;
}

// Sets the thread's last error and hands back the caller's failure value in one return statement.
// An error_of() given as the argument has finished before the last error is set.
template <typename T>
T fail(DWORD error, T result)
{
    SetLastError(error);
    return result;
}

// Null, with the last error already set, for an unknown handle and for one of another kind of
// object, since the lookup casts to Database. The shared pointer keeps the object alive until the
// calling function returns.
std::shared_ptr<cedb::Database> database_of(HANDLE handle)
{
    auto db = base::find_handle_as<cedb::Database>(handle);
    if (!db)
        SetLastError(ERROR_INVALID_HANDLE);
    return db;
}

std::shared_ptr<cedb::Session> session_of(HANDLE handle)
{
    auto session = base::find_handle_as<cedb::Session>(handle);
    if (!session)
        SetLastError(ERROR_INVALID_HANDLE);
    return session;
}

} // namespace

BOOL CeMountDBVolEx(PCEGUID guid, LPWSTR volume, CEVOLUMEOPTIONS*, DWORD flags)
{
    // `guid` is an output here despite its type: it receives the mounted volume's identifier on
    // success and is not written on failure.
    if (!guid || !volume || !*volume)
        return fail(ERROR_INVALID_PARAMETER, FALSE);
    store::OpenMode mode;
    // OPEN_ALWAYS and CREATE_NEW open the store in the same mode; the existence test further down
    // is what sets CREATE_NEW apart.
    switch (flags) {
    case OPEN_EXISTING:
        mode = store::OpenMode::existing;
        break;
    case OPEN_ALWAYS:
    case CREATE_NEW:
        mode = store::OpenMode::create;
        break;
    default:
        return fail(ERROR_INVALID_PARAMETER, FALSE);
    }
    // A bare volume name is a file of the device root.
    std::u16string path = volume;
    // front() needs a character to look at, which the check for an empty name above guarantees.
    // "mail.vol" becomes "\mail.vol".
    if (path.front() != u'\\' && path.front() != u'/')
        path.insert(path.begin(), u'\\');
    fs::HostPath host = fs::to_host(path);
    if (!host.ok())
        return fail(host.error, FALSE);
    if (flags == CREATE_NEW && access(host.path.c_str(), F_OK) == 0)
        return fail(ERROR_ALREADY_EXISTS, FALSE);
    auto opened = cedb::open_volume(host.path, mode);
    if (!opened.ok())
        return fail(error_of(opened.status()), FALSE);
    *guid = cedb::mount(opened.value());
    return TRUE;
}

BOOL CeUnmountDBVol(PCEGUID guid)
{
    if (!guid || !cedb::unmount(*guid))
        return fail(ERROR_INVALID_PARAMETER, FALSE);
    return TRUE;
}

HANDLE CeCreateSession(PCEGUID guid)
{
    if (!guid)
        return fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    std::shared_ptr<store::Store> volume = cedb::mounted(*guid);
    if (!volume)
        return fail(ERROR_NOT_FOUND, INVALID_HANDLE_VALUE);
    // The session gets its own share of the volume, and CeOpenDatabaseInSession later compares
    // that pointer with the mounted one.
    return base::insert_handle(std::make_shared<cedb::Session>(std::move(volume)));
}

BOOL CeBeginTransaction(HANDLE session, CEDBISOLATIONLEVEL level)
{
    auto s = session_of(session);
    if (!s)
        return FALSE;
    // The level is checked against the range of the enumeration; begin() takes no level, so each
    // accepted one starts the same kind of transaction.
    if (level < CEDB_ISOLEVEL_DEFAULT || level > CEDB_ISOLEVEL_SERIALIZABLE)
        return fail(ERROR_INVALID_PARAMETER, FALSE);
    // A session has one transaction at a time: a second begin is refused, not nested.
    if (s->in_transaction())
        return fail(ERROR_ALREADY_EXISTS, FALSE);
    if (store::Status begun = s->begin(); !begun.ok())
        return fail(error_of(begun), FALSE);
    return TRUE;
}

BOOL CeEndTransaction(HANDLE session, BOOL commit)
{
    auto s = session_of(session);
    if (!s)
        return FALSE;
    if (!s->in_transaction())
        return fail(ERROR_INVALID_PARAMETER, FALSE);
    // Any nonzero `commit` commits, not just TRUE.
    if (store::Status ended = s->end(commit != FALSE); !ended.ok())
        return fail(error_of(ended), FALSE);
    return TRUE;
}

HANDLE CeOpenDatabaseInSession(HANDLE session, PCEGUID guid, PCEOID oid, LPWSTR name, SORTORDERSPECEX* sort,
                               DWORD flags, CENOTIFYREQUEST*)
{
    // `oid` is read here and written at the end: a nonzero value names the database to open, while
    // 0 or a null pointer leaves the choice to `name`.
    CEOID wanted = oid ? *oid : 0;
    std::shared_ptr<store::Store> volume = guid ? cedb::mounted(*guid) : nullptr;
    if (!volume || (!wanted && (!name || !*name)))
        return fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    // A session is optional, but one that is given must be on the very volume that `guid` names.
    if (session) {
        auto s = session_of(session);
        if (!s)
            return INVALID_HANDLE_VALUE;
        if (s->volume() != volume)
            return fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    }
    std::optional<cedb::SortOrder> order;
    std::vector<cedb::OrderProp> props;
    if (sort) {
        // The count is bounded before the loop because it indexes the arrays of the caller's
        // structure.
        if (sort->wVersion != SORTORDERSPECEX_VERSION || sort->wNumProps < 1 || sort->wNumProps > CEDB_MAXSORTPROP)
            return fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
        for (WORD i = 0; i < sort->wNumProps; ++i)
            props.push_back(cedb::OrderProp { sort->rgPropID[i], (sort->rgdwFlags[i] & CEDB_SORT_DESCENDING) != 0,
                                              (sort->rgdwFlags[i] & CEDB_SORT_UNKNOWNFIRST) != 0 });
        // One property becomes `order`, several are matched against the database's keyed orders
        // below, and no sort specification leaves both empty, which lists records by oid.
        if (props.size() == 1)
            order = cedb::SortOrder { props[0].prop, props[0].descending, props[0].unknown_first };
    }
    auto found = cedb::find_database(*volume, name ? std::u16string(name) : std::u16string(), wanted);
    if (!found.ok())
        return fail(error_of(found.status()), INVALID_HANDLE_VALUE);
    // A search that worked but found nothing is a success with an empty value, so it is told apart
    // from a store failure above.
    if (!found.value())
        return fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
    const cedb::DatabaseInfo& info = *found.value();
    // A single sort property must be among those the database was given; its direction and flags
    // are not compared here.
    if (order && std::find(info.sort_props.begin(), info.sort_props.end(), order->prop) == info.sort_props.end())
        return fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    // An order of several properties is one the database was given, flags and all.
    std::optional<cedb::KeyedOrder> keyed;
    if (props.size() > 1) {
        // The vectors compare element by element, so an order on properties A, B does not match a
        // request for B, A.
        for (const cedb::KeyedOrder& k : info.keyed_orders)
            if (k.props == props)
                keyed = k;
        if (!keyed)
            return fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    }
    // Written after the checks, so a refused open leaves the caller's identifier as it was.
    if (oid)
        *oid = info.oid;
    auto db = std::make_shared<cedb::Database>(volume, info.oid, order, (flags & CEDB_AUTOINCREMENT) != 0, keyed);
    return base::insert_handle(std::move(db));
}

CEOID CeReadRecordPropsEx(HANDLE database, DWORD flags, LPWORD count, CEPROPID* propIds, LPBYTE* buffer, LPDWORD size,
                          HANDLE)
{
    auto db = database_of(database);
    if (!db)
        return 0;
    // A null `propIds` asks for every property, and `count` is then just an output. A list with a
    // count of 0 is refused.
    if (!count || !buffer || !size || (propIds && *count == 0))
        return fail(ERROR_INVALID_PARAMETER, CEOID(0));
    std::vector<CEPROPID> ids;
    if (propIds)
        ids.assign(propIds, propIds + *count);
    // Points into storage owned by the database object, which stays valid until the object moves
    // on or reads again.
    const std::vector<cedb::Property>* read_props = nullptr;
    auto read = db->read(propIds ? &ids : nullptr, read_props);
    if (!read.ok())
        return fail(error_of(read.status()), CEOID(0));
    // Identifier 0 is the end of the listing, not a record.
    if (read.value() == 0)
        return fail(ERROR_NO_MORE_ITEMS, CEOID(0));
    const std::vector<cedb::Property>& props = *read_props;
    std::size_t needed = cedb::packed_size(props);
    if (needed > 0xFFFFFFFFu)
        return fail(ERROR_NOT_ENOUGH_MEMORY, CEOID(0));
    // Returning the needed size without calling advance() keeps the position, so a second call
    // with a larger buffer reads the same record.
    if (!*buffer || *size < needed) {
        if (!(flags & CEDB_ALLOWREALLOC)) {
            *size = static_cast<DWORD>(needed);
            return fail(ERROR_INSUFFICIENT_BUFFER, CEOID(0));
        }
        // The block may move, so the caller's pointer is replaced. When this fails the old block
        // and pointer stay as they were.
        HLOCAL grown = LocalReAlloc(*buffer, needed, LMEM_MOVEABLE);
        if (!grown)
            return fail(ERROR_NOT_ENOUGH_MEMORY, CEOID(0));
        *buffer = static_cast<LPBYTE>(grown);
        *size = static_cast<DWORD>(needed);
    }
    cedb::pack(props, *buffer);
    *count = static_cast<WORD>(props.size());
    // This comes last because `props` may live in the read-ahead queue, whose front entry
    // advance() removes; packing or counting after it would use freed memory.
    db->advance();
    return read.value();
}

namespace {

// The values a seek by value gives (an array of `count` CEPROPVAL at `value`); false for none or
// for one that cannot be a key.
bool seek_values(DWORD_PTR value, WORD count, std::vector<cedb::Property>& out)
{
    // The integer argument carries a pointer for seeks by value and a plain record identifier for
    // CEDB_SEEK_CEOID.
    const auto* values = reinterpret_cast<const CEPROPVAL*>(value);
    if (!values || count == 0)
        return false;
    // A value that fails leaves its entry in `out`, so the list is of use only when the result is
    // true.
    for (WORD i = 0; i < count; ++i)
        if (!cedb::property_from_value(values[i], out.emplace_back()))
            return false;
    return true;
}

} // namespace

CEOID CeSeekDatabaseEx(HANDLE database, DWORD seekType, DWORD_PTR value, WORD valueCount, LPDWORD index)
{
    auto db = database_of(database);
    if (!db)
        return 0;
    if (index)
        *index = 0;
    store::Result<CEOID> found = CEOID(0);
    std::vector<cedb::Property> values;
    switch (seekType) {
    case CEDB_SEEK_BEGINNING:
        found = db->seek_beginning();
        break;
    case CEDB_SEEK_CEOID:
        // The argument can be wider than a record identifier; without the upper bound 0x100000005
        // would be cut to 5 and find another record.
        if (value == 0 || value > 0xFFFFFFFFu)
            return fail(ERROR_INVALID_PARAMETER, CEOID(0));
        found = db->seek_oid(static_cast<CEOID>(value));
        break;
    case CEDB_SEEK_VALUEFIRSTEQUAL:
    case CEDB_SEEK_VALUEGREATER:
        if (!seek_values(value, valueCount, values))
            return fail(ERROR_INVALID_PARAMETER, CEOID(0));
        // The flag asks for the first record past all keys that start with the values; without it
        // the record's key must start with them.
        found = db->seek_value(values, seekType == CEDB_SEEK_VALUEGREATER);
        // Misuse here means the values do not fit the database's order, which is the caller's
        // mistake, so it skips error_of() and its ERROR_INVALID_DATA.
        if (!found.ok() && found.status().fault() == store::Fault::misuse)
            return fail(ERROR_INVALID_PARAMETER, CEOID(0));
        break;
    default:
        return fail(ERROR_INVALID_PARAMETER, CEOID(0));
    }
    if (!found.ok())
        return fail(error_of(found.status()), CEOID(0));
    // Nothing found is also ERROR_INVALID_PARAMETER, including a seek to the beginning of an empty
    // database.
    if (!found.value())
        return fail(ERROR_INVALID_PARAMETER, CEOID(0));
    return found.value();
}

BOOL CeDeleteRecord(HANDLE database, CEOID record)
{
    auto db = database_of(database);
    if (!db)
        return FALSE;
    if (!record)
        return fail(ERROR_INVALID_PARAMETER, FALSE);
    auto removed = db->remove(record);
    if (!removed.ok())
        return fail(error_of(removed.status()), FALSE);
    // False means that this database has no record with the identifier.
    if (!removed.value())
        return fail(ERROR_INVALID_PARAMETER, FALSE);
    return TRUE;
}

CEOID CeWriteRecordProps(HANDLE database, CEOID record, WORD count, CEPROPVAL* values)
{
    auto db = database_of(database);
    if (!db)
        return 0;
    if (count && !values)
        return fail(ERROR_INVALID_PARAMETER, CEOID(0));
    // The values are sorted into both lists and checked before the store is touched, so one bad
    // value leaves the record unchanged.
    std::vector<cedb::Property> set;
    std::vector<CEPROPID> remove;
    for (WORD i = 0; i < count; ++i) {
        if (!cedb::known_type(values[i].propid))
            return fail(ERROR_INVALID_PARAMETER, CEOID(0));
        // A property marked for deletion needs a known type but its value is not looked at.
        if (values[i].wFlags & CEDB_PROPDELETE) {
            remove.push_back(values[i].propid);
            continue;
        }
        cedb::Property p;
        if (!cedb::property_from_value(values[i], p))
            return fail(ERROR_INVALID_PARAMETER, CEOID(0));
        set.push_back(std::move(p));
    }
    // A `record` of 0 creates a new record, and the result is then its new identifier.
    auto written = db->write(record, set, remove);
    // A missing record would map to ERROR_FILE_NOT_FOUND, so it is caught first. The cast gives
    // both branches the type DWORD.
    if (!written.ok())
        return fail(written.status().fault() == store::Fault::not_found ? DWORD(ERROR_INVALID_PARAMETER)
                                                                        : error_of(written.status()),
                    CEOID(0));
    return written.value();
}
