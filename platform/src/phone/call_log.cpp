// The call log through the database functions, as the phone software uses them.
#include "phone/call_log.h"

#include "cedb/database.h"
#include "fs/device.h"
#include "store/failure_note.h"

namespace vq::phone {

namespace {

// Reaches clog.db in pim.vol by two routes. record_call and newest_calls use the database handle
// functions, whose errors arrive through GetLastError and are turned into a Status;
// create_call_log, record_calls and clear_calls work on the cedb layer over the volume's store
// file. Both ways of writing take their properties from values_of, so a call has the same shape
// whichever wrote it. Apart from create_call_log, everything here opens what exists already, so
// that function has to have run first.
std::u16string volume_name() { return u"pim.vol"; }

// Reads the thread's last error, so a caller must let nothing that could change it run between the
// failed call and this one.
store::Status failure(const char* what)
{
    DWORD error = GetLastError();
    return store::Status(error == ERROR_FILE_NOT_FOUND ? store::Fault::not_found : store::Fault::other,
                         std::string(what) + " failed: " + store::explain(error));
}

// Opens clog.db, sorted newest first when `sorted`.
HANDLE open_log(bool sorted)
{
    CEGUID volume;
    CREATE_INVALIDGUID(&volume);
    std::u16string name = volume_name();
    if (!CeMountDBVolEx(&volume, name.data(), nullptr, OPEN_EXISTING))
        return INVALID_HANDLE_VALUE;
    SORTORDERSPECEX sort {};
    sort.wVersion = SORTORDERSPECEX_VERSION;
    sort.wNumProps = 1;
    sort.rgPropID[0] = k_prop_start;
    sort.rgdwFlags[0] = CEDB_SORT_DESCENDING;
    CEOID oid = 0;
    std::u16string db = u"clog.db";
    // With oid 0 the database is found by its name. CEDB_AUTOINCREMENT moves on to the next record
    // after each read, which the loop in newest_calls depends on.
    return CeOpenDatabaseInSession(nullptr, &volume, &oid, db.data(), sorted ? &sort : nullptr, CEDB_AUTOINCREMENT,
                                   nullptr);
}

CEPROPVAL text_value(CEPROPID id, const std::u16string& text)
{
    CEPROPVAL v {};
    v.propid = id;
    // Only the pointer is stored, so the string must outlive the value; the cast is there because
    // the union member is not const.
    v.val.lpwstr = const_cast<LPWSTR>(text.c_str());
    return v;
}

CEPROPVAL time_value(CEPROPID id, std::uint64_t t)
{
    CEPROPVAL v {};
    v.propid = id;
    // The low half goes first: 0x0000000100000002 becomes low 2, high 1. time_of puts the halves
    // together again.
    v.val.filetime = FILETIME { static_cast<DWORD>(t), static_cast<DWORD>(t >> 32) };
    return v;
}

// The record's values; texts point into `call`.
std::vector<CEPROPVAL> values_of(const Call& call)
{
    // Start and end are written for every call, even when 0. The optional fields add a property
    // only when set, so an absent number differs from an empty one.
    std::vector<CEPROPVAL> values { time_value(k_prop_start, call.start), time_value(k_prop_end, call.end) };
    if (call.type) {
        CEPROPVAL v {};
        v.propid = k_prop_type;
        v.val.lVal = *call.type;
        values.push_back(v);
    }
    if (call.number)
        values.push_back(text_value(k_prop_number, *call.number));
    if (call.name)
        values.push_back(text_value(k_prop_name, *call.name));
    if (call.note)
        values.push_back(text_value(k_prop_note, *call.note));
    return values;
}

store::Result<std::shared_ptr<store::Store>> open_volume_file(store::OpenMode mode)
{
    fs::HostPath host = fs::to_host(u"\\" + volume_name());
    if (!host.ok())
        return store::Status(store::Fault::cannot_open, "no device path for the call log");
    return cedb::open_volume(host.path, mode);
}

std::uint64_t time_of(const CEPROPVAL& v)
{
    return (std::uint64_t(v.val.filetime.dwHighDateTime) << 32) | v.val.filetime.dwLowDateTime;
}

// The call log as a database of its volume.
store::Result<std::unique_ptr<cedb::Database>> open_log_database()
{
    auto volume = open_volume_file(store::OpenMode::existing);
    if (!volume.ok())
        return volume.status();
    auto found = cedb::find_database(*volume.value(), u"clog.db", 0);
    if (!found.ok())
        return found.status();
    // A lookup that succeeds but finds nothing gives null, which is reported as not_found rather
    // than dereferenced below.
    if (!found.value())
        return store::Status(store::Fault::not_found, "the device has no call log");
    return std::make_unique<cedb::Database>(volume.value(), found.value()->oid, std::nullopt, false);
}

} // namespace

store::Status create_call_log()
{
    // The volume file lies in the device root, so the folder has to be there before the file can
    // be created.
    if (!fs::make_device_root())
        return store::Status(store::Fault::cannot_open, "cannot make the device folder " + fs::device_root());
    auto volume = open_volume_file(store::OpenMode::create);
    if (!volume.ok())
        return volume.status();
    // Newest first, and by type code, the newest first within each: the calls lists read the
    // calls of one kind through the second.
    const std::vector<cedb::OrderProp> by_type = { { k_prop_type, false, false }, { k_prop_start, true, false } };
    auto db = cedb::create_database(*volume.value(), u"clog.db", { k_prop_start }, { by_type });
    return db.ok() ? store::Status() : db.status();
}

store::Result<CEOID> record_call(const Call& call)
{
    HANDLE log = open_log(false);
    if (log == INVALID_HANDLE_VALUE)
        return failure("opening the call log");
    std::vector<CEPROPVAL> values = values_of(call);
    // Record oid 0 asks for a new record. The texts in `values` still point into `call`, which
    // outlives this use.
    CEOID oid = CeWriteRecordProps(log, 0, static_cast<WORD>(values.size()), values.data());
    // CloseHandle may change the last error, so the write's own error is kept across it and put
    // back for failure() to read.
    DWORD error = GetLastError();
    CloseHandle(log);
    SetLastError(error);
    if (!oid)
        return failure("writing the call");
    return oid;
}

store::Status record_calls(const std::vector<Call>& calls, const std::function<store::Status(store::Store&)>& also)
{
    auto log = open_log_database();
    if (!log.ok())
        return log.status();
    // All records are converted before the database is touched, so they can be handed to
    // add_records as one batch.
    std::vector<std::vector<cedb::Property>> records;
    for (const Call& call : calls) {
        std::vector<cedb::Property>& props = records.emplace_back();
        for (const CEPROPVAL& v : values_of(call))
            cedb::property_from_value(v, props.emplace_back());
    }
    if (!also)
        return log.value()->add_records(records);
    auto volume = open_volume_file(store::OpenMode::existing);
    if (!volume.ok())
        return volume.status();
    // add_records takes a hook without arguments, so the lambda supplies the volume that `also`
    // expects.
    return log.value()->add_records(records, [&] { return also(*volume.value()); });
}

store::Result<std::shared_ptr<store::Store>> call_log_volume() { return open_volume_file(store::OpenMode::existing); }

store::Status clear_calls()
{
    // A device without a call log gives not_found here, not success.
    auto log = open_log_database();
    return log.ok() ? log.value()->remove_all() : log.status();
}

store::Result<std::vector<Call>> newest_calls(std::size_t limit)
{
    HANDLE log = open_log(true);
    if (log == INVALID_HANDLE_VALUE)
        return failure("opening the call log");
    std::vector<Call> calls;
    LPBYTE buffer = nullptr;
    DWORD size = 0;
    // A limit of 0 reads nothing and returns an empty list.
    while (calls.size() < limit) {
        WORD count = 0;
        // The buffer starts out null and is allocated or enlarged by the call as needed, then
        // reused for the next record. Passing no property list asks for all properties of the
        // record.
        CEOID oid = CeReadRecordPropsEx(log, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size, nullptr);
        if (!oid)
            break;
        Call call;
        call.oid = oid;
        const auto* values = reinterpret_cast<const CEPROPVAL*>(buffer);
        for (WORD i = 0; i < count; ++i) {
            const CEPROPVAL& v = values[i];
            // Properties with other ids are skipped, and those a record lacks leave the defaults
            // of Call: times of 0 and empty optionals.
            switch (v.propid) {
            case k_prop_start:
                call.start = time_of(v);
                break;
            case k_prop_end:
                call.end = time_of(v);
                break;
            case k_prop_type:
                // Only the low 16 bits carry the type code, so 0x00010005 reads as 5, an outgoing
                // call.
                call.type = static_cast<std::uint16_t>(v.val.lVal & 0xFFFF);
                break;
            case k_prop_number:
                // The assignment copies the text out of the buffer, which the next read
                // overwrites; the name and the note are copied for the same reason.
                call.number = v.val.lpwstr;
                break;
            case k_prop_name:
                call.name = v.val.lpwstr;
                break;
            case k_prop_note:
                call.note = v.val.lpwstr;
                break;
            }
        }
        calls.push_back(std::move(call));
    }
    // Taken before the two clean-up calls, which may overwrite it.
    DWORD error = GetLastError();
    LocalFree(buffer);
    CloseHandle(log);
    // The error counts only if the loop stopped short of the limit. With limit 10 and three calls,
    // the fourth read returns 0 with ERROR_NO_MORE_ITEMS, the normal end; at the limit the last
    // error says nothing about the reads.
    if (error != ERROR_NO_MORE_ITEMS && calls.size() < limit && error != ERROR_SUCCESS)
        return store::Status(store::Fault::other, "reading the call log failed: " + store::explain(error));
    return calls;
}

} // namespace vq::phone
