// Damaging a store file on purpose, where a test wants it: the first page of one table (the root
// of its tree), so that reading that table finds the damage and reading the others does not.
#pragma once

#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace vq::test {

// Overwrites the first page of `table` in the closed store file at `path` with bytes no page
// holds; the file's bytes as they are now.
inline std::string damage_table(const std::string& path, const char* table)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* q = nullptr;
    long long page = 0, size = 0;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(
            db, "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_schema WHERE name = ?", -1, &q,
            nullptr) == SQLITE_OK &&
        sqlite3_bind_text(q, 1, table, -1, SQLITE_STATIC) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW) {
        page = sqlite3_column_int64(q, 0);
        size = sqlite3_column_int64(q, 1);
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
    EXPECT_GT(page, 1) << "no table " << table << " in " << path;
    std::string bytes = read_file(path);
    for (std::size_t i = std::size_t((page - 1) * size), end = i + std::size_t(size); i < end && i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + 3);
    write_file(path, bytes);
    return bytes;
}

} // namespace vq::test
