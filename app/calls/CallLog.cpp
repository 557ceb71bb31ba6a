// The call log through the database functions: clog.db in volume pim.vol, opened for each
// operation. The calls of a filter of one kind are read in the log's order by type code, newest
// first within each code: a seek to each code's first call, then that code's calls one after the
// other, so a read costs the same however many calls of other kinds the log holds. Deletes run in
// a session's transaction, one commit for the whole set.
#include "calls/CallLog.h"

#include "MUtils/StoreNotice.h"

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

namespace {

// The low half of each identifier is the value's type and must agree with the member of `val` that
// entry_of reads: 0x0040 filetime, 0x0003 lVal, 0x001F lpwstr.
constexpr CEPROPID PROP_START = 0x00020040;
constexpr CEPROPID PROP_END = 0x00030040;
constexpr CEPROPID PROP_TYPE = 0x00040003;
constexpr CEPROPID PROP_NUMBER = 0x0006001F;
constexpr CEPROPID PROP_NAME = 0x0007001F;
constexpr CEPROPID PROP_NOTE = 0x000B001F;

constexpr std::size_t MAX_CALLS_READ = 300;
constexpr std::size_t EVERY_CALL = SIZE_MAX;

struct KindOfCode {
    std::uint16_t code;
    CallKind kind;
};

// The phone's call type codes; every other code is Other.
constexpr KindOfCode kKinds[] = {
    { 0x0004, CallKind::Missed },   { 0x0005, CallKind::Outgoing }, { 0x0006, CallKind::Incoming },
    { 0x0406, CallKind::Incoming }, { 0x0804, CallKind::Missed },   { 0x0805, CallKind::Outgoing },
    { 0x0806, CallKind::Incoming }, { 0x0807, CallKind::Outgoing },
};

enum class Order { records, newest, by_type };

// Mounts the volume; a failure shows up in what is done with it next.
CEGUID mount_call_log_volume()
{
    CEGUID volume;
    CREATE_INVALIDGUID(&volume);
    std::u16string volumeName = u"pim.vol";
    if (!CeMountDBVolEx(&volume, volumeName.data(), nullptr, OPEN_EXISTING))
        NoteStoreFailure(GetLastError());
    return volume;
}

// Opens the log of the mounted `volume` (in `session` when given): in record order, newest
// first, or by type code and then newest first.
HANDLE open_call_log(CEGUID volume, Order order, HANDLE session = nullptr)
{
    SORTORDERSPECEX sort {};
    sort.wVersion = SORTORDERSPECEX_VERSION;
    sort.wNumProps = 1;
    sort.wKeyFlags = 0;
    sort.rgPropID[0] = PROP_START;
    sort.rgdwFlags[0] = CEDB_SORT_DESCENDING;
    if (order == Order::by_type) {
        sort.wNumProps = 2;
        sort.rgPropID[0] = PROP_TYPE;
        sort.rgdwFlags[0] = 0;
        sort.rgPropID[1] = PROP_START;
        sort.rgdwFlags[1] = CEDB_SORT_DESCENDING;
    }
    std::u16string databaseName = u"clog.db";
    CEOID oid = 0;
    return CeOpenDatabaseInSession(session, &volume, &oid, databaseName.data(),
                                   order == Order::records ? nullptr : &sort, CEDB_AUTOINCREMENT, nullptr);
}

HANDLE open_call_log(Order order) { return open_call_log(mount_call_log_volume(), order); }

CallLogEntry entry_of(CEOID oid, const CEPROPVAL* values, WORD count)
{
    CallLogEntry entry;
    entry.oid = oid;
    for (WORD i = 0; i < count; ++i) {
        const CEPROPVAL& value = values[i];
        if (value.wFlags & CEDB_PROPNOTFOUND)
            continue;
        switch (value.propid) {
        case PROP_START:
            std::memcpy(&entry.startTime, &value.val.filetime, sizeof(FILETIME));
            break;
        case PROP_END:
            std::memcpy(&entry.endTime, &value.val.filetime, sizeof(FILETIME));
            break;
        case PROP_TYPE:
            entry.typeCode = static_cast<std::uint16_t>(value.val.lVal & 0xFFFF);
            break;
        case PROP_NUMBER:
            entry.number = value.val.lpwstr;
            break;
        case PROP_NAME:
            entry.name = value.val.lpwstr;
            break;
        case PROP_NOTE:
            entry.notePath = value.val.lpwstr;
            break;
        default:
            break;
        }
    }
    return entry;
}

// The records of a handle, read one after the other into one buffer that the next read reuses.
class Reader {
public:
    explicit Reader(HANDLE database)
        : m_database(database)
    {
    }
    ~Reader()
    {
        if (m_buffer)
            LocalFree(m_buffer);
        CloseHandle(m_database);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    HANDLE handle() const { return m_database; }
    // The current record, and the handle moves on; false at the end.
    bool next()
    {
        WORD count = 0;
        CEOID oid = CeReadRecordPropsEx(m_database, CEDB_ALLOWREALLOC, &count, nullptr, &m_buffer, &m_size, nullptr);
        if (oid == 0)
            return false;
        const auto* values = reinterpret_cast<const CEPROPVAL*>(m_buffer);
        entry = entry_of(oid, values, count);
        type.reset();
        for (WORD i = 0; i < count; ++i)
            if (values[i].propid == PROP_TYPE && !(values[i].wFlags & CEDB_PROPNOTFOUND))
                type = values[i].val.lVal;
        return true;
    }

    CallLogEntry entry;
    std::optional<LONG> type; // the record's whole type property, when it has one

private:
    HANDLE m_database;
    LPBYTE m_buffer = nullptr;
    DWORD m_size = 0;
};

// Up to `limit` records, newest start first.
bool read_newest(std::size_t limit, const std::function<void(const CallLogEntry&)>& visit)
{
    HANDLE database = open_call_log(Order::newest);
    if (database == INVALID_HANDLE_VALUE)
        return false;
    Reader reader(database);
    for (std::size_t read = 0; read < limit && reader.next(); ++read)
        visit(reader.entry);
    return true;
}

bool passes(const std::optional<LONG>& type, int filter)
{
    return CallPassesFilter(CallKindFromCode(type ? static_cast<std::uint16_t>(*type & 0xFFFF) : 0), filter);
}

std::uint64_t ticks(const FILETIME& t) { return (std::uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

// The first record of each type code whose calls pass `filter`, in the log's order by type code
// (the calls of no type, which pass every filter, last): one seek past each code. False when
// the log could not be opened in that order.
bool first_of_each_type(int filter, std::vector<CEOID>& firsts)
{
    HANDLE database = open_call_log(Order::by_type);
    if (database == INVALID_HANDLE_VALUE)
        return false;
    Reader scout(database);
    bool more = CeSeekDatabaseEx(scout.handle(), CEDB_SEEK_BEGINNING, 0, 0, nullptr) != 0 && scout.next();
    while (more) {
        if (passes(scout.type, filter))
            firsts.push_back(scout.entry.oid);
        if (!scout.type)
            break;
        CEPROPVAL value {};
        value.propid = PROP_TYPE;
        value.val.lVal = *scout.type;
        more = CeSeekDatabaseEx(scout.handle(), CEDB_SEEK_VALUEGREATER, reinterpret_cast<DWORD_PTR>(&value), 1,
                                nullptr) != 0 &&
               scout.next();
    }
    return true;
}

// One type code's calls, newest first, from its first record on.
struct TypeStream {
    std::unique_ptr<Reader> reader;
    std::optional<LONG> type;
    bool live = false;

    void next() { live = reader->next() && reader->type == type; }
};

// Visits up to `limit` of the calls that pass `filter`, newest first: the calls of each type code
// that passes, merged. Each code's calls are read only as far as the merge takes them, so the read
// costs the same however many calls the log holds. False when the log could not be opened in its
// order by type code.
bool read_by_type(int filter, std::size_t limit, const std::function<void(const CallLogEntry&)>& visit)
{
    std::vector<CEOID> firsts;
    if (!first_of_each_type(filter, firsts))
        return false;
    std::vector<TypeStream> streams;
    for (CEOID first : firsts) {
        HANDLE database = open_call_log(Order::by_type);
        if (database == INVALID_HANDLE_VALUE)
            return false;
        TypeStream& stream = streams.emplace_back(TypeStream { std::make_unique<Reader>(database) });
        stream.live = CeSeekDatabaseEx(database, CEDB_SEEK_CEOID, first, 1, nullptr) != 0 && stream.reader->next();
        stream.type = stream.reader->type;
    }
    // The newest first; of two at the same moment, the later record, as the log's newest-first order has it.
    auto newer = [](const CallLogEntry& a, const CallLogEntry& b) {
        return std::make_tuple(ticks(a.startTime), a.oid) > std::make_tuple(ticks(b.startTime), b.oid);
    };
    for (std::size_t taken = 0; taken < limit; ++taken) {
        TypeStream* newest = nullptr;
        for (TypeStream& stream : streams)
            if (stream.live && (!newest || newer(stream.reader->entry, newest->reader->entry)))
                newest = &stream;
        if (!newest)
            break;
        visit(newest->reader->entry);
        newest->next();
    }
    return true;
}

enum class Deleted { yes, missing, failed };

Deleted delete_if_found(HANDLE database, CEOID oid)
{
    if (CeSeekDatabaseEx(database, CEDB_SEEK_CEOID, oid, 1, nullptr) == 0)
        return GetLastError() == ERROR_INVALID_PARAMETER ? Deleted::missing : Deleted::failed;
    return CeDeleteRecord(database, oid) ? Deleted::yes : Deleted::failed;
}

// Deletes the records found of `oids` in one transaction, so that a failure deletes none of
// them; counts in `missing` those not found. False when the log cannot be opened or a delete or
// the commit fails.
bool delete_in_one_transaction(std::span<const CEOID> oids, int& missing)
{
    CEGUID volume = mount_call_log_volume();
    HANDLE session = CeCreateSession(&volume);
    if (session == INVALID_HANDLE_VALUE)
        return false;
    HANDLE database = open_call_log(volume, Order::records, session);
    bool done = database != INVALID_HANDLE_VALUE && CeBeginTransaction(session, CEDB_ISOLEVEL_DEFAULT);
    DWORD why = done ? ERROR_SUCCESS : GetLastError();
    if (done) {
        for (CEOID oid : oids) {
            Deleted deleted = oid ? delete_if_found(database, oid) : Deleted::yes;
            missing += deleted == Deleted::missing;
            if (deleted == Deleted::failed) {
                why = GetLastError();
                done = false;
                break;
            }
        }
        if (!CeEndTransaction(session, done) && done) {
            why = GetLastError();
            done = false;
        }
    }
    if (!done)
        NoteStoreFailure(why);
    if (database != INVALID_HANDLE_VALUE)
        CloseHandle(database);
    CloseHandle(session);
    return done;
}

} // namespace

// Compares the whole code, not its low byte: 0x0004 and 0x0804 are both listed as Missed, but
// 0x0404 is not listed and gives Other.
CallKind CallKindFromCode(std::uint16_t typeCode)
{
    for (const KindOfCode& k : kKinds)
        if (k.code == typeCode)
            return k.kind;
    return CallKind::Other;
}

bool CallPassesFilter(CallKind kind, int filter)
{
    if (filter == CALLS_ALL || kind == CallKind::Other)
        return true;
    switch (filter) {
    case CALLS_MISSED:
        return kind == CallKind::Missed;
    case CALLS_OUTGOING:
        return kind == CallKind::Outgoing;
    case CALLS_INCOMING:
        return kind == CallKind::Incoming;
    default:
        return false;
    }
}

bool ReadCallLog(const std::function<void(const CallLogEntry&)>& visit) { return read_newest(MAX_CALLS_READ, visit); }

bool ReadCallsOfFilter(int filter, const std::function<void(const CallLogEntry&)>& visit)
{
    if (filter == CALLS_ALL)
        return ReadCallLog(visit);
    if (read_by_type(filter, MAX_CALLS_READ, visit))
        return true;
    // A log made before it had its order by type: its newest calls, filtered.
    return read_newest(EVERY_CALL, [&, shown = std::size_t(0)](const CallLogEntry& entry) mutable {
        if (shown < MAX_CALLS_READ && CallPassesFilter(CallKindFromCode(entry.typeCode), filter)) {
            visit(entry);
            ++shown;
        }
    });
}

bool ReadCallIdsOfFilter(int filter, std::vector<CEOID>& oids)
{
    auto keep = [&](const CallLogEntry& entry) { oids.push_back(entry.oid); };
    if (filter != CALLS_ALL && read_by_type(filter, EVERY_CALL, keep))
        return true;
    return read_newest(EVERY_CALL, [&](const CallLogEntry& entry) {
        if (CallPassesFilter(CallKindFromCode(entry.typeCode), filter))
            keep(entry);
    });
}

HRESULT DeleteCallRecord(CEOID oid)
{
    if (oid == 0)
        return E_FAIL;
    int missing = 0;
    return delete_in_one_transaction(std::span(&oid, 1), missing) && missing == 0 ? S_OK : E_FAIL;
}

HRESULT DeleteCallRecords(std::span<const CEOID> oids, int* missing)
{
    if (oids.empty())
        return E_FAIL;
    int gone = 0;
    if (!delete_in_one_transaction(oids, gone))
        return E_FAIL;
    if (missing)
        *missing += gone;
    return S_OK;
}
