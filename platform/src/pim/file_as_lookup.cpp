// The lookup reads the range of the table's own order that the name's letters bound. A store whose
// keys are another locale's (remade by a program of that locale since this one logged on, or one
// this process may not write, so could not remake them) is read whole.
#include "pim/file_as_lookup.h"

#include "pim/contact_table.h"
#include "pim/records.h"
#include "pim/sort_key.h"
#include "locale/settings.h"

#include <platform/locale.h>

#include <string>

namespace vq::pim {

namespace {

const std::string k_in_order = std::string(" AND ") + table::k_visible + " ORDER BY sort_key, oid";
const std::string k_in_range = "SELECT oid, file_as FROM pim_contacts WHERE sort_key BETWEEN ?1 AND ?2" + k_in_order;
const std::string k_every = "SELECT oid, file_as FROM pim_contacts WHERE 1" + k_in_order;

} // namespace

store::Result<std::optional<CEOID>> contact_with_file_as(store::Store& db, std::u16string_view name)
{
    const std::string locale = vq::locale::user_locale();
    const std::optional<KeyRange> range = same_letters_range(name, locale);
    const std::u16string wanted(name);
    std::optional<CEOID> found;
    store::Status s = db.read([&]() -> store::Status {
        auto ordered = keys_made_for_in(db, locale);
        if (!ordered.ok())
            return ordered.status();
        const bool seek = range && ordered.value();
        auto query = db.prepare(seek ? k_in_range : k_every);
        if (!query.ok())
            return query.status();
        if (seek)
            query->bind_blob(1, range->low).bind_blob(2, range->high);
        for (;;) {
            auto row = query->step();
            if (!row.ok() || !row.value())
                return row.status();
            const std::u16string file_as = query->text16(1);
            if (CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, file_as.c_str(), -1, wanted.c_str(), -1) ==
                CSTR_EQUAL) {
                found = static_cast<CEOID>(query->int64(0));
                return {};
            }
        }
    });
    if (!s.ok())
        return s;
    return found;
}

} // namespace vq::pim
