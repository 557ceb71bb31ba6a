// Reading the desktop phone program's call history: one read-only connection per read, the
// store's pages checked, its version and table checked before any record is taken.
#include "phone/phone_history.h"

#include "store/rows.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sys/stat.h>

namespace vq::phone {

namespace {

// SQLite retries for up to this long while another program holds the lock, and only then reports
// busy.
constexpr int k_busy_timeout_ms = 2000;
constexpr int k_known_versions[] = { 1, 2 }; // version 2 added the call's protocol, which is not read here
// check_format asks for each of these names before read_records uses them in its query.
const char* const k_columns[] = { "id", "target", "inbound", "start", "answered", "end" };

// An unset variable and an empty one both come back as an empty text, so callers test only for
// empty.
std::string env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

class Connection {
public:
    // SQLite can leave a handle to close even when opening failed. The v2 call also accepts a null
    // handle, and with statements still open it puts off the closing until they are finalized.
    ~Connection() { sqlite3_close_v2(m_db); }
    store::Status open(const std::string& path)
    {
        // Without the create flag, a missing store is an error and no empty file is left in its
        // place.
        int rc = sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_busy_timeout(m_db, k_busy_timeout_ms);
        return store::status_from_sqlite(m_db, rc, "opening");
    }
    store::Result<store::Statement> prepare(const char* sql)
    {
        // A failed prepare leaves this null, so there is nothing to finalize on the early return.
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr);
        if (rc != SQLITE_OK)
            return store::status_from_sqlite(m_db, rc, "reading");
        return store::Statement(m_db, stmt, true, nullptr);
    }

private:
    sqlite3* m_db = nullptr;
};

// The fault of reading the store, said of it.
store::Status about(const std::string& path, const store::Status& s)
{
    // Busy and corrupt get their own wording because they tell the user different things: try
    // again later, or give the store up. The fault itself is passed on unchanged.
    switch (s.fault()) {
    case store::Fault::busy:
        return store::Status(s.fault(), "the phone's call history " + path + " is locked by another program (" +
                                            s.message() + "); try again later");
    case store::Fault::corrupt:
        return store::Status(s.fault(), "the phone's call history " + path + " is damaged or no database (" +
                                            s.message() + "); nothing was taken from it");
    default:
        return store::Status(s.fault(), "the phone's call history " + path + ": " + s.message());
    }
}

store::Status check_pages(Connection& db)
{
    // quick_check answers with a single row "ok" when it finds nothing wrong, else with rows of
    // problems. The first row is enough to decide, and it becomes the message. It leaves out the
    // slower comparison of indexes with their tables.
    auto check = db.prepare("PRAGMA quick_check");
    if (!check.ok())
        return check.status();
    auto row = check->step();
    if (!row.ok())
        return row.status();
    if (!row.value() || check->text(0) != "ok")
        return store::Status(store::Fault::corrupt, row.value() ? check->text(0) : "no answer to its check");
    return {};
}

// The checks build on each other: the tables must exist before the version can be asked, and the
// version must be known before the columns are compared. The first that does not hold ends the
// check.
store::Status check_format(Connection& db, const std::string& path)
{
    // This message names the store already, so read_phone_history returns it without the wording
    // of about().
    auto foreign = [&](const std::string& why) {
        return store::Status(store::Fault::constraint,
                             "the store " + path + " is not the phone program's call history (" + why + ")");
    };
    auto tables = db.prepare(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name IN ('_gom_version', 'calls')");
    if (!tables.ok())
        return tables.status();
    std::set<std::string> found;
    if (store::Status s = store::for_each_row(tables.value(),
                                              [&](const store::Statement& r) { found.insert(r.text(0)); });
        !s.ok())
        return s;
    if (!found.count("_gom_version") || !found.count("calls"))
        return foreign("it has no tables _gom_version and calls");
    auto version = db.prepare("SELECT MAX(version) FROM _gom_version");
    if (!version.ok())
        return version.status();
    auto row = version->step();
    if (!row.ok())
        return row.status();
    // MAX over an empty table still gives one row, holding NULL. That becomes version 0, which is
    // not among the known ones, so it ends as a version fault.
    std::int64_t v = row.value() && !version->is_null(0) ? version->int64(0) : 0;
    if (std::find(std::begin(k_known_versions), std::end(k_known_versions), v) == std::end(k_known_versions))
        return store::Status(store::Fault::version, "the phone's call history " + path + " is of version " +
                                                        std::to_string(v) +
                                                        ", which this tool cannot read (it reads 1 and 2)");
    auto columns = db.prepare("SELECT name FROM pragma_table_info('calls')");
    if (!columns.ok())
        return columns.status();
    std::set<std::string> names;
    if (store::Status s = store::for_each_row(columns.value(),
                                              [&](const store::Statement& r) { names.insert(r.text(0)); });
        !s.ok())
        return s;
    // Columns beyond these are no obstacle; only a missing one makes the store foreign.
    for (const char* column : k_columns)
        if (!names.count(column))
            return foreign(std::string("its table calls has no column ") + column);
    return {};
}

// 0 (never) for no time: the phone program may write an unset time as the epoch.
std::uint64_t time_of(const store::Statement& row, int column, bool& unreadable)
{
    // The flag is not touched for a NULL, so the caller must set it to false beforehand.
    if (row.is_null(column))
        return 0;
    auto t = filetime_from_iso8601(row.text(column));
    unreadable = !t;
    // 1970-01-01 00:00 UTC as FILETIME: 11644473600 seconds after 1601, times 10,000,000. Text
    // that parses to exactly this gives 0 without being called unreadable.
    constexpr std::uint64_t k_epoch = 116444736000000000ull;
    return t && *t != k_epoch ? *t : 0;
}

store::Status read_records(Connection& db, PhoneHistory& out)
{
    // "end" is quoted because END is an SQL keyword. Rows with a NULL start or end are dropped
    // here and do not appear in `skipped`.
    auto query = db.prepare("SELECT id, target, inbound, start, answered, \"end\" FROM calls"
                            " WHERE \"end\" IS NOT NULL AND start IS NOT NULL ORDER BY id");
    if (!query.ok())
        return query.status();
    return store::for_each_row(query.value(), [&](const store::Statement& row) {
        PhoneRecord r;
        r.id = row.int64(0);
        r.target = row.is_null(1) ? "" : row.text(1);
        r.inbound = row.int64(2) != 0;
        r.start_text = row.text(3);
        bool bad_start = false, bad_answered = false, bad_end = false;
        r.start = time_of(row, 3, bad_start);
        // Only the presence of a time matters, so NULL and the epoch both mean not answered.
        r.answered = time_of(row, 4, bad_answered) != 0;
        r.end = time_of(row, 5, bad_end);
        // A start at the epoch comes back as 0 and is reported here too, since a call needs a real
        // start. One bad time leaves out the whole record, but reading goes on with the next row.
        if (bad_start || bad_answered || bad_end || !r.start)
            out.skipped.push_back("record " + std::to_string(r.id) + " has a time that is no date and time: start \"" +
                                  r.start_text + "\", answered \"" + row.text(4) + "\", end \"" + row.text(5) + "\"");
        else if (r.end) // an end of no time: the call is still going on
            out.ended.push_back(std::move(r));
    });
}

// Days from 1970-01-01 to the civil date (the proleptic Gregorian calendar).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d)
{
    // January and February count as the end of the year before, which puts the leap day last in
    // the year. 2000-02-29 thus belongs to the year that began in March 1999.
    y -= m <= 2;
    // Eras are blocks of 400 years. The shift by 399 makes the division round down for negative
    // years, so that yoe stays within 0 to 399.
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March, with March as month 0. For 1 January the month is 10 and (153 * 10 + 2)
    // / 5 gives 306, the days from March to December.
    unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
    // 2000-03-01 the era is 5 and doe is 0: 730485 - 719468 = 11017.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

} // namespace

std::string phone_history_path()
{
    // This folder holds records.db directly; "calls" is added only below the general data folder.
    if (std::string dir = env("CALLS_RECORD_DIR"); !dir.empty())
        return dir + "/records.db";
    std::string data = env("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as if unset. The test for empty comes first so that
    // there is a character to look at.
    if (data.empty() || data[0] != '/')
        data = env("HOME") + "/.local/share";
    return data + "/calls/records.db";
}

store::Result<PhoneHistory> read_phone_history(const std::string& path)
{
    struct stat st {};
    // Looking before opening gives a missing store its own fault and wording. stat follows
    // symbolic links, so a link to a regular file passes the next test.
    if (::stat(path.c_str(), &st) != 0)
        return store::Status(store::Fault::not_found,
                             "the phone's call history " + path +
                                 " does not exist (the phone program has recorded no call yet)");
    if (!S_ISREG(st.st_mode))
        return store::Status(store::Fault::constraint, "the phone's call history " + path + " is not a file");
    Connection db;
    PhoneHistory history;
    // Each step runs only when the one before succeeded, so records are never taken from a store
    // that has not passed both checks.
    store::Status s = db.open(path);
    if (s.ok())
        s = check_pages(db);
    if (s.ok())
        s = check_format(db, path);
    if (s.ok())
        s = read_records(db, history);
    // Constraint and version faults from check_format name the store already; other faults get the
    // path from about(). Records read before a failure are dropped with `history`.
    if (!s.ok())
        return s.fault() == store::Fault::constraint || s.fault() == store::Fault::version ? s : about(path, s);
    return history;
}

std::optional<std::uint64_t> filetime_from_iso8601(const std::string& text)
{
    int y, mo, d, h, mi, sec, used = 0;
    // %n stores the characters used and does not count among the 6 fields. Asking for 19 refuses
    // short fields: "2024-1-05T10:00:00" fills all six but uses only 18.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &sec, &used) != 6 || used != 19)
        return std::nullopt;
    // Second 60 is let through for leap seconds; the sum below carries it into the next minute.
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || sec > 60 || y < 1601)
        return std::nullopt;
    std::size_t at = 19;
    std::uint64_t fraction = 0; // in 100 ns
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
        // The first digit is worth a tenth of a second, 1,000,000 units: ".25" gives 2,000,000 +
        // 500,000. After seven digits the scale is 0, so finer digits are read but add nothing.
        std::uint64_t scale = 1'000'000;
        std::size_t digits = ++at;
        for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at, scale /= 10)
            fraction += scale * static_cast<std::uint64_t>(text[at] - '0');
        // A point or comma must be followed by at least one digit.
        if (at == digits)
            return std::nullopt;
    }
    std::int64_t offset_s = 0;
    if (at < text.size() && text[at] == 'Z') {
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        int oh = 0, om = 0, n = 0;
        std::string zone = text.substr(at + 1);
        // Offsets may be written +02:00, +0200 or +02. The count in n proves that every field had
        // two digits, and it then tells how far to advance.
        if (!(std::sscanf(zone.c_str(), "%2d:%2d%n", &oh, &om, &n) == 2 && n == 5) &&
            !(std::sscanf(zone.c_str(), "%2d%2d%n", &oh, &om, &n) == 2 && n == 4) &&
            !(std::sscanf(zone.c_str(), "%2d%n", &oh, &n) == 1 && n == 2))
            return std::nullopt;
        if (oh > 23 || om > 59)
            return std::nullopt;
        // The offset is how far local time is ahead of UTC, so it is subtracted below:
        // 10:00:00+02:00 has 7200 s and becomes 08:00 UTC.
        offset_s = (text[at] == '-' ? -1 : 1) * (oh * 3600 + om * 60);
        at += 1 + n;
    }
    // Anything after the zone makes the text no time; this also catches extra characters after a
    // valid offset.
    if (at != text.size())
        return std::nullopt;
    std::int64_t unix_s = days_from_civil(y, mo, d) * 86400 + h * 3600 + mi * 60 + sec - offset_s;
    constexpr std::int64_t k_1601_to_1970_s = 11644473600;
    // FILETIME starts in 1601, and an earlier moment would wrap round when made unsigned. The year
    // test cannot catch this alone: 1601-01-01T00:00:00+01:00 falls an hour too early.
    if (unix_s < -k_1601_to_1970_s)
        return std::nullopt;
    return static_cast<std::uint64_t>(unix_s + k_1601_to_1970_s) * 10'000'000ull + fraction;
}

} // namespace vq::phone
