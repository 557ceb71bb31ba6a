// One prepared SQL statement of a store: bind by position (from 1), step, read columns (from 0).
#pragma once

#include "store/status.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vq::store {

class Statement {
public:
    // `owned`: finalize on destruction; otherwise the statement belongs to the store's cache and
    // is only reset, and `in_use` is cleared so the cache can hand it out again.
    Statement(sqlite3* db, sqlite3_stmt* stmt, bool owned, bool* in_use);
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    ~Statement();

    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, std::string_view utf8);
    Statement& bind(int index, std::u16string_view text);
    Statement& bind(int index, std::optional<std::int64_t> value);
    Statement& bind_null(int index);
    Statement& bind(int index, double value);
    Statement& bind_blob(int index, std::span<const std::uint8_t> bytes);

    // true: a row is ready; false: the statement is done.
    Result<bool> step();
    // Steps until done (for statements that change data).
    Status run();

    bool is_null(int column) const;
    std::int64_t int64(int column) const;
    std::string text(int column) const;
    std::u16string text16(int column) const;
    // The column's UTF-8 text, valid until the next step or reset.
    std::string_view text_view(int column) const;
    double real(int column) const;
    std::vector<std::uint8_t> blob(int column) const;

private:
    void note_bind(int rc);

    sqlite3* m_db;
    sqlite3_stmt* m_stmt;
    bool m_owned;
    bool* m_in_use;
    Status m_bind_error;
};

// Maps an SQLite result code to a Status with the connection's message.
Status status_from_sqlite(sqlite3* db, int rc, std::string_view context);

} // namespace vq::store
