// Stepping through the rows of a query.
#pragma once

#include "store/statement.h"

namespace vq::store {

// Calls `visit` with the statement on each row; stops at the first failing step.
template<typename Visit>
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

} // namespace vq::store
