// A call history as the desktop's phone program writes it: records.db with the object mapper's
// version table (versions 1 and 2) and its table "calls" (the columns of version 1, then the
// protocol column of version 2), in WAL mode, times as ISO 8601 texts in UTC.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace vq::test {

class PhoneHistoryStore {
public:
    explicit PhoneHistoryStore(const std::string& path, int version = 2, bool wal = true)
    {
        sqlite3_open(path.c_str(), &m_db);
        exec(wal ? "PRAGMA journal_mode = WAL;" : "PRAGMA journal_mode = DELETE;");
        exec("CREATE TABLE IF NOT EXISTS _gom_version (version INTEGER);"
             "CREATE TABLE IF NOT EXISTS 'calls' ('id' INTEGER PRIMARY KEY AUTOINCREMENT,'target' TEXT,"
             "'inbound' INTEGER,'start' BLOB,'answered' BLOB,'end' BLOB);"
             "ALTER TABLE 'calls' ADD COLUMN 'protocol' TEXT;");
        for (int v = 1; v <= version; ++v)
            exec(("INSERT INTO _gom_version (version) VALUES (" + std::to_string(v) + ");").c_str());
    }
    ~PhoneHistoryStore() { sqlite3_close(m_db); }
    PhoneHistoryStore(const PhoneHistoryStore&) = delete;
    PhoneHistoryStore& operator=(const PhoneHistoryStore&) = delete;

    // A call at `start` (seconds since 1970); answered after two seconds unless `answered` is
    // false, ended `seconds` after its start, or still going on with `ended` false.
    void add(const std::string& target, bool inbound, std::time_t start, bool answered = true, int seconds = 60,
             bool ended = true)
    {
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(m_db,
                           "INSERT INTO calls (target, inbound, start, answered, \"end\", protocol)"
                           " VALUES (?, ?, ?, ?, ?, 'tel')",
                           -1, &insert, nullptr);
        sqlite3_bind_text(insert, 1, target.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 2, inbound);
        bind_time(insert, 3, start);
        bind_time(insert, 4, answered ? std::optional(start + 2) : std::nullopt);
        bind_time(insert, 5, ended ? std::optional(start + seconds) : std::nullopt);
        sqlite3_step(insert);
        sqlite3_finalize(insert);
    }
    void exec(const char* sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }
    sqlite3* db() const { return m_db; }

    static std::string iso8601(std::time_t t)
    {
        char text[32];
        std::tm tm {};
        gmtime_r(&t, &tm);
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
        return text;
    }

private:
    static void bind_time(sqlite3_stmt* stmt, int index, std::optional<std::time_t> t)
    {
        if (t)
            sqlite3_bind_text(stmt, index, iso8601(*t).c_str(), -1, SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(stmt, index);
    }

    sqlite3* m_db = nullptr;
};

} // namespace vq::test
