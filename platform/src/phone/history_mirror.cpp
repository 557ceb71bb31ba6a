// Mirroring the phone program's history: the new records found against the marks, turned into
// calls, written with their marks in one transaction.
#include "phone/history_mirror.h"

#include "base/utf.h"
#include "phone/contact_lookup.h"
#include "phone/phone.h"
#include "store/failure_note.h"
#include "store/rows.h"

#include <platform/shell.h>

#include <map>
#include <set>

namespace vq::phone {

namespace {

// Compares the phone program's history with the marks kept in this table and turns each ended
// record without a mark into a Call. `calls` and `taken` grow together, so the callback given to
// record_calls writes a mark for exactly the records whose calls are being added. The active call
// count is set to 1 before that write and back to 0 after it, and the missed call count is raised
// last, once the calls are in.
constexpr const char* k_migrations[] = {
    "CREATE TABLE phone_history_mirrored(record INTEGER NOT NULL, start TEXT NOT NULL,"
    " PRIMARY KEY(record, start)) WITHOUT ROWID;",
};

using Mark = std::pair<std::int64_t, std::string>;

store::Result<std::set<Mark>> read_marks(store::Store& volume)
{
    std::set<Mark> marks;
    store::Status s = volume.read([&]() -> store::Status {
        auto query = volume.prepare("SELECT record, start FROM phone_history_mirrored");
        if (!query.ok())
            return query.status();
        return store::for_each_row(query.value(),
                                   [&](const store::Statement& row) { marks.emplace(row.int64(0), row.text(1)); });
    });
    if (!s.ok())
        return s;
    return marks;
}

// `names` is shared by the records of one mirroring and also remembers numbers without a contact,
// so each distinct number is looked up once.
Call call_of(const PhoneRecord& record, std::map<std::string, std::optional<std::u16string>>& names)
{
    Call call;
    call.start = record.start;
    call.end = record.end;
    // An outgoing call has the same type whether or not it was answered; only an inbound one that
    // was not answered counts as missed.
    call.type = !record.inbound ? k_type_outgoing : record.answered ? k_type_incoming : k_type_missed;
    if (!record.target.empty()) {
        call.number = base::utf8_to_utf16(record.target);
        auto known = names.find(record.target);
        // The separate find matters: a bare emplace would run contact_name_for even for a number
        // already known.
        if (known == names.end())
            known = names.emplace(record.target, contact_name_for(*call.number)).first;
        call.name = known->second;
    }
    return call;
}

HRESULT set_active_calls(DWORD count)
{
    return RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Active Call Count", count);
}

} // namespace

store::Result<MirrorReport> mirror_phone_history(const std::string& path)
{
    // Read before anything is created, so a history that cannot be read leaves the device
    // untouched.
    auto history = read_phone_history(path);
    if (!history.ok())
        return history.status();
    // The phone's own records wait for other writers rather than fail busy.
    store::WaitForOtherWriters patient;
    // The order is fixed: call_log_volume opens only an existing file, and read_marks needs the
    // table that the migration makes.
    if (store::Status s = create_call_log(); !s.ok())
        return s;
    auto volume = call_log_volume();
    if (!volume.ok())
        return volume.status();
    if (store::Status s = volume.value()->migrate("phone_history", k_migrations); !s.ok())
        return s;
    auto marks = read_marks(*volume.value());
    if (!marks.ok())
        return marks.status();

    MirrorReport report;
    report.skipped = history.value().skipped;
    std::vector<Call> calls;
    std::vector<const PhoneRecord*> taken;
    std::map<std::string, std::optional<std::u16string>> names;
    for (const PhoneRecord& record : history.value().ended) {
        // Id and start text must both match, so an id that turns up again with another start is
        // mirrored as a new call.
        if (marks.value().count(Mark { record.id, record.start_text }))
            continue;
        calls.push_back(call_of(record, names));
        // Points into history's own list, which must stay unchanged until the callback below has
        // run.
        taken.push_back(&record);
        report.missed += calls.back().type == k_type_missed;
    }
    report.mirrored = static_cast<int>(calls.size());
    // With nothing new, the registry counts are left alone.
    if (calls.empty())
        return report;

    // Failing here leaves neither calls nor marks behind, so the next run takes the same records
    // again.
    if (HRESULT hr = set_active_calls(1); FAILED(hr))
        return store::Status(store::Fault::other, "setting the active call count failed: " + store::explain(hr));
    store::Status written = record_calls(calls, [&](store::Store& db) -> store::Status {
        for (const PhoneRecord* record : taken) {
            auto insert = db.prepare("INSERT INTO phone_history_mirrored(record, start) VALUES(?, ?)");
            if (!insert.ok())
                return insert.status();
            if (store::Status s = insert->bind(1, record->id).bind(2, std::string_view(record->start_text)).run();
                !s.ok())
                return s;
        }
        db.mark_changed();
        return {};
    });
    // Lowered before the write's result is looked at, so a failed write does not leave a call
    // showing as active.
    HRESULT lowered = set_active_calls(0);
    if (!written.ok())
        return written;
    if (FAILED(lowered))
        return store::Status(store::Fault::other, "setting the active call count failed: " + store::explain(lowered));
    if (report.missed)
        if (HRESULT hr = raise_missed_call_count(DWORD(report.missed)); FAILED(hr))
            return store::Status(store::Fault::other, "raising the missed call count failed: " + store::explain(hr));
    return report;
}

} // namespace vq::phone
