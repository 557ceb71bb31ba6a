// Stepping through the rows of a query.
#pragma once

#include "store/statement.h"
#include "store/store.h"

#include <initializer_list>
#include <string>

namespace vq::store {

// Calls `visit` with the statement on each row; stops at the first failing step.
template <typename Visit>
Status for_each_row(Statement& query, Visit&& visit)
{
    for (;;) {
        Result<bool> row = query.step();
        if (!row.ok())
            return row.status();
        if (!row.value())
            return {};
        visit(query);
    }
}

// The integer in the first column of the one row `sql` answers (a count, an EXISTS).
inline Result<std::int64_t> query_integer(Store& store, const char* sql)
{
    auto query = store.prepare(sql);
    if (!query.ok())
        return query.status();
    auto row = query->step();
    if (!row.ok())
        return row.status();
    if (!row.value())
        return Status(Fault::corrupt, std::string("no answer to ") + sql);
    const std::int64_t value = query->int64(0);
    if (Status s = query->run(); !s.ok())
        return s;
    return value;
}

// Runs `sql` (a change ending in RETURNING) with integer arguments in its own write
// transaction; whether it touched any row.
inline Result<bool> write_touching_any(Store& store, const char* sql, std::initializer_list<std::int64_t> args)
{
    bool touched = false;
    Status s = store.write([&]() -> Status {
        auto statement = store.prepare(sql);
        if (!statement.ok())
            return statement.status();
        int i = 1;
        for (std::int64_t a : args)
            statement->bind(i++, a);
        auto row = statement->step();
        if (!row.ok())
            return row.status();
        touched = row.value();
        return statement->run();
    });
    if (!s.ok())
        return s;
    return touched;
}

} // namespace vq::store
