// The call log through the database functions: clog.db in volume pim.vol, opened for each operation.
#include "calls/CallLog.h"

#include "shell/StoreNotice.h"

#include <cstring>
#include <string>

namespace {

constexpr CEPROPID PROP_START = 0x00020040;
constexpr CEPROPID PROP_END = 0x00030040;
constexpr CEPROPID PROP_TYPE = 0x00040003;
constexpr CEPROPID PROP_NUMBER = 0x0006001F;
constexpr CEPROPID PROP_NAME = 0x0007001F;
constexpr CEPROPID PROP_NOTE = 0x000B001F;

constexpr int MAX_CALLS_READ = 300;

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

// Mounts the volume (its result shows up in the open) and opens the log; newest first when sorted.
HANDLE open_call_log(bool sorted)
{
    CEGUID volume;
    CREATE_INVALIDGUID(&volume);
    std::u16string volumeName = u"pim.vol";
    if (!CeMountDBVolEx(&volume, volumeName.data(), nullptr, OPEN_EXISTING))
        NoteStoreFailure(GetLastError());
    SORTORDERSPECEX sort {};
    sort.wVersion = SORTORDERSPECEX_VERSION;
    sort.wNumProps = 1;
    sort.wKeyFlags = 0;
    sort.rgPropID[0] = PROP_START;
    sort.rgdwFlags[0] = CEDB_SORT_DESCENDING;
    std::u16string databaseName = u"clog.db";
    CEOID oid = 0;
    return CeOpenDatabaseInSession(nullptr, &volume, &oid, databaseName.data(), sorted ? &sort : nullptr,
                                   CEDB_AUTOINCREMENT, nullptr);
}

CallLogEntry entry_of(CEOID oid, const CEPROPVAL* values, WORD count)
{
    CallLogEntry entry;
    entry.oid = oid;
    for (WORD i = 0; i < count; ++i) {
        const CEPROPVAL& value = values[i];
        if (value.wFlags & CEDB_PROPNOTFOUND)
            continue;
        switch (value.propid) {
        case PROP_START: std::memcpy(&entry.startTime, &value.val.filetime, sizeof(FILETIME)); break;
        case PROP_END: std::memcpy(&entry.endTime, &value.val.filetime, sizeof(FILETIME)); break;
        case PROP_TYPE: entry.typeCode = static_cast<std::uint16_t>(value.val.lVal & 0xFFFF); break;
        case PROP_NUMBER: entry.number = value.val.lpwstr; break;
        case PROP_NAME: entry.name = value.val.lpwstr; break;
        case PROP_NOTE: entry.notePath = value.val.lpwstr; break;
        default: break;
        }
    }
    return entry;
}

bool delete_if_found(HANDLE database, CEOID oid)
{
    if (CeSeekDatabaseEx(database, CEDB_SEEK_CEOID, oid, 1, nullptr) == 0)
        return false;
    CeDeleteRecord(database, oid);
    return true;
}

} // namespace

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
    case CALLS_MISSED: return kind == CallKind::Missed;
    case CALLS_OUTGOING: return kind == CallKind::Outgoing;
    case CALLS_INCOMING: return kind == CallKind::Incoming;
    default: return false;
    }
}

bool ReadCallLog(const std::function<void(const CallLogEntry&)>& visit)
{
    HANDLE database = open_call_log(true);
    if (database == INVALID_HANDLE_VALUE)
        return false;
    LPBYTE buffer = nullptr;
    DWORD size = 0;
    for (int read = 0; read < MAX_CALLS_READ; ++read) {
        WORD count = 0;
        CEOID oid = CeReadRecordPropsEx(database, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size, nullptr);
        if (oid == 0)
            break;
        visit(entry_of(oid, reinterpret_cast<const CEPROPVAL*>(buffer), count));
    }
    if (buffer)
        LocalFree(buffer);
    CloseHandle(database);
    return true;
}

HRESULT DeleteCallRecord(CEOID oid)
{
    if (oid == 0)
        return E_FAIL;
    HANDLE database = open_call_log(false);
    if (database == INVALID_HANDLE_VALUE)
        return E_FAIL;
    bool deleted = delete_if_found(database, oid);
    CloseHandle(database);
    return deleted ? S_OK : E_FAIL;
}

HRESULT DeleteCallRecords(std::span<const CEOID> oids, int* missing)
{
    if (oids.empty())
        return E_FAIL;
    HANDLE database = open_call_log(false);
    if (database == INVALID_HANDLE_VALUE)
        return E_FAIL;
    for (CEOID oid : oids)
        if (oid != 0 && !delete_if_found(database, oid) && missing)
            ++*missing;
    CloseHandle(database);
    return S_OK;
}
