// The lookup reads the contacts of the sought number's key (one seek), then compares their numbers.
#include "pim/number_lookup.h"

#include "pim/contact_table.h"
#include "pim/fields.h"
#include "phone/numbers.h"
#include "store/rows.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace vq::pim {

namespace {

// The contacts of the key, with the numbers to compare, in file-as order.
const char k_candidates[] = "SELECT c.oid, c.mobile, c.business, c.home, c.business2, c.home2 FROM pim_number_keys k"
                            " JOIN pim_contacts c ON c.oid = k.contact WHERE k.key = ? AND ";

bool left_out_of_key(char16_t c) { return std::u16string_view(u" \u00A0-()./+").find(c) != std::u16string_view::npos; }

bool is_low_surrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool is_high_surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

} // namespace

std::u16string number_key(std::u16string_view number)
{
    // From the end, as far back as five signs reach: a sign is a code point (a surrogate pair is one).
    constexpr int k_signs = 5;
    size_t from = number.size(), kept_units = 0;
    char16_t kept[2 * k_signs];
    for (int signs = 0; from > 0 && signs < k_signs;) {
        size_t at = from - 1;
        if (is_low_surrogate(number[at]) && at > 0 && is_high_surrogate(number[at - 1]))
            --at;
        if (!left_out_of_key(number[at])) {
            for (size_t i = from; i-- > at;)
                kept[kept_units++] = number[i];
            ++signs;
        }
        from = at;
    }
    std::u16string key(kept_units, u'\0');
    std::reverse_copy(kept, kept + kept_units, key.begin());
    return key;
}

store::Result<std::optional<CEOID>> contact_with_number(store::Store& db, std::u16string_view number)
{
    std::optional<CEOID> found;
    if (number.empty())
        return found;
    static const std::string sql = k_candidates + std::string(table::k_visible) + " ORDER BY c.sort_key, c.oid";
    store::Status s = db.read([&]() -> store::Status {
        auto query = db.prepare(sql);
        if (!query.ok())
            return query.status();
        const std::u16string key = number_key(number);
        query->bind(1, std::u16string_view(key));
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
