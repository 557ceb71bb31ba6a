// The lookup reads the index of each number column for the sought number's key (one seek each),
// then compares the numbers of the few contacts it finds.
#include "pim/number_lookup.h"

#include "pim/contact_table.h"
#include "pim/fields.h"
#include "phone/numbers.h"
#include "store/rows.h"

#include <iterator>
#include <string>

namespace vq::pim {

namespace {

// A column's own condition comes first: its index holds only the contacts that have the number.
#define VQ_PIM_NUMBER_IS(column) "(" column " <> '' AND " VQ_PIM_NUMBER_KEY(column) " = " VQ_PIM_NUMBER_KEY("?1") ")"

// The columns of k_numbers, in turn.
const char k_candidates[] = "SELECT oid, mobile, business, home, business2, home2 FROM pim_contacts WHERE ("
    VQ_PIM_NUMBER_IS("mobile") " OR " VQ_PIM_NUMBER_IS("business") " OR " VQ_PIM_NUMBER_IS("home") " OR "
    VQ_PIM_NUMBER_IS("business2") " OR " VQ_PIM_NUMBER_IS("home2") ") AND ";

} // namespace

store::Result<std::optional<CEOID>> contact_with_number(store::Store& db, std::u16string_view number)
{
    std::optional<CEOID> found;
    if (number.empty())
        return found;
    static const std::string sql = k_candidates + std::string(table::k_visible) + " ORDER BY sort_key, oid";
    store::Status s = db.read([&]() -> store::Status {
        auto query = db.prepare(sql);
        if (!query.ok())
            return query.status();
        query->bind(1, number);
        return store::for_each_row(query.value(), [&](const store::Statement& r) {
            for (int i = 0; i < int(std::size(k_numbers)) && !found; ++i)
                if (phone::same_number(r.text16(i + 1), number))
                    found = static_cast<CEOID>(r.int64(0));
        });
    });
    if (!s.ok())
        return s;
    return found;
}

} // namespace vq::pim
